#include "ui/link_label.h"

#include <QKeyEvent>

namespace quillory {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent)
{
    // Reached with Tab only: a click follows the link without moving the focus, as before.
    setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT Activated();
        return;
    }
    QLabel::keyPressEvent(event);
}

} // namespace quillory
