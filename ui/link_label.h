#pragma once

#include <QLabel>

namespace quillory {

/// A caption that leads somewhere, as a link: it takes the focus with Tab and Enter follows it, and
/// a screen reader announces it as a link that it can follow too. It looks like any label; the
/// window gives it its colours and follows a mouse click itself.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(QWidget* parent = nullptr);

Q_SIGNALS:
    /// Enter was pressed on it, or assistive technology followed it.
    void Activated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace quillory
