// The folder and file area and the rename button, on real temporary folders.

#include "window_sandbox.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>

using namespace quillory;
using namespace quillory::test;

namespace {

// The rename button leaves no hourglass behind, neither on the window nor application-wide.
bool CursorIsDefault(const QWidget& window)
{
    return window.cursor().shape() == Qt::ArrowCursor && QApplication::overrideCursor() == nullptr;
}

QStringList SortedIgnoringCase(QStringList names)
{
    names.sort(Qt::CaseInsensitive);
    return names;
}

void SelectAllAndType(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

class FileAreaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void batchRenamesTheFolder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("upper-case") << QStringList{"report.txt", "notes.md", "Ёлка.txt"} << "upper-case"
                                    << QStringList{"NOTES.md", "REPORT.txt", "ЁЛКА.txt"};
        // «a2.txt» is still taken when «a1.txt» moves up to it.
        QTest::newRow("shift-with-numbering")
            << QStringList{"a1.txt", "a2.txt"} << "shift" << QStringList{"a2 (1).txt", "a3.txt"};
        QTest::newRow("shift-without-numbering")
            << QStringList{"a1.txt", "a2.txt"} << "shift-no-numbering" << QStringList{"a1.txt", "a3.txt"};
        QTest::newRow("same-new-name-numbered")
            << QStringList{"1a.txt", "2a.txt"} << "leading-digits" << QStringList{"a (1).txt", "a.txt"};
        QTest::newRow("replacement-keeps-extension")
            << QStringList{"old-old.old"} << "replace-old" << QStringList{"new-new.old"};
    }

