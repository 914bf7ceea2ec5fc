// The main window's frame and its option controls, driven with the mouse and the keyboard.

#include "window_sandbox.h"

#include "quillory_version.h"

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <filesystem>

using namespace quillory;
using namespace quillory::test;

namespace {

// Keys in a test table: most characters are typed as themselves; a few stand for keys that
// type nothing printable.
constexpr QChar kBackspace = u'\b';
constexpr QChar kEnter = u'\r';
// Written as control codes so that a table string can mix these markers with ordinary characters.
// TypeKeys compares against them before it types anything, so a marker value can't also be typed
// as itself.
constexpr QChar kCtrlA = QChar(0x01);
constexpr QChar kLeft = QChar(0x1c);

// Sends one key click per character of `keys`, in order, so a table row can trace editing step by
// step. Characters that aren't markers go through toLatin1(), which gives 0 outside Latin-1, so
// tables should keep to Latin-1.
void TypeKeys(QWidget* widget, const QString& keys)
{
    for (const QChar key : keys) {
        if (key == kBackspace)
            QTest::keyClick(widget, Qt::Key_Backspace);
        else if (key == kEnter)
            QTest::keyClick(widget, Qt::Key_Return);
        else if (key == kCtrlA)
            QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        else if (key == kLeft)
            QTest::keyClick(widget, Qt::Key_Left);
        else
            QTest::keyClick(widget, key.toLatin1());
    }
}

// Enables and shows the digit field Edit3 or Edit6 through its mode, puts `text` into it and gives
// it the focus.
QLineEdit* FocusDigitField(QWidget& window, const QString& field, const QString& text)
{
    const MainWindowControls ui(window);
    // Edit3 takes two steps: RadioButton4 enables it, and AfterCharacter in ComboBox3 makes it
    // visible. A hidden field could not take the focus. Any name other than "Edit3" ends up in the
    // RadioButton5 branch.
    if (field == "Edit3") {
        Click(ui.RadioButton4);
        ChooseItem(ui.ComboBox3, AfterCharacter);
    } else {
        Click(ui.RadioButton5);
    }
    auto* edit = Find<QLineEdit>(window, field);
    // setText() leaves the cursor at the end, so typed keys append: "4" followed by the key 5
    // gives "45".
    edit->setText(text);
    // A plain setFocus() doesn't select the text the way arriving by Tab does, so the first typed
    // key extends the text instead of replacing it.
    edit->setFocus();
    return edit;
}

// The option controls inside GroupBox1 that the modes enable, by object name.
const QStringList kOptionControls = {"ComboBox1", "ComboBox2", "Edit1", "Edit2",    "ComboBox3",
                                     "Edit3",     "Edit4",     "Edit6", "ComboBox4"};

// Changes a mode's option control from code, which runs no handler of the window.
void ChangeFromCode(QWidget* control)
{
    // The modulo wraps from the last item to the first, and from no selection (-1) to item 0. The
    // index only changes if the list has at least two items, and an empty list would divide by
    // zero.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(edit->text() + u'7');
    else
        QFAIL(qPrintable("no way to change " + control->objectName()));
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table whose rows the
// slot of the same name reads with QFETCH. The window tests each build their own Sandbox and open
// a window from it, so no widget state passes from one test or row to the next. The sandbox is
// declared before the window, so the window is destroyed first.
class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests. Test mode sends the writable QStandardPaths locations to
    // separate test directories, so a run doesn't touch the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Checks the frame in two ways: the properties set at opening, then attempts to resize from
    // code, each of which must leave the size at 657 by 537.
    void frameIsFixed()
    {
        Sandbox sandbox;
        auto window = sandbox.Open();
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Quillory %1 (by Orrinvale)").arg(QUILLORY_VERSION_MAJOR_MINOR));
        QCOMPARE(window->size(), QSize(657, 537));
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
        // Centred on the primary screen at the first showing, frame included.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // frameGeometry() includes the title bar and borders, which size() leaves out. With a 657
        // px wide frame on a 1920 px screen starting at 0, the left edge is (1920 - 657) / 2 =
        // 631. The std::max below keeps the top left corner on the screen when the frame is larger
        // than the screen.
        const QRect frame = window->frameGeometry();
        QCOMPARE(frame.topLeft(),
                 QPoint(std::max(screen.left(), screen.left() + (screen.width() - frame.width()) / 2),
                        std::max(screen.top(), screen.top() + (screen.height() - frame.height()) / 2)));

        // Size changes from code are refused; moves are allowed.
        window->resize(800, 600);
        QCOMPARE(window->size(), QSize(657, 537));
        // One call that asks for both a move and a resize: the position must be taken and the 300
        // by 200 size ignored.
        window->setGeometry(10, 20, 300, 200);
        QCOMPARE(window->size(), QSize(657, 537));
        QCOMPARE(window->geometry().topLeft(), QPoint(10, 20));
        // adjustSize() would fit the window to its size hint, which is another way for a layout to
        // change the size.
        window->adjustSize();
        QCOMPARE(window->size(), QSize(657, 537));
        // The window manager is told the same: the least and the largest size are the one size.
        QCOMPARE(window->windowHandle()->minimumSize(), QSize(657, 537));
        QCOMPARE(window->windowHandle()->maximumSize(), QSize(657, 537));
    }

    // Describes the window before any radio button is chosen: the mode controls are off, while the
    // general check boxes and the single-file controls already work.
    void noModeAtStart()
    {
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);

        QVERIFY(!ui.RenameButton->isEnabled());
        for (QRadioButton* radio :
             {ui.RadioButton1, ui.RadioButton2, ui.RadioButton3, ui.RadioButton4, ui.RadioButton5})
            QVERIFY2(!radio->isChecked(), qPrintable(radio->objectName()));
        // Edit3 is hidden until its place is chosen, which takes the addition mode.
        for (const QString& name : kOptionControls) {
            // The remaining option controls must be visible but disabled, or at least disabled;
            // Edit3 is judged by its visibility instead.
            if (name != "Edit3")
                QVERIFY2(!Find(*window, name)->isEnabled(), qPrintable(name));
        }
        // isVisibleTo() asks whether the control would show if the window did, so the answer
        // depends on the control's own hidden state and not on whether the window is on screen.
        QVERIFY(!ui.Edit3->isVisibleTo(window.get()));
        QVERIFY(!ui.SelectButton->isVisibleTo(window.get()));
        QCOMPARE(window->OptionsFromControls().Mode, RenameMode::None);

        // The general check boxes work at once.
        for (QCheckBox* box : {ui.ExtCheckBox, ui.CaseCheckBox, ui.NumbersCheckBox}) {
            // The starting state of each box is read rather than assumed, so the check only
            // demands that a click flips it.
            const bool before = box->isChecked();
            Click(box);
            QVERIFY2(box->isChecked() != before, qPrintable(box->objectName()));
        }
        QVERIFY(ui.FileNameEdit->isEnabled());
        QVERIFY(ui.RenameOneFileButton->isEnabled());
        QVERIFY(ui.Edit5->isEnabled());
    }

