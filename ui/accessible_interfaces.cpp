#include "ui/accessible_interfaces.h"

#include "ui/link_label.h"
#include "ui/unit1.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace quillory {

namespace {

// A drop-down list as Qt presents it, but named by what it is for: its accessible name or its
// caption label. Qt's own interface names it by its current entry on Linux, whatever name it was
// given, so that a screen reader reads «Заглавная - ...» where it should read «Регистр букв».
// The current entry stays its value; only lists that cannot be typed into get this interface.
class NamedComboBox : public QAccessibleWidget
{
public:
    explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        const QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Value || (t == QAccessible::Name && text.isEmpty()))
            return Combo()->currentText();
        return text;
    }

    // The list that drops down is its only child, as in Qt's own interface.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child != nullptr && child->object() == Combo()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& actionName) override
    {
        if (actionName != showMenuAction() && actionName != pressAction())
            return;
        if (Combo()->view()->isVisible())
            Combo()->hidePopup();
        else
            Combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString& /*actionName*/) const override { return {}; }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

// A LinkLabel: a link named by its words, which assistive technology can follow.
class LinkAccessible : public QAccessibleWidget
{
public:
    explicit LinkAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        const QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            return Label()->text().trimmed();
        return text;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            Q_EMIT Label()->Activated();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    LinkLabel* Label() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* CreateInterface(const QString& /*className*/, QObject* object)
{
    // The main window is a plain QWidget, which Qt presents as a client area (a filler to AT-SPI);
    // it is the program's frame.
    if (auto* window = qobject_cast<TForm1*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    if (auto* link = qobject_cast<LinkLabel*>(object))
        return new LinkAccessible(link);
    if (auto* combo = qobject_cast<QComboBox*>(object); combo != nullptr && !combo->isEditable())
        return new NamedComboBox(combo);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    static const bool installed = (QAccessible::installFactory(CreateInterface), true);
    Q_UNUSED(installed);
}

} // namespace quillory
