// The folder and file area and the rename button, on real temporary folders.

#include "window_sandbox.h"

#include "settings/list_order_setting.h"
#include "ui/refusal_text.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <future>
#include <thread>
#include <unistd.h>

using namespace quillory;
using namespace quillory::test;

namespace {

// Replaces the whole text of an edit by key events, as a user does: the first typed character
// overwrites the selection. An empty text needs its own step, because keyClicks() then sends no
// key at all and the old text would stay; Backspace deletes the selection instead.
void SelectAllAndType(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// "file000.txt", "file001.txt" and on: enough files that the list scrolls.
QStringList NumberedFiles(int count)
{
    QStringList names;
    // Padding to three digits keeps the alphabetical order equal to the numeric one: 7 gives
    // "file007.txt", which sorts before "file010.txt". Tests that reason about which row lies
    // above another rely on it.
    for (int i = 0; i < count; ++i)
        names.append(QString("file%1.txt").arg(i, 3, 10, QChar('0')));
    return names;
}

} // namespace

// Qt Test runs each slot on its own and feeds it the rows of the slot with the same name plus
// "_data". Each test that opens a window builds its own Sandbox, so no files, boxes or settings
// pass from one test to the next. A failing QVERIFY or QCOMPARE returns from its function at once,
// so cleaning up must hang on scope, not on the last lines.
class FileAreaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the writable QStandardPaths locations to separate test folders, so that a
    // run does not touch the settings of the user who starts it. It has to be set before the first
    // window is built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Every file is renamed as asked and no box is shown, or the files that kept their names are
    // told in one information box, each with its reason.
    void batchRenamesTheFolder_data()
    {
        // A name ending in "/" in "files" makes a folder, while "after" lists files alone. "setup"
        // is matched by text in the test function, and a value unknown there falls into the branch
        // that replaces "old" by "new". An empty "information" means that no box of any kind may
        // appear.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("information");
        // Only the name changes case, the extension stays as it was. «Ёлка» shows that letters
        // outside ASCII are converted too. The expected names stand in the order in which
        // FilesOnDisk() returns them.
        QTest::newRow("upper-case") << QStringList{"report.txt", "notes.md", "Ёлка.txt"} << "upper-case"
                                    << QStringList{"NOTES.md", "REPORT.txt", "ЁЛКА.txt"} << "";
        // «a2.txt» is still taken when «a1.txt» moves up to it.
        QTest::newRow("shift-with-numbering")
            << QStringList{"a1.txt", "a2.txt"} << "shift" << QStringList{"a2 (1).txt", "a3.txt"} << "";
        // «a1.txt» is refused because «a2.txt» still exists at its turn. The walk goes on,
        // «a2.txt» becomes «a3.txt», and so the box counts one renamed and one kept, although the
        // wanted name is free by the end.
        QTest::newRow("shift-without-numbering")
            << QStringList{"a1.txt", "a2.txt"} << "shift-no-numbering" << QStringList{"a1.txt", "a3.txt"}
            << "Переименовано файлов: 1. Не переименовано: 1.\n\n«a1.txt» — имя «a2.txt» уже занято";
        // Both names lose their digit and become «a.txt». The first file gets it, the second finds
        // it taken and is numbered « (1)».
        QTest::newRow("same-new-name-numbered")
            << QStringList{"1a.txt", "2a.txt"} << "leading-digits" << QStringList{"a (1).txt", "a.txt"} << "";
        // Both occurrences in the name are replaced, yet the same letters in the extension are
        // left alone.
        QTest::newRow("replacement-keeps-extension")
            << QStringList{"old-old.old"} << "replace-old" << QStringList{"new-new.old"} << "";
        // «123.txt» consists of digits up to the dot, so removing them would leave «.txt», which
        // is refused; «4b.txt» in the same walk still becomes «b.txt».
        QTest::newRow("would-become-hidden")
            << QStringList{"123.txt", "4b.txt"} << "leading-digits" << QStringList{"123.txt", "b.txt"}
            << "Переименовано файлов: 1. Не переименовано: 1.\n\n"
               "«123.txt» — файл стал бы скрытым: имя «.txt» начинается с точки";
        // Numbering makes way only for files: a folder keeps the name.
        QTest::newRow("folder-bears-the-name")
            << QStringList{"a1.txt", "a2.txt/"} << "shift" << QStringList{"a1.txt"}
            << "Переименовано файлов: 0. Не переименовано: 1.\n\n«a1.txt» — так называется папка «a2.txt»";

        // Twelve files keep their names: ten are named, the last two counted.
        QStringList crowd;
        // The twelve «b» files hold no "a", so their names do not change and they enter neither
        // count: the text speaks of 0 renamed and 12 kept, not of 24 files.
        QString tenNamed = "Переименовано файлов: 0. Не переименовано: 12.\n";
        for (int i = 1; i <= 12; ++i) {
            // Two digits keep the sorted order equal to the counting order. With bare numbers
            // «a10.txt» would come before «a2.txt», and the ten files named in the box would not
            // be numbers 1 to 10.
            const QString number = QString::number(i).rightJustified(2, u'0');
            crowd << "a" + number + ".txt"
                  << "b" + number + ".txt";
            if (i <= 10)
                tenNamed += "\n«a" + number + ".txt» — имя «b" + number + ".txt» уже занято";
        }
        tenNamed += "\n… и ещё 2";
        // The pairs were added as a01, b01, a02, b02. Sorted, the list can serve both as the files
        // to create and as the expected content of the folder, since nothing is renamed here.
        crowd.sort();
        QTest::newRow("many-kept-names-counted")
            << crowd << "replace-a-by-b-no-numbering" << crowd << tenNamed;
    }

