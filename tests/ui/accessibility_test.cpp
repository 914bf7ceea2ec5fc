// The windows as a screen reader meets them: every control a user works with tells what it is
// for, and the controls with a caption beside them take its words.

#include "window_sandbox.h"

#include "ui/preview_dialog.h"

#include <QAccessible>
#include <QDialog>
#include <QStandardPaths>
#include <QTest>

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
        return true;
    default:
        return false;
    }
}

struct Walk
{
    QStringList visited; // the object names of the interactive controls met
    QStringList unnamed; // those of them without an accessible name
};

// Walks the accessibility tree below `node`, as assistive technology does.
void WalkTree(QAccessibleInterface* node, Walk& walk)
{
    if (node == nullptr)
        return;
    if (Interactive(node->role())) {
        const QString name = node->object() != nullptr ? node->object()->objectName() : QString();
        walk.visited.append(name);
        if (node->text(QAccessible::Name).trimmed().isEmpty())
            walk.unnamed.append(name.isEmpty() ? QStringLiteral("(a control without object name)") : name);
    }
    // The list that a drop-down list opens is part of it and read with its name.
    if (node->role() == QAccessible::ComboBox)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        WalkTree(node->child(i), walk);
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

        QVERIFY2(walk.unnamed.isEmpty(), qPrintable("unnamed: " + walk.unnamed.join(", ")));
        // The walk reached the controls, the glyph buttons and the lists included.
        for (const char* name : {"DriveComboBox", "DirectoryListBox", "FileListBox", "RefreshButton",
                                 "UndoButton", "RenameOneFileButton", "FileNameEdit", "AutorunCheckBox",
                                 "ComboBox3", "Edit3", "Edit6", "SelectButton", "RenameButton"})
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
        QVERIFY2(walk.unnamed.isEmpty(), qPrintable("unnamed: " + walk.unnamed.join(", ")));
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

        QVERIFY2(walk.unnamed.isEmpty(), qPrintable("unnamed: " + walk.unnamed.join(", ")));
        QVERIFY(walk.visited.contains("FilterComboBox"));
        QVERIFY(walk.visited.contains("PreviewTable"));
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
        bool labelled = false;
        for (const auto& [other, relation] : node->relations(QAccessible::Label))
            labelled = labelled || other->object() == caption;
        QVERIFY(labelled);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
