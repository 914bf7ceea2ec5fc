// Undo of batches and single-file renames, and the progress dialog with its cancel button, through
// the real window on real temporary folders.

#include "window_sandbox.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

using namespace quillory;
using namespace quillory::test;

namespace {

// Every regular file of the folder by name, with a hash of its content.
std::map<QString, QByteArray> ContentsByName(const Sandbox& sandbox)
{
    std::map<QString, QByteArray> contents;
    for (const QString& name : sandbox.FilesOnDisk()) {
        const std::string text = Sandbox::ReadText(sandbox.Work() + "/" + name.toStdString());
        contents[name] =
            QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256);
    }
    return contents;
}

// The shortcut works in the active window only: the window of `focus` is made active first, as it
// is when the user presses the keys, whatever window an earlier test left active.
void PressCtrlZ(QWidget* focus)
{
    QWidget* window = focus->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    if (auto* form = qobject_cast<TForm1*>(window))
        WaitForJob(*form);
}

void ChooseUpperCase(const MainWindowControls& ui)
{
    Click(ui.RadioButton1);
    ChooseItem(ui.ComboBox1, AllUpper);
}

// Clicks the cancel button of the batch's dialog, which exists, hidden, from the first file on.
void CancelTheRun(TForm1& window)
{
    auto* dialog = window.findChild<QProgressDialog*>();
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    auto* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel != nullptr);
    QCOMPARE(cancel->text(), QStringLiteral("Отмена"));
    cancel->click();
}

// Moves of one run counted by the file system, with a gesture at the count-th one.
void AtMove(Sandbox& sandbox, int count, std::function<void()> gesture)
{
    auto moves = std::make_shared<int>(0);
    sandbox.AfterEachMove() = [moves, count, gesture = std::move(gesture)] {
        if (++*moves == count)
            gesture();
    };
}

} // namespace

class UndoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // One press puts back every file the batch moved, whatever ended the batch, and tells nothing.
    void undoPutsBackWhatTheBatchMoved_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("afterBatch");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("plain-batch") << QStringList{"report.txt", "notes.md", "Ёлка.txt"} << "upper-case"
                                     << QStringList{"NOTES.md", "REPORT.txt", "ЁЛКА.txt"} << QStringList{};
        // «a2.txt» goes to «a3.txt» after «a1.txt» took the numbered «a2 (1).txt»: last back first.
        QTest::newRow("numbered-collisions") << QStringList{"a1.txt", "a2.txt"} << "shift"
                                             << QStringList{"a2 (1).txt", "a3.txt"} << QStringList{};
        QTest::newRow("same-new-name-numbered")
            << QStringList{"1a.txt", "2a.txt", "a.txt"} << "leading-digits"
            << QStringList{"a (1).txt", "a (2).txt", "a.txt"} << QStringList{};
        // The error box comes after the walk: what moved before it is still a step.
        QTest::newRow("stopped-by-a-text-that-is-not-a-number")
            << QStringList{"a1.txt", "a2.txt", "b99999999999.txt"} << "shift"
            << QStringList{"a2 (1).txt", "a3.txt", "b99999999999.txt"}
            << QStringList{"'99999999999' is not a valid integer value."};
    }

    void undoPutsBackWhatTheBatchMoved()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, setup);
        QFETCH(QStringList, afterBatch);
        QFETCH(QStringList, errors);
        Sandbox sandbox;
        sandbox.Create(files);
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QVERIFY(!ui.UndoButton->isEnabled());
        if (setup == "upper-case") {
            ChooseUpperCase(ui);
        } else if (setup == "shift") {
            Click(ui.RadioButton5);
        } else {
            Click(ui.RadioButton2);
            ChooseItem(ui.ComboBox2, LeadingDigits);
        }

        ClickWidget(ui.RenameButton);
        WaitForJob(*window);
        QCOMPARE(sandbox.FilesOnDisk(), afterBatch);
        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Error), errors);
        QVERIFY(ui.UndoButton->isEnabled());

        ClickWidget(ui.UndoButton);
        WaitForJob(*window);

        files.sort();
        QCOMPARE(sandbox.FilesOnDisk(), files);
        QCOMPARE(Rows(ui.FileListBox), SortedIgnoringCase(files));
        QVERIFY(sandbox.boxes.Texts(BoxRecord::Information).isEmpty());
        QCOMPARE(sandbox.boxes.records.size(), size_t(errors.size()));
        QVERIFY(!ui.UndoButton->isEnabled());
        QVERIFY(CursorIsDefault(*window));
    }

    // A batch that moves nothing leaves no step: the undo button stays as it was, and the next
    // press takes back the batch before it.
    void batchesThatMoveNothingLeaveNoStep()
    {
        Sandbox sandbox;
        sandbox.Create({"a.txt", "b1.txt", "b2.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton3);
        QTest::keyClicks(ui.Edit1, "b");
        QTest::keyClicks(ui.Edit2, ":");
        ClickWidget(ui.RenameButton); // stops at «b1.txt», a forbidden name, before any move
        WaitForJob(*window);
        QCOMPARE(sandbox.boxes.records.size(), size_t(1));
        QVERIFY(!ui.UndoButton->isEnabled());

        ui.Edit2->setText("c");
        ClickWidget(ui.RenameButton);
        WaitForJob(*window);
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"a.txt", "c1.txt", "c2.txt"}));
        ClickWidget(ui.RenameButton); // no «b» left: every name stays
        WaitForJob(*window);
        ui.Edit2->setText(":");
        ui.Edit1->setText("c");
        ClickWidget(ui.RenameButton); // forbidden again
        WaitForJob(*window);
        QVERIFY(ui.UndoButton->isEnabled());

        ClickWidget(ui.UndoButton);
        WaitForJob(*window);

        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"a.txt", "b1.txt", "b2.txt"}));
        QVERIFY(!ui.UndoButton->isEnabled());
    }

    void undoTwiceTakesBackTwoStepsLastFirst()
    {
        Sandbox sandbox;
        sandbox.Create({"alpha.txt", "beta.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        ChooseUpperCase(ui);
        ClickWidget(ui.RenameButton);
        WaitForJob(*window);
        Click(ui.RadioButton3);
        QTest::keyClicks(ui.Edit1, "A");
        QTest::keyClicks(ui.Edit2, "o");
        ClickWidget(ui.RenameButton);
        WaitForJob(*window);
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"BETo.txt", "oLPHo.txt"}));

        PressCtrlZ(ui.FileListBox);
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"ALPHA.txt", "BETA.txt"}));
        QVERIFY(ui.UndoButton->isEnabled());

        PressCtrlZ(ui.FileListBox);
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"alpha.txt", "beta.txt"}));
        QVERIFY(!ui.UndoButton->isEnabled());

        PressCtrlZ(ui.FileListBox); // nothing left to take back
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"alpha.txt", "beta.txt"}));
        QVERIFY(sandbox.boxes.records.empty());
    }

    // The step remembers its folder: the undo works there and the window stays where it is, with
    // the listed folder as the current folder.
    void singleFileRenameIsUndoneInItsFolder()
    {
        Sandbox sandbox;
        sandbox.Create({"report.txt", "sub/"});
        sandbox.Create({"inner.txt"}, sandbox.Work() + "/sub");
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QVERIFY(ClickRow(ui.FileListBox, "report.txt"));
        ui.FileNameEdit->selectAll();
        QTest::keyClicks(ui.FileNameEdit, "summary");
        QTest::keyClick(ui.FileNameEdit, Qt::Key_Return);
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"summary.txt"}));
        QVERIFY(ui.UndoButton->isEnabled());
        QVERIFY(DoubleClickRow(ui.DirectoryListBox, "sub"));

        ClickWidget(ui.UndoButton);
        WaitForJob(*window);

        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"report.txt"}));
        QCOMPARE(window->Files().ListedFolder(), sandbox.Work() + "/sub");
        // The window holds its folder itself: the process's working folder never changes.
        QCOMPARE(QDir::currentPath().toStdString(), sandbox.Path("home"));
        QCOMPARE(Rows(ui.FileListBox), QStringList{"inner.txt"});
        QVERIFY(!ui.UndoButton->isEnabled());
        QVERIFY(sandbox.boxes.records.empty());
    }

    // A folder renamed away between the move and the re-reading: the error box shows, and the
    // move that happened can still be taken back.
    void singleFileRenameIsKeptWhenTheRereadingFails()
    {
        Sandbox sandbox;
        sandbox.Create({"sub/"});
        sandbox.Create({"report.txt"}, sandbox.Work() + "/sub");
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QVERIFY(DoubleClickRow(ui.DirectoryListBox, "sub"));
        QVERIFY(ClickRow(ui.FileListBox, "report.txt"));
        ui.FileNameEdit->selectAll();
        QTest::keyClicks(ui.FileNameEdit, "summary");
        const std::string sub = sandbox.Work() + "/sub", moved = sandbox.Work() + "/moved";
        sandbox.AfterEachMove() = [&] { std::filesystem::rename(sub, moved); };
        QTest::keyClick(ui.FileNameEdit, Qt::Key_Return);
        sandbox.AfterEachMove() = nullptr;

        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Error).size(), qsizetype(1));
        QVERIFY(ui.UndoButton->isEnabled());
        std::filesystem::rename(moved, sub);
        ClickWidget(ui.UndoButton);
        WaitForJob(*window);
        QCOMPARE(sandbox.FilesOnDisk(sub), QStringList{"report.txt"});
    }

    // Ctrl+Z in a line edit takes back the typing there, never a rename; elsewhere in the window
    // it takes back the rename.
    void ctrlZInALineEditUndoesTheTyping()
    {
        Sandbox sandbox;
        sandbox.Create({"report.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        ChooseUpperCase(ui);
        ClickWidget(ui.RenameButton);
        WaitForJob(*window);
        ui.FileNameEdit->setFocus();
        QTest::keyClicks(ui.FileNameEdit, "typed");

        PressCtrlZ(ui.FileNameEdit);

        QCOMPARE(ui.FileNameEdit->text(), QString());
        QCOMPARE(sandbox.FilesOnDisk(), QStringList{"REPORT.txt"});
        QVERIFY(ui.UndoButton->isEnabled());

        PressCtrlZ(ui.RenameButton);
        QCOMPARE(sandbox.FilesOnDisk(), QStringList{"report.txt"});
    }

    // What another program did since the batch is left alone; every other file goes back, and
    // one box tells which did not, and why.
    void filesThatCannotGoBackAreTold_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("afterUndo");
        QTest::addColumn<QString>("information");
        QTest::newRow("old-name-taken") << "create-a.txt" << QStringList{"A.txt", "a.txt", "b.txt", "c.txt"}
                                        << "Возвращено файлов: 2. Не возвращено: 1.\n\n"
                                           "«A.txt» — имя «a.txt» уже занято";
        QTest::newRow("file-gone") << "remove-B.txt" << QStringList{"a.txt", "c.txt"}
                                   << "Возвращено файлов: 2. Не возвращено: 1.\n\n«B.txt» — файл не найден";
        QTest::newRow("new-name-given-to-another-file")
            << "replace-B.txt" << QStringList{"B.txt", "a.txt", "c.txt"}
            << "Возвращено файлов: 2. Не возвращено: 1.\n\n«B.txt» — на его месте другой файл";
    }

    void filesThatCannotGoBackAreTold()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, afterUndo);
        QFETCH(QString, information);
        Sandbox sandbox;
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            Sandbox::WriteText(sandbox.Work() + "/" + name, std::string("content of ") + name);
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        ChooseUpperCase(ui);
        ClickWidget(ui.RenameButton);
        WaitForJob(*window);
        if (meanwhile == "create-a.txt") {
            Sandbox::WriteText(sandbox.Work() + "/a.txt", "another program's file");
        } else if (meanwhile == "remove-B.txt") {
            std::filesystem::remove(sandbox.Work() + "/B.txt");
        } else {
            // Deleted, and another file made under its name: the inode number may come again.
            std::filesystem::remove(sandbox.Work() + "/B.txt");
            Sandbox::WriteText(sandbox.Work() + "/B.txt", "another program's file");
        }

        ClickWidget(ui.UndoButton);
        WaitForJob(*window);

        QCOMPARE(sandbox.FilesOnDisk(), afterUndo);
        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Information), QStringList{information});
        QCOMPARE(sandbox.boxes.records.size(), size_t(1));
        if (meanwhile == "create-a.txt") {
            QCOMPARE(Sandbox::ReadText(sandbox.Work() + "/a.txt"), std::string("another program's file"));
            QCOMPARE(Sandbox::ReadText(sandbox.Work() + "/A.txt"), std::string("content of a.txt"));
        }
        if (meanwhile == "replace-B.txt")
            QCOMPARE(Sandbox::ReadText(sandbox.Work() + "/B.txt"), std::string("another program's file"));
        QCOMPARE(Sandbox::ReadText(sandbox.Work() + "/c.txt"), std::string("content of c.txt"));
        QVERIFY(!ui.UndoButton->isEnabled());
        QVERIFY(CursorIsDefault(*window));
    }

    // A cancel in the middle of a long batch stops it between two moves; what moved is told and
    // goes back with one undo, each name with its own content.
    void cancelledBatchIsToldAndUndoneWhole()
    {
        constexpr int fileCount = 10000;
        constexpr int cancelAt = 4321;
        Sandbox sandbox;
        for (int i = 1; i <= fileCount; ++i) {
            const std::string number = QString::number(i).rightJustified(5, u'0').toStdString();
            Sandbox::WriteText(sandbox.Work() + "/file_" + number + ".dat", "content " + number);
        }
        const std::map<QString, QByteArray> before = ContentsByName(sandbox);
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        ChooseUpperCase(ui);
        std::optional<Qt::CursorShape> cursorDuringTheRun;
        AtMove(sandbox, cancelAt, [&] {
            if (QApplication::overrideCursor() != nullptr)
                cursorDuringTheRun = QApplication::overrideCursor()->shape();
            CancelTheRun(*window);
        });

        ClickWidget(ui.RenameButton);
        WaitForJob(*window);
        sandbox.AfterEachMove() = nullptr;

        QVERIFY(cursorDuringTheRun == Qt::WaitCursor || cursorDuringTheRun == Qt::BusyCursor);
        const QStringList renamed = sandbox.FilesOnDisk().filter("FILE_");
        QCOMPARE(renamed.size(), qsizetype(cancelAt));
        QCOMPARE(renamed.last(), QStringLiteral("FILE_04321.dat")); // the list order, up to the cancel
        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Information),
                 QStringList{QStringLiteral("Переименование остановлено: переименовано 4321 из 10000.")});
        QCOMPARE(sandbox.boxes.records.size(), size_t(1));
        QVERIFY(window->findChild<QProgressDialog*>() == nullptr);
        QVERIFY(CursorIsDefault(*window));

        PressCtrlZ(ui.FileListBox);

        QVERIFY(ContentsByName(sandbox) == before);
        QCOMPARE(ui.FileListBox->model()->rowCount(), fileCount);
        QCOMPARE(sandbox.boxes.records.size(), size_t(1));
        QVERIFY(!ui.UndoButton->isEnabled());
        QVERIFY(CursorIsDefault(*window));
    }

    // While a batch walks, the rename, undo and refresh buttons and Ctrl+Z start nothing, whether
    // pressed by the user (the program takes no input meanwhile) or from code (each refuses).
    void pressesDuringABatchDoNothing()
    {
        Sandbox sandbox;
        sandbox.Create({"a.txt", "b.txt", "c.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        ChooseUpperCase(ui);
        ClickWidget(ui.RenameButton);
        WaitForJob(*window);
        QVERIFY(ui.UndoButton->isEnabled());
        Click(ui.RadioButton4);
        QTest::keyClicks(ui.Edit4, "x");
        QSignalSpy listReadings(window.get(), &TForm1::ListChanged);
        bool underway = false;
        qsizetype readingsDuringTheWalk = -1;
        AtMove(sandbox, 2, [&] {
            underway = window->JobUnderway();
            for (QPushButton* button : {ui.RenameButton, ui.UndoButton, ui.RefreshButton}) {
                ClickWidget(button);
                button->click();
            }
            QTest::keyClick(ui.FileListBox, Qt::Key_Z, Qt::ControlModifier);
            readingsDuringTheWalk = listReadings.size();
        });

        ClickWidget(ui.RenameButton);
        WaitForJob(*window);
        sandbox.AfterEachMove() = nullptr;

        QVERIFY(underway);
        QCOMPARE(readingsDuringTheWalk, qsizetype(1)); // the reading before the walk only
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"xA.txt", "xB.txt", "xC.txt"}));
        QVERIFY(sandbox.boxes.records.empty());
        QVERIFY(CursorIsDefault(*window));
        // One step for each batch: the first press takes back the prefix only.
        ClickWidget(ui.UndoButton);
        WaitForJob(*window);
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"A.txt", "B.txt", "C.txt"}));
        QVERIFY(ui.UndoButton->isEnabled());
    }

    // A cancel lets the move in hand complete and stops the walk before the next file; at the last
    // move there is no next file, and the batch is whole.
    void cancelStopsAfterTheMoveInHand_data()
    {
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<QStringList>("information");
        QTest::newRow("first-move") << 1
                                    << QStringList{QStringLiteral(
                                           "Переименование остановлено: переименовано 1 из 5.")};
        QTest::newRow("middle-move") << 3
                                     << QStringList{QStringLiteral(
                                            "Переименование остановлено: переименовано 3 из 5.")};
        QTest::newRow("last-move") << 5 << QStringList{};
    }

    void cancelStopsAfterTheMoveInHand()
    {
        QFETCH(int, cancelAt);
        QFETCH(QStringList, information);
        const QStringList files{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
        Sandbox sandbox;
        sandbox.Create(files);
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        ChooseUpperCase(ui);
        AtMove(sandbox, cancelAt, [&] { CancelTheRun(*window); });

        ClickWidget(ui.RenameButton);
        WaitForJob(*window);
        sandbox.AfterEachMove() = nullptr;

        QStringList expected;
        for (int i = 0; i < files.size(); ++i)
            expected.append(i < cancelAt ? files[i].left(1).toUpper() + ".txt" : files[i]);
        expected.sort();
        QCOMPARE(sandbox.FilesOnDisk(), expected);
        QCOMPARE(Rows(ui.FileListBox), SortedIgnoringCase(expected));
        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Information), information);
        QVERIFY(window->findChild<QProgressDialog*>() == nullptr);
        QVERIFY(CursorIsDefault(*window));

        ClickWidget(ui.UndoButton);
        WaitForJob(*window);
        QCOMPARE(sandbox.FilesOnDisk(), files);
    }

    // An undo cancelled half way keeps the moves it did not reach as the step for the next press.
    void cancelledUndoKeepsTheRestForTheNextPress()
    {
        Sandbox sandbox;
        QStringList files;
        for (int i = 1; i <= 30; ++i)
            files << QString("f%1.txt").arg(i, 2, 10, QChar(u'0'));
        sandbox.Create(files);
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        ChooseUpperCase(ui);
        ClickWidget(ui.RenameButton);
        WaitForJob(*window);
        AtMove(sandbox, 10, [&] { CancelTheRun(*window); });

        ClickWidget(ui.UndoButton);
        WaitForJob(*window);
        sandbox.AfterEachMove() = nullptr;

        // Last moves first: the ten files at the end of the list are back.
        QCOMPARE(sandbox.FilesOnDisk().filter(QRegularExpression("^f")), files.mid(20));
        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Information),
                 QStringList{QStringLiteral("Возврат имён остановлен: возвращено 10 из 30.")});
        QVERIFY(ui.UndoButton->isEnabled());

        ClickWidget(ui.UndoButton);
        WaitForJob(*window);

        QCOMPARE(sandbox.FilesOnDisk(), files);
        QCOMPARE(sandbox.boxes.records.size(), size_t(1));
        QVERIFY(!ui.UndoButton->isEnabled());
    }
};

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
