// The stored settings as the user meets them: the punctuation picker, the folder menu entry and
// the start-up steps that read both.

#include "window_sandbox.h"

#include "settings/context_menu_entry.h"
#include "settings/punctuation_setting.h"
#include "settings/registry.h"

#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>

#include <filesystem>

using namespace quillory;
using namespace quillory::test;

namespace {

constexpr const char* kStoreHead =
    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillory]\n";

// Puts the set between the quotes exactly as given, with no escaping, so it must not contain a
// double quote or a backslash. For example ",!" becomes the line @=",!", where @ is the key's
// default value.
std::string StoreWithSet(const std::string& set)
{
    return std::string(kStoreHead) + "@=\"" + set + "\"\n";
}

QPushButton* SaveButton(const QWidget& picker)
{
    return Find<QPushButton>(picker, "Button1");
}

// The length is passed along because a string_view need not end in a zero byte.
QString ToQ(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Writes the folder menu entry through a store of its own, as an earlier run would have left it.
void StoreMenuEntry(Sandbox& sandbox, const std::string& command)
{
    // These stores live only until the function returns, so they are gone before the test opens a
    // window on the same files.
    SystemKeyStores stores(sandbox.UserStoreFile(), sandbox.DataFolder());
    Registry registry(stores, RootKey::ClassesRoot);
    registry.OpenKey(kMenuEntryKey, true);
    registry.WriteString("", std::string(kMenuText));
    registry.OpenKey(kMenuCommandKey, true);
    registry.WriteString("", command);
}

// The stored command of the folder menu entry, or "(no key)".
std::string StoredMenuCommand(Sandbox& sandbox)
{
    // Reads through fresh stores instead of asking the window, so the result shows what was really
    // written. Opening with false keeps a missing key missing, and the caller gets "(no key)" to
    // compare against.
    SystemKeyStores stores(sandbox.UserStoreFile(), sandbox.DataFolder());
    Registry registry(stores, RootKey::ClassesRoot);
    if (!registry.OpenKey(kMenuCommandKey, false))
        return "(no key)";
    return registry.ReadString("");
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. Each test builds its own Sandbox, so nothing stored by one test or row
// reaches the next.
class SettingsFlowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test and redirects the standard paths to test locations, so the
    // real settings of whoever runs the tests stay untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void firstStartOpensThePickerByItself()
    {
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        // The value "?" means that no set has been chosen yet. It differs from the empty set,
        // which is a valid choice and is stored as such.
        QCOMPARE(window->PunctuationSet(), std::string("?"));
        QStringList boxesShown;
        QList<int> opacityShown;
        QList<QPoint> placeShown;
        QList<QRect> ownerFrame;
        bool escapeClosed = false;
        int showing = 0;
        // The handler plays the user each time the picker is shown. It only records what it sees,
        // because a failing QCOMPARE in here would return from the lambda alone and let the test
        // run on.
        sandbox.boxes.answerDialog = [&](QDialog& picker) {
            boxesShown.append(PickerBoxes(picker));
            opacityShown.append(OpacityOf(*window));
            placeShown.append(picker.frameGeometry().topLeft());
            ownerFrame.append(window->frameGeometry());
            // The first showing tries Esc, ticks box 2 and closes without saving. The second only
            // presses the save button, so whatever is stored then must come from the tick left
            // over from the first.
            if (++showing == 1) {
                QTest::keyClick(&picker, Qt::Key_Escape);
                escapeClosed = !picker.isVisible();
                Click(PickerBox(picker, 2));
                picker.close(); // the system's close command: Alt+F4
            } else {
                Click(SaveButton(picker));
            }
        };
        Click(ui.RadioButton2);

        ChooseItem(ui.ComboBox2, ChosenPunctuation);

        // Checked first because the lists below are read with front(), which needs at least one
        // recorded showing.
        QCOMPARE(sandbox.boxes.dialogShowings, 1);
        // One digit per box, box 1 first, with 1 for ticked. Here nothing is ticked, while the
        // second showing gives "010000" because box 2 was left ticked.
        QCOMPARE(boxesShown.front(), QStringLiteral("000000"));
        QCOMPARE(opacityShown.front(), 200);
        QVERIFY(!escapeClosed);
        // Closed without a save: nothing stored, the set still unchosen, the window still dimmed.
        QCOMPARE(window->PunctuationSet(), std::string("?"));
        QCOMPARE(OpacityOf(*window), 200);
        QVERIFY(!std::filesystem::exists(sandbox.UserStoreFile()));
        // The picker is 180 by 220 and is centred on the window's frame. With a frame at left 100
        // and width 500, its left edge is 100 + (500 - 180) / 2 = 260.
        const QRect frame = ownerFrame.front();
        QCOMPARE(placeShown.front(),
                 QPoint(frame.left() + (frame.width() - 180) / 2, frame.top() + (frame.height() - 220) / 2));

        // Chosen again, the picker opens again, where it was, with the boxes as they were left.
        window->move(window->pos() + QPoint(40, 30));
        // Another item is chosen in between so that picking the punctuation item is a change of
        // selection again.
        ChooseItem(ui.ComboBox2, RepeatedSpaces);
        ChooseItem(ui.ComboBox2, ChosenPunctuation);

        QCOMPARE(sandbox.boxes.dialogShowings, 2);
        QCOMPARE(boxesShown.back(), QStringLiteral("010000"));
        // The window has moved 40 to the right and 30 down since the first showing, so a picker
        // centred anew would fail this comparison.
        QCOMPARE(placeShown.back(), placeShown.front());
        // Box 2 stands for the full stop. The set is compared both in the running window and in
        // the store, since a save has to update the two together.
        QCOMPARE(window->PunctuationSet(), std::string("."));
        QCOMPARE(sandbox.StoredPunctuationSet(), std::string("."));
        QCOMPARE(OpacityOf(*window), 255);
        QCOMPARE(sandbox.boxes.dialogsLeftOpen, 0);
    }

    void saveStoresTheFixedOrder_data()
    {
        // The column names and types must match the QFETCH lines of the test, which looks them up
        // by name at run time.
        QTest::addColumn<QList<int>>("clicked");
        QTest::addColumn<QString>("set");
        QTest::newRow("none") << QList<int>{} << "";
        // Boxes 1 to 6 stand for , . ; ! - and ' in that order. Clicking them backwards still has
        // to give the set in box order, not in click order.
        QTest::newRow("all-in-reverse-order") << QList<int>{6, 5, 4, 3, 2, 1} << ",.;!-'";
        QTest::newRow("apostrophe-comma-exclamation") << QList<int>{6, 1, 4} << ",!'";
        // Box 3 is clicked twice and ends up cleared, so only the hyphen of box 5 remains.
        QTest::newRow("checked-and-cleared-again") << QList<int>{3, 5, 3} << "-";
    }

    void saveStoresTheFixedOrder()
    {
        QFETCH(QList<int>, clicked);
        QFETCH(QString, set);
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        sandbox.boxes.answerDialog = [&](QDialog& picker) {
            for (const int number : clicked)
                Click(PickerBox(picker, number));
            Click(SaveButton(picker));
        };
        Click(ui.RadioButton2);
        ChooseItem(ui.ComboBox2, ChosenPunctuation);

        QCOMPARE(sandbox.boxes.dialogShowings, 1);
        QVERIFY(!window->Form2().isVisible());
        QCOMPARE(OpacityOf(*window), 255);
        QCOMPARE(QString::fromStdString(window->PunctuationSet()), set);
        QCOMPARE(QString::fromStdString(window->OptionsFromControls().Punctuation), set);
        QCOMPARE(QString::fromStdString(sandbox.StoredPunctuationSet()), set);
        // Looks at the raw text of the store as well, so that a mistake shared by the writing and
        // the reading code would still show. The row without clicks expects @="" here, not a
        // missing value.
        QVERIFY(QString::fromStdString(Sandbox::ReadText(sandbox.UserStoreFile()))
                    .contains(QStringLiteral("\n@=\"%1\"").arg(set)));

        // A stored choice, even the empty one, no longer opens the picker by itself.
        ChooseItem(ui.ComboBox2, RepeatedSpaces);
        ChooseItem(ui.ComboBox2, ChosenPunctuation);
        // The count stays at 1, the showing from the first choice, even for the row whose stored
        // set is empty.
        QCOMPARE(sandbox.boxes.dialogShowings, 1);

        // Nor after a restart.
        window.reset();
        // The first window is already destroyed at this point, so the new one can know the set
        // only from the store. The controls in ui belong to the old window and must not be used
        // from here on.
        window = sandbox.Open();
        QCOMPARE(QString::fromStdString(window->PunctuationSet()), set);
    }

    // No cancel button and no default button: Esc and Enter on a box do nothing; Space ticks the
    // box; Enter or Space on "Сохранить" saves.
    void pickerKeyboard_data()
    {
        QTest::addColumn<Qt::Key>("saveKey");
        QTest::newRow("enter-on-save") << Qt::Key_Return;
        QTest::newRow("space-on-save") << Qt::Key_Space;
    }

    void pickerKeyboard()
    {
        QFETCH(Qt::Key, saveKey);
        Sandbox sandbox;
        auto window = sandbox.Open();
        bool openAfterEscape = false;
        bool openAfterEnterOnBox = false;
        sandbox.boxes.answerDialog = [&](QDialog& picker) {
            QCheckBox* exclamation = PickerBox(picker, 4);
            // The box gets the focus first, so the keys arrive as they would for a user who has
            // tabbed to it.
            exclamation->setFocus();
            QTest::keyClick(exclamation, Qt::Key_Space);
            QTest::keyClick(exclamation, Qt::Key_Escape);
            openAfterEscape = picker.isVisible();
            QTest::keyClick(exclamation, Qt::Key_Return);
            openAfterEnterOnBox = picker.isVisible();
            // Enter did nothing on the box, so the focus has to move to the button before the same
            // key can save.
            SaveButton(picker)->setFocus();
            QTest::keyClick(SaveButton(picker), saveKey);
        };
        Click(MainWindowControls(*window).RadioButton2);

        ChooseItem(MainWindowControls(*window).ComboBox2, ChosenPunctuation);

        QCOMPARE(sandbox.boxes.dialogShowings, 1);
        QVERIFY(openAfterEscape);
        QVERIFY(openAfterEnterOnBox);
        QVERIFY(!window->Form2().isVisible());
        // Exactly "!" shows that Space ticked box 4 and that neither Esc nor Enter toggled it
        // back.
        QCOMPARE(window->PunctuationSet(), std::string("!"));
        QCOMPARE(sandbox.StoredPunctuationSet(), std::string("!"));
        QCOMPARE(sandbox.boxes.dialogsLeftOpen, 0);
    }

    void selectButtonShowsTheStoredSet_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("saved");
        QTest::newRow("comma-and-exclamation") << ",!"
                                               << "100100"
                                               << ",!";
        // A stored text may repeat characters or hold ones that have no box. The x is dropped and
        // the two exclamation marks tick one box, so saving writes ",!" in the fixed order.
        QTest::newRow("hand-edited-with-repeats") << "!x!,"
                                                  << "100100"
                                                  << ",!";
        QTest::newRow("empty") << ""
                               << "000000"
                               << "";
        QTest::newRow("all-six") << ",.;!-'"
                                 << "111111"
                                 << ",.;!-'";
    }

    void selectButtonShowsTheStoredSet()
    {
        QFETCH(QString, stored);
        QFETCH(QString, boxes);
        QFETCH(QString, saved);
        Sandbox sandbox;
        // The store has to be written before the window opens, because the set is read during
        // start-up.
        Sandbox::WriteText(sandbox.UserStoreFile(), StoreWithSet(stored.toStdString()));
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        // The window keeps the stored text unchanged, so "!x!," is still "!x!," here. It is tidied
        // only when the picker saves.
        QCOMPARE(QString::fromStdString(window->PunctuationSet()), stored);
        // Boxes left in another state by hand are set from the stored set.
        for (int number : {2, 3})
            PickerBox(window->Form2(), number)->setChecked(true);
        QString boxesShown;
        sandbox.boxes.answerDialog = [&](QDialog& picker) {
            boxesShown = PickerBoxes(picker);
            Click(SaveButton(picker));
        };
        Click(ui.RadioButton2);
        ChooseItem(ui.ComboBox2, ChosenPunctuation);
        // A set is already stored, so choosing the item does not open the picker. The showing
        // counted further down can come only from the select button.
        QCOMPARE(sandbox.boxes.dialogShowings, 0);

        Click(ui.SelectButton);

        QCOMPARE(sandbox.boxes.dialogShowings, 1);
        // For ",!" the boxes must read "100100". Had the ticks set by hand survived, the result
        // would be "011000", or "111100" if the two were merged.
        QCOMPARE(boxesShown, boxes);
        QCOMPARE(QString::fromStdString(sandbox.StoredPunctuationSet()), saved);
    }

    void failedSaveKeepsThePickerOpen()
    {
        Sandbox sandbox;
        // A file where the store's folder belongs: the key can be neither opened nor created.
        std::filesystem::remove_all(sandbox.UserStoreFile().parent_path());
        Sandbox::WriteText(sandbox.UserStoreFile().parent_path(), "");
        auto window = sandbox.Open();
        // A store that cannot be opened at start-up is not reported; the set simply counts as not
        // chosen.
        QVERIFY(sandbox.boxes.records.empty());
        QCOMPARE(window->PunctuationSet(), std::string("?"));
        bool openAfterSave = false;
        // The picker stays open after the failed save, so the handler has to close it itself, or
        // the showing would not end.
        sandbox.boxes.answerDialog = [&](QDialog& picker) {
            Click(PickerBox(picker, 1));
            Click(SaveButton(picker));
            openAfterSave = picker.isVisible();
            picker.close();
        };
        Click(MainWindowControls(*window).RadioButton2);

        ChooseItem(MainWindowControls(*window).ComboBox2, ChosenPunctuation);

        QCOMPARE(sandbox.boxes.dialogShowings, 1);
        QVERIFY(openAfterSave);
        // The quotes are empty because the set is stored in the default value, which has no name.
        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Error), QStringList{"Failed to set data for ''"});
        // The new choice governs the next run all the same.
        QCOMPARE(window->PunctuationSet(), std::string(","));
        // The window is still dimmed, as after any closing without a successful save, although the
        // set in memory has changed.
        QCOMPARE(OpacityOf(*window), 200);
    }

    void contextMenuBox_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << true;
        QTest::newRow("ordinary-user") << false;
    }

    void contextMenuBox()
    {
        QFETCH(bool, admin);
        Sandbox sandbox;
        // The rights are set before the window opens, since start-up already depends on them when
        // an entry exists.
        sandbox.admin.admin = admin;
        auto window = sandbox.Open();
        QCheckBox* box = MainWindowControls(*window).AutorunCheckBox;
        QVERIFY(!box->isChecked());

        Click(box);

        // For an ordinary user the click is undone: the box ends up unticked and no entry file is
        // created.
        QCOMPARE(box->isChecked(), admin);
        QCOMPARE(std::filesystem::exists(sandbox.DesktopEntryFile()), admin);
        if (admin) {
            // The program's path contains a space, so it must be quoted in the command. %f is the
            // placeholder that desktop entries replace with the chosen path.
            QCOMPARE(StoredMenuCommand(sandbox), std::string("\"/opt/Quillory Test/quillory\" %f"));
            // The entry is named in English, with the window's own Russian beside it.
            const QString written = ToQ(Sandbox::ReadText(sandbox.DesktopEntryFile()));
            QVERIFY2(
                written.contains("\nName=Open Quillory in this folder\nName[ru]=" + ToQ(kMenuText) + "\n"),
                qPrintable(written));
            QVERIFY(sandbox.boxes.records.empty());
            // The second click takes the entry away again by deleting its whole file.
            Click(box);
            QVERIFY(!box->isChecked());
            QVERIFY(!std::filesystem::exists(sandbox.DesktopEntryFile()));
        } else {
            QCOMPARE(sandbox.boxes.Texts(BoxRecord::Confirm),
                     QStringList{QStringLiteral("Необходимо запустить Quillory от имени администратора.")});
            QCOMPARE(sandbox.boxes.records.size(), size_t(1));
        }
    }

    void startUpRepairsTheMenuEntry()
    {
        Sandbox sandbox;
        sandbox.admin.admin = true;
        // The entry names a place where the program no longer is, so start-up has something to
        // repair.
        StoreMenuEntry(sandbox, "\"/old/place/quillory\" %f");
        Sandbox::WriteText(sandbox.UserStoreFile(), StoreWithSet(";"));

        auto window = sandbox.Open();

        QVERIFY(sandbox.boxes.records.empty());
        QVERIFY(MainWindowControls(*window).AutorunCheckBox->isChecked());
        QCOMPARE(StoredMenuCommand(sandbox), std::string("\"/opt/Quillory Test/quillory\" %f"));
        QCOMPARE(window->PunctuationSet(), std::string(";"));
        // Opening the start folder comes after the repair and the reading of the set, so reaching
        // it shows that all the steps ran. After an error the folder stays at "home" instead.
        QCOMPARE(window->Navigator().CurrentFolder(), sandbox.Work());
    }

    // As root, a copy of the program that others could replace leaves the entry as it is: the box
    // shows the entry, the note beside it says why, and a click says it again and changes nothing.
    void untrustedProgramLeavesTheEntry()
    {
        Sandbox sandbox;
        // With administrator rights granted, the only thing standing in the way of a change is the
        // untrusted program.
        sandbox.admin.admin = true;
        // A path that could be read as markup is shown as it is.
        sandbox.admin.untrusted = UntrustedProgram{UntrustedProgram::Reason::NotOwnedByRoot, "/home/a<b>c"};
        StoreMenuEntry(sandbox, "\"/old/place/quillory\" %f");
        // Taken before the window opens, so the later comparison covers both the start-up repair
        // and the click.
        const std::string before = Sandbox::ReadText(sandbox.DesktopEntryFile());

        auto window = sandbox.Open();
        const MainWindowControls ui(*window);

        QVERIFY(ui.AutorunCheckBox->isChecked());
        QVERIFY(sandbox.boxes.records.empty());
        const QString reason = QStringLiteral("«/home/a<b>c» принадлежит не root.");
        for (const QWidget* control :
             {static_cast<QWidget*>(ui.AutorunCheckBox), static_cast<QWidget*>(ui.Label5)}) {
            // The tooltip is rich text, so it is rendered before the comparison. A path inserted
            // without escaping would lose its <b> as a tag and no longer match.
            QTextDocument note;
            note.setHtml(control->toolTip());
            QVERIFY2(note.toPlainText().contains(reason), qPrintable(control->toolTip()));
            // A screen reader reads the description as it stands: plain text, the path as it is.
            QVERIFY2(control->accessibleDescription().contains(reason),
                     qPrintable(control->accessibleDescription()));
            QVERIFY2(!control->accessibleDescription().contains(QStringLiteral("<p>")),
                     qPrintable(control->accessibleDescription()));
        }
        QCOMPARE(ui.Label5->text(), QStringLiteral("   Добавить Quillory в контекстное меню Проводника"));

        Click(ui.AutorunCheckBox);

        QVERIFY(ui.AutorunCheckBox->isChecked());
        const QStringList told = sandbox.boxes.Texts(BoxRecord::Information);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.front().contains(reason), qPrintable(told.front()));
        QCOMPARE(Sandbox::ReadText(sandbox.DesktopEntryFile()), before);

        // Once the program is where only root may change it, the note goes and the box works.
        sandbox.admin.untrusted.reset();
        // The box was still ticked, so this click unticks it and removes the entry. The reason is
        // looked up again at the click, without a restart.
        Click(ui.AutorunCheckBox);
        QVERIFY(!ui.AutorunCheckBox->isChecked());
        QVERIFY(!std::filesystem::exists(sandbox.DesktopEntryFile()));
        QCOMPARE(ui.AutorunCheckBox->toolTip(), QString());
        QCOMPARE(ui.Label5->toolTip(), QString());
        QCOMPARE(ui.AutorunCheckBox->accessibleDescription(), QString());
        QCOMPARE(ui.Label5->accessibleDescription(), QString());
    }

    // An error in a start-up step is shown before the window, and the later steps are skipped:
    // the punctuation set keeps "?" and the start folder is not opened.
    void startUpErrorSkipsTheLaterSteps_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("error"); // a trailing "…" stands for any rest
        // The first column picks the branch that prepares the files. {entry} and {store} are
        // filled in by the test, because the sandbox and its paths do not exist yet when the rows
        // are built.
        QTest::newRow("malformed-menu-entry") << "malformed-menu-entry"
                                              << "The file {entry} cannot be read (line 1…";
        QTest::newRow("menu-entry-without-rights") << "menu-entry-without-rights"
                                                   << "Failed to set data for ''";
        QTest::newRow("malformed-user-store") << "malformed-user-store"
                                              << "The file {store} cannot be read (line 4…";
        QTest::newRow("set-stored-as-number") << "set-stored-as-number"
                                              << "Invalid data type for ''";
    }

    void startUpErrorSkipsTheLaterSteps()
    {
        QFETCH(QString, setup);
        QFETCH(QString, error);
        Sandbox sandbox;
        sandbox.Create({"start.txt"});
        // A valid set is stored first. When the menu entry is what fails, the "?" found at the end
        // then proves that the set was never read, not that it was missing.
        Sandbox::WriteText(sandbox.UserStoreFile(), StoreWithSet(",!"));
        if (setup == "malformed-menu-entry") {
            Sandbox::WriteText(sandbox.DesktopEntryFile(), "this is not a desktop entry\n");
        } else if (setup == "menu-entry-without-rights") {
            // The entry opens, but without administrator rights the box's handler removes it, so
            // the repair that follows has no key to write to.
            StoreMenuEntry(sandbox, "\"/old/place/quillory\" %f");
        } else if (setup == "malformed-user-store") {
            Sandbox::WriteText(sandbox.UserStoreFile(), std::string(kStoreHead) + "@=\"unterminated\n");
        } else {
            // The file itself is well formed, but its default value is a number where the set is
            // read as text.
            Sandbox::WriteText(sandbox.UserStoreFile(), std::string(kStoreHead) + "@=dword:00000002\n");
        }

        auto window = sandbox.Open();

        const QStringList errors = sandbox.boxes.Texts(BoxRecord::Error);
        QCOMPARE(errors.size(), 1);
        error.replace("{entry}", QString::fromStdString(sandbox.DesktopEntryFile().string()));
        error.replace("{store}", QString::fromStdString(sandbox.UserStoreFile().string()));
        // The ellipsis is a single QChar, so chopped(1) leaves just the beginning that the message
        // must have. Rows without it are compared in full.
        if (error.endsWith(u'…'))
            QVERIFY2(errors.front().startsWith(error.chopped(1)), qPrintable(errors.front()));
        else
            QCOMPARE(errors.front(), error);
        // No box may have had a visible window as its owner, since start-up errors come before the
        // window is shown.
        for (const BoxRecord& record : sandbox.boxes.records)
            QVERIFY(!record.ownerVisible);
        QVERIFY(window->isVisible());
        QCOMPARE(window->PunctuationSet(), std::string("?"));
        QCOMPARE(window->Navigator().CurrentFolder(), sandbox.Path("home"));
        QVERIFY(!MainWindowControls(*window).AutorunCheckBox->isChecked());
        if (setup == "menu-entry-without-rights") {
            // The message about missing rights comes first and the failed write follows it, which
            // is why this row has a confirmation besides its one error.
            QCOMPARE(sandbox.boxes.records.front().kind, BoxRecord::Confirm);
            QVERIFY(!std::filesystem::exists(sandbox.DesktopEntryFile()));
        }
        // The malformed files are reported, never rewritten.
        if (setup == "malformed-menu-entry")
            QCOMPARE(Sandbox::ReadText(sandbox.DesktopEntryFile()),
                     std::string("this is not a desktop entry\n"));
    }
};

// Supplies main() with an application object for the widgets. The moc file is included after the
// class because Q_OBJECT is used in a source file, and the generated code needs the full class
// definition.
QTEST_MAIN(SettingsFlowTest)
#include "settings_flow_test.moc"
