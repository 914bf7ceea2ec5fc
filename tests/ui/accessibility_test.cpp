// The windows as a screen reader meets them: every control a user works with tells what it is
// for, and the controls with a caption beside them take its words.

#include "window_sandbox.h"

#include "ui/preview_dialog.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

using namespace quillory;
using namespace quillory::test;

namespace {

// The roles of the controls a user types into, ticks, chooses from or presses.
bool Interactive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PushButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

struct Walk
{
    QStringList visited;           // the object names of the interactive controls met
    QStringList unnamed;           // those of them without an accessible name
    QStringList namedByValue;      // drop-down lists named by their current entry, not their purpose
    QStringList padded;            // names with spaces around their words
    QStringList namedAsTheirGroup; // groups named with the caption of the group around them

    // What a screen reader would read wrong, one line per kind; empty when nothing.
    QString Faults() const
    {
        QStringList faults;
        const std::pair<const char*, const QStringList*> kinds[] = {
            {"unnamed", &unnamed},
            {"named by their value", &namedByValue},
            {"padded names", &padded},
            {"named as their group", &namedAsTheirGroup}};
        for (const auto& [kind, names] : kinds) {
            if (!names->isEmpty())
                faults.append(QString::fromLatin1(kind) + ": " + names->join(", "));
        }
        return faults.join(u'\n');
    }
};

// Walks the accessibility tree below `node`, as assistive technology does; `groupName` is the name
// of the group the node lies in.
void WalkTree(QAccessibleInterface* node, Walk& walk, const QString& groupName = {})
{
    if (node == nullptr)
        return;
    const QString objectName = node->object() != nullptr ? node->object()->objectName() : QString();
    const QString shownAs =
        objectName.isEmpty() ? QStringLiteral("(an object without object name)") : objectName;
    const QString name = node->text(QAccessible::Name);
    if (Interactive(node->role())) {
        walk.visited.append(objectName);
        if (name.trimmed().isEmpty())
            walk.unnamed.append(shownAs);
    }
    if (node->role() == QAccessible::ComboBox && !name.isEmpty() && name == node->text(QAccessible::Value))
        walk.namedByValue.append(shownAs);
    if (name != name.trimmed())
        walk.padded.append(shownAs + ": \"" + name + '"');
    const bool group = node->role() == QAccessible::Grouping;
    if (group && !name.trimmed().isEmpty() && name.trimmed() == groupName.trimmed())
        walk.namedAsTheirGroup.append(shownAs);
    // The list that a drop-down list opens is part of it and read with its name.
    if (node->role() == QAccessible::ComboBox)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        WalkTree(node->child(i), walk, group ? name : groupName);
}

// Whether assistive technology knows `label` as the label of `control`, both ways round.
bool LabelledBy(QWidget* control, QLabel* label)
{
    const auto related = [](QObject* from, QAccessible::Relation relation, QObject* to) {
        const auto relations = QAccessible::queryAccessibleInterface(from)->relations(relation);
        return std::ranges::any_of(relations,
                                   [to](const auto& other) { return other.first->object() == to; });
    };
    return related(control, QAccessible::Label, label) && related(label, QAccessible::Labelled, control);
}

Walk WalkWindow(QWidget& window)
{
    Walk walk;
    WalkTree(QAccessible::queryAccessibleInterface(&window), walk);
    return walk;
}

// The main window with every control on show: Edit3 and SelectButton appear only for their
// choices.
std::unique_ptr<TForm1> OpenWithEveryControlShown(Sandbox& sandbox)
{
    sandbox.StorePunctuationSet(","); // the fourth removal kind then shows its button, no picker
    sandbox.Create({"report.txt"});
    auto window = sandbox.Open();
    const MainWindowControls ui(*window);
    Click(ui.RadioButton4);
    ChooseItem(ui.ComboBox3, AfterCharacter);
    Click(ui.RadioButton2);
    ChooseItem(ui.ComboBox2, ChosenPunctuation);
    return window;
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void everyControlHasAName()
    {
        Sandbox sandbox;
        auto window = OpenWithEveryControlShown(sandbox);

        const Walk walk = WalkWindow(*window);

        QVERIFY2(walk.Faults().isEmpty(), qPrintable(walk.Faults()));
        // The walk reached the controls, the glyph buttons and the lists included.
        for (const char* name :
             {"DriveComboBox", "DirectoryListBox", "FileListBox", "RefreshButton", "UndoButton",
              "RenameOneFileButton", "FileNameEdit", "AutorunCheckBox", "ComboBox1", "ComboBox2", "ComboBox3",
              "ComboBox4", "Edit3", "Edit6", "SelectButton", "RenameButton", "AboutLabel"})
            QVERIFY2(walk.visited.contains(QLatin1String(name)), name);
    }

    void pickerControlsHaveNames()
    {
        Sandbox sandbox;
        auto window = sandbox.Open();
        Walk walk;
        sandbox.boxes.answerDialog = [&](QDialog& picker) {
            walk = WalkWindow(picker);
            picker.close();
        };
        const MainWindowControls ui(*window);
        Click(ui.RadioButton2);

        ChooseItem(ui.ComboBox2, ChosenPunctuation);

        QCOMPARE(sandbox.boxes.dialogShowings, 1);
        QVERIFY2(walk.Faults().isEmpty(), qPrintable(walk.Faults()));
        QVERIFY(walk.visited.contains("CheckBox1"));
        QVERIFY(walk.visited.contains("Button1"));
    }

    void previewControlsHaveNames()
    {
        Sandbox sandbox;
        sandbox.Create({"report.txt"});
        auto window = sandbox.Open();
        ClickWidget(MainWindowControls(*window).PreviewButton);
        auto* preview = window->findChild<PreviewDialog*>();
        QVERIFY(preview != nullptr);

        const Walk walk = WalkWindow(*preview);

        QVERIFY2(walk.Faults().isEmpty(), qPrintable(walk.Faults()));
        QVERIFY(walk.visited.contains("FilterComboBox"));
        QVERIFY(walk.visited.contains("PreviewTable"));
        // «Показать:» is the label of the list of what to show.
        QVERIFY(LabelledBy(Find(*preview, "FilterComboBox"), Find<QLabel>(*preview, "FilterLabel")));
        QVERIFY(walk.visited.contains("StepList"));
        QVERIFY(walk.visited.contains("AddStepComboBox"));

        // The controls of a step of each kind, made from its parameters, are named by them.
        auto* kinds = Find<QComboBox>(*preview, "AddStepComboBox");
        for (int kind = 0; kind < kinds->count(); ++kind) {
            kinds->setCurrentIndex(kind);
            ClickWidget(Find<QPushButton>(*preview, "AddStepButton"));
            const Walk stepWalk = WalkWindow(*preview);
            QVERIFY2(stepWalk.Faults().isEmpty(),
                     qPrintable(kinds->currentText() + ": " + stepWalk.Faults()));
            QVERIFY2(std::ranges::any_of(stepWalk.visited,
                                         [](const QString& name) { return name.startsWith("StepValue_"); }),
                     qPrintable(kinds->currentText()));
        }
    }

    // The drop-down lists are named by what they are for, their entries are their values.
    void dropDownListsAreNamedByTheirPurpose_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("drive") << "DriveComboBox"
                               << "Диск";
        QTest::newRow("letter-case") << "ComboBox1"
                                     << "Регистр букв";
        QTest::newRow("removal") << "ComboBox2"
                                 << "Что удалить";
        QTest::newRow("addition-place") << "ComboBox3"
                                        << "Куда добавить текст";
        QTest::newRow("number-shift") << "ComboBox4"
                                      << "Сдвиг номеров";
    }

