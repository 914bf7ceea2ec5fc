// The preview window, opened from the main window and driven through it: what it tells of each
// file, how it follows the controls, and its rename button.

#include "window_sandbox.h"

#include "rules/options_rule.h"
#include "rules/recipe_file.h"
#include "ui/interface_language.h"
#include "ui/preview_dialog.h"
#include "ui/preview_model.h"
#include "ui/recipe_panel.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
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
#include <tuple>

using namespace quillory;
using namespace quillory::test;

namespace {

// How long a preview may take to catch up with a change; far beyond what it needs.
constexpr int CatchUpMilliseconds = 10000;

// Opens the preview with the main window's button and waits for its first rows.
PreviewDialog* OpenPreview(TForm1& window)
{
    // The dialog is looked up among the window's descendants. nullptr stands both for a button
    // that opened nothing and for first rows that missed the deadline, so the tests check the
    // result before using it.
    ClickWidget(MainWindowControls(window).PreviewButton);
    auto* preview = window.findChild<PreviewDialog*>();
    // The null test comes first because the wait dereferences the pointer. qWaitFor handles events
    // between polls, which lets a finished plan reach the dialog.
    if (preview == nullptr || !QTest::qWaitFor([&] { return preview->UpToDate(); }, CatchUpMilliseconds))
        return nullptr;
    return preview;
}

// Returns false at the deadline instead of failing by itself, so the calling test can wrap it in
// QVERIFY and stop at its own line. It returns true at once when nothing is pending; a test that
// must prove a change was noticed checks !UpToDate() first.
bool CaughtUp(PreviewDialog& preview)
{
    return QTest::qWaitFor([&] { return preview.UpToDate(); }, CatchUpMilliseconds);
}

// Each row shown as "old name|new name|outcome".
QStringList Shown(PreviewDialog& preview)
{
    // Reads the model rather than the table widget, so a row held back by the filter is absent
    // here too. data() without a role gives the display text.
    const QAbstractItemModel& model = preview.Model();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells.append(model.index(row, column).data().toString());
        // The readers below cut the row at '|' again, so the test files have no '|' in their
        // names. A row that the batch does not reach has an empty middle field: "b2.txt||не дойдёт
        // очередь".
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// Field 0 of the joined row, in the order of the model. A test of ordering or filtering can
// compare this without repeating outcomes.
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
    // A file that stays put contributes its old name, even when the row also shows the name it
    // wanted. "1a.txt|a (1).txt|получит номер « (1)»" gives "a (1).txt", while
    // "123.txt|.txt|останется: …" gives "123.txt".
    QStringList names;
    for (const QString& row : Shown(preview)) {
        // One outcome is matched at the end of the row and the other anywhere in it, because the
        // number follows the words "получит номер". The text of a stopping row ends in
        // "остановится", so it does not count as a change.
        const bool changes = row.endsWith("переименуется") || row.contains("получит номер");
        names.append(row.section(u'|', changes ? 1 : 0, changes ? 1 : 0));
    }
    // Sorted because the result is compared directly with Sandbox::FilesOnDisk, whereas the rows
    // stand in the order of the old names.
    names.sort();
    return names;
}

// The settings the tests choose, as a user chooses them.
void Choose(const MainWindowControls& ui, const QString& setup)
{
    // Both setups type the same "x_" and differ only in the place chosen: "a.txt" becomes
    // "x_a.txt" with one and "ax_.txt" with the other.
    if (setup == "prefix" || setup == "suffix") {
        Click(ui.RadioButton4);
        ChooseItem(ui.ComboBox3, setup == "prefix" ? AtStart : AtEnd);
        QTest::keyClicks(ui.Edit4, "x_");
    } else if (setup == "leading-digits" || setup == "leading-digits-no-numbering") {
        // Numbering of taken names is on when the window opens, so the single click of the
        // no-numbering setup turns it off. If the starting state changed, both setups would swap
        // their meaning.
        Click(ui.RadioButton2);
        ChooseItem(ui.ComboBox2, LeadingDigits);
        if (setup == "leading-digits-no-numbering")
            Click(ui.NumbersCheckBox);
    } else if (setup == "replace-b-by-colon") {
        // The colon makes a name that the batch refuses: "b1.txt" would become ":1.txt", and the
        // run stops there.
        Click(ui.RadioButton3);
        QTest::keyClicks(ui.Edit1, "b");
        QTest::keyClicks(ui.Edit2, ":");
    } else if (setup == "shift") {
        // Nothing is typed for the shift; the values the window starts with move "a1.txt" to
        // "a2.txt".
        Click(ui.RadioButton5);
    } else {
        // QFAIL records the failure and returns from this helper only. The calling test goes on
        // with no mode chosen, so look at the first message when several appear.
        QFAIL("unknown setup");
    }
}

// The preview of a shift of numbers, open and up to date.
PreviewDialog* OpenShiftPreview(TForm1& window)
{
    // The mode is chosen before the dialog opens, so the first plan already holds the shift and
    // OpenPreview's wait is enough.
    Choose(MainWindowControls(window), "shift");
    return OpenPreview(window);
}

// Adds a step of the kind named `kind` with the panel's own controls; its controls are shown.
void AddStep(PreviewDialog& preview, const QString& kind)
{
    // The kind is found by the data of the item, not by its text, so the same call works under the
    // Russian and the English interface.
    auto* kinds = Find<QComboBox>(preview, "AddStepComboBox");
    const int item = kinds->findData(kind);
    // findData gives -1 for a kind that the list does not offer. As in Choose, the check leaves
    // only this helper.
    QVERIFY2(item >= 0, qPrintable(kind));
    kinds->setCurrentIndex(item);
    ClickWidget(Find<QPushButton>(preview, "AddStepButton"));
}

// Types into the field of the shown step's value `name` (a line edit, or an editable drop-down
// list), replacing its text.
void TypeValue(PreviewDialog& preview, const QString& name, const QString& text)
{
    // The field is found by its object name, "StepValue_" and the name of the value. Only the
    // selected step's controls are meant, so a test adds or selects the step before it types.
    QWidget* field = Find(preview, "StepValue_" + name);
    auto* combo = qobject_cast<QComboBox*>(field);
    // lineEdit() is null for a drop-down list that cannot be edited, so the check below refuses
    // such a list as well as a widget of another class. Values of that sort are set with
    // ChooseItem.
    QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(field);
    QVERIFY2(edit != nullptr, qPrintable(name));
    edit->setFocus();
    edit->selectAll();
    // Deleting is a key press of its own because the new text may be empty: "search=" in the tests
    // of bad values has to leave the field empty, and typing an empty text presses no key.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The new names of the rows, in list order.
QStringList NewNames(PreviewDialog& preview)
{
    // Keeps the wanted name of the row whatever the outcome, and keeps the order of the list.
    // NewNamesShown differs in both points: it falls back to the old name and sorts.
    QStringList names;
    for (const QString& row : Shown(preview))
        names.append(row.section(u'|', 1, 1));
    return names;
}

// Gives the text of the items as shown, with their numbers, for example "2. Замена". A comparison
// therefore checks the order and the numbering together.
QStringList StepRows(PreviewDialog& preview)
{
    auto* list = Find<QListWidget>(preview, "StepList");
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows.append(list->item(row)->text());
    return rows;
}

// Points the user's configuration folder at a folder of the sandbox for as long as it lives.
class ConfigInSandbox
{
public:
    // The value and the fact of being set are stored apart, since qgetenv gives an empty array
    // both for an unset variable and for one set to nothing. Both are read before the body
    // overwrites the variable.
    explicit ConfigInSandbox(const Sandbox& sandbox)
        : m_old(qgetenv("XDG_CONFIG_HOME")), m_wasSet(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        // With this set, recipes lie in "config/quillory/recipes" of the sandbox. The tests
        // declare this object after the sandbox and before the window, so the window is gone
        // before the variable gets its old value back.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(sandbox.Path("config")));
    }
    // Puts the variable back as it was, unsetting it where it was unset, so later tests in the
    // same process see the environment they started with.
    ~ConfigInSandbox()
    {
        if (m_wasSet)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    QByteArray m_old;
    bool m_wasSet;
};

// Speaks English from here to the end of the scope, then the language of the environment again.
class EnglishInterface
{
public:
    // Saves the four language variables, changes them, and only then installs the translation,
    // because the choice of language follows the environment. The object has to exist before the
    // window whose texts it is to affect.
    EnglishInterface()
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            m_saved.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
        // These three take precedence over LANG. One of them left at a Russian locale would win
        // over the value set below.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            qunsetenv(name);
        qputenv("LANG", "en_US.UTF-8");
        // The result is kept rather than checked here, because QVERIFY in a constructor would not
        // stop the test. The test asks English() itself.
        m_english = InstallInterfaceTranslation() == InterfaceLanguage::English;
    }
    ~EnglishInterface()
    {
        // The variables go back first and the translation is installed after them. In the other
        // order the interface would stay English for the tests that follow.
        for (const auto& [name, value, set] : m_saved) {
            if (set)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
        InstallInterfaceTranslation();
    }
    bool English() const { return m_english; }

private:
    // The plain pointers refer to string literals, which last as long as the program. The flag
    // tells an unset variable from an empty one, as in ConfigInSandbox.
    std::vector<std::tuple<const char*, QByteArray, bool>> m_saved;
    bool m_english = false;
};

} // namespace

// Qt Test runs the private slots in the order of declaration; a slot whose name ends in _data
// fills the table for its namesake, which then runs once per row. Each test builds its own sandbox
// and declares it before the window, so the window is destroyed while its folder still exists. The
// expected texts are Russian, so the program has to start with its Russian interface.
class PreviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. Test mode sends QStandardPaths to folders set aside for
    // tests, apart from the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Covers both ways to open the dialog and its life after closing: it is made on the first
    // request, hidden when closed, and shown again when asked for.
    void buttonAndShortcutOpenIt()
    {
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QCOMPARE(ui.PreviewButton->parentWidget(), Find(*window, "Panel2"));
        // The rectangle is relative to Panel2, the parent checked just before. Moving the button
        // within the panel or giving it another parent means changing these lines too.
        QCOMPARE(ui.PreviewButton->geometry(), QRect(287, 295, 33, 33));
        QVERIFY(!ui.PreviewButton->icon().isNull());
        QVERIFY(ui.PreviewButton->toolTip().contains("Ctrl+P"));
        QCOMPARE(ui.PreviewButton->accessibleName(), QStringLiteral("Предпросмотр"));
        // Nothing exists before the first request. This also proves that the dialog found further
        // down was made by the shortcut.
        QCOMPARE(window->findChild<PreviewDialog*>(), nullptr);

        // The shortcut works while typing too, and types nothing.
        Click(ui.RadioButton4);
        QTest::keyClicks(ui.Edit4, "ab");
        QTest::keyClick(ui.Edit4, Qt::Key_P, Qt::ControlModifier);
        // Waits rather than checks at once, since the dialog may appear only after further events
        // are handled.
        QTRY_VERIFY(window->findChild<PreviewDialog*>() != nullptr);
        QCOMPARE(ui.Edit4->text(), QStringLiteral("ab"));
        PreviewDialog* preview = window->findChild<PreviewDialog*>();
        QTRY_VERIFY(preview->isVisible());
        QCOMPARE(preview->windowTitle(), QStringLiteral("Предпросмотр"));
        // The other tests depend on this: they work the main window's controls while the preview
        // stays open.
        QVERIFY(!preview->isModal());
        // Equal minimum and maximum sizes would mean a window that cannot be resized.
        QVERIFY(preview->minimumSize() != preview->maximumSize());

        // Closed and asked for again, the same window comes back.
        preview->close();
        // The pointer is used again after close(), so closing must hide the dialog and not delete
        // it.
        QVERIFY(!preview->isVisible());
        ClickWidget(ui.PreviewButton);
        QVERIFY(preview->isVisible());
        // A second dialog would leave the one held here out of step with the window, and findChild
        // could return either.
        QCOMPARE(window->findChildren<PreviewDialog*>().size(), 1);
    }

    // The setup is a name known to Choose, and the rows are in the format of Shown. The files are
    // listed in sorted order because the test also compares them directly with the folder's
    // contents.
    void tellsEachOutcome_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("counts");

        QTest::newRow("renamed") << QStringList{"a.txt", "b.txt"} << "prefix"
                                 << QStringList{"a.txt|x_a.txt|переименуется", "b.txt|x_b.txt|переименуется"}
                                 << "Файлов: 2 — переименуется: 2.";
        // "1a.txt" loses its digit and wants "a.txt", which an unchanged file holds, so it gets "
        // (1)". The counts put it under numbered files, not under renamed ones.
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
        // The same two files as in the numbered case. With numbering off the file keeps its old
        // name, yet the row still shows the name it wanted.
        QTest::newRow("taken-with-numbering-off")
            << QStringList{"1a.txt", "a.txt"} << "leading-digits-no-numbering"
            << QStringList{"1a.txt|a.txt|останется: имя занято", "a.txt|a.txt|не изменится"}
            << "Файлов: 2 — не изменится: 1, останется, имя занято: 1.";
        // A name made of digits alone leaves nothing before the extension, so "123.txt" would
        // become ".txt". Only that file is passed over; "4b.txt" after it is still renamed, unlike
        // in the two stopping cases below.
        QTest::newRow("would-become-hidden")
            << QStringList{"123.txt", "4b.txt"} << "leading-digits"
            << QStringList{"123.txt|.txt|останется: файл стал бы скрытым: имя «.txt» начинается с точки",
                           "4b.txt|b.txt|переименуется"}
            << "Файлов: 2 — переименуется: 1, останется по другой причине: 1.";
        // The counts add up to 2 of 3 files: the file at which the run stops is left out of them
        // and named in the second line. Files after it have no new name at all.
        QTest::newRow("forbidden-name-stops")
            << QStringList{"a.txt", "b1.txt", "b2.txt"} << "replace-b-by-colon"
            << QStringList{"a.txt|a.txt|не изменится",
                           "b1.txt|:1.txt|недопустимые символы: здесь переименование остановится",
                           "b2.txt||не дойдёт очередь"}
            << "Файлов: 3 — не изменится: 1, не дойдёт очередь: 1.\n"
               "Переименование остановится на файле «b1.txt»: в новом имени «:1.txt» недопустимые символы.";
        // 99999999999 consists of digits but is larger than a 32-bit int can hold, and it is
        // expected to be told as no number. The file before it is still renamed; the one after it
        // is not reached.
        QTest::newRow("not-a-number-stops")
            << QStringList{"a1.txt", "b99999999999.txt", "c3.txt"} << "shift"
            << QStringList{"a1.txt|a2.txt|переименуется",
                           "b99999999999.txt||не число: здесь переименование остановится",
                           "c3.txt||не дойдёт очередь"}
            << "Файлов: 3 — переименуется: 1, не дойдёт очередь: 1.\n"
               "Переименование остановится на файле «b99999999999.txt»: «99999999999» не число.";
    }

