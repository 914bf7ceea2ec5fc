// The preview window, opened from the main window and driven through it: what it tells of each
// file, how it follows the controls, and its rename button.

#include "window_sandbox.h"

#include "ui/preview_dialog.h"
#include "ui/preview_model.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <atomic>
#include <filesystem>
#include <thread>

using namespace quillory;
using namespace quillory::test;

namespace {

// How long a preview may take to catch up with a change; far beyond what it needs.
constexpr int CatchUpMilliseconds = 10000;

// Opens the preview with the main window's button and waits for its first rows.
PreviewDialog* OpenPreview(TForm1& window)
{
    ClickWidget(MainWindowControls(window).PreviewButton);
    auto* preview = window.findChild<PreviewDialog*>();
    if (preview == nullptr || !QTest::qWaitFor([&] { return preview->UpToDate(); }, CatchUpMilliseconds))
        return nullptr;
    return preview;
}

bool CaughtUp(PreviewDialog& preview)
{
    return QTest::qWaitFor([&] { return preview.UpToDate(); }, CatchUpMilliseconds);
}

// Each row shown as "old name|new name|outcome".
QStringList Shown(PreviewDialog& preview)
{
    const QAbstractItemModel& model = preview.Model();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells.append(model.index(row, column).data().toString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

QStringList OldNamesShown(PreviewDialog& preview)
{
    QStringList names;
    for (const QString& row : Shown(preview))
        names.append(row.section(u'|', 0, 0));
    return names;
}

// The names the files will bear as the rows say, sorted.
QStringList NewNamesShown(PreviewDialog& preview)
{
    QStringList names;
    for (const QString& row : Shown(preview)) {
        const bool changes = row.endsWith("переименуется") || row.contains("получит номер");
        names.append(row.section(u'|', changes ? 1 : 0, changes ? 1 : 0));
    }
    names.sort();
    return names;
}

// The settings the tests choose, as a user chooses them.
void Choose(const MainWindowControls& ui, const QString& setup)
{
    if (setup == "prefix" || setup == "suffix") {
        Click(ui.RadioButton4);
        ChooseItem(ui.ComboBox3, setup == "prefix" ? AtStart : AtEnd);
        QTest::keyClicks(ui.Edit4, "x_");
    } else if (setup == "leading-digits" || setup == "leading-digits-no-numbering") {
        Click(ui.RadioButton2);
        ChooseItem(ui.ComboBox2, LeadingDigits);
        if (setup == "leading-digits-no-numbering")
            Click(ui.NumbersCheckBox);
    } else if (setup == "replace-b-by-colon") {
        Click(ui.RadioButton3);
        QTest::keyClicks(ui.Edit1, "b");
        QTest::keyClicks(ui.Edit2, ":");
    } else if (setup == "shift") {
        Click(ui.RadioButton5);
    } else {
        QFAIL("unknown setup");
    }
}

// The preview of a shift of numbers, open and up to date.
PreviewDialog* OpenShiftPreview(TForm1& window)
{
    Choose(MainWindowControls(window), "shift");
    return OpenPreview(window);
}

} // namespace

class PreviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void buttonAndShortcutOpenIt()
    {
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QCOMPARE(ui.PreviewButton->parentWidget(), Find(*window, "Panel2"));
        QCOMPARE(ui.PreviewButton->geometry(), QRect(287, 295, 33, 33));
        QVERIFY(!ui.PreviewButton->icon().isNull());
        QVERIFY(ui.PreviewButton->toolTip().contains("Ctrl+P"));
        QCOMPARE(ui.PreviewButton->accessibleName(), QStringLiteral("Предпросмотр"));
        QCOMPARE(window->findChild<PreviewDialog*>(), nullptr);

        // The shortcut works while typing too, and types nothing.
        Click(ui.RadioButton4);
        QTest::keyClicks(ui.Edit4, "ab");
        QTest::keyClick(ui.Edit4, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(window->findChild<PreviewDialog*>() != nullptr);
        QCOMPARE(ui.Edit4->text(), QStringLiteral("ab"));
        PreviewDialog* preview = window->findChild<PreviewDialog*>();
        QTRY_VERIFY(preview->isVisible());
        QCOMPARE(preview->windowTitle(), QStringLiteral("Предпросмотр"));
        QVERIFY(!preview->isModal());
        QVERIFY(preview->minimumSize() != preview->maximumSize());

        // Closed and asked for again, the same window comes back.
        preview->close();
        QVERIFY(!preview->isVisible());
        ClickWidget(ui.PreviewButton);
        QVERIFY(preview->isVisible());
        QCOMPARE(window->findChildren<PreviewDialog*>().size(), 1);
    }

    void tellsEachOutcome_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("counts");

        QTest::newRow("renamed") << QStringList{"a.txt", "b.txt"} << "prefix"
                                 << QStringList{"a.txt|x_a.txt|переименуется", "b.txt|x_b.txt|переименуется"}
                                 << "Файлов: 2 — переименуется: 2.";
        QTest::newRow("numbered-and-unchanged")
            << QStringList{"1a.txt", "a.txt"} << "leading-digits"
            << QStringList{"1a.txt|a (1).txt|получит номер « (1)»", "a.txt|a.txt|не изменится"}
            << "Файлов: 2 — получит номер: 1, не изменится: 1.";
        // Only a number that the batch adds counts: names may hold " (N)" of their own.
        QTest::newRow("names-with-parentheses")
            << QStringList{"1a (1).txt", "2b (2).txt", "a (1).txt"} << "leading-digits"
            << QStringList{"1a (1).txt|a (1) (1).txt|получит номер « (1)»",
                           "2b (2).txt|b (2).txt|переименуется", "a (1).txt|a (1).txt|не изменится"}
            << "Файлов: 3 — переименуется: 1, получит номер: 1, не изменится: 1.";
        QTest::newRow("taken-with-numbering-off")
            << QStringList{"1a.txt", "a.txt"} << "leading-digits-no-numbering"
            << QStringList{"1a.txt|a.txt|останется: имя занято", "a.txt|a.txt|не изменится"}
            << "Файлов: 2 — не изменится: 1, останется, имя занято: 1.";
        QTest::newRow("would-become-hidden")
            << QStringList{"123.txt", "4b.txt"} << "leading-digits"
            << QStringList{"123.txt|.txt|останется: файл стал бы скрытым: имя «.txt» начинается с точки",
                           "4b.txt|b.txt|переименуется"}
            << "Файлов: 2 — переименуется: 1, останется по другой причине: 1.";
        QTest::newRow("forbidden-name-stops")
            << QStringList{"a.txt", "b1.txt", "b2.txt"} << "replace-b-by-colon"
            << QStringList{"a.txt|a.txt|не изменится",
                           "b1.txt|:1.txt|недопустимые символы: здесь переименование остановится",
                           "b2.txt||не дойдёт очередь"}
            << "Файлов: 3 — не изменится: 1, не дойдёт очередь: 1.\n"
               "Переименование остановится на файле «b1.txt»: в новом имени «:1.txt» недопустимые символы.";
        QTest::newRow("not-a-number-stops")
            << QStringList{"a1.txt", "b99999999999.txt", "c3.txt"} << "shift"
            << QStringList{"a1.txt|a2.txt|переименуется",
                           "b99999999999.txt||не число: здесь переименование остановится",
                           "c3.txt||не дойдёт очередь"}
            << "Файлов: 3 — переименуется: 1, не дойдёт очередь: 1.\n"
               "Переименование остановится на файле «b99999999999.txt»: «99999999999» не число.";
    }

    void tellsEachOutcome()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, setup);
        QFETCH(QStringList, rows);
        QFETCH(QString, counts);
        Sandbox sandbox;
        sandbox.Create(files);
        auto window = sandbox.Open();
        Choose(MainWindowControls(*window), setup);

        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);

        QCOMPARE(Shown(*preview), rows);
        QCOMPARE(Find<QLabel>(*preview, "CountsLabel")->text(), counts);
        // A preview is a dry run: nothing moved.
        QCOMPARE(sandbox.FilesOnDisk(), files);
    }

    void filterKeepsChangesOrProblems_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << int(PreviewFilter::All)
                             << QStringList{"123.txt", "1a.txt", "2z.txt", "a.txt", "b.txt"};
        QTest::newRow("changes") << int(PreviewFilter::Changes) << QStringList{"1a.txt", "2z.txt"};
        QTest::newRow("problems") << int(PreviewFilter::Problems) << QStringList{"123.txt"};
    }

    void filterKeepsChangesOrProblems()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, shown);
        Sandbox sandbox;
        sandbox.Create({"123.txt", "1a.txt", "2z.txt", "a.txt", "b.txt"});
        auto window = sandbox.Open();
        Choose(MainWindowControls(*window), "leading-digits");
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);

        ChooseItem(Find<QComboBox>(*preview, "FilterComboBox"), filter);

        QCOMPARE(OldNamesShown(*preview), shown);
        // The counts tell of the whole list whatever is shown.
        QCOMPARE(Find<QLabel>(*preview, "CountsLabel")->text(),
                 QStringLiteral("Файлов: 5 — переименуется: 1, получит номер: 1, не изменится: 2, "
                                "останется по другой причине: 1."));
        // Rows that change stand out.
        const QAbstractItemModel& model = preview->Model();
        for (int row = 0; row < model.rowCount(); ++row) {
            const bool changes = Shown(*preview)[row].endsWith("переименуется") ||
                                 Shown(*preview)[row].contains("получит номер");
            QCOMPARE(model.index(row, PreviewModel::NewNameColumn).data(Qt::FontRole).value<QFont>().bold(),
                     changes);
        }
    }

    void followsTheMainWindow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("mode") << "mode"
                              << QStringList{"a.txt|A.txt|переименуется", "b.md|B.md|переименуется"};
        QTest::newRow("option-list") << "option-list"
                                     << QStringList{"a.txt|x_a.txt|переименуется",
                                                    "b.md|x_b.md|переименуется"};
        QTest::newRow("text") << "text"
                              << QStringList{"a.txt|ax_y.txt|переименуется", "b.md|bx_y.md|переименуется"};
        QTest::newRow("check-box") << "check-box"
                                   << QStringList{"a.txt|a.txtx_|переименуется", "b.md|b.mdx_|переименуется"};
        QTest::newRow("extension-filter") << "extension-filter" << QStringList{"b.md|bx_.md|переименуется"};
        QTest::newRow("folder") << "folder" << QStringList{"c.txt|cx_.txt|переименуется"};
        QTest::newRow("refresh") << "refresh"
                                 << QStringList{"a.txt|ax_.txt|переименуется", "b.md|bx_.md|переименуется",
                                                "d.txt|dx_.txt|переименуется"};
    }

    void followsTheMainWindow()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, rows);
        Sandbox sandbox;
        sandbox.Create({"a.txt", "b.md", "sub/"});
        sandbox.Create({"c.txt"}, sandbox.Path("work/sub"));
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Choose(ui, "suffix");
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        QCOMPARE(Shown(*preview), (QStringList{"a.txt|ax_.txt|переименуется", "b.md|bx_.md|переименуется"}));

        if (change == "mode") {
            Click(ui.RadioButton1);
        } else if (change == "option-list") {
            ChooseItem(ui.ComboBox3, AtStart);
        } else if (change == "text") {
            QTest::keyClicks(ui.Edit4, "y");
        } else if (change == "check-box") {
            Click(ui.ExtCheckBox);
        } else if (change == "extension-filter") {
            QTest::keyClicks(ui.Edit5, "md");
        } else if (change == "folder") {
            QVERIFY(DoubleClickRow(ui.DirectoryListBox, "sub"));
        } else {
            sandbox.Create({"d.txt"});
            ClickWidget(ui.RefreshButton);
        }

        QVERIFY(!preview->UpToDate());
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(Shown(*preview), rows);
    }

    // The list's order chosen in its menu: the rows come in the new order, and the numbers that
    // taken names get follow it, as the batch's walk gives them.
    void followsTheListsOrder()
    {
        Sandbox sandbox;
        sandbox.Create({"1 a.txt", "2 a.txt", "10 a.txt"});
        auto window = sandbox.Open();
        Choose(MainWindowControls(*window), "leading-digits");
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        const auto newNameOf = [&](const QString& old) {
            for (const QString& row : Shown(*preview)) {
                if (row.section(u'|', 0, 0) == old)
                    return row.section(u'|', 1, 1);
            }
            return QString();
        };
        QCOMPARE(OldNamesShown(*preview), (QStringList{"1 a.txt", "10 a.txt", "2 a.txt"}));
        QCOMPARE(newNameOf("10 a.txt"), QStringLiteral(" a (1).txt"));

        auto* naturalOrder = window->findChild<QAction*>("NaturalOrderAction");
        QVERIFY(naturalOrder != nullptr);
        naturalOrder->trigger();

        QVERIFY(!preview->UpToDate());
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(OldNamesShown(*preview), (QStringList{"1 a.txt", "2 a.txt", "10 a.txt"}));
        QCOMPARE(newNameOf("2 a.txt"), QStringLiteral(" a (1).txt"));
        QCOMPARE(newNameOf("10 a.txt"), QStringLiteral(" a (2).txt"));
    }

    // The punctuation set changes in the picker, which no control of the main window shows.
    void followsThePunctuationPicker()
    {
        Sandbox sandbox;
        sandbox.Create({"a,b.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton2);
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        QCOMPARE(Shown(*preview), QStringList{"a,b.txt|a,b.txt|не изменится"});

        sandbox.boxes.answerDialog = [](QDialog& picker) {
            Click(PickerBox(picker, 1)); // the comma
            Click(Find<QPushButton>(picker, "Button1"));
        };
        ChooseItem(ui.ComboBox2, ChosenPunctuation);

        QCOMPARE(sandbox.boxes.dialogShowings, 1);
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(Shown(*preview), QStringList{"a,b.txt|ab.txt|переименуется"});
    }

    // Every option control of every mode reaches the preview through the main window's
    // OptionsChanged, changed from code as well as by hand; the preview plans with the texts as a
    // run normalises them but leaves the main window's edits as typed.
    void followsEveryOptionControl()
    {
        Sandbox sandbox;
        sandbox.Create({"abc 1.txt"});
        auto window = sandbox.Open();
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        for (int mode = int(RenameMode::None) + 1; mode <= int(LastRenameMode); ++mode) {
            const RenameModeRow* row = window->ModeRow(RenameMode(mode));
            QVERIFY(row != nullptr);
            Click(row->button);
            QVERIFY(CaughtUp(*preview));
            for (QWidget* control : row->controls) {
                if (auto* combo = qobject_cast<QComboBox*>(control))
                    combo->setCurrentIndex(combo->count() - 1);
                else
                    qobject_cast<QLineEdit*>(control)->setText(QStringLiteral(" 2"));
                QVERIFY2(!preview->UpToDate(), qPrintable(control->objectName()));
                QVERIFY(CaughtUp(*preview));
            }
        }
        Click(window->ModeRow(RenameMode::Addition)->button);
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(Shown(*preview), QStringList{"abc 1.txt|ab 2c 1.txt|переименуется"});
        QCOMPARE(MainWindowControls(*window).Edit3->text(), QStringLiteral(" 2"));
    }

    // A plan that comes back after a newer change was made is dropped, even when it is the last to
    // arrive: the rows always match the last settings.
    void latePlanNeverReplacesNewerOne()
    {
        QSemaphore release;
        std::atomic<bool> holdNext{false};
        std::atomic<bool> holding{false};
        const auto releaseAtEnd = qScopeGuard([&] { release.release(); });
        Sandbox sandbox;
        sandbox.Create({"a.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Choose(ui, "prefix");
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        preview->SetPlanMadeHook([&] {
            if (holdNext.exchange(false)) {
                holding = true;
                release.acquire();
            }
        });

        holdNext = true;
        QTest::keyClicks(ui.Edit4, "A");
        QTRY_VERIFY(holding); // the plan for "x_A" is made and held back
        QTest::keyClicks(ui.Edit4, "B");
        QTRY_COMPARE(Shown(*preview), QStringList{"a.txt|x_ABa.txt|переименуется"});

        release.release();
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(Shown(*preview), QStringList{"a.txt|x_ABa.txt|переименуется"});
    }

    void unreadableFolderShowsTheProblem()
    {
        Sandbox sandbox;
        sandbox.Create({"sub/"});
        sandbox.Create({"a.txt"}, sandbox.Path("work/sub"));
        auto window = sandbox.Open(sandbox.Path("work/sub"));
        Choose(MainWindowControls(*window), "prefix");
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        QCOMPARE(Shown(*preview), QStringList{"a.txt|x_a.txt|переименуется"});

        std::filesystem::remove_all(sandbox.Path("work/sub"));
        QTest::keyClicks(MainWindowControls(*window).Edit4, "y");

        QVERIFY(CaughtUp(*preview));
        QCOMPARE(Find<QStackedWidget>(*preview, "Pages")->currentWidget(), Find(*preview, "ProblemPage"));
        QCOMPARE(Find<QLabel>(*preview, "ProblemLabel")->text(),
                 QString::fromStdString("Папку «" + sandbox.Path("work/sub") +
                                        "» не удаётся прочитать: папка не найдена."));
        QCOMPARE(preview->Model().rowCount(), 0);
    }

    // The preview's button runs the main window's batch: the same moves, the same boxes, and the
    // folder ends as the preview foretold. Then the preview shows the list read anew.
    void renameButtonRunsTheMainBatch()
    {
        const QStringList files{"123.txt", "1a.txt", "2z.txt", "a.txt", "b.txt"};
        Sandbox mainButton;
        mainButton.Create(files);
        auto mainWindow = mainButton.Open();
        Choose(MainWindowControls(*mainWindow), "leading-digits");
        ClickWidget(MainWindowControls(*mainWindow).RenameButton);
        WaitForJob(*mainWindow);

        Sandbox previewButton;
        previewButton.Create(files);
        auto window = previewButton.Open();
        Choose(MainWindowControls(*window), "leading-digits");
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        const QStringList foretold = NewNamesShown(*preview);
        QVERIFY(Find<QPushButton>(*preview, "PreviewRenameButton")->isEnabled());

        ClickWidget(Find<QPushButton>(*preview, "PreviewRenameButton"));
        WaitForJob(*window);

        QCOMPARE(previewButton.FilesOnDisk(), mainButton.FilesOnDisk());
        QCOMPARE(previewButton.FilesOnDisk(), foretold);
        QCOMPARE(previewButton.boxes.Texts(BoxRecord::Information),
                 mainButton.boxes.Texts(BoxRecord::Information));
        QCOMPARE(previewButton.boxes.records.size(), mainButton.boxes.records.size());
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(OldNamesShown(*preview), Rows(MainWindowControls(*window).FileListBox));
        QVERIFY(OldNamesShown(*preview).contains("a (1).txt"));
    }

    // An open preview follows the folder when another program changes it, without a press.
    void followsChangesMadeOutside()
    {
        Sandbox sandbox;
        sandbox.Create({"a1.txt", "a2.txt"});
        auto window = sandbox.Open();
        PreviewDialog* preview = OpenShiftPreview(*window);
        QVERIFY(preview != nullptr);

        std::thread other([&] {
            std::filesystem::remove(sandbox.Work() + "/a1.txt");
            sandbox.Create({"a0.txt", "a3.txt"});
        });
        other.join();

        QVERIFY(QTest::qWaitFor(
            [&] {
                return preview->UpToDate() &&
                       OldNamesShown(*preview) == QStringList{"a0.txt", "a2.txt", "a3.txt"};
            },
            CatchUpMilliseconds));
    }

    // Another program changes the folder after the rows are shown, right before the press: the
    // press renames nothing, shows the plan of the folder as it is now with what changed, and a
    // second press renames exactly as those rows say. Without a change the press renames at once.
    void renameButtonRenamesOnlyWhatItShows_data()
    {
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("changeSaid");
        QTest::newRow("unchanged") << QStringList{} << QStringList{} << QString();
        QTest::newRow("a file added")
            << QStringList{} << QStringList{"a3.txt"} << "Папка изменилась: новых файлов: 1";
        QTest::newRow("files removed and added") << QStringList{"a1.txt"} << QStringList{"a0.txt", "a3.txt"}
                                                 << "Папка изменилась: новых файлов: 2, исчезло файлов: 1";
    }

    void renameButtonRenamesOnlyWhatItShows()
    {
        QFETCH(QStringList, removed);
        QFETCH(QStringList, added);
        QFETCH(QString, changeSaid);
        Sandbox sandbox;
        sandbox.Create({"a1.txt", "a2.txt"});
        auto window = sandbox.Open();
        PreviewDialog* preview = OpenShiftPreview(*window);
        QVERIFY(preview != nullptr);
        auto* button = Find<QPushButton>(*preview, "PreviewRenameButton");
        auto* counts = Find<QLabel>(*preview, "CountsLabel");
        QStringList foretold = NewNamesShown(*preview);

        for (const QString& name : removed)
            QVERIFY(std::filesystem::remove(sandbox.Work() + "/" + name.toStdString()));
        sandbox.Create(added);
        const QStringList changed = sandbox.FilesOnDisk();
        // Pressed before the window hears of the change (no event is handled in between).
        button->click();
        WaitForJob(*window);

        if (!changeSaid.isEmpty()) {
            QCOMPARE(sandbox.FilesOnDisk(), changed); // nothing renamed
            QVERIFY2(counts->text().startsWith(changeSaid), qPrintable(counts->text()));
            QVERIFY(sandbox.boxes.records.empty());
            QCOMPARE(OldNamesShown(*preview), changed);
            foretold = NewNamesShown(*preview);
            ClickWidget(button);
            WaitForJob(*window);
        }
        QCOMPARE(sandbox.FilesOnDisk(), foretold);
    }

    void renameButtonFollowsTheMainOne()
    {
        Sandbox sandbox;
        sandbox.Create({"a.txt"});
        auto window = sandbox.Open();
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        // No mode yet: nothing to run.
        QVERIFY(!Find<QPushButton>(*preview, "PreviewRenameButton")->isEnabled());
        Click(MainWindowControls(*window).RadioButton1);
        QVERIFY(Find<QPushButton>(*preview, "PreviewRenameButton")->isEnabled());
    }

    void screenshotOfThePreview()
    {
        Sandbox sandbox;
        sandbox.Create({"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "IMG_0004.jpg", "IMG_0002 (1).jpg",
                        "Photo_0003.jpg", "Photo_0004.jpg", "beach notes.txt", "Photo_0001.jpg/"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton3);
        QTest::keyClicks(ui.Edit1, "IMG");
        QTest::keyClicks(ui.Edit2, "Photo");
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        preview->resize(780, 300);

        const QImage image = preview->grab().toImage();

        QVERIFY(QDir().mkpath(QStringLiteral(QUILLORY_ARTIFACTS_DIR)));
        const QString file = QStringLiteral(QUILLORY_ARTIFACTS_DIR "/preview.png");
        QVERIFY2(image.save(file), qPrintable(file));
    }
};

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