    // `enabled` is the complete list for the mode, because the test requires the other option
    // controls to be disabled. `focus` names the widget that must hold the focus after the click.
    void modeEnablesItsControls_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("focus");
        QTest::newRow("letter-case") << "RadioButton1" << QStringList{"ComboBox1"} << "RadioButton1";
        QTest::newRow("removal") << "RadioButton2" << QStringList{"ComboBox2"} << "RadioButton2";
        QTest::newRow("replacement") << "RadioButton3" << QStringList{"Edit1", "Edit2"} << "Edit1";
        // Edit3 is enabled here even though it starts hidden, since being enabled and being shown
        // are separate. With Edit3 hidden the focus goes to Edit4; additionFocusesEdit3WhileShown
        // covers the other case.
        QTest::newRow("addition") << "RadioButton4" << QStringList{"ComboBox3", "Edit3", "Edit4"} << "Edit4";
        QTest::newRow("number-shift")
            << "RadioButton5" << QStringList{"Edit6", "ComboBox4"} << "RadioButton5";
    }

    // Goes from one mode to another and compares every option control with the row's list, so a
    // control left on by the earlier mode fails just as a missing one does.
    void modeEnablesItsControls()
    {
        QFETCH(QString, radio);
        QFETCH(QStringList, enabled);
        QFETCH(QString, focus);
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        // Another mode first: switching must also disable what the previous mode enabled.
        Click(radio == "RadioButton1" ? ui.RadioButton5 : ui.RadioButton1);
        // Parks the focus on a widget that no row expects, so the focus found at the end must come
        // from the click under test.
        ui.FileNameEdit->setFocus();

        Click(Find<QRadioButton>(*window, radio));

        // Comparing isEnabled() with contains() checks both directions at once: listed controls
        // must be on and unlisted ones off.
        for (const QString& name : kOptionControls)
            QVERIFY2(Find(*window, name)->isEnabled() == enabled.contains(name), qPrintable(name));
        QVERIFY(ui.RenameButton->isEnabled());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // Only the checked radio button is a keyboard stop.
        for (QRadioButton* button :
             {ui.RadioButton1, ui.RadioButton2, ui.RadioButton3, ui.RadioButton4, ui.RadioButton5})
            QVERIFY2(bool(button->focusPolicy() & Qt::TabFocus) == (button->objectName() == radio),
                     qPrintable(button->objectName()));
    }

    // From the start, with no mode chosen yet, Tab reaches the first mode's radio button, Space
    // chooses it and the arrow keys move the choice: a batch needs no mouse.
    void modesAreReachedWithTheKeyboardFromTheStart()
    {
        Sandbox sandbox;
        sandbox.Create({"a.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        ui.DriveComboBox->setFocus();
        QStringList visited;
        // focusWidget() is read afresh on each pass because each Tab moves it. The limit of 40
        // presses ends the loop if RadioButton1 can't be reached, and the visited names then go
        // into the failure message.
        for (int step = 0; step < 40 && QApplication::focusWidget() != ui.RadioButton1; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget()->objectName());
        }
        QVERIFY2(QApplication::focusWidget() == ui.RadioButton1, qPrintable(visited.join(", ")));

        QTest::keyClick(ui.RadioButton1, Qt::Key_Space);
        QVERIFY(ui.RadioButton1->isChecked());
        QVERIFY(ui.RenameButton->isEnabled());
        // Sent to whichever widget has the focus, since that is where a user's key would go.
        // Choosing the first mode leaves the focus on its own button, so Down moves the choice to
        // RadioButton2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(ui.RadioButton2->isChecked());
    }

    // Every mode of RenameMode, derived from the enum, has its row in the window: its radio button
    // chooses it and enables its own option controls only, and each of them feeds RenameOptions
    // and the window's OptionsChanged.
    void everyModeHasItsRow()
    {
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        // None is the state with nothing chosen, so a null row is its correct answer and the loop
        // below starts one past it.
        QVERIFY(window->ModeRow(RenameMode::None) == nullptr);
        std::vector<RenameMode> modes;
        // Walks the enum's values up to LastRenameMode, so a mode added there is tested without
        // editing this file. This relies on the values being consecutive and on LastRenameMode
        // naming the last one.
        for (int mode = int(RenameMode::None) + 1; mode <= int(LastRenameMode); ++mode)
            modes.push_back(RenameMode(mode));
        // Gathers the controls of all rows into one list with duplicates kept. A control owned by
        // two rows would appear twice and make the comparison below fail.
        QStringList controlsOfRows;
        for (const RenameMode mode : modes) {
            const RenameModeRow* row = window->ModeRow(mode);
            QVERIFY2(row != nullptr, qPrintable(QString("mode %1 has no row").arg(int(mode))));
            for (const QWidget* control : row->controls)
                controlsOfRows.append(control->objectName());
        }
        controlsOfRows.sort();
        // Sorted copies are compared because the order of the rows and their controls doesn't
        // matter; kOptionControls itself is const and can't be sorted in place.
        QStringList optionControls = kOptionControls;
        optionControls.sort();
        QCOMPARE(controlsOfRows, optionControls); // each option control belongs to exactly one mode
        // Created only after the rows are known to exist. It records each OptionsChanged emission
        // from here on, and is cleared before each action so that an earlier signal can't satisfy
        // a later check.
        QSignalSpy changes(window.get(), &TForm1::OptionsChanged);

        for (const RenameMode mode : modes) {
            const RenameModeRow& row = *window->ModeRow(mode);
            const QString name = row.button->objectName();
            changes.clear();
            Click(row.button);

            QVERIFY2(!changes.isEmpty(), qPrintable(name));
            QCOMPARE(window->OptionsFromControls().Mode, mode);
            QVERIFY(ui.RenameButton->isEnabled());
            for (const QString& controlName : kOptionControls) {
                QWidget* control = Find(*window, controlName);
                // Ownership is taken from the row itself, so this loop checks that the enabled
                // controls agree with the row's own list.
                const bool own = std::ranges::find(row.controls, control) != row.controls.end();
                QVERIFY2(control->isEnabled() == own, qPrintable(name + ": " + controlName));
            }
            for (QWidget* control : row.controls) {
                // The snapshot is taken for each control separately, after the changes to the ones
                // before it. The final comparison therefore shows that this one control reaches
                // RenameOptions, and the spy that the change was announced.
                const RenameOptions before = window->OptionsFromControls();
                changes.clear();
                ChangeFromCode(control);
                QVERIFY2(!changes.isEmpty(), qPrintable(control->objectName()));
                QVERIFY2(!(window->OptionsFromControls() == before), qPrintable(control->objectName()));
            }
        }
    }

    // Tells a second click on the checked button apart from a first one by where the focus ends: a
    // first click on RadioButton3 moves it to Edit1.
    void checkedModeClickedAgainRunsNothing()
    {
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton3);
        QCOMPARE(QApplication::focusWidget(), ui.Edit1);
        // Takes the focus away from Edit1; otherwise the second click would have nothing to show,
        // because Edit1 would still have the focus from the first.
        ui.FileNameEdit->setFocus();

        Click(ui.RadioButton3);

        // The click focuses the button itself; the handler, which would focus Edit1, did not run.
        QVERIFY(ui.RadioButton3->isChecked());
        QCOMPARE(QApplication::focusWidget(), ui.RadioButton3);
    }

    // Leaves Edit3 shown, switches to another mode and comes back. The return must put the focus
    // in Edit3, not in Edit4 as it does while Edit3 is hidden.
    void additionFocusesEdit3WhileShown()
    {
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton4);
        ChooseItem(ui.ComboBox3, AfterCharacter);
        Click(ui.RadioButton1);

        Click(ui.RadioButton4);

        QCOMPARE(QApplication::focusWidget(), ui.Edit3);
    }

    // Leaves the removal mode with its button shown and the replacement mode with text typed, then
    // checks that a third mode disables their inputs without resetting the values or the layout.
    void switchingModesKeepsValuesAndLayout()
    {
        Sandbox sandbox;
        sandbox.StorePunctuationSet(""); // choosing the fourth removal kind then opens no picker
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton2);
        ChooseItem(ui.ComboBox2, ChosenPunctuation);
        Click(ui.RadioButton3);
        QTest::keyClicks(ui.Edit1, "old");

        Click(ui.RadioButton5);

        // The removal list stays narrow beside a button that can still be pressed.
        QVERIFY(!ui.ComboBox2->isEnabled());
        QCOMPARE(ui.ComboBox2->currentIndex(), int(ChosenPunctuation));
        // 227 is the width of ComboBox2 with SelectButton beside it; comboBox2ShowsSelectButton
        // expects 297 without the button.
        QCOMPARE(ui.ComboBox2->width(), 227);
        QVERIFY(ui.SelectButton->isVisible());
        QVERIFY(ui.SelectButton->isEnabled());
        QVERIFY(!ui.Edit1->isEnabled());
        QCOMPARE(ui.Edit1->text(), QStringLiteral("old"));
        // Set before the click that opens the picker, so that an answer is ready when the dialog
        // appears. It presses Button1, and the counts below check that one picker was shown and
        // that none stayed open.
        sandbox.boxes.answerDialog = [](QDialog& picker) { Click(Find<QPushButton>(picker, "Button1")); };
        Click(ui.SelectButton);
        QCOMPARE(sandbox.boxes.dialogShowings, 1);
        QCOMPARE(sandbox.boxes.dialogsLeftOpen, 0);
    }

    // ComboBox3 gives up 49 px to make room for Edit3: 281 wide alone, 232 with the field shown.
    void comboBox3ShowsEdit3_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("edit3Shown");
        QTest::addColumn<int>("width");
        QTest::newRow("after-character") << int(AfterCharacter) << true << 232;
        QTest::newRow("at-start") << int(AtStart) << false << 281;
        QTest::newRow("at-end") << int(AtEnd) << false << 281;
    }

    void comboBox3ShowsEdit3()
    {
        QFETCH(int, item);
        QFETCH(bool, edit3Shown);
        QFETCH(int, width);
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton4);
        // Shows Edit3 first so that the "7" can be typed into it. The at-start and at-end rows
        // then test hiding a field that was visible, while the after-character row chooses the
        // same item again.
        ChooseItem(ui.ComboBox3, AfterCharacter);
        QTest::keyClicks(ui.Edit3, "7");

        ChooseItem(ui.ComboBox3, item);

        QCOMPARE(ui.Edit3->isVisible(), edit3Shown);
        QCOMPARE(ui.ComboBox3->width(), width);
        // Hiding the field must not clear it, and the options still carry its text, so going back
        // to AfterCharacter finds the same position.
        QCOMPARE(ui.Edit3->text(), QStringLiteral("7"));
        QCOMPARE(window->OptionsFromControls().AddPositionText, std::string("7"));

        // ComboBox4 shares the handler, which reads only ComboBox3: nothing visible changes.
        Click(ui.RadioButton5);
        ChooseItem(ui.ComboBox4, Decrease);
        QCOMPARE(ui.Edit3->isVisible(), edit3Shown);
        QCOMPARE(ui.ComboBox3->width(), width);
    }

    // ComboBox2 gives up 70 px to make room for SelectButton: 297 wide alone, 227 with the button
    // shown.
    void comboBox2ShowsSelectButton_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("buttonShown");
        QTest::addColumn<int>("width");
        QTest::newRow("chosen-punctuation") << int(ChosenPunctuation) << true << 227;
        QTest::newRow("repeated-spaces") << int(RepeatedSpaces) << false << 297;
        QTest::newRow("edge-spaces") << int(EdgeSpaces) << false << 297;
        QTest::newRow("leading-digits") << int(LeadingDigits) << false << 297;
    }

    void comboBox2ShowsSelectButton()
    {
        QFETCH(int, item);
        QFETCH(bool, buttonShown);
        QFETCH(int, width);
        Sandbox sandbox;
        sandbox.StorePunctuationSet(""); // choosing the fourth removal kind then opens no picker
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton2);
        // Starts from the item that shows the button, so the other rows test that it gets hidden
        // and the list widened again, not merely that the starting layout is kept.
        ChooseItem(ui.ComboBox2, ChosenPunctuation);

        ChooseItem(ui.ComboBox2, item);

        QCOMPARE(ui.SelectButton->isVisible(), buttonShown);
        QCOMPARE(ui.ComboBox2->width(), width);
        // With a stored set, even the empty one, the picker waits for "Выбрать".
        QCOMPARE(sandbox.boxes.dialogShowings, 0);
    }

    void digitFieldsTakeDigitsOnly_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        // Both fields get the same cases. The lowercased prefix keeps row names distinct, such as
        // "edit3-letters" and "edit6-letters".
        for (const QString field : {"Edit3", "Edit6"}) {
            const QString prefix = field.toLower() + "-";
            QTest::newRow(qPrintable(prefix + "letters")) << field << "12"
                                                          << "abcXYZ"
                                                          << "12";
            QTest::newRow(qPrintable(prefix + "space-and-minus")) << field << "12"
                                                                  << " -"
                                                                  << "12";
            QTest::newRow(qPrintable(prefix + "digits")) << field << ""
                                                         << "0123456789"
                                                         << "0123456789";
            // Only the unwanted characters are lost, not the whole input: "1a 2-3." leaves 1, 2
            // and 3.
            QTest::newRow(qPrintable(prefix + "digits-among-others")) << field << ""
                                                                      << "1a 2-3."
                                                                      << "123";
            // Deleting must pass the digit filter: "12" with 3 typed is "123", and two backspaces
            // leave "1".
            QTest::newRow(qPrintable(prefix + "backspace"))
                << field << "12" << QString("3") + kBackspace + kBackspace << "1";
            // Enter arrives as a typed character and must leave the text alone, so "4" followed by
            // Enter and 5 reads "45".
            QTest::newRow(qPrintable(prefix + "enter-dropped")) << field << "4" << QString(kEnter) + "5"
                                                                << "45";
            // Ctrl combinations type a character and are dropped: Ctrl+A selects nothing.
            QTest::newRow(qPrintable(prefix + "ctrl-a-dropped")) << field << "12" << QString(kCtrlA) + "5"
                                                                 << "125";
            // Keys that type nothing still move the cursor.
            QTest::newRow(qPrintable(prefix + "arrow-moves")) << field << "12" << QString(kLeft) + "9"
                                                              << "192";
        }
    }

    // The starting text is set from code and only the keys are typed, so the result shows what the
    // filter does to typing.
    void digitFieldsTakeDigitsOnly()
    {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        Sandbox sandbox;
        auto window = sandbox.Open();
        QLineEdit* edit = FocusDigitField(*window, field, before);

        TypeKeys(edit, keys);

        QCOMPARE(edit->text(), after);
    }

    // The digit filter drops typed characters, not the keys that move the focus.
    void tabLeavesTheDigitFields_data()
    {
        // `next` is the widget that must have the focus after leaving the field. The rows fix the
        // tab order around each field: ComboBox3, Edit3, Edit4 and ComboBox4, Edit6, RenameButton.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("next");
        QTest::newRow("edit3-tab") << "Edit3" << false << "Edit4";
        QTest::newRow("edit3-shift-tab") << "Edit3" << true << "ComboBox3";
        QTest::newRow("edit6-tab") << "Edit6" << false << "RenameButton";
        QTest::newRow("edit6-shift-tab") << "Edit6" << true << "ComboBox4";
    }

    void tabLeavesTheDigitFields()
    {
        QFETCH(QString, field);
        QFETCH(bool, backwards);
        QFETCH(QString, next);
        Sandbox sandbox;
        auto window = sandbox.Open();
        QLineEdit* edit = FocusDigitField(*window, field, "12");

        // Qt reports Shift+Tab as the separate key Key_Backtab with the Shift modifier, so Key_Tab
        // with Shift would not be the same event.
        if (backwards)
            QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(edit, Qt::Key_Tab);

        QCOMPARE(QApplication::focusWidget()->objectName(), next);
        // The text must be unchanged too, which shows that the key only moved the focus and
        // neither typed nor erased anything.
        QCOMPARE(edit->text(), QStringLiteral("12"));
    }

    // In these rows the mask is "*." followed by the text and "*". Typing ".t.x.t" loses its dots
    // and gives "*.txt*", while ".txt" put in by other means keeps its dot and gives "*..txt*".
    // Empty text gives "*.*".
    void filterDropsTypedDotOnly_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mask");
        QTest::newRow("typed") << "type"
                               << ".t.x.t"
                               << "txt"
                               << "*.txt*";
        QTest::newRow("set-text") << "set-text"
                                  << ".txt"
                                  << ".txt"
                                  << "*..txt*";
        QTest::newRow("inserted") << "insert"
                                  << "."
                                  << "."
                                  << "*..*";
        QTest::newRow("pasted-with-ctrl-v") << "paste"
                                            << ".md"
                                            << ".md"
                                            << "*..md*";
        QTest::newRow("cleared") << "set-text"
                                 << ""
                                 << ""
                                 << "*.*";
    }

    void filterDropsTypedDotOnly()
    {
        QFETCH(QString, way);
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(QString, mask);
        Sandbox sandbox;
        auto window = sandbox.Open();
        QLineEdit* edit = MainWindowControls(*window).Edit5;
        // Typing and clearing first means the field has been in use. In the "cleared" row the mask
        // must have returned to "*.*" after "doc", rather than simply never having changed.
        QTest::keyClicks(edit, "doc");
        edit->clear();
        edit->setFocus();

        if (way == "type") {
            QTest::keyClicks(edit, input);
        } else if (way == "set-text") {
            edit->setText(input);
        } else if (way == "insert") {
            // insert() edits at the cursor as typing does but sends no key event, so its dot must
            // survive.
            edit->insert(input);
        } else {
            // The paste goes through the real clipboard and shortcut. The key event is Ctrl+V, not
            // a dot, so the pasted dot stays.
            QApplication::clipboard()->setText(input);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        }

        QCOMPARE(edit->text(), text);
        QCOMPARE(QString::fromStdString(window->Files().Mask()), mask);
    }

    void labelsToggleTheirBoxes_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("box");
        QTest::newRow("label5-context-menu") << "Label5"
                                             << "AutorunCheckBox";
        QTest::newRow("label6-extension") << "Label6"
                                          << "ExtCheckBox";
        QTest::newRow("label7-match-case") << "Label7"
                                           << "CaseCheckBox";
        QTest::newRow("label8-numbers") << "Label8"
                                        << "NumbersCheckBox";
    }

    // Clicks each label twice, so the box must change and then return to its starting state
    // whatever that was.
    void labelsToggleTheirBoxes()
    {
        QFETCH(QString, label);
        QFETCH(QString, box);
        Sandbox sandbox;
        // Needed by the Label5 row: without admin rights AutorunCheckBox stays unticked and a box
        // is shown, as label5RunsTheContextMenuHandler checks.
        sandbox.admin.admin = true;
        auto window = sandbox.Open();
        auto* checkBox = Find<QCheckBox>(*window, box);
        const bool before = checkBox->isChecked();

        ClickWidget(Find(*window, label));
        QCOMPARE(checkBox->isChecked(), !before);
        ClickWidget(Find(*window, label));
        QCOMPARE(checkBox->isChecked(), before);
        // A right click is no click.
        QTest::mouseClick(Find(*window, label), Qt::RightButton);
        QCOMPARE(checkBox->isChecked(), before);
        // No message box may have appeared during the clicks.
        QVERIFY(sandbox.boxes.records.empty());
    }

    // A click is a press and a release of the left button inside the label, as on the box itself.
    void captionClickIsPressAndReleaseInside_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("toggled");
        QTest::newRow("press-and-release-inside") << "click" << true;
        // The press went elsewhere: it closed an open drop-down list, which takes that press.
        QTest::newRow("release-only") << "release" << false;
        QTest::newRow("pressed-then-dragged-out") << "drag-out" << false;
        QTest::newRow("pressed-dragged-out-and-back") << "drag-out-and-back" << true;
        // The second press of a double click is no click of its own.
        QTest::newRow("double-click-toggles-once") << "double-click" << true;
    }

    void captionClickIsPressAndReleaseInside()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, toggled);
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QLabel* label = ui.Label6;
        const bool before = ui.ExtCheckBox->isChecked();
        const QPoint inside = label->rect().center();
        // 20 px beyond the right edge at the same height, so the point is outside the label
        // horizontally only.
        const QPoint outside(label->width() + 20, inside.y());

        if (gesture == "click") {
            QTest::mouseClick(label, Qt::LeftButton, {}, inside);
        } else if (gesture == "release") {
            // A release with no press before it on this label, which must not count as a click.
            QTest::mouseRelease(label, Qt::LeftButton, {}, inside);
        } else if (gesture == "drag-out" || gesture == "drag-out-and-back") {
            QTest::mousePress(label, Qt::LeftButton, {}, inside);
            QTest::mouseMove(label, outside);
            // Both drags leave the label first and differ only in where the button is let go:
            // outside cancels the click, back inside completes it.
            const QPoint end = gesture == "drag-out" ? outside : inside;
            QTest::mouseMove(label, end);
            QTest::mouseRelease(label, Qt::LeftButton, {}, end);
        } else {
            // Qt sends a double-click event in place of the second press, so the sequence is
            // press, release, double click, release. The first pair toggles the box and the second
            // must not toggle it back.
            QTest::mouseClick(label, Qt::LeftButton, {}, inside);
            QTest::mouseDClick(label, Qt::LeftButton, {}, inside);
            QTest::mouseRelease(label, Qt::LeftButton, {}, inside);
        }

        // For two booleans != is exclusive or: a box that began ticked must be unticked if toggled
        // is true, and still ticked if it is false.
        QCOMPARE(ui.ExtCheckBox->isChecked(), before != toggled);
    }

    // Follows the handler by its effect on disk: the first click creates the desktop entry file
    // and the second removes it. Without admin rights a click must change neither the file nor the
    // box.
    void label5RunsTheContextMenuHandler()
    {
        Sandbox sandbox;
        sandbox.admin.admin = true;
        auto window = sandbox.Open();

        ClickWidget(MainWindowControls(*window).Label5);
        QVERIFY(std::filesystem::exists(sandbox.DesktopEntryFile()));
        ClickWidget(MainWindowControls(*window).Label5);
        QVERIFY(!std::filesystem::exists(sandbox.DesktopEntryFile()));

        // Withdrawn while the same window stays open, so the refusal must follow the rights at the
        // time of the click and not those at opening.
        sandbox.admin.admin = false;
        ClickWidget(MainWindowControls(*window).Label5);
        QVERIFY(!MainWindowControls(*window).AutorunCheckBox->isChecked());
        QVERIFY(!std::filesystem::exists(sandbox.DesktopEntryFile()));
        // Comparing the whole list requires exactly one Confirm box in the test, so the two
        // permitted clicks must have shown none.
        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Confirm),
                 QStringList{QString::fromUtf8(kAdminRequiredMessage.data(), kAdminRequiredMessage.size())});
    }

    // While ExtCheckBox is ticked the name is shown without its extension, and unticking it brings
    // the extension back.
    void label6RewritesTheFileName()
    {
        Sandbox sandbox;
        sandbox.Create({"report.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QVERIFY(ClickRow(ui.FileListBox, "report.txt"));
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("report"));

        ClickWidget(ui.Label6);
        QVERIFY(!ui.ExtCheckBox->isChecked());
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("report.txt"));
        // The typed tail is there to be lost: the next click must rewrite the field from the
        // chosen file, giving "report" and not "report.txt-typed".
        QTest::keyClicks(ui.FileNameEdit, "-typed");
        ClickWidget(ui.Label6);
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("report"));
    }

    void aboutLabelOpensTheSiteAndLightsUp()
    {
        Sandbox sandbox;
        auto window = sandbox.Open();
        QLabel* label = MainWindowControls(*window).AboutLabel;
        // Reads the palette at each call, so the one lambda shows the colour before, during and
        // after the pointer's visit.
        const auto colour = [label] { return label->palette().color(QPalette::WindowText); };
        QCOMPARE(colour(), QColor(0, 0, 128));

        // The enter and leave events are sent by hand, so the colour doesn't depend on where the
        // real pointer is. sendEvent() delivers at once and doesn't take ownership, which is why
        // the events can live on the stack.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(label, &enter);
        QCOMPARE(colour(), QColor(255, 0, 0));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(label, &leave);
        QCOMPARE(colour(), QColor(0, 0, 128));

        // Hovering alone must open nothing; only the click that follows may add an address.
        QVERIFY(sandbox.shell.webAddresses.isEmpty());
        ClickWidget(label);
        QCOMPARE(sandbox.shell.webAddresses, QStringList{QString::fromUtf8(DeveloperWebAddress)});
        QVERIFY(sandbox.shell.folders.empty());
    }

    // The real boxes: their captions and icons, closed from their own modal loop.
    void messageBoxesCarryTheirCaptions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("plainText");
        QTest::newRow("error") << int(BoxRecord::Error) << "Quillory " QUILLORY_VERSION_MAJOR_MINOR
                               << int(QMessageBox::Critical) << false;
        QTest::newRow("message") << int(BoxRecord::Message) << "Quillory " QUILLORY_VERSION_MAJOR_MINOR
                                 << int(QMessageBox::NoIcon) << false;
        QTest::newRow("confirm") << int(BoxRecord::Confirm) << "Confirm" << int(QMessageBox::Information)
                                 << false;
        // It lists file names, which must never be read as markup («<b>a</b>.txt»).
        QTest::newRow("information") << int(BoxRecord::Information)
                                     << "Quillory " QUILLORY_VERSION_MAJOR_MINOR
                                     << int(QMessageBox::Information) << true;
    }

    // Uses the real QtDialogBoxes without a sandbox. Showing a box blocks until it is closed, so a
    // timer that fires inside the box's own event loop records what is on screen and presses Ok.
    void messageBoxesCarryTheirCaptions()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        QFETCH(bool, plainText);
        QtDialogBoxes boxes;
        // The starting values are chosen to fail the checks if no box is ever seen: an empty
        // caption, and -1 for the icon because NoIcon is itself a valid expected value.
        QString seenCaption, seenText;
        int seenIcon = -1;
        Qt::TextFormat seenFormat = Qt::AutoText;
        int seenWidth = 0;
        QList<QMessageBox::StandardButton> seenButtons;
        QTimer poll;
        poll.setInterval(5);
        // The lambda writes to the locals by reference. They are declared before the timer and so
        // outlive it, which means no timeout can reach a destroyed variable.
        connect(&poll, &QTimer::timeout, &poll, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // An early tick may find no modal box yet; the timer keeps running and tries again 5
            // ms later.
            if (box == nullptr)
                return;
            seenCaption = box->windowTitle();
            seenText = box->text();
            seenIcon = box->icon();
            seenFormat = box->textFormat();
            seenWidth = box->width();
            for (QAbstractButton* button : box->buttons())
                seenButtons.append(box->standardButton(button));
            // Closes the box, which ends its modal loop and lets the Show call below return. The
            // values must be read before this click.
            Click(box->button(QMessageBox::Ok));
        });
        // Has to start before a box is shown, since the Show call doesn't return until something
        // closes it.
        poll.start();
        // Should the box never be found, it is closed anyway and the test fails below.
        QTimer::singleShot(3000, &poll, [] {
            // With poll as its context this call is dropped if the test ends first, so it can't
            // close a box that belongs to a later row.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });

        const QString text = QStringLiteral("Проверка");
        if (kind == BoxRecord::Error)
            boxes.ShowError(nullptr, text);
        else if (kind == BoxRecord::Message)
            boxes.ShowMessage(nullptr, text);
        else if (kind == BoxRecord::Confirm)
            boxes.ShowConfirm(nullptr, text);
        else
            boxes.ShowInformation(nullptr, text);

        QCOMPARE(seenCaption, caption);
        QCOMPARE(seenText, text);
        QCOMPARE(seenIcon, icon);
        if (plainText)
            QCOMPARE(seenFormat, Qt::PlainText);
        QCOMPARE(seenButtons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        // Wide enough for a title bar to show the whole caption in a bold font beside the
        // window's icon and its buttons.
        QFont bold = QApplication::font();
        bold.setBold(true);
        // Measured with the caption's own text, as the captions differ in length. A caption of 150
        // px would need a box at least 150 + 96 = 246 px wide.
        const int captionWidth = QFontMetrics(bold).horizontalAdvance(caption);
        QVERIFY2(seenWidth >= captionWidth + 3 * 32,
                 qPrintable(QStringLiteral("%1 px for a caption of %2 px").arg(seenWidth).arg(captionWidth)));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because a class with Q_OBJECT defined in a .cpp file needs its generated code compiled
// in the same file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