    // Chooses the settings, opens the preview, then compares the rows, the summary label and the
    // untouched folder with the table.
    void tellsEachOutcome()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, setup);
        QFETCH(QStringList, rows);
        QFETCH(QString, counts);
        Sandbox sandbox;
        sandbox.Create(files);
        auto window = sandbox.Open();
        // Chosen before the preview opens, so the wait inside OpenPreview covers the only plan and
        // no further wait is needed.
        Choose(MainWindowControls(*window), setup);

        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);

        QCOMPARE(Shown(*preview), rows);
        QCOMPARE(Find<QLabel>(*preview, "CountsLabel")->text(), counts);
        // A preview is a dry run: nothing moved.
        QCOMPARE(sandbox.FilesOnDisk(), files);
    }

    // The five files cover the outcomes under "leading-digits": "123.txt" would be hidden,
    // "1a.txt" gets a number, "2z.txt" becomes "z.txt", and "a.txt" and "b.txt" stay. The last two
    // appear only under the filter for all rows.
    void filterKeepsChangesOrProblems_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << int(PreviewFilter::All)
                             << QStringList{"123.txt", "1a.txt", "2z.txt", "a.txt", "b.txt"};
        // A file that gets a number counts as a change, not as a problem.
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

        // The enum's value goes straight to ChooseItem, so the values of PreviewFilter and the
        // items of the box have to correspond.
        ChooseItem(Find<QComboBox>(*preview, "FilterComboBox"), filter);

        // Compared without waiting: the filter has to act at once on the plan already made.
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
            // A model that gives no font for a row yields a default QFont, which is not bold, so
            // unchanged rows may leave the role empty. The expected value comes from the words of
            // the outcome, not from the filter.
            QCOMPARE(model.index(row, PreviewModel::NewNameColumn).data(Qt::FontRole).value<QFont>().bold(),
                     changes);
        }
    }

    // The rows are those after one change to a window that starts with the suffix "x_", where
    // "a.txt" is shown as "ax_.txt". Each row of the table names one kind of change that the test
    // performs.
    void followsTheMainWindow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("mode") << "mode"
                              << QStringList{"a.txt|A.txt|переименуется", "b.md|B.md|переименуется"};
        // Only the place changes and the text stays: the same "x_" moves from the end to the
        // front.
        QTest::newRow("option-list") << "option-list"
                                     << QStringList{"a.txt|x_a.txt|переименуется",
                                                    "b.md|x_b.md|переименуется"};
        QTest::newRow("text") << "text"
                              << QStringList{"a.txt|ax_y.txt|переименуется", "b.md|bx_y.md|переименуется"};
        // The box makes the extension part of the name, so the suffix lands after it: "a.txt"
        // becomes "a.txtx_".
        QTest::newRow("check-box") << "check-box"
                                   << QStringList{"a.txt|a.txtx_|переименуется", "b.md|b.mdx_|переименуется"};
        QTest::newRow("extension-filter") << "extension-filter" << QStringList{"b.md|bx_.md|переименуется"};
        QTest::newRow("folder") << "folder" << QStringList{"c.txt|cx_.txt|переименуется"};
        // Besides the two old files, the list holds "d.txt", which is created just before the
        // refresh button is pressed.
        QTest::newRow("refresh") << "refresh"
                                 << QStringList{"a.txt|ax_.txt|переименуется", "b.md|bx_.md|переименуется",
                                                "d.txt|dx_.txt|переименуется"};
    }

    void followsTheMainWindow()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, rows);
        Sandbox sandbox;
        // The trailing slash makes "sub" a folder. It holds one file of its own, so entering it
        // gives rows that cannot be confused with those of the parent folder.
        sandbox.Create({"a.txt", "b.md", "sub/"});
        sandbox.Create({"c.txt"}, sandbox.Path("work/sub"));
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Choose(ui, "suffix");
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        // Fixes the starting point, so a difference found later is due to the one change made
        // below.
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
            // Two key presses, hence two changes. Whatever "m" alone would match, only the rows
            // for "md" may remain at the end.
            QTest::keyClicks(ui.Edit5, "md");
        } else if (change == "folder") {
            QVERIFY(DoubleClickRow(ui.DirectoryListBox, "sub"));
        } else {
            sandbox.Create({"d.txt"});
            ClickWidget(ui.RefreshButton);
        }

        // Checked before any event is handled: the change itself must mark the rows as stale.
        // Without this, CaughtUp could return at once with the old rows, and a missed change would
        // show up only as wrong rows.
        QVERIFY(!preview->UpToDate());
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(Shown(*preview), rows);
    }

    // The list's order chosen in its menu: the rows come in the new order, and the numbers that
    // taken names get follow it, as the batch's walk gives them.
    void followsTheListsOrder()
    {
        // Removing the digits turns the three names into the same " a.txt", with its leading
        // space. The first in the walk gets that name, the next " a (1).txt", the third " a
        // (2).txt", so the numbers reveal the order.
        Sandbox sandbox;
        sandbox.Create({"1 a.txt", "2 a.txt", "10 a.txt"});
        auto window = sandbox.Open();
        Choose(MainWindowControls(*window), "leading-digits");
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        // Looks a row up by its old name, whatever its place. A missing file gives an empty
        // string, which fails the comparison that follows.
        const auto newNameOf = [&](const QString& old) {
            for (const QString& row : Shown(*preview)) {
                if (row.section(u'|', 0, 0) == old)
                    return row.section(u'|', 1, 1);
            }
            return QString();
        };
        // Compared character by character, a space sorts before "0" and "1" before "2", which puts
        // 10 ahead of 2. Hence "10 a.txt" is second here and takes the number 1.
        QCOMPARE(OldNamesShown(*preview), (QStringList{"1 a.txt", "10 a.txt", "2 a.txt"}));
        QCOMPARE(newNameOf("10 a.txt"), QStringLiteral(" a (1).txt"));

        auto* naturalOrder = window->findChild<QAction*>("NaturalOrderAction");
        QVERIFY(naturalOrder != nullptr);
        naturalOrder->trigger();

        // As with the other controls, choosing the order must make the rows stale at once.
        QVERIFY(!preview->UpToDate());
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(OldNamesShown(*preview), (QStringList{"1 a.txt", "2 a.txt", "10 a.txt"}));
        // "2 a.txt" is now second in the walk and takes the 1 that "10 a.txt" had; "10 a.txt"
        // moves on to 2.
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
        // The option selected at first does not touch the comma, so the change seen at the end can
        // only come from the picker.
        QCOMPARE(Shown(*preview), QStringList{"a,b.txt|a,b.txt|не изменится"});

        // Set before the item is chosen, because choosing it opens the picker and the answer has
        // to be ready by then.
        sandbox.boxes.answerDialog = [](QDialog& picker) {
            Click(PickerBox(picker, 1)); // the comma
            Click(Find<QPushButton>(picker, "Button1"));
        };
        ChooseItem(ui.ComboBox2, ChosenPunctuation);

        // Makes sure that the picker was shown, and only once. Otherwise a new name might come
        // from some other path.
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
        // Skips None and includes LastRenameMode, so a mode added to the enum is covered once that
        // constant moves with it. Such a mode also needs an entry that ModeRow can return.
        for (int mode = int(RenameMode::None) + 1; mode <= int(LastRenameMode); ++mode) {
            const RenameModeRow* row = window->ModeRow(RenameMode(mode));
            QVERIFY(row != nullptr);
            Click(row->button);
            // The plan for the mode itself has to arrive first. If it were still pending, the
            // check after changing a control would pass without proving anything.
            QVERIFY(CaughtUp(*preview));
            // A control listed for a mode is taken to be a drop-down list or a line edit; another
            // class would need a branch of its own here. The new value must also differ from the
            // present one, since setting the same value announces no change.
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
        // The same " 2" stands in the edits of this mode. As the text to add it keeps its space,
        // as the position it counts as 2, so "abc 1" becomes "ab" + " 2" + "c 1".
        QCOMPARE(Shown(*preview), QStringList{"abc 1.txt|ab 2c 1.txt|переименуется"});
        // The space is still in the edit: reading the text as a number for the plan did not write
        // it back to the window.
        QCOMPARE(MainWindowControls(*window).Edit3->text(), QStringLiteral(" 2"));
    }

    // A plan that comes back after a newer change was made is dropped, even when it is the last to
    // arrive: the rows always match the last settings.
    void latePlanNeverReplacesNewerOne()
    {
        // The semaphore and both flags are declared before the window, because the hook captures
        // them by reference and may run as long as the preview exists.
        QSemaphore release;
        // Atomic because the hook runs outside the test's own thread: it blocks in acquire() while
        // the test goes on typing and handling events.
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
            // exchange reads and clears the flag in one step, so a single plan is held and the
            // plan for "B" passes freely. The second flag is raised before blocking, as it is the
            // test's only sign that a finished plan is waiting.
            if (holdNext.exchange(false)) {
                holding = true;
                release.acquire();
            }
        });

        // Set only after the first rows have arrived, so that the plan caught is the one for the
        // key pressed next.
        holdNext = true;
        QTest::keyClicks(ui.Edit4, "A");
        QTRY_VERIFY(holding); // the plan for "x_A" is made and held back
        QTest::keyClicks(ui.Edit4, "B");
        // The newer plan has to come through while the older is still held, so plans may not wait
        // for one another. The rows are polled directly, as they are what the late plan could
        // spoil.
        QTRY_COMPARE(Shown(*preview), QStringList{"a.txt|x_ABa.txt|переименуется"});

        // The plan for "x_A" now returns last. Were it accepted, the row would go back to
        // "x_Aa.txt".
        release.release();
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(Shown(*preview), QStringList{"a.txt|x_ABa.txt|переименуется"});
    }

    void unreadableFolderShowsTheProblem()
    {
        Sandbox sandbox;
        sandbox.Create({"sub/"});
        sandbox.Create({"a.txt"}, sandbox.Path("work/sub"));
        // Opens the window inside the subfolder, so that this folder can be deleted while the
        // sandbox around it remains.
        auto window = sandbox.Open(sandbox.Path("work/sub"));
        Choose(MainWindowControls(*window), "prefix");
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        QCOMPARE(Shown(*preview), QStringList{"a.txt|x_a.txt|переименуется"});

        std::filesystem::remove_all(sandbox.Path("work/sub"));
        // Any change of the settings would do: it asks for a new plan, and that plan meets the
        // missing folder.
        QTest::keyClicks(MainWindowControls(*window).Edit4, "y");

        QVERIFY(CaughtUp(*preview));
        QCOMPARE(Find<QStackedWidget>(*preview, "Pages")->currentWidget(), Find(*preview, "ProblemPage"));
        QCOMPARE(Find<QLabel>(*preview, "ProblemLabel")->text(),
                 QString::fromStdString("Папку «" + sandbox.Path("work/sub") +
                                        "» не удаётся прочитать: папка не найдена."));
        // The old rows are gone as well, not merely covered by the page with the message.
        QCOMPARE(preview->Model().rowCount(), 0);
    }

    // The preview's button runs the main window's batch: the same moves, the same boxes, and the
    // folder ends as the preview foretold. Then the preview shows the list read anew.
    void renameButtonRunsTheMainBatch()
    {
        // Two sandboxes with the same files: one is renamed with the main window's button, the
        // other with the preview's, and the results are compared. The files include a numbered, an
        // unchanged and a refused name.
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
        // Read before the press, since the rows are made anew after the batch. Sorted, it is
        // "123.txt", "a (1).txt", "a.txt", "b.txt", "z.txt".
        const QStringList foretold = NewNamesShown(*preview);
        QVERIFY(Find<QPushButton>(*preview, "PreviewRenameButton")->isEnabled());

        ClickWidget(Find<QPushButton>(*preview, "PreviewRenameButton"));
        WaitForJob(*window);

        QCOMPARE(previewButton.FilesOnDisk(), mainButton.FilesOnDisk());
        QCOMPARE(previewButton.FilesOnDisk(), foretold);
        QCOMPARE(previewButton.boxes.Texts(BoxRecord::Information),
                 mainButton.boxes.Texts(BoxRecord::Information));
        // The texts compared above are those of the information boxes only. The total count also
        // catches an additional question or warning on either side.
        QCOMPARE(previewButton.boxes.records.size(), mainButton.boxes.records.size());
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(OldNamesShown(*preview), Rows(MainWindowControls(*window).FileListBox));
        // This name exists only after the run, so finding it among the old names proves that the
        // folder was read again.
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

        // The thread is joined before the wait starts, so the sandbox is not used from two threads
        // at once. The window can learn of the change only from the events handled in the wait
        // below.
        std::thread other([&] {
            std::filesystem::remove(sandbox.Work() + "/a1.txt");
            sandbox.Create({"a0.txt", "a3.txt"});
        });
        other.join();

        // Both conditions are needed. Right after the change the preview still counts as up to
        // date with the old rows, and since the three changes are separate, a plan may catch the
        // folder halfway.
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
        // An empty changeSaid marks the case in which the first press renames at once; the test
        // branches on it.
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("changeSaid");
        QTest::newRow("unchanged") << QStringList{} << QStringList{} << QString();
        QTest::newRow("a file added")
            << QStringList{} << QStringList{"a3.txt"} << "Папка изменилась: новых файлов: 1";
        // Two files appear and one goes. Both numbers must be told, although the total rises by
        // only one.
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
        // For "a1.txt" and "a2.txt" the shift foretells "a2.txt" and "a3.txt". This stands only if
        // the folder does not change.
        QStringList foretold = NewNamesShown(*preview);

        for (const QString& name : removed)
            QVERIFY(std::filesystem::remove(sandbox.Work() + "/" + name.toStdString()));
        sandbox.Create(added);
        // The folder as the other program left it, taken before the press. It serves as proof that
        // nothing was renamed and as the list the new rows must show.
        const QStringList changed = sandbox.FilesOnDisk();
        // Pressed before the window hears of the change (no event is handled in between).
        button->click();
        WaitForJob(*window);

        if (!changeSaid.isEmpty()) {
            // With "a3.txt" added, the old rows no longer describe what a run would do, so the
            // first press may only refresh them.
            QCOMPARE(sandbox.FilesOnDisk(), changed); // nothing renamed
            // Only the beginning is compared, because the usual counts may follow the news of the
            // change.
            QVERIFY2(counts->text().startsWith(changeSaid), qPrintable(counts->text()));
            QVERIFY(sandbox.boxes.records.empty());
            QCOMPARE(OldNamesShown(*preview), changed);
            // Read anew from the refreshed rows: the second press is held to these and no longer
            // to the first forecast.
            foretold = NewNamesShown(*preview);
            ClickWidget(button);
            WaitForJob(*window);
        }
        // Serves both paths: the folder must match the rows that were on show at the press that
        // renamed.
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
        // No wait between the click and this check: the button follows the choice of a mode at
        // once, without waiting for the new plan.
        QVERIFY(Find<QPushButton>(*preview, "PreviewRenameButton")->isEnabled());
    }

    void screenshotOfThePreview()
    {
        Sandbox sandbox;
        // Chosen to show several outcomes in one picture: replacing IMG with Photo meets an
        // existing folder in "Photo_0001.jpg" and existing files at 0003 and 0004, while "beach
        // notes.txt" has nothing to replace.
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

        // grab() renders the widget itself, so other windows on the screen do not get into the
        // picture. The test checks that the file is written, not what it looks like.
        const QImage image = preview->grab().toImage();

        QVERIFY(QDir().mkpath(QStringLiteral(QUILLORY_ARTIFACTS_DIR)));
        const QString file = QStringLiteral(QUILLORY_ARTIFACTS_DIR "/preview.png");
        QVERIFY2(image.save(file), qPrintable(file));
    }

    // Steps added after the main window's mode change the new names in their order; moved with the
    // keys and the buttons, and removed, they change them back. The mode's own step stays first.
    void recipeStepsChangeTheNewNames()
    {
        Sandbox sandbox;
        sandbox.Create({"a b.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton1);
        ChooseItem(ui.ComboBox1, AllUpper);
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        QCOMPARE(NewNames(*preview), QStringList{"A B.txt"});
        QCOMPARE(StepRows(*preview), QStringList{"1. Регистр букв (главное окно)"});
        // The mode appears as the first step and shows the window's value, but its field and the
        // remove button are disabled. It can be changed only in the main window.
        QCOMPARE(Find<QComboBox>(*preview, "StepValue_case")->currentText(),
                 QStringLiteral("ВСЕ БУКВЫ В ВЕРХНЕМ РЕГИСТРЕ"));
        QVERIFY(!Find(*preview, "StepValue_case")->isEnabled());
        QVERIFY(!Find(*preview, "RemoveStepButton")->isEnabled());

        AddStep(*preview, "replace");
        // The capital A exists only after the mode's step, since the file is "a b.txt". The new
        // name "Z B.txt" thus proves that the step works on the result of the one before it.
        TypeValue(*preview, "search", "A");
        TypeValue(*preview, "replace", "Z");
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(NewNames(*preview), QStringList{"Z B.txt"});

        AddStep(*preview, "case");
        // Two steps have a field of this name, the mode's and the new one. Adding a step selects
        // it, so the enabled field of step 3 is the one found.
        ChooseItem(Find<QComboBox>(*preview, "StepValue_case"), AllLower);
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(NewNames(*preview), QStringList{"z b.txt"});
        QCOMPARE(StepRows(*preview),
                 (QStringList{"1. Регистр букв (главное окно)", "2. Замена", "3. Регистр букв"}));

        // Lower case before the replacement: no capital A is left to replace.
        auto* list = Find<QListWidget>(*preview, "StepList");
        list->setFocus();
        // Alt+Up moves the selected step, which is still the lower-case one just added.
        QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(StepRows(*preview),
                 (QStringList{"1. Регистр букв (главное окно)", "2. Регистр букв", "3. Замена"}));
        QCOMPARE(NewNames(*preview), QStringList{"a b.txt"});
        // Not above the mode's step.
        QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
        // The step stays in row 1: row 0 belongs to the mode, and the key has no effect there.
        QCOMPARE(list->currentRow(), 1);
        ClickWidget(Find<QPushButton>(*preview, "MoveStepDownButton"));
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(NewNames(*preview), QStringList{"z b.txt"});

        // Delete removes the selected step: the lower case, last again.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(StepRows(*preview), (QStringList{"1. Регистр букв (главное окно)", "2. Замена"}));
        QCOMPARE(NewNames(*preview), QStringList{"Z B.txt"});
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Delete);
        // Both steps are still there: the Delete key is refused for the mode's step just as its
        // button is disabled.
        QCOMPARE(list->count(), 2);

        // The mode's step follows the main window.
        ChooseItem(ui.ComboBox1, AllLower);
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(Find<QComboBox>(*preview, "StepValue_case")->currentText(),
                 QStringLiteral("все буквы в нижнем регистре"));
        // The mode now gives "a b.txt", and the replacement finds no capital A, so the name ends
        // as it began.
        QCOMPARE(NewNames(*preview), QStringList{"a b.txt"});
    }

    // A value that a step cannot take is told beside the steps, no plan is made and nothing can
    // be renamed, until it is put right.
    void badStepValueStopsThePlan_data()
    {
        // "values" bring the step into a bad state, "said" is a part of the message, and "fix"
        // puts it right. An entry with nothing after "=" empties the field.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("values"); // "name=text", typed in order
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("fix");
        QTest::addColumn<QString>("fixedName");
        // The main window makes «a» «A» first.
        QTest::newRow("search-not-given")
            << "replace" << QStringList{} << "--search" << QStringList{"search=A", "replace=b"} << "b.txt";
        // Typed and then cleared, which is a different state from a field never filled: the
        // message differs as well.
        QTest::newRow("search-emptied")
            << "replace" << QStringList{"search=a", "search="} << "--search needs a text that is not empty"
            << QStringList{"search=A", "replace=b"} << "b.txt";
        // Position 1 puts "_" after the first character, so "A" becomes "A_". The end of this
        // one-letter name is the same place, which is why the next row expects the same result.
        QTest::newRow("position-not-a-number")
            << "add" << QStringList{"add=_", "at=abc"} << "'abc'" << QStringList{"at=1"} << "A_.txt";
        QTest::newRow("position-zero")
            << "add" << QStringList{"add=_", "at=0"} << "'0'" << QStringList{"at=end"} << "A_.txt";
    }

    void badStepValueStopsThePlan()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, values);
        QFETCH(QString, said);
        QFETCH(QStringList, fix);
        QFETCH(QString, fixedName);
        Sandbox sandbox;
        sandbox.Create({"a.txt"});
        auto window = sandbox.Open();
        Click(MainWindowControls(*window).RadioButton1); // a mode: the rename button could run
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        auto* rename = Find<QPushButton>(*preview, "PreviewRenameButton");
        auto* problem = Find<QLabel>(*preview, "StepProblemLabel");
        QVERIFY(rename->isEnabled());
        // isHidden() asks whether the label itself was hidden, so the answer does not depend on
        // the dialog being on the screen.
        QVERIFY(problem->isHidden());

        AddStep(*preview, kind);
        for (const QString& value : values)
            TypeValue(*preview, value.section(u'=', 0, 0), value.section(u'=', 1));
        // No plan is made for a refused recipe, yet the wait must end: a refusal counts as up to
        // date.
        QVERIFY(CaughtUp(*preview));

        QVERIFY(!rename->isEnabled());
        QVERIFY(!problem->isHidden());
        // The number is that of the list, where the main window's mode is step 1 and the added
        // step is 2.
        QVERIFY2(problem->text().startsWith("Шаг 2 «"), qPrintable(problem->text()));
        QVERIFY2(problem->text().contains(said), qPrintable(problem->text()));
        QCOMPARE(Find<QStackedWidget>(*preview, "Pages")->currentWidget(), Find(*preview, "ProblemPage"));
        QCOMPARE(preview->Model().rowCount(), 0);
        // A press that comes anyway renames nothing.
        rename->click();
        // click() does nothing on a disabled button. The wait and the look at the folder confirm
        // that no batch was started.
        WaitForJob(*window);
        QCOMPARE(sandbox.FilesOnDisk(), QStringList{"a.txt"});

        // After the first of two corrections the recipe may already be valid or still be bad; only
        // the state after the last one is checked.
        for (const QString& value : fix)
            TypeValue(*preview, value.section(u'=', 0, 0), value.section(u'=', 1));
        QVERIFY(CaughtUp(*preview));
        QVERIFY(rename->isEnabled());
        QVERIFY(problem->isHidden());
        QCOMPARE(NewNames(*preview), QStringList{fixedName});
    }

    // The preview's button runs the whole recipe through the main window's batch, which undo takes
    // back; with no mode chosen in the main window, the steps alone.
    void renameButtonRunsTheRecipe_data()
    {
        QTest::addColumn<bool>("withMode");
        QTest::newRow("after-the-mode") << true;
        QTest::newRow("steps-alone") << false;
    }

    void renameButtonRunsTheRecipe()
    {
        QFETCH(bool, withMode);
        // "c d.txt" becomes "c_d.txt" through the step, a name the third file already has, so the
        // run has to add a number. In capitals the same clash arises at "C_D.txt".
        const QStringList files{"a b.txt", "c d.txt", "c_d.txt"};
        Sandbox sandbox;
        sandbox.Create(files);
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        if (withMode) {
            Click(ui.RadioButton1);
            ChooseItem(ui.ComboBox1, AllUpper);
        }
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        auto* rename = Find<QPushButton>(*preview, "PreviewRenameButton");
        // Without a mode there is nothing to run until a step is added; after that the steps alone
        // enable the button.
        QCOMPARE(rename->isEnabled(), withMode);
        AddStep(*preview, "replace");
        TypeValue(*preview, "search", " ");
        TypeValue(*preview, "replace", "_");
        QVERIFY(CaughtUp(*preview));
        QVERIFY(rename->isEnabled());
        const QStringList foretold = NewNamesShown(*preview);
        QCOMPARE(foretold, withMode ? QStringList({"A_B.txt", "C_D (1).txt", "C_D.txt"})
                                    : QStringList({"a_b.txt", "c_d (1).txt", "c_d.txt"}));

        ClickWidget(rename);
        WaitForJob(*window);
        QCOMPARE(sandbox.FilesOnDisk(), foretold);

        ClickWidget(ui.UndoButton);
        WaitForJob(*window);
        // One press of undo restores the names of the whole run, so mode and steps count as one
        // batch, not as one for each step.
        QCOMPARE(sandbox.FilesOnDisk(), files);
    }

    // A recipe saved with the main window's mode as its first step reads back into the panel: a
    // step that the window's mode already runs is not run twice, and every step follows another
    // mode. Saving over a recipe asks first.
    void savedRecipeLoadsBack()
    {
        Sandbox sandbox;
        const ConfigInSandbox config(sandbox);
        sandbox.Create({"a b.txt"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton1);
        ChooseItem(ui.ComboBox1, AllUpper);
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        AddStep(*preview, "replace");
        TypeValue(*preview, "search", " ");
        TypeValue(*preview, "replace", "_");
        auto* name = Find<QComboBox>(*preview, "RecipeNameComboBox");
        auto* note = Find<QLabel>(*preview, "RecipeNoteLabel");
        // The blanks around the name are dropped: both the file and the message say "holiday".
        name->setEditText(" holiday ");
        ClickWidget(Find<QPushButton>(*preview, "SaveRecipeButton"));

        const std::filesystem::path file = sandbox.Path("config/quillory/recipes/holiday.recipe");
        const RenameOptions options = window->OptionsFromControls();
        RenameRecipe saved;
        // The expected recipe is built by hand, with the window's mode turned into an ordinary
        // first step. A mode has been chosen above, so StepOfOptions has a step to give.
        saved.steps = {*StepOfOptions(options), {"replace", {{"search", " "}, {"replace", "_"}}}};
        saved.keepExtension = options.KeepExtension;
        saved.numberOnCollision = options.NumberOnCollision;
        // The whole text is compared, so the two flags beside the steps are checked as well.
        QCOMPARE(Sandbox::ReadText(file), RecipeFileText(saved));
        QCOMPARE(note->text(), QStringLiteral("Рецепт «holiday» сохранён."));
        QVERIFY(sandbox.boxes.records.empty());

        // Removes the replacement and so returns to the mode alone. The rows after loading can
        // then only come from the file.
        ClickWidget(Find<QPushButton>(*preview, "RemoveStepButton"));
        QVERIFY(CaughtUp(*preview));
        QCOMPARE(NewNames(*preview), QStringList{"A B.txt"});
        QCOMPARE(name->findText("holiday"), 0);
        name->setCurrentIndex(0);
        ClickWidget(Find<QPushButton>(*preview, "LoadRecipeButton"));
        QVERIFY(CaughtUp(*preview));
        // The file holds two steps and the window's mode is the same as the first, so the list has
        // two rows and not three.
        QCOMPARE(StepRows(*preview), (QStringList{"1. Регистр букв (главное окно)", "2. Замена"}));
        QCOMPARE(NewNames(*preview), QStringList{"A_B.txt"});
        QVERIFY(note->text().contains("первый шаг — режим главного окна"));

        // Saving the same recipe again, refused and then allowed.
        ClickWidget(Find<QPushButton>(*preview, "RemoveStepButton"));
        sandbox.boxes.answerYes = false;
        ClickWidget(Find<QPushButton>(*preview, "SaveRecipeButton"));
        // Refusing has to leave the old file whole, which the next comparison proves: it still
        // holds two steps although the panel now has one.
        QCOMPARE(sandbox.boxes.Texts(BoxRecord::Question),
                 QStringList{"Рецепт «holiday» уже есть. Заменить его?"});
        QCOMPARE(Sandbox::ReadText(file), RecipeFileText(saved));
        sandbox.boxes.answerYes = true;
        ClickWidget(Find<QPushButton>(*preview, "SaveRecipeButton"));
        // The saved recipe is now the case step alone, because the replacement was removed before
        // saving.
        saved.steps.pop_back();
        QCOMPARE(Sandbox::ReadText(file), RecipeFileText(saved));

        // Under another mode, the recipe's steps all come after it.
        Click(ui.RadioButton2);
        ClickWidget(Find<QPushButton>(*preview, "LoadRecipeButton"));
        QVERIFY(CaughtUp(*preview));
        // The mode is now another one, so the saved case step is not taken for it and comes
        // second.
        QCOMPARE(StepRows(*preview), (QStringList{"1. Удаление (главное окно)", "2. Регистр букв"}));
        QVERIFY(note->text().contains("после режима главного окна"));
    }

    // Names that are no plain file name and files that are no recipe are told, and change nothing.
    void refusedRecipeNamesAndFiles_data()
    {
        // One message serves the three unusable names; the test recognises those rows by its first
        // word and tries saving for them as well. A name of blanks alone counts as empty.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("fileText"); // written as NAME.recipe first, unless empty
        QTest::addColumn<QString>("said");
        const QString badName = "Имя рецепта не может быть пустым, содержать «/» или начинаться с точки.";
        QTest::newRow("empty") << "  " << QByteArray() << badName;
        QTest::newRow("slash") << "a/b" << QByteArray() << badName;
        QTest::newRow("hidden") << ".x" << QByteArray() << badName;
        QTest::newRow("missing") << "none" << QByteArray() << "Рецепт не загружен: ";
        QTest::newRow("not-a-recipe") << "broken" << QByteArray("hello\n") << "line 1 of the recipe";
        QTest::newRow("bad-value") << "sideways"
                                   << QByteArray("quillory-recipe 1\nstep=case\ncase=sideways\n")
                                   << "'sideways'";
    }

    void refusedRecipeNamesAndFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, fileText);
        QFETCH(QString, said);
        Sandbox sandbox;
        const ConfigInSandbox config(sandbox);
        const std::string folder = sandbox.Path("config/quillory/recipes");
        // Made in advance so that the prepared file can be written and so that is_empty further
        // down has a folder to look at.
        std::filesystem::create_directories(folder);
        if (!fileText.isEmpty())
            Sandbox::WriteText(folder + "/" + name.toStdString() + ".recipe", fileText.toStdString());
        sandbox.Create({"a.txt"});
        auto window = sandbox.Open();
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        AddStep(*preview, "case");
        auto* note = Find<QLabel>(*preview, "RecipeNoteLabel");
        Find<QComboBox>(*preview, "RecipeNameComboBox")->setEditText(name);

        ClickWidget(Find<QPushButton>(*preview, "LoadRecipeButton"));
        QVERIFY2(note->text().contains(said), qPrintable(note->text()));
        // Two rows although no mode is chosen: the main window's row and the step added above. A
        // failed load leaves the panel's steps alone.
        QCOMPARE(StepRows(*preview).size(), 2);
        // When the file exists, the message must also give its path, so the user can find the file
        // to mend.
        if (!fileText.isEmpty())
            QVERIFY2(note->text().contains(QString::fromStdString(folder + "/" + name.toStdString())),
                     qPrintable(note->text()));
        if (said.startsWith("Имя")) {
            ClickWidget(Find<QPushButton>(*preview, "SaveRecipeButton"));
            // Saving refuses the name with exactly the words used for loading, and the folder,
            // empty from the start in these rows, stays empty.
            QCOMPARE(note->text(), said);
            QVERIFY(std::filesystem::is_empty(folder));
        }
    }

    // Every control of the panel is reached with Tab, in the order it is seen, before the table;
    // the steps are a list to a screen reader.
    void recipePanelIsReachedWithTab()
    {
        Sandbox sandbox;
        sandbox.Create({"a.txt"});
        auto window = sandbox.Open();
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        // Keyboard focus and Tab work only in the active window, so activation is awaited before
        // the walk starts.
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview));
        // A step with fields is needed, because the step's own controls belong to the order being
        // checked.
        AddStep(*preview, "replace");
        auto* list = Find<QListWidget>(*preview, "StepList");
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->role(), QAccessible::List);
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name),
                 QStringLiteral("Шаги переименования"));
        QCOMPARE(Find(*preview, "StepValue_search")->accessibleName(), QStringLiteral("Заменить текст"));

        list->setFocus();
        QStringList order;
        // Twelve is the length of the list expected below. The name is recorded before Tab is
        // pressed, so the starting control is included and the last press is not looked at.
        for (int i = 0; i < 12; ++i) {
            QWidget* focused = QApplication::focusWidget();
            // The focus is null when the window is no longer the active one; the test then stops
            // here instead of failing on a null pointer.
            QVERIFY(focused != nullptr);
            // An editable drop-down list takes the focus in its line edit.
            QWidget* control =
                qobject_cast<QComboBox*>(focused->parentWidget()) ? focused->parentWidget() : focused;
            order.append(control->objectName());
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{"StepList", "RemoveStepButton", "StepValue_search", "StepValue_replace",
                                     "StepValue_ignore-case", "AddStepComboBox", "AddStepButton",
                                     "RecipeNameComboBox", "SaveRecipeButton", "LoadRecipeButton",
                                     "FilterComboBox", "PreviewTable"}));
    }

    // The dialog with the main window's mode and two steps of the panel, in both languages; in
    // English no Russian word is left in the panel.
    void screenshotOfTheRecipe_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("russian") << false;
        QTest::newRow("english") << true;
    }

    void screenshotOfTheRecipe()
    {
        QFETCH(bool, english);
        // Optional, so that one variable can cover both runs and still last to the end of the
        // test. Declared before the sandbox and the window, it is destroyed after them; emplace
        // builds it in place, since a temporary copy would restore the language when it went.
        std::optional<EnglishInterface> language;
        if (english) {
            language.emplace();
            // Stops the run if the program did not switch to English; otherwise the search for
            // Russian words would only report the consequences.
            QVERIFY(language->English());
        }
        Sandbox sandbox;
        sandbox.Create({"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "IMG_0004.jpg", "beach notes.txt",
                        "Photo_0001.jpg/"});
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        Click(ui.RadioButton3);
        QTest::keyClicks(ui.Edit1, "IMG");
        QTest::keyClicks(ui.Edit2, "Photo");
        PreviewDialog* preview = OpenPreview(*window);
        QVERIFY(preview != nullptr);
        AddStep(*preview, "case");
        // Lower case comes before the addition, so "Photo" turns into "photo" while "Crete", added
        // afterwards, keeps its capital.
        ChooseItem(Find<QComboBox>(*preview, "StepValue_case"), AllLower);
        AddStep(*preview, "add");
        TypeValue(*preview, "add", " (Crete 2024)");
        ChooseItem(Find<QComboBox>(*preview, "StepValue_at"), AtEnd);
        QVERIFY(CaughtUp(*preview));
        QVERIFY(NewNames(*preview).contains(QStringLiteral("photo_0001 (Crete 2024).jpg")));
        preview->resize(1000, 520);

        if (english) {
            QStringList russian;
            // Records a text once, at its first Cyrillic letter: the range from 0x0400 to 0x052F
            // covers the Unicode blocks Cyrillic and Cyrillic Supplement. The widget's name goes
            // with it, so a failure shows where to look.
            const auto check = [&](const QWidget& widget, const QString& text) {
                for (const QChar c : text) {
                    if (c.unicode() >= 0x0400 && c.unicode() <= 0x052F) {
                        russian.append(widget.objectName() + ": " + text);
                        return;
                    }
                }
            };
            auto* panel = Find(*preview, "RecipePanel");
            // findChildren goes through all levels, so the fields of the step on show are included
            // as well as the fixed controls.
            for (const QWidget* widget : panel->findChildren<QWidget*>()) {
                check(*widget, widget->accessibleName());
                check(*widget, widget->toolTip());
                if (const auto* label = qobject_cast<const QLabel*>(widget))
                    check(*widget, label->text());
                if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                    check(*widget, button->text());
                if (const auto* box = qobject_cast<const QGroupBox*>(widget))
                    check(*widget, box->title());
                if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
                    // All the items are checked, not only the chosen one, because an untranslated
                    // item would otherwise stay unseen until someone opens the list.
                    for (int i = 0; i < combo->count(); ++i)
                        check(*widget, combo->itemText(i));
                }
            }
            // The rows are items of the list and not widgets, so the walk over the child widgets
            // does not reach their texts.
            for (const QString& row : StepRows(*preview))
                check(*Find(*preview, "StepList"), row);
            // Reports all the leftovers together, one on each line, instead of stopping at the
            // first.
            QVERIFY2(russian.isEmpty(), qPrintable(russian.join(u'\n')));
        }

        QVERIFY(QDir().mkpath(QStringLiteral(QUILLORY_ARTIFACTS_DIR)));
        // The two runs write "preview-recipe.png" and "preview-recipe-en.png", so neither
        // overwrites the other.
        const QString file =
            QStringLiteral(QUILLORY_ARTIFACTS_DIR "/preview-recipe%1.png").arg(english ? "-en" : "");
        QVERIFY2(preview->grab().save(file), qPrintable(file));
    }
};

// Supplies main() with the application object that the widgets need. The class is declared in a
// .cpp file, so its meta-object code has to be included after it; without that the slots could not
// be found and run.
QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