    void batchRenamesTheFolder()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, setup);
        QFETCH(QStringList, after);
        QFETCH(QString, information);
        Sandbox sandbox;
        sandbox.Create(files);
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        // Names ending in "/" are folders, which the file list never shows.
        const QStringList listed = files.filter(QRegularExpression("[^/]$"));
        QCOMPARE(Rows(ui.FileListBox), SortedIgnoringCase(listed));

        // Each branch sets up one renaming mode by real clicks and keys. The numbering box is
        // ticked when the window opens: "shift" gets its « (1)» without touching it, and the
        // "no-numbering" setups click it once to turn it off.
        if (setup == "upper-case") {
            Click(ui.RadioButton1);
            ChooseItem(ui.ComboBox1, AllUpper);
        } else if (setup == "shift" || setup == "shift-no-numbering") {
            Click(ui.RadioButton5);
            if (setup == "shift-no-numbering")
                Click(ui.NumbersCheckBox);
        } else if (setup == "leading-digits") {
            Click(ui.RadioButton2);
            ChooseItem(ui.ComboBox2, LeadingDigits);
        } else if (setup == "replace-a-by-b-no-numbering") {
            Click(ui.RadioButton3);
            QTest::keyClicks(ui.Edit1, "a");
            QTest::keyClicks(ui.Edit2, "b");
            Click(ui.NumbersCheckBox);
        } else {
            Click(ui.RadioButton3);
            QTest::keyClicks(ui.Edit1, "old");
            QTest::keyClicks(ui.Edit2, "new");
        }
        // The disk, the list and the boxes may be looked at only after the job has ended, so the
        // wait must stay between the click and the checks.
        ClickWidget(ui.RenameButton);
        WaitForJob(*window);

        QCOMPARE(sandbox.FilesOnDisk(), after);
        // "after" is in the order of the disk listing, while the file list has an order of its
        // own. Both sides are sorted in the same way, so that this line compares just the names.
        QCOMPARE(SortedIgnoringCase(Rows(ui.FileListBox)), SortedIgnoringCase(after));
        const QStringList expectedBoxes = information.isEmpty() ? QStringList() : QStringList{information};
        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Information), expectedBoxes);
        // The line above looks at information boxes alone; the total count also rules out a box of
        // another kind, such as an error.
        QCOMPARE(sandbox.boxes.records.size(), size_t(expectedBoxes.size()));
        // The cursor must be the default one again after the run, whether or not files were
        // refused.
        QVERIFY(CursorIsDefault(*window));
    }

    // A walk stopped by a text that is not a number still tells of the files it refused before,
    // and the error box follows.
    void keptNamesAreToldBeforeTheConversionError()
    {
        Sandbox sandbox;
        // The three files meet three outcomes in turn: «a1.txt» is refused because «a2.txt» is
        // taken, «a2.txt» becomes «a3.txt», and the digits of the last name, 99999999999, exceed
        // the 32-bit maximum of 2147483647 and end the walk with an error.
        sandbox.Create({"a1.txt", "a2.txt", "b99999999999.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton5);
        Click(ui.NumbersCheckBox);

        ClickWidget(ui.RenameButton);
        WaitForJob(*window);

        // A rename done before the error stays done: «a3.txt» is not turned back into «a2.txt».
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"a1.txt", "a3.txt", "b99999999999.txt"}));
        QCOMPARE(sandbox.boxes.records.size(), size_t(2));
        // The order of the records is the order in which the boxes were shown, so the checks by
        // index prove that the report came before the error.
        QCOMPARE(sandbox.boxes.records[0].kind, BoxRecord::Information);
        QCOMPARE(sandbox.boxes.records[0].text,
                 QStringLiteral(
                     "Переименовано файлов: 1. Не переименовано: 1.\n\n«a1.txt» — имя «a2.txt» уже занято"));
        QCOMPARE(sandbox.boxes.records[1].kind, BoxRecord::Error);
        QCOMPARE(sandbox.boxes.records[1].text,
                 QStringLiteral("'99999999999' is not a valid integer value."));
        QVERIFY(CursorIsDefault(*window));
    }

    // A folder read only in part is told even when every file read was renamed.
    void folderReadInPartIsTold()
    {
        // The report is filled in by hand and only its text is tested, so no window and no
        // unreadable folder are needed.
        BatchReport report;
        // An entry whose name did not change counts as neither renamed nor kept back. Two files
        // were listed, yet the expected text says 1 renamed and 0 not renamed.
        report.entries = {{"a.txt", "A.txt", EntryOutcome::Renamed},
                          {"b.txt", "b.txt", EntryOutcome::Unchanged}};
        report.listed = 2;
        report.readError = EACCES;

        QCOMPARE(BatchReportText(report),
                 QStringLiteral("Не удалось прочитать папку: нет прав на чтение папки.\n"
                                "Переименовано файлов: 1. Не переименовано: 0."));
        // The same entries without a read error give an empty text: with nothing refused there is
        // nothing to tell.
        report.readError = 0;
        QCOMPARE(BatchReportText(report), QString());
    }

    void forbiddenNameStopsTheWalk()
    {
        Sandbox sandbox;
        sandbox.Create({"a.txt", "b1.txt", "b2.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton3);
        QTest::keyClicks(ui.Edit1, "b");
        // «b1.txt» would become «:1.txt», a name with a forbidden character. «a.txt» holds no "b",
        // so the walk passes it without complaint and the failure comes at the second file.
        QTest::keyClicks(ui.Edit2, ":");

        ClickWidget(ui.RenameButton);
        WaitForJob(*window);

        // One box: the walk ended at «b1.txt» and never reached «b2.txt».
        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Message),
                 QStringList{QStringLiteral("Введены недопустимые символы: \\ / : * ? \" < > |")});
        QCOMPARE(sandbox.boxes.records.size(), size_t(1));
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"a.txt", "b1.txt", "b2.txt"}));
        QVERIFY(CursorIsDefault(*window));
    }

    void badPositionTextRenamesNothing()
    {
        Sandbox sandbox;
        sandbox.Create({"abcd.txt", "efgh.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton4);
        // In this mode the place of the insertion comes from the text of Edit3, so a text that is
        // no number makes the run fail before the first rename.
        ChooseItem(ui.ComboBox3, AfterCharacter);
        QTest::keyClicks(ui.Edit4, "_");
        ui.Edit3->setText("x"); // pasted: typing could not put it there

        ClickWidget(ui.RenameButton);
        WaitForJob(*window);

        // Both files would need the position, but the error is shown once: the first failed
        // conversion ends the run.
        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Error), QStringList{"'x' is not a valid integer value."});
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"abcd.txt", "efgh.txt"}));
        QCOMPARE(Rows(ui.FileListBox), (QStringList{"abcd.txt", "efgh.txt"}));
        QVERIFY(CursorIsDefault(*window));
    }

    void runNormalisesItsTexts_data()
    {
        // "before" and "after" are texts of the edit named in "field", not file names; the names
        // expected on disk are in "filesAfter".
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("filesAfter");
        // The blanks around the position are dropped, in the edit as well. The "_" then goes in
        // after the third character, and abcd becomes abc_d.
        QTest::newRow("position-trimmed") << QStringList{"abcd.txt"} << "Edit3"
                                          << " 3 "
                                          << "3" << QStringList{"abc_d.txt"};
        // The run writes "0" into the empty edit and goes on. Both numbers grow by one, and 9
        // becomes 10 although the name gets longer by that.
        QTest::newRow("empty-threshold-becomes-zero") << QStringList{"a1.txt", "b9.txt"} << "Edit6"
                                                      << ""
                                                      << "0" << QStringList{"a2.txt", "b10.txt"};
        // With no file to walk, the texts are neither read nor rewritten.
        QTest::newRow("empty-folder-keeps-bad-position") << QStringList{} << "Edit3"
                                                         << "x"
                                                         << "x" << QStringList{};
        QTest::newRow("empty-folder-keeps-empty-threshold") << QStringList{} << "Edit6"
                                                            << ""
                                                            << "" << QStringList{};
    }

    void runNormalisesItsTexts()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, filesAfter);
        Sandbox sandbox;
        sandbox.Create(files);
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QLineEdit* edit = nullptr;
        if (field == "Edit3") {
            Click(ui.RadioButton4);
            ChooseItem(ui.ComboBox3, AfterCharacter);
            QTest::keyClicks(ui.Edit4, "_");
            edit = ui.Edit3;
        } else {
            Click(ui.RadioButton5);
            edit = ui.Edit6;
        }
        // Set directly and not typed, since the rows also hold texts that the edit would not take
        // from the keyboard. It also replaces whatever the edit held, which an empty text sent as
        // keys would not do.
        edit->setText(before);

        ClickWidget(ui.RenameButton);
        WaitForJob(*window);

        QCOMPARE(edit->text(), after);
        QCOMPARE(sandbox.FilesOnDisk(), filesAfter);
        // This matters most for the row with "x" and no files: the same text gives an error box as
        // soon as there is a file to rename.
        QVERIFY(sandbox.boxes.records.empty());
    }

    void singleFileRename_data()
    {
        // Each row renames «report.txt», which therefore has to be among its "files". "shown" is
        // what the name edit must hold after the click on that file, and "typed" replaces it.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("keepExtension");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        // The selection ends on the row that bears the wanted name, if the list has one: the
        // renamed file itself, or the file that already had the name. An empty text here means
        // that no row is selected, as when a folder bears the name or the name is refused.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("information");
        // With the extension option on, the edit shows "report" without ".txt", and the extension
        // is put back after "summary".
        QTest::newRow("renamed") << QStringList{"report.txt", "zeta.txt"} << true << ""
                                 << "report"
                                 << "summary" << QStringList{"summary.txt", "zeta.txt"} << "summary.txt"
                                 << "";
        // With the option off the edit holds the whole name, so the typed text also decides the
        // extension: ".txt" becomes ".md".
        QTest::newRow("whole-name-without-extension-option")
            << QStringList{"report.txt"} << false << ""
            << "report.txt"
            << "summary.md" << QStringList{"summary.md"} << "summary.md"
            << "";
        // The move is refused and the file that bears the name is selected instead.
        QTest::newRow("name-taken")
            << QStringList{"report.txt", "summary.txt"} << true << ""
            << "report"
            << "summary" << QStringList{"report.txt", "summary.txt"} << "summary.txt"
            << "Файл «report.txt» не переименован в «summary.txt»: имя «summary.txt» уже занято.";
        QTest::newRow("name-of-a-folder")
            << QStringList{"report.txt", "summary.txt/"} << true << ""
            << "report"
            << "summary" << QStringList{"report.txt"} << ""
            << "Файл «report.txt» не переименован в «summary.txt»: так называется папка «summary.txt».";
        QTest::newRow("empty-name-without-extension-option")
            << QStringList{"report.txt"} << false << ""
            << "report.txt"
            << "" << QStringList{"report.txt"} << ""
            << "Файл «report.txt» не переименован: новое имя пустое.";
        // With the extension kept, nothing typed would leave the file only ".txt": a hidden name.
        QTest::newRow("empty-name-with-extension-option")
            << QStringList{"report.txt"} << true << ""
            << "report"
            << "" << QStringList{"report.txt"} << ""
            << "Файл «report.txt» не переименован в «.txt»: файл стал бы скрытым: имя «.txt» начинается с "
               "точки.";
        // A slash would move the file out of its folder.
        QTest::newRow("name-with-a-slash")
            << QStringList{"report.txt", "sub/"} << false << ""
            << "report.txt"
            << "sub/report.txt" << QStringList{"report.txt"} << ""
            << "Файл «report.txt» не переименован в «sub/report.txt»: имя «sub/report.txt» недопустимо.";
        // The renamed file leaves the filtered list, so nothing is selected.
        QTest::newRow("renamed-out-of-filter") << QStringList{"report.txt"} << false << "txt"
                                               << "report.txt"
                                               << "notes.doc" << QStringList{"notes.doc"} << ""
                                               << "";
        // The old and the new name differ only in the case of one letter. The file must not be
        // taken for an obstacle to its own new name, and the renamed row stays selected.
        QTest::newRow("change-of-case") << QStringList{"report.txt"} << true << ""
                                        << "report"
                                        << "Report" << QStringList{"Report.txt"} << "Report.txt"
                                        << "";
    }

    void singleFileRename()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, keepExtension);
        QFETCH(QString, filter);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QFETCH(QString, selected);
        QFETCH(QString, information);
        Sandbox sandbox;
        sandbox.Create(files);
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        // The option is on when the window opens, so only the rows that want it off click it.
        if (!keepExtension)
            Click(ui.ExtCheckBox);
        // The filter is typed before the row is clicked, so that the list is already narrowed when
        // the file is selected. An empty filter sends no keys.
        QTest::keyClicks(ui.Edit5, filter);

        QVERIFY(ClickRow(ui.FileListBox, "report.txt"));
        QCOMPARE(ui.FileNameEdit->text(), shown);
        SelectAllAndType(ui.FileNameEdit, typed);
        // Nothing waits after this key: unlike the batch, the renaming of a single file must be
        // finished, box included, when the key event returns.
        QTest::keyClick(ui.FileNameEdit, Qt::Key_Return);

        QCOMPARE(sandbox.FilesOnDisk(), after);
        QCOMPARE(SelectedRow(ui.FileListBox), selected);
        // The edit keeps the typed text even when the renaming was refused, so the user can
        // correct it instead of starting again.
        QCOMPARE(ui.FileNameEdit->text(), typed);
        const QStringList expectedBoxes = information.isEmpty() ? QStringList() : QStringList{information};
        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Information), expectedBoxes);
        QCOMPARE(sandbox.boxes.records.size(), size_t(expectedBoxes.size()));
    }

    void extensionOptionRewritesTheName()
    {
        Sandbox sandbox;
        sandbox.Create({"archive.tar.gz"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);

        // With nothing selected the edit is left alone.
        QTest::keyClicks(ui.FileNameEdit, "mine");
        // This click turns the option off, and the next two turn it on and off again; the expected
        // texts below depend on that count.
        Click(ui.ExtCheckBox);
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("mine"));

        QVERIFY(ClickRow(ui.FileListBox, "archive.tar.gz"));
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("archive.tar.gz"));
        // These characters exist to be lost. Switching the option builds the text anew from the
        // selected file and does not edit what stands there, so "-typed" is gone after the next
        // click.
        QTest::keyClicks(ui.FileNameEdit, "-typed");
        Click(ui.ExtCheckBox);
        // Only the last extension is split off: "archive.tar.gz" leaves "archive.tar".
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("archive.tar"));
        Click(ui.ExtCheckBox);
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("archive.tar.gz"));
    }

    void refreshRereadsAndClearsTheSelection()
    {
        Sandbox sandbox;
        sandbox.Create({"report.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QVERIFY(ClickRow(ui.FileListBox, "report.txt"));
        // Made after the window has read its folder, so the new names can come into the list and
        // the tree only by a second reading.
        sandbox.Create({"late.txt", "later/"});

        ClickWidget(ui.RefreshButton);

        QCOMPARE(Rows(ui.FileListBox), (QStringList{"late.txt", "report.txt"}));
        QVERIFY(Rows(ui.DirectoryListBox).contains("later"));
        QCOMPARE(SelectedRow(ui.FileListBox), QString());
        // Refreshing drops the selection but leaves the text of the edit. The edit may therefore
        // name a file that is not selected, which is why the next step checks that Enter renames
        // nothing.
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("report"));

        // Enter does nothing until a file is selected again.
        SelectAllAndType(ui.FileNameEdit, "summary");
        QTest::keyClick(ui.FileNameEdit, Qt::Key_Return);
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"late.txt", "report.txt"}));
    }

    // Another program changes the folder: the list and the tree follow by themselves, soon, and
    // the selected file, the name being typed and the scroll position stay.
    void listFollowsChangesMadeOutside()
    {
        Sandbox sandbox;
        // Forty files are enough for the list to scroll, which the check of the scroll position
        // needs.
        sandbox.Create(NumberedFiles(40));
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QVERIFY(ClickRow(ui.FileListBox, "file020.txt"));
        SelectAllAndType(ui.FileNameEdit, "typed so far");
        QScrollBar* bar = ui.FileListBox->verticalScrollBar();
        // Half way down, a list that jumped to its start or its end after the change would be
        // noticed.
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();

        // The changes go past the window, straight to the file system. The removed file sorts
        // above the selected one and the thirty new ones sort below it, so the selection has to
        // follow the name and not the row number.
        std::thread other([&] {
            std::filesystem::remove(sandbox.Work() + "/file005.txt");
            for (int i = 0; i < 30; ++i)
                Sandbox::WriteText(sandbox.Work() + "/new" + std::to_string(i) + ".txt", "x");
            std::filesystem::create_directory(sandbox.Work() + "/made-outside");
        });
        // Joined before the waiting starts, so all changes are on disk by then and the thread's
        // references to local variables stay valid.
        other.join();

        // The last file written is waited for. qWaitFor() keeps the event loop running meanwhile,
        // which the window needs to notice the change; a plain sleep would block it. The folder
        // tree has its own wait, since it need not be updated at the same moment.
        QVERIFY(QTest::qWaitFor([&] { return Rows(ui.FileListBox).contains("new29.txt"); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return Rows(ui.DirectoryListBox).contains("made-outside"); }, 10000));
        QVERIFY(!Rows(ui.FileListBox).contains("file005.txt"));
        QCOMPARE(SelectedRow(ui.FileListBox), QStringLiteral("file020.txt"));
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("typed so far"));
        QCOMPARE(bar->value(), scrolled);
    }

    // Where the kernel cannot see changes made elsewhere (here, in the folder under a bindfs
    // mount, as another machine changes a share), the list is read again when the window becomes
    // active again.
    void listOfAShareIsReadAgainOnActivation()
    {
        // Mounting here needs root rights and an accessible FUSE device. Elsewhere the test is
        // skipped, not failed.
        if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0)
            QSKIP("this machine cannot mount FUSE");
        Sandbox sandbox;
        const std::string source = sandbox.Path("source"), mounted = sandbox.Path("mounted");
        std::filesystem::create_directories(source);
        std::filesystem::create_directories(mounted);
        QProcess bindfs;
        bindfs.setProcessChannelMode(QProcess::MergedChannels);
        bindfs.start("bindfs", {QString::fromStdString(source), QString::fromStdString(mounted)});
        // bindfs goes into the background once the mount stands, so the end of the started process
        // with code 0 means that the folder can be used.
        QVERIFY(bindfs.waitForFinished(30000));
        QVERIFY2(bindfs.exitCode() == 0, bindfs.readAll().constData());
        // Lazily: the sandbox's file system holds the folder open until the sandbox goes.
        const auto unmount = qScopeGuard([&] {
            // The guard is declared after the sandbox and before the window. Locals are destroyed
            // in reverse order, so the window goes first, then the mount, and the sandbox last,
            // also when a check fails half way.
            QProcess::execute("fusermount3", {"-u", "-z", QString::fromStdString(mounted)});
        });
        Sandbox::WriteText(source + "/a.txt", "a");
        auto window = sandbox.Open(mounted);
        const MainWindowControls ui(*window);
        QCOMPARE(Rows(ui.FileListBox), QStringList{"a.txt"});

        Sandbox::WriteText(source + "/b.txt", "b");
        // The event is sent by hand, so the test does not depend on a window manager moving the
        // focus. sendEvent() delivers it before returning and does not take ownership, so it can
        // live on the stack.
        QEvent activation(QEvent::ActivationChange);
        QApplication::sendEvent(window.get(), &activation);

        QVERIFY(QTest::qWaitFor([&] { return Rows(ui.FileListBox).contains("b.txt"); }, 10000));
    }

    void filterNarrowsTheList()
    {
        Sandbox sandbox;
        sandbox.Create({"Report.TXT", "notes.txt", "txt.doc", "a.md", "b.txtx"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);

        QTest::keyClicks(ui.Edit5, "txt");
        // The filter looks at the extension and ignores case: "Report.TXT" passes, and so does the
        // longer "b.txtx", while "txt.doc" has the letters only in its name and drops out.
        QCOMPARE(Rows(ui.FileListBox), (QStringList{"b.txtx", "notes.txt", "Report.TXT"}));

        for (int i = 0; i < 3; ++i)
            QTest::keyClick(ui.Edit5, Qt::Key_Backspace);
        QCOMPARE(Rows(ui.FileListBox), (QStringList{"a.md", "b.txtx", "notes.txt", "Report.TXT", "txt.doc"}));
    }

    // The window is on screen while its folder is read: the list says so, the controls that need
    // it wait, and a filter typed meanwhile is the one the list comes with.
    void windowShowsBeforeItsFolderIsRead()
    {
        Sandbox sandbox;
        sandbox.Create({"Report.TXT", "notes.txt", "txt.doc", "a.md", "sub/"});
        // Built but not yet shown, which leaves time to install the hook below before the folder
        // is read.
        auto window = sandbox.Build(sandbox.Work());
        std::promise<void> release;
        // The hook is a lambda that must be copyable, and a std::future cannot be copied; a
        // shared_future can, and each copy waits for the same release.
        std::shared_future<void> released = release.get_future().share();
        window->Reader().beforeReading = [released] { released.wait(); };
        // If a check fails before the release, the function returns while the reading still waits
        // in the hook; the guard lets it go before the window is destroyed. After a finished
        // reading ReadingFolder() is false, and the guard leaves the promise alone, because a
        // second set_value() would throw.
        const auto releaseOnFailure = qScopeGuard([&] {
            if (window->ReadingFolder())
                release.set_value();
        });
        const MainWindowControls ui(*window);
        // A renaming mode is chosen beforehand because the second loop expects the rename button
        // to be enabled. Without a mode it could stay disabled for a reason that has nothing to do
        // with the reading.
        Click(ui.RadioButton1);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        QVERIFY(window->ReadingFolder());
        QCOMPARE(Rows(ui.FileListBox), QStringList());
        // The state is also given as the accessible description, so a screen reader can tell a
        // list still being read from an empty folder. It has to be cleared afterwards, as checked
        // below.
        QCOMPARE(ui.FileListBox->accessibleDescription(), QStringLiteral("Чтение папки…"));
        for (QWidget* control : std::initializer_list<QWidget*>{
                 ui.FileListBox, ui.DirectoryListBox, ui.DriveComboBox, ui.RenameButton, ui.PreviewButton,
                 ui.RefreshButton, ui.FileNameEdit})
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        // The filter is the exception among the controls: it does not need the folder's content,
        // and what is typed now must already apply to the first list shown.
        QVERIFY(ui.Edit5->isEnabled());
        QTest::keyClicks(ui.Edit5, "txt");

        release.set_value();
        QVERIFY(QTest::qWaitFor([&] { return !window->ReadingFolder(); }, 10000));
        QCOMPARE(Rows(ui.FileListBox), (QStringList{"notes.txt", "Report.TXT"}));
        QVERIFY(Rows(ui.DirectoryListBox).contains("sub"));
        QCOMPARE(ui.FileListBox->accessibleDescription(), QString());
        for (QWidget* control : std::initializer_list<QWidget*>{
                 ui.FileListBox, ui.DirectoryListBox, ui.DriveComboBox, ui.RenameButton, ui.PreviewButton,
                 ui.RefreshButton, ui.FileNameEdit})
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        // The end of the reading must not enable everything alike: no renaming has been done yet,
        // so there is nothing to undo.
        QVERIFY(!ui.UndoButton->isEnabled());
    }

    // Keys typed into the filter of a big list together are matched once, and the list ends as
    // the filter says.
    void keysTypedTogetherAreMatchedOnce()
    {
        Sandbox sandbox;
        QStringList names;
        // Even numbers get "txt" and odd ones "md", so the filter must leave exactly half, 12,500
        // of 25,000.
        for (int i = 0; i < 25'000; ++i)
            names.push_back(QStringLiteral("f%1.%2").arg(i).arg(i % 2 == 0 ? "txt" : "md"));
        sandbox.Create(names);
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        // Connected after the window is open, so the first filling of the list is not counted.
        // Three keys must then cause one reset, not three.
        QSignalSpy resets(ui.FileListBox->model(), &QAbstractItemModel::modelReset);

        QTest::keyClicks(ui.Edit5, "txt");
        QVERIFY(QTest::qWaitFor([&] { return ui.FileListBox->model()->rowCount() == 12'500; }, 10000));
        QCOMPARE(resets.count(), 1);
        // The preview and the buttons see the filter in force even before the list shows it.
        QTest::keyClick(ui.Edit5, Qt::Key_Backspace);
        // The filter is now "tx", which still fits each ".txt" and no ".md". The count is read
        // straight after the key, with no event loop in between, so it must not wait for the
        // delayed update of the list.
        QCOMPARE(window->Files().Count(), 12'500u);
        QTest::keyClick(ui.Edit5, Qt::Key_Backspace);
        QTest::keyClick(ui.Edit5, Qt::Key_Backspace);
        QCOMPARE(window->Files().Count(), 25'000u);
    }

    void folderTreeOpensFolders()
    {
        Sandbox sandbox;
        sandbox.Create({"top.txt", "sub/", ".hidden/"});
        sandbox.Create({"inner.txt"}, sandbox.Work() + "/sub");
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QCOMPARE(Rows(ui.DirectoryListBox).last(), QStringLiteral("sub"));
        QVERIFY(!Rows(ui.DirectoryListBox).contains(".hidden"));

        // A single click only highlights the line.
        QVERIFY(ClickRow(ui.DirectoryListBox, "sub"));
        // The current folder and the file list must both be unmoved by the single click; the
        // double click below has to change both.
        QCOMPARE(window->Navigator().CurrentFolder(), sandbox.Work());
        QCOMPARE(Rows(ui.FileListBox), QStringList{"top.txt"});

        QVERIFY(DoubleClickRow(ui.DirectoryListBox, "sub"));
        QCOMPARE(window->Navigator().CurrentFolder(), sandbox.Work() + "/sub");
        QCOMPARE(Rows(ui.FileListBox), QStringList{"inner.txt"});
        QCOMPARE(SelectedRow(ui.DirectoryListBox), QStringLiteral("sub"));
        // The navigator and the file list each know a folder. They must agree, since the listed
        // one is what the file manager is given.
        QCOMPARE(window->Files().ListedFolder(), sandbox.Work() + "/sub");
        // The window holds its folder itself: the process's working folder never changes.
        QCOMPARE(QDir::currentPath().toStdString(), sandbox.Path("home"));

        // Up again through the line of the folder above.
        QVERIFY(DoubleClickRow(ui.DirectoryListBox, "work"));
        QCOMPARE(window->Navigator().CurrentFolder(), sandbox.Work());
        QCOMPARE(Rows(ui.FileListBox), QStringList{"top.txt"});

        // A double click on the file list hands the listed folder to the file manager.
        QVERIFY(DoubleClickRow(ui.FileListBox, "top.txt"));
        // The sandbox records the folders handed to the file manager. Comparing the whole vector
        // also proves that the double click asked for it once and that the ones in the folder tree
        // did not.
        QCOMPARE(sandbox.shell.folders, std::vector<std::string>{sandbox.Work()});
        QVERIFY(sandbox.boxes.records.empty());
    }

    // The hint says it: a double click on the file list opens its folder, wherever it lands.
    void doubleClickOnTheListOpensTheFolder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("where");
        QTest::newRow("on-an-entry") << QStringList{"a.txt", "b.txt"} << "entry";
        QTest::newRow("below-the-last-entry") << QStringList{"a.txt", "b.txt"} << "below";
        QTest::newRow("empty-folder") << QStringList{} << "below";
    }

    void doubleClickOnTheListOpensTheFolder()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, where);
        Sandbox sandbox;
        sandbox.Create(files);
        auto window = sandbox.Open();
        // The controls object is a temporary and only gives out pointers; the list itself lives as
        // long as the window.
        QListView* list = MainWindowControls(*window).FileListBox;

        if (where == "entry")
            QVERIFY(DoubleClickRow(list, "b.txt"));
        else
            DoubleClickAt(list, QPoint(list->viewport()->width() / 2, list->viewport()->height() - 10));

        // The same result is expected for each row, exactly one request for the folder, including
        // the empty folder, where there is no entry to hit.
        QCOMPARE(sandbox.shell.folders, std::vector<std::string>{sandbox.Work()});
        QVERIFY(sandbox.boxes.records.empty());
    }

    // Each line of the folder tree and of the file list is 16 pixels high, as designed.
    void listLinesAreSixteenPixelsHigh_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("folder-tree") << "DirectoryListBox";
        QTest::newRow("file-list") << "FileListBox";
    }

    void listLinesAreSixteenPixelsHigh()
    {
        QFETCH(QString, list);
        Sandbox sandbox;
        sandbox.Create({"a.txt", "b.exe", "c.txt", "sub/"});
        auto window = sandbox.Open();
        auto* view = Find<QListView>(*window, list);
        // Makes sure that three lines exist in either list, because the index of a missing row
        // would give an empty rectangle.
        QVERIFY(view->model()->rowCount() >= 3);

        for (int row = 0; row < 3; ++row) {
            const QRect line = view->visualRect(view->model()->index(row, 0));
            QCOMPARE(line.height(), 16);
            QCOMPARE(line.top(), view->visualRect(view->model()->index(0, 0)).top() + 16 * row);
        }
    }

    // A long list scrolls with its whole scroll bar, arrows included: the buttons that stand over
    // the list's lower corner cover none of it.
    void buttonsOverTheListLeaveItsScrollBarFree()
    {
        Sandbox sandbox;
        sandbox.Create(NumberedFiles(100));
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QScrollBar* bar = ui.FileListBox->verticalScrollBar();
        // A list that does not scroll would pass the overlap check without proving anything, hence
        // the hundred files and this check.
        QVERIFY(bar->isVisible());
        // The bar and the buttons have coordinates relative to their own parents. Both are
        // converted to those of the window, otherwise the rectangles could not be compared.
        const QRect barRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
        QVERIFY(barRect.height() > 60);
        for (QPushButton* button : {ui.PreviewButton, ui.UndoButton, ui.RefreshButton}) {
            const QRect buttonRect(button->mapTo(window.get(), QPoint(0, 0)), button->size());
            QVERIFY2(!barRect.intersects(buttonRect), qPrintable(button->objectName()));
        }
        // The bottom of the bar scrolls the list to its end.
        const QPoint downArrow(bar->width() / 2, bar->height() - 3);
        // The clicks go to the bar itself, three pixels above its lower edge. The limit of 200
        // ends the loop if a click has no effect, and the comparison below then fails instead of
        // the test hanging.
        for (int click = 0; click < 200 && bar->value() < bar->maximum(); ++click)
            QTest::mouseClick(bar, Qt::LeftButton, {}, downArrow);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void startFolderFromTheArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("folder");
        // "{sandbox}" stands for the temporary folder, whose path is known only when the test
        // runs. "folder" is relative to that same folder.
        QTest::newRow("folder") << "{sandbox}/work/sub"
                                << "work/sub";
        QTest::newRow("folder-with-trailing-slash") << "{sandbox}/work/sub/"
                                                    << "work/sub";
        QTest::newRow("file-opens-its-folder") << "{sandbox}/work/sub/inner.txt"
                                               << "work/sub";
        // A relative argument counts from the working folder of the process, which is the
        // sandbox's "home": "../work/sub" goes up from there and down into "work".
        QTest::newRow("relative-to-working-folder") << "../work/sub"
                                                    << "work/sub";
        QTest::newRow("no-argument-opens-working-folder") << ""
                                                          << "home";
    }

    void startFolderFromTheArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, folder);
        Sandbox sandbox;
        sandbox.Create({"top.txt", "sub/"});
        sandbox.Create({"inner.txt"}, sandbox.Work() + "/sub");
        sandbox.Create({"home.txt"}, sandbox.Path("home"));
        // The last character of Path("") is cut off because the rows write a slash of their own
        // after the placeholder; otherwise the paths would contain two.
        argument.replace("{sandbox}", QString::fromStdString(sandbox.Path("")).chopped(1));

        auto window = sandbox.Open(argument.toStdString());

        QVERIFY(sandbox.boxes.records.empty());
        QCOMPARE(window->Navigator().CurrentFolder(), sandbox.Path(folder.toStdString()));
        QCOMPARE(Rows(MainWindowControls(*window).FileListBox),
                 QStringList{folder == "home" ? "home.txt" : "inner.txt"});
        QCOMPARE(MainWindowControls(*window).DriveComboBox->currentIndex(), 0);
    }

    void missingStartFolderIsReportedBeforeTheWindow()
    {
        Sandbox sandbox;
        std::filesystem::create_directories(sandbox.Path("volume"));
        sandbox.Create({"on-volume.txt"}, sandbox.Path("volume"));
        // The volume has to be registered before the window opens, so that the drive box can offer
        // it as its second entry, index 1.
        sandbox.volumes.push_back(
            {sandbox.Path("volume"), "vfat", "/dev/sdb1", "STICK", VolumeKind::Removable});

        auto window = sandbox.Open(sandbox.Path("volume/missing"));

        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Error), QStringList{"File not found."});
        // The owner was not visible when the box came up: the error is shown before the window,
        // not on top of it.
        QVERIFY(!sandbox.boxes.records.front().ownerVisible);
        // The drive step was done: the window opens on the volume's folder.
        QCOMPARE(window->Navigator().CurrentFolder(), sandbox.Path("volume"));
        QCOMPARE(Rows(MainWindowControls(*window).FileListBox), QStringList{"on-volume.txt"});
        QCOMPARE(MainWindowControls(*window).DriveComboBox->currentIndex(), 1);
        QVERIFY(window->isVisible());
        QVERIFY(!MainWindowControls(*window).RenameButton->isEnabled());
    }

    // The list's context menu, opened from the keyboard, puts the list in the natural order at
    // once and keeps the choice; a batch walks the list in that order, so its numbers follow it;
    // the next start comes in the stored order; the Menu key opens the menu too, and the choice
    // undone goes back to the alphabetical order.
    void naturalOrderIsChosenFromTheListsMenu()
    {
        Sandbox sandbox;
        // Each file holds its first name, to tell afterwards which one got which number.
        for (const std::string name : {"1 song.mp3", "2 song.mp3", "10 song.mp3"})
            Sandbox::WriteText(sandbox.Work() + "/" + name, name);
        auto window = sandbox.Open();
        MainWindowControls ui(*window);
        // Kept to prove later that neither the menu nor the new order moves or resizes the list.
        const QRect listPlace = ui.FileListBox->geometry();
        // Alphabetically "10" comes before "2", because the characters are compared one by one and
        // "1" is less than "2".
        QCOMPARE(Rows(ui.FileListBox), (QStringList{"1 song.mp3", "10 song.mp3", "2 song.mp3"}));
        QVERIFY(ClickRow(ui.FileListBox, "2 song.mp3"));

        QTest::keyClick(ui.FileListBox, Qt::Key_F10, Qt::ShiftModifier);
        // The menu must be open without blocking: if it ran an event loop of its own inside the
        // key event, these lines would not be reached until it closed.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QAccessibleInterface* menuReader = QAccessible::queryAccessibleInterface(menu);
        QCOMPARE(menuReader->text(QAccessible::Name), QStringLiteral("Список файлов"));
        QCOMPARE(menuReader->childCount(), 1);
        QAccessibleInterface* item = menuReader->child(0);
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Естественный порядок"));
        QVERIFY(item->state().checkable);
        QVERIFY(!item->state().checked);
        // The only entry is already active when the menu opens, so Return alone chooses it,
        // without an arrow key first.
        QCOMPARE(menu->activeAction(), menu->actions().front());
        QTest::keyClick(menu, Qt::Key_Return);

        QVERIFY(!menu->isVisible());
        QCOMPARE(Rows(ui.FileListBox), (QStringList{"1 song.mp3", "2 song.mp3", "10 song.mp3"}));
        QCOMPARE(SelectedRow(ui.FileListBox), QStringLiteral("2 song.mp3"));
        // The same accessible object is asked again after the menu has closed, so the menu must be
        // hidden on closing and not destroyed.
        QVERIFY(item->state().checked);
        QCOMPARE(ui.FileListBox->geometry(), listPlace);
        {
            // The stores are opened anew on the sandbox's files while the window is still there:
            // the choice must have been written at once, not on closing. The block releases them
            // before the batch starts.
            SystemKeyStores stores(sandbox.UserStoreFile(), sandbox.DataFolder());
            QVERIFY(StoredNaturalOrder(stores));
        }
        QVERIFY(sandbox.boxes.records.empty());

        Click(ui.RadioButton2);
        ChooseItem(ui.ComboBox2, LeadingDigits);
        ClickWidget(ui.RenameButton);
        WaitForJob(*window);
        // Removing the leading digits turns all three names into " song.mp3", with the blank left
        // in front. The batch walks 1, 2, 10, so the files get no number, (1) and (2). In
        // alphabetical order the file that was "10 song.mp3" would have got (1).
        QCOMPARE(Sandbox::ReadText(sandbox.Work() + "/ song.mp3"), std::string("1 song.mp3"));
        QCOMPARE(Sandbox::ReadText(sandbox.Work() + "/ song (1).mp3"), std::string("2 song.mp3"));
        QCOMPARE(Sandbox::ReadText(sandbox.Work() + "/ song (2).mp3"), std::string("10 song.mp3"));

        // The first window must be gone before the second opens, so that the order can come only
        // from the store. The pointers in "ui" are dead from here until it is assigned again
        // below.
        window.reset();
        sandbox.Create({"Disc 9.txt", "Disc 10.txt"});
        window = sandbox.Open();
        ui = MainWindowControls(*window);
        // The filter on "Disc" leaves out the renamed songs, and 9 before 10 shows the natural
        // order in a window where nobody has chosen it.
        QCOMPARE(Rows(ui.FileListBox).filter("Disc"), (QStringList{"Disc 9.txt", "Disc 10.txt"}));

        ui.FileListBox->setFocus();
        QTest::keyClick(ui.FileListBox, Qt::Key_Menu);
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QVERIFY(menu->actions().front()->isChecked());
        // The entry is ticked now, so the same key that switched the natural order on switches it
        // off again.
        QTest::keyClick(menu, Qt::Key_Return);

        QVERIFY(!menu->isVisible());
        QCOMPARE(Rows(ui.FileListBox).filter("Disc"), (QStringList{"Disc 10.txt", "Disc 9.txt"}));
        SystemKeyStores stores(sandbox.UserStoreFile(), sandbox.DataFolder());
        QVERIFY(!StoredNaturalOrder(stores));
        QCOMPARE(sandbox.StoredPunctuationSet(), std::string("?"));
    }

    void screenshotOfTheMainWindow()
    {
        Sandbox sandbox;
        auto window = OpenScreenshotScene(sandbox);

        const QImage image = window->grab().toImage();

        // The size is given in logical pixels, while the picture is in device pixels: at a ratio
        // of 2 it must measure 1314 by 1074.
        QCOMPARE(image.size(), QSize(657, 537) * image.devicePixelRatio());
        // mkpath() makes missing parent folders too and also succeeds when the folder exists, so a
        // repeated run passes and overwrites the picture.
        QVERIFY(QDir().mkpath(QStringLiteral(QUILLORY_ARTIFACTS_DIR)));
        const QString file = QStringLiteral(QUILLORY_ARTIFACTS_DIR "/main-window.png");
        QVERIFY2(image.save(file), qPrintable(file));
    }
};

// Provides main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(FileAreaTest)
#include "file_area_test.moc"