    void dropDownListsAreNamedByTheirPurpose()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        Sandbox sandbox;
        auto window = sandbox.Open();
        auto* combo = Find<QComboBox>(*window, control);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(combo);

        QCOMPARE(node->role(), QAccessible::ComboBox);
        QCOMPARE(node->text(QAccessible::Name), name);
        QCOMPARE(node->text(QAccessible::Value), combo->currentText());
        // The list that drops down is still its child, and its action still drops it down.
        QCOMPARE(node->childCount(), 1);
        QCOMPARE(node->child(0)->object(), combo->view());
        QCOMPARE(node->indexOfChild(node->child(0)), 0);
        if (combo->isEnabled()) {
            node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTRY_VERIFY(combo->view()->isVisible());
            combo->hidePopup();
        }
    }

    // The main window is the program's frame, named by its title.
    void mainWindowIsAFrame()
    {
        Sandbox sandbox;
        auto window = sandbox.Open();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(window.get());

        QCOMPARE(node->role(), QAccessible::Window);
        QCOMPARE(node->text(QAccessible::Name), window->windowTitle());
        QVERIFY(node->childCount() > 10);
    }

    // The developer credit is a link: Tab reaches it, it lights up as under the mouse, and it is
    // announced as a link with its words.
    void developerCreditIsAFocusableLink()
    {
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QLabel* link = ui.AboutLabel;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(link);
        const auto colour = [link] { return link->palette().color(QPalette::WindowText); };

        QCOMPARE(node->role(), QAccessible::Link);
        QCOMPARE(node->text(QAccessible::Name), link->text());
        QVERIFY(node->state().focusable);
        QCOMPARE(colour(), QColor(0, 0, 128));

        ui.RenameOneFileButton->setFocus();
        QTest::keyClick(ui.RenameOneFileButton, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), link);
        QVERIFY(node->state().focused);
        QCOMPARE(colour(), QColor(255, 0, 0));
        QTest::keyClick(link, Qt::Key_Tab);
        QCOMPARE(colour(), QColor(0, 0, 128));
        // A click follows it without taking the focus, as before.
        ClickWidget(link);
        QVERIFY(QApplication::focusWidget() != link);
        QCOMPARE(sandbox.shell.webAddresses.size(), 1);
    }

    // The link is followed without a mouse: with the keys that follow links, and by assistive
    // technology through its action.
    void developerCreditIsFollowedWithoutAMouse_data()
    {
        QTest::addColumn<int>("key"); // 0: the accessible press action
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad-enter") << int(Qt::Key_Enter);
        QTest::newRow("press-action") << 0;
        QTest::newRow("space-is-no-link-key") << int(Qt::Key_Space);
    }

    void developerCreditIsFollowedWithoutAMouse()
    {
        QFETCH(int, key);
        Sandbox sandbox;
        auto window = sandbox.Open();
        QLabel* link = MainWindowControls(*window).AboutLabel;
        link->setFocus();

        if (key == 0)
            QAccessible::queryAccessibleInterface(link)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
        else
            QTest::keyClick(link, Qt::Key(key));

        const QStringList followed =
            key == Qt::Key_Space ? QStringList() : QStringList{QString::fromUtf8(DeveloperWebAddress)};
        QCOMPARE(sandbox.shell.webAddresses, followed);
    }

    // A control with a caption label is named by the caption's words, and the label is known as
    // its label, so a screen reader reads them together.
    void captionLabelsNameTheirControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("label");
        QTest::newRow("context-menu-box") << "AutorunCheckBox"
                                          << "Label5";
        QTest::newRow("extension-box") << "ExtCheckBox"
                                       << "Label6";
        QTest::newRow("match-case-box") << "CaseCheckBox"
                                        << "Label7";
        QTest::newRow("numbers-box") << "NumbersCheckBox"
                                     << "Label8";
        QTest::newRow("search-text") << "Edit1"
                                     << "Label1";
        QTest::newRow("replacement-text") << "Edit2"
                                          << "Label2";
        QTest::newRow("added-text") << "Edit4"
                                    << "Label3";
        QTest::newRow("extension-filter") << "Edit5"
                                          << "Label4";
    }

    void captionLabelsNameTheirControls()
    {
        QFETCH(QString, control);
        QFETCH(QString, label);
        Sandbox sandbox;
        auto window = sandbox.Open();
        QWidget* widget = Find(*window, control);
        auto* caption = Find<QLabel>(*window, label);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(node != nullptr);

        QCOMPARE(node->text(QAccessible::Name), caption->text().trimmed());
        QVERIFY(LabelledBy(widget, caption));
        // The label reads as the control's name, without the spaces that make room for a check
        // box: a screen reader that reads both reads them once.
        QCOMPARE(QAccessible::queryAccessibleInterface(caption)->text(QAccessible::Name),
                 node->text(QAccessible::Name));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