    void batchRenamesTheFolder()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, setup);
        QFETCH(QStringList, after);
        Sandbox sandbox;
        sandbox.Create(files);
        auto window = sandbox.Open();
        Ui::TForm1& ui = window->Controls();
        QCOMPARE(Rows(ui.FileListBox), SortedIgnoringCase(files));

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
        } else {
            Click(ui.RadioButton3);
            QTest::keyClicks(ui.Edit1, "old");
            QTest::keyClicks(ui.Edit2, "new");
        }
        ClickWidget(ui.RenameButton);

        QCOMPARE(sandbox.FilesOnDisk(), after);
        QCOMPARE(SortedIgnoringCase(Rows(ui.FileListBox)), SortedIgnoringCase(after));
        QVERIFY(sandbox.boxes.records.empty());
        QVERIFY(CursorIsDefault(*window));
    }

    void forbiddenNameStopsTheWalk()
    {
        Sandbox sandbox;
        sandbox.Create({"a.txt", "b1.txt", "b2.txt"});
        auto window = sandbox.Open();
        Ui::TForm1& ui = window->Controls();
        Click(ui.RadioButton3);
        QTest::keyClicks(ui.Edit1, "b");
        QTest::keyClicks(ui.Edit2, ":");

        ClickWidget(ui.RenameButton);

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
        Ui::TForm1& ui = window->Controls();
        Click(ui.RadioButton4);
        ChooseItem(ui.ComboBox3, AfterCharacter);
        QTest::keyClicks(ui.Edit4, "_");
        ui.Edit3->setText("x"); // pasted: typing could not put it there

        ClickWidget(ui.RenameButton);

        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Error), QStringList{"'x' is not a valid integer value."});
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"abcd.txt", "efgh.txt"}));
        QCOMPARE(Rows(ui.FileListBox), (QStringList{"abcd.txt", "efgh.txt"}));
        QVERIFY(CursorIsDefault(*window));
    }

    void runNormalisesItsTexts_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("filesAfter");
        QTest::newRow("position-trimmed") << QStringList{"abcd.txt"} << "Edit3"
                                          << " 3 "
                                          << "3" << QStringList{"abc_d.txt"};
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
        Ui::TForm1& ui = window->Controls();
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
        edit->setText(before);

        ClickWidget(ui.RenameButton);

        QCOMPARE(edit->text(), after);
        QCOMPARE(sandbox.FilesOnDisk(), filesAfter);
        QVERIFY(sandbox.boxes.records.empty());
    }

    void singleFileRename_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("keepExtension");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("selected");
        QTest::newRow("renamed") << QStringList{"report.txt", "zeta.txt"} << true << ""
                                 << "report"
                                 << "summary" << QStringList{"summary.txt", "zeta.txt"} << "summary.txt";
        QTest::newRow("whole-name-without-extension-option")
            << QStringList{"report.txt"} << false << ""
            << "report.txt"
            << "summary.md" << QStringList{"summary.md"} << "summary.md";
        // The move is refused and the file that bears the name is selected instead.
        QTest::newRow("name-taken") << QStringList{"report.txt", "summary.txt"} << true << ""
                                    << "report"
                                    << "summary" << QStringList{"report.txt", "summary.txt"} << "summary.txt";
        // The renamed file leaves the filtered list, so nothing is selected.
        QTest::newRow("renamed-out-of-filter") << QStringList{"report.txt"} << false << "txt"
                                               << "report.txt"
                                               << "notes.doc" << QStringList{"notes.doc"} << "";
        QTest::newRow("change-of-case") << QStringList{"report.txt"} << true << ""
                                        << "report"
                                        << "Report" << QStringList{"Report.txt"} << "Report.txt";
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
        Sandbox sandbox;
        sandbox.Create(files);
        auto window = sandbox.Open();
        Ui::TForm1& ui = window->Controls();
        if (!keepExtension)
            Click(ui.ExtCheckBox);
        QTest::keyClicks(ui.Edit5, filter);

        QVERIFY(ClickRow(ui.FileListBox, "report.txt"));
        QCOMPARE(ui.FileNameEdit->text(), shown);
        SelectAllAndType(ui.FileNameEdit, typed);
        QTest::keyClick(ui.FileNameEdit, Qt::Key_Return);

        QCOMPARE(sandbox.FilesOnDisk(), after);
        QCOMPARE(SelectedRow(ui.FileListBox), selected);
        QCOMPARE(ui.FileNameEdit->text(), typed);
        QVERIFY(sandbox.boxes.records.empty());
    }

    void extensionOptionRewritesTheName()
    {
        Sandbox sandbox;
        sandbox.Create({"archive.tar.gz"});
        auto window = sandbox.Open();
        Ui::TForm1& ui = window->Controls();

        // With nothing selected the edit is left alone.
        QTest::keyClicks(ui.FileNameEdit, "mine");
        Click(ui.ExtCheckBox);
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("mine"));

        QVERIFY(ClickRow(ui.FileListBox, "archive.tar.gz"));
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("archive.tar.gz"));
        QTest::keyClicks(ui.FileNameEdit, "-typed");
        Click(ui.ExtCheckBox);
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("archive.tar"));
        Click(ui.ExtCheckBox);
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("archive.tar.gz"));
    }

    void refreshRereadsAndClearsTheSelection()
    {
        Sandbox sandbox;
        sandbox.Create({"report.txt"});
        auto window = sandbox.Open();
        Ui::TForm1& ui = window->Controls();
        QVERIFY(ClickRow(ui.FileListBox, "report.txt"));
        sandbox.Create({"late.txt", "later/"});

        ClickWidget(ui.RefreshButton);

        QCOMPARE(Rows(ui.FileListBox), (QStringList{"late.txt", "report.txt"}));
        QVERIFY(Rows(ui.DirectoryListBox).contains("later"));
        QCOMPARE(SelectedRow(ui.FileListBox), QString());
        QCOMPARE(ui.FileNameEdit->text(), QStringLiteral("report"));

        // Enter does nothing until a file is selected again.
        SelectAllAndType(ui.FileNameEdit, "summary");
        QTest::keyClick(ui.FileNameEdit, Qt::Key_Return);
        QCOMPARE(sandbox.FilesOnDisk(), (QStringList{"late.txt", "report.txt"}));
    }

    void filterNarrowsTheList()
    {
        Sandbox sandbox;
        sandbox.Create({"Report.TXT", "notes.txt", "txt.doc", "a.md", "b.txtx"});
        auto window = sandbox.Open();
        Ui::TForm1& ui = window->Controls();

        QTest::keyClicks(ui.Edit5, "txt");
        QCOMPARE(Rows(ui.FileListBox), (QStringList{"b.txtx", "notes.txt", "Report.TXT"}));

        for (int i = 0; i < 3; ++i)
            QTest::keyClick(ui.Edit5, Qt::Key_Backspace);
        QCOMPARE(Rows(ui.FileListBox), (QStringList{"a.md", "b.txtx", "notes.txt", "Report.TXT", "txt.doc"}));
    }

    void folderTreeOpensFolders()
    {
        Sandbox sandbox;
        sandbox.Create({"top.txt", "sub/", ".hidden/"});
        sandbox.Create({"inner.txt"}, sandbox.Work() + "/sub");
        auto window = sandbox.Open();
        Ui::TForm1& ui = window->Controls();
        QCOMPARE(Rows(ui.DirectoryListBox).last(), QStringLiteral("sub"));
        QVERIFY(!Rows(ui.DirectoryListBox).contains(".hidden"));

        // A single click only highlights the line.
        QVERIFY(ClickRow(ui.DirectoryListBox, "sub"));
        QCOMPARE(window->Navigator().CurrentFolder(), sandbox.Work());
        QCOMPARE(Rows(ui.FileListBox), QStringList{"top.txt"});

        QVERIFY(DoubleClickRow(ui.DirectoryListBox, "sub"));
        QCOMPARE(window->Navigator().CurrentFolder(), sandbox.Work() + "/sub");
        QCOMPARE(Rows(ui.FileListBox), QStringList{"inner.txt"});
        QCOMPARE(SelectedRow(ui.DirectoryListBox), QStringLiteral("sub"));
        QCOMPARE(QDir::currentPath().toStdString(), sandbox.Work() + "/sub");

        // Up again through the line of the folder above.
        QVERIFY(DoubleClickRow(ui.DirectoryListBox, "work"));
        QCOMPARE(window->Navigator().CurrentFolder(), sandbox.Work());
        QCOMPARE(Rows(ui.FileListBox), QStringList{"top.txt"});

        // A double click on the file list hands the listed folder to the file manager.
        QVERIFY(DoubleClickRow(ui.FileListBox, "top.txt"));
        QCOMPARE(sandbox.shell.folders, std::vector<std::string>{sandbox.Work()});
        QVERIFY(sandbox.boxes.records.empty());
    }

    void startFolderFromTheArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("folder");
        QTest::newRow("folder") << "{sandbox}/work/sub"
                                << "work/sub";
        QTest::newRow("folder-with-trailing-slash") << "{sandbox}/work/sub/"
                                                    << "work/sub";
        QTest::newRow("file-opens-its-folder") << "{sandbox}/work/sub/inner.txt"
                                               << "work/sub";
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
        argument.replace("{sandbox}", QString::fromStdString(sandbox.Path("")).chopped(1));

        auto window = sandbox.Open(argument.toStdString());

        QVERIFY(sandbox.boxes.records.empty());
        QCOMPARE(window->Navigator().CurrentFolder(), sandbox.Path(folder.toStdString()));
        QCOMPARE(Rows(window->Controls().FileListBox),
                 QStringList{folder == "home" ? "home.txt" : "inner.txt"});
        QCOMPARE(window->Controls().DriveComboBox->currentIndex(), 0);
    }

    void missingStartFolderIsReportedBeforeTheWindow()
    {
        Sandbox sandbox;
        std::filesystem::create_directories(sandbox.Path("volume"));
        sandbox.Create({"on-volume.txt"}, sandbox.Path("volume"));
        sandbox.volumes.push_back(
            {sandbox.Path("volume"), "vfat", "/dev/sdb1", "STICK", VolumeKind::Removable});

        auto window = sandbox.Open(sandbox.Path("volume/missing"));

        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Error), QStringList{"File not found."});
        QVERIFY(!sandbox.boxes.records.front().ownerVisible);
        // The drive step was done: the window opens on the volume's folder.
        QCOMPARE(window->Navigator().CurrentFolder(), sandbox.Path("volume"));
        QCOMPARE(Rows(window->Controls().FileListBox), QStringList{"on-volume.txt"});
        QCOMPARE(window->Controls().DriveComboBox->currentIndex(), 1);
        QVERIFY(window->isVisible());
        QVERIFY(!window->Controls().RenameButton->isEnabled());
    }

    void screenshotOfTheMainWindow()
    {
        Sandbox sandbox;
        const std::string folder = sandbox.Work() + "/Holiday 2024";
        sandbox.Create({"Holiday 2024/"});
        sandbox.Create({"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "IMG_0004.jpg", "beach notes.txt",
                        "tickets 2024.pdf", "setup.exe", "Edited/", "Raw/"},
                       folder);
        auto window = sandbox.Open(folder);
        Ui::TForm1& ui = window->Controls();
        Click(ui.RadioButton4);
        ChooseItem(ui.ComboBox3, AfterCharacter);
        QTest::keyClicks(ui.Edit3, "3");
        QTest::keyClicks(ui.Edit4, "_2024");
        QVERIFY(ClickRow(ui.FileListBox, "IMG_0002.jpg"));

        const QImage image = window->grab().toImage();

        QCOMPARE(image.size(), QSize(657, 537) * image.devicePixelRatio());
        QVERIFY(QDir().mkpath(QStringLiteral(QUILLORY_ARTIFACTS_DIR)));
        const QString file = QStringLiteral(QUILLORY_ARTIFACTS_DIR "/main-window.png");
        QVERIFY2(image.save(file), qPrintable(file));
    }
};

QTEST_MAIN(FileAreaTest)
#include "file_area_test.moc"
