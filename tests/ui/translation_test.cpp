// The window in the user's language: every text of the main window, the punctuation picker, the
// preview, the progress dialog and the message boxes in English under an English messages locale,
// and the program's own Russian texts, unchanged, under every other one.

#include "window_sandbox.h"

#include "ui/refusal_text.h"

#include "files/io_error.h"
#include "rules/conversion_error.h"
#include "rules/rename_options.h"
#include "settings/key_store_error.h"
#include "ui/error_message.h"
#include "ui/interface_language.h"
#include "ui/preview_dialog.h"
#include "ui/preview_model.h"

#include <QAbstractItemView>
#include <QDir>
#include <QGroupBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <memory>

using namespace quillory;
using namespace quillory::test;

Q_DECLARE_METATYPE(quillory::InterfaceLanguage)
Q_DECLARE_METATYPE(std::shared_ptr<std::exception>)

namespace {

constexpr int CatchUpMilliseconds = 10000;
const QString Caption = QStringLiteral("Quillory 1.15 (by Orrinvale)");

bool HasCyrillic(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x052F)
            return true;
    }
    return false;
}

// Sets the four locale variables ("" unsets one) and installs the window's language for them.
InterfaceLanguage UseLocale(const QByteArray& language, const QByteArray& lcAll, const QByteArray& lcMessages,
                            const QByteArray& lang)
{
    const std::pair<const char*, const QByteArray*> variables[] = {
        {"LANGUAGE", &language}, {"LC_ALL", &lcAll}, {"LC_MESSAGES", &lcMessages}, {"LANG", &lang}};
    for (const auto& [name, value] : variables) {
        if (value->isEmpty())
            qunsetenv(name);
        else
            qputenv(name, *value);
    }
    return InstallInterfaceTranslation();
}

QString NameOf(const QObject& object)
{
    return object.objectName().isEmpty() ? QString::fromLatin1(object.metaObject()->className())
                                         : object.objectName();
}

// The texts of a model's header and cells, display and tooltip alike.
void CollectModel(const QString& owner, const QAbstractItemModel& model, QStringList& texts)
{
    for (int column = 0; column < model.columnCount(); ++column)
        texts.append(owner + ".header=" + model.headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
                const QString text = index.data(role).toString();
                if (!text.isEmpty())
                    texts.append(QStringLiteral("%1[%2,%3]=%4").arg(owner).arg(row).arg(column).arg(text));
            }
        }
    }
}

// Every text that `root` and the widgets inside it show or tell a screen reader, each as
// "object.property=text", in a fixed order.
void Collect(const QWidget& root, QStringList& texts)
{
    QList<const QWidget*> widgets{&root};
    for (const QWidget* child : root.findChildren<QWidget*>())
        widgets.append(child);
    for (const QWidget* widget : widgets) {
        const QString name = NameOf(*widget);
        const auto add = [&](const char* property, const QString& text) {
            if (!text.isEmpty())
                texts.append(name + '.' + property + '=' + text);
        };
        if (widget->isWindow())
            add("windowTitle", widget->windowTitle());
        add("toolTip", widget->toolTip());
        add("statusTip", widget->statusTip());
        add("whatsThis", widget->whatsThis());
        add("accessibleName", widget->accessibleName());
        add("accessibleDescription", widget->accessibleDescription());
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            add("text", label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            add("text", button->text());
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            add("title", group->title());
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            add("placeholderText", edit->placeholderText());
        if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                add(qPrintable(QStringLiteral("item%1").arg(i)), combo->itemText(i));
        }
        // The preview's table; the lists of folders and files show only names from the disk.
        if (const auto* table = qobject_cast<const QTableView*>(widget); table != nullptr && table->model())
            CollectModel(name, *table->model(), texts);
    }
}

bool CaughtUp(PreviewDialog& preview)
{
    return QTest::qWaitFor([&] { return preview.UpToDate(); }, CatchUpMilliseconds);
}

// What the user meets in one session that reaches every window and every kind of box.
struct Scene
{
    QStringList texts;
    QStringList boxes;
};

Scene PlayScene()
{
    Scene scene;
    Sandbox sandbox;
    sandbox.Create({"1a.txt", "2d.txt", "a.txt", "b1.txt", "c.txt"});
    auto window = sandbox.Open();
    const MainWindowControls ui(*window);
    Collect(*window, scene.texts);
    Collect(window->Form2(), scene.texts);

    // The folder menu entry without administrator rights: the confirmation box.
    Click(ui.AutorunCheckBox);

    // The preview, for each outcome a file can have: kept (the name is taken), renamed,
    // unchanged, numbered, a forbidden new name and a text that is not a number.
    Click(ui.RadioButton2);
    ChooseItem(ui.ComboBox2, LeadingDigits);
    Click(ui.NumbersCheckBox);
    ClickWidget(ui.PreviewButton);
    auto* preview = window->findChild<PreviewDialog*>();
    if (preview == nullptr || !CaughtUp(*preview))
        return {};
    Collect(*preview, scene.texts);
    Click(ui.NumbersCheckBox);
    if (!CaughtUp(*preview))
        return {};
    Collect(*preview, scene.texts);
    Click(ui.RadioButton3);
    QTest::keyClicks(ui.Edit1, "b");
    QTest::keyClicks(ui.Edit2, ":");
    if (!CaughtUp(*preview))
        return {};
    Collect(*preview, scene.texts);
    ClickWidget(ui.RenameButton); // the box of the forbidden name
    WaitForJob(*window);
    Click(ui.RadioButton4);
    ChooseItem(ui.ComboBox3, AfterCharacter);
    ui.Edit3->setText("x"); // pasted: typing could not put it there
    if (!CaughtUp(*preview))
        return {};
    Collect(*preview, scene.texts);
    ClickWidget(ui.RenameButton); // the error box of the conversion
    WaitForJob(*window);

    // A batch that keeps a taken name: the progress dialog while it walks, the report after it.
    Click(ui.RadioButton2);
    Click(ui.NumbersCheckBox);
    bool progressSeen = false;
    sandbox.AfterEachMove() = [&] {
        const auto* dialog = window->findChild<QProgressDialog*>();
        if (dialog == nullptr || progressSeen)
            return;
        progressSeen = true;
        // The count moves on as the clock allows, so only the words of the first line are kept.
        QString label = dialog->labelText().section(u'\n', 0, 0);
        label.replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("#"));
        scene.texts.append("progress.label=" + label);
        scene.texts.append("progress.windowTitle=" + dialog->windowTitle());
        for (const QPushButton* button : dialog->findChildren<QPushButton*>())
            scene.texts.append("progress.button=" + button->text());
    };
    ClickWidget(ui.RenameButton);
    WaitForJob(*window);
    sandbox.AfterEachMove() = {};
    scene.texts.append(progressSeen ? "progress seen" : "progress not seen");

    // A single rename onto a taken name.
    if (!ClickRow(ui.FileListBox, "c.txt"))
        return {};
    ui.FileNameEdit->setText("a");
    ClickWidget(ui.RenameOneFileButton);

    // The folder is gone: the error box, and the preview that cannot read it.
    std::filesystem::remove_all(sandbox.Work());
    ClickWidget(ui.RefreshButton);
    Click(ui.CaseCheckBox);
    if (!CaughtUp(*preview))
        return {};
    Collect(*preview, scene.texts);

    // As root, a copy of the program that others could replace: the note beside the folder menu
    // box, and the box that tells why a click changes nothing.
    sandbox.admin.admin = true;
    sandbox.admin.untrusted = UntrustedProgram{UntrustedProgram::Reason::WritableByOthers, "/srv/shared"};
    Click(ui.AutorunCheckBox);
    scene.texts.append("AutorunCheckBox.toolTip=" + ui.AutorunCheckBox->toolTip());

    for (const BoxRecord& record : sandbox.boxes.records)
        scene.boxes.append(QString::number(record.kind) + ": " + record.text);
    // The sandbox lies elsewhere each time.
    for (QString& text : scene.texts)
        text.replace(QString::fromStdString(sandbox.Work()), QStringLiteral("<work>"));
    return scene;
}

// The texts of a window's labels, buttons, group boxes and drop-down lists that do not fit the
// room their control gives them, each as "object: text".
QStringList CutTexts(const QWidget& window)
{
    QStringList cut;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        const QString name = NameOf(*widget);
        if (const auto* label = qobject_cast<const QLabel*>(widget);
            label != nullptr && !label->text().isEmpty() && !label->wordWrap() &&
            label->sizeHint().width() > label->width())
            cut.append(name + ": " + label->text());
        if (const auto* box = qobject_cast<const QAbstractButton*>(widget);
            box != nullptr && !box->text().isEmpty() && qobject_cast<const QPushButton*>(box) == nullptr &&
            box->sizeHint().width() > box->width())
            cut.append(name + ": " + box->text());
        if (const auto* button = qobject_cast<const QPushButton*>(widget); button != nullptr) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect room =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            if (button->fontMetrics().horizontalAdvance(button->text()) > room.width())
                cut.append(name + ": " + button->text());
        }
        if (const auto* group = qobject_cast<const QGroupBox*>(widget);
            group != nullptr && group->fontMetrics().horizontalAdvance(group->title()) + 16 > group->width())
            cut.append(name + ": " + group->title());
        if (const auto* combo = qobject_cast<const QComboBox*>(widget);
            combo != nullptr && combo->isVisible()) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i) {
                if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) > field.width())
                    cut.append(name + ": " + combo->itemText(i));
            }
        }
    }
    return cut;
}

} // namespace

class TranslationTest : public QObject
{
    Q_OBJECT

private:
    // What the window shows with no translation installed at all: its own Russian texts.
    Scene m_source;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_source = PlayScene();
        QVERIFY(!m_source.texts.isEmpty());
    }

    void cleanup() { UseLocale({}, {}, {}, {}); }

    // The scene itself reaches what it means to: the Russian texts of every window and box.
    void sourceTextsAreTheProgramsOwn()
    {
        const QStringList& texts = m_source.texts;
        for (const QString& expected : {
                 QStringLiteral("TForm1.windowTitle=") + Caption,
                 QStringLiteral("RenameButton.text=Переименовать файлы"),
                 QStringLiteral(
                     "FileListBox.toolTip=Двойной клик по списку файлов откроет папку в Проводнике"),
                 QStringLiteral("Label5.text=   Добавить Quillory в контекстное меню Проводника"),
                 QStringLiteral("ComboBox1.item1=Заглавная - Первая Буква В Каждом Слове"),
                 QStringLiteral("TForm2.windowTitle=Выбор знаков препинания"),
                 QStringLiteral("CheckBox1.text=\" , \" (запятая)"),
                 QStringLiteral("PreviewTable.header=Что будет"),
                 QStringLiteral("PreviewTable[0,2]=останется: имя занято"),
                 QStringLiteral("progress.label=Обработано файлов: # из #"),
                 QStringLiteral("progress.button=Отмена"),
                 QStringLiteral("progress seen"),
                 QStringLiteral("ProblemLabel.text=Папку «<work>» не удаётся прочитать: папка не найдена."),
             })
            QVERIFY2(texts.contains(expected), qPrintable(expected));
        QVERIFY(
            texts.contains(QStringLiteral("CountsLabel.text=Файлов: 5 — переименуется: 1, получит номер: 1, "
                                          "не изменится: 3.")));
        QVERIFY(texts.contains(
            QStringLiteral("CountsLabel.text=Файлов: 5 — не изменится: 3, не дойдёт очередь: 1.\n"
                           "Переименование остановится на файле «b1.txt»: в новом имени «:1.txt» "
                           "недопустимые символы.")));
        const QStringList expectedBoxes = {
            "2: Необходимо запустить Quillory от имени администратора.",
            "1: Введены недопустимые символы: \\ / : * ? \" < > |",
            "0: 'x' is not a valid integer value.",
            "3: Переименовано файлов: 1. Не переименовано: 1.\n\n«1a.txt» — имя «a.txt» уже занято",
            "3: Файл «c.txt» не переименован в «a.txt»: имя «a.txt» уже занято.",
            "0: File not found.",
            "3: Quillory не меняет пункт контекстного меню для всех пользователей: эту копию программы "
            "может подменить не только root.\nВ «/srv/shared» может писать не только root.\nУстановите "
            "программу в папку, которая принадлежит root и закрыта для записи остальным, например "
            "/usr/local/bin.",
        };
        QCOMPARE(m_source.boxes, expectedBoxes);
    }

    void englishLocaleShowsEnglish_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcMessages");
        QTest::addColumn<QByteArray>("lang");
        QTest::newRow("lang-en-us") << QByteArray() << QByteArray() << QByteArray()
                                    << QByteArray("en_US.UTF-8");
        QTest::newRow("lc-messages-en-gb")
            << QByteArray() << QByteArray() << QByteArray("en_GB.UTF-8") << QByteArray("ru_RU.UTF-8");
        QTest::newRow("language-en-beside-russian")
            << QByteArray("en") << QByteArray() << QByteArray() << QByteArray("ru_RU.UTF-8");
    }

    void englishLocaleShowsEnglish()
    {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcMessages);
        QFETCH(QByteArray, lang);
        QCOMPARE(UseLocale(language, lcAll, lcMessages, lang), InterfaceLanguage::English);

        const Scene scene = PlayScene();

        QCOMPARE(scene.texts.size(), m_source.texts.size());
        QCOMPARE(scene.boxes.size(), m_source.boxes.size());
        QStringList russian;
        for (const QString& text : scene.texts + scene.boxes) {
            if (HasCyrillic(text))
                russian.append(text);
        }
        QVERIFY2(russian.isEmpty(), qPrintable(russian.join(u'\n')));
        QVERIFY(scene.texts.contains(QStringLiteral("TForm1.windowTitle=") + Caption));
        QVERIFY(scene.texts.contains(QStringLiteral("RenameButton.text=Rename files")));
        QVERIFY(scene.texts.contains(QStringLiteral("progress.button=Cancel")));
        QVERIFY(scene.texts.contains(QStringLiteral("PreviewTable[0,2]=kept: name taken")));
        // The messages that are English in the Russian window too read the same.
        QCOMPARE(scene.boxes[2], m_source.boxes[2]);
        QCOMPARE(scene.boxes[5], m_source.boxes[5]);
    }

    void otherLocalesKeepTheRussianTexts_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcMessages");
        QTest::addColumn<QByteArray>("lang");
        QTest::newRow("lang-c") << QByteArray() << QByteArray() << QByteArray() << QByteArray("C");
        QTest::newRow("lang-posix") << QByteArray() << QByteArray() << QByteArray() << QByteArray("POSIX");
        QTest::newRow("lang-ru") << QByteArray() << QByteArray() << QByteArray() << QByteArray("ru_RU.UTF-8");
        QTest::newRow("lang-de") << QByteArray() << QByteArray() << QByteArray() << QByteArray("de_DE.UTF-8");
        QTest::newRow("lc-all-c-over-english")
            << QByteArray("en") << QByteArray("C") << QByteArray() << QByteArray("en_US.UTF-8");
        // Installed after an English one, a Russian choice takes the translation away again.
        QTest::newRow("after-english")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray("de_DE.UTF-8");
    }

    void otherLocalesKeepTheRussianTexts()
    {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcMessages);
        QFETCH(QByteArray, lang);
        if (QByteArray(QTest::currentDataTag()) == "after-english")
            QCOMPARE(UseLocale({}, {}, {}, "en_US.UTF-8"), InterfaceLanguage::English);
        QCOMPARE(UseLocale(language, lcAll, lcMessages, lang), InterfaceLanguage::Russian);

        const Scene scene = PlayScene();

        QCOMPARE(scene.texts, m_source.texts);
        QCOMPARE(scene.boxes, m_source.boxes);
    }

    // The window words the core's errors itself, to translate them; in its own language the words
    // are the core's, to the letter.
    void errorsReadAsTheCoreWordsThem_data()
    {
        QTest::addColumn<std::shared_ptr<std::exception>>("error");
        const auto row = [](const char* name, auto error) {
            QTest::newRow(name) << std::shared_ptr<std::exception>(std::make_shared<decltype(error)>(error));
        };
        row("conversion", ConversionError("12a"));
        row("conversion-empty", ConversionError(""));
        row("conversion-with-placeholder", ConversionError("%1 %2"));
        row("io-not-found", IoError(ENOENT));
        row("io-invalid-name", IoError(ENAMETOOLONG));
        row("io-too-many-files", IoError(EMFILE));
        row("io-access-denied", IoError(EACCES));
        row("io-disk-full", IoError(ENOSPC));
        row("io-other", IoError(EIO));
        row("store-failed-to-set", KeyStoreError::FailedToSetData(""));
        row("store-invalid-type", KeyStoreError::InvalidDataType("Punctuation"));
        row("store-unreadable",
            KeyStoreError::Unreadable("/home/me/.config/quillory/user.reg", 3, "a bad line"));
        row("store-cannot-read", KeyStoreError::CannotReadFile("/home/me/user.reg", "Permission denied"));
        row("store-unsafe-path", KeyStoreError::UnsafeProgramPath("/opt/a\nb", "it holds a line break"));
        row("store-other", KeyStoreError("something else"));
        row("other", std::runtime_error("Cannot read the program's path: No such file or directory"));
    }

    void errorsReadAsTheCoreWordsThem()
    {
        QFETCH(std::shared_ptr<std::exception>, error);
        QCOMPARE(ErrorMessageText(*error), QString::fromUtf8(error->what()));
    }

    // A refusal reads the same in the window and on the command line: the window's English for
    // each reason is the command line's, word for word, with the new name in its place.
    void refusalsReadAsTheCommandLineWordsThem()
    {
        QCOMPARE(UseLocale({}, {}, {}, "en_GB.UTF-8"), InterfaceLanguage::English);
        for (int reason = 0; reason <= static_cast<int>(RefusalReason::OtherError); ++reason) {
            for (const std::string target : {"b.txt", ""}) {
                EntryResult entry{"a.txt", target, EntryOutcome::Refused};
                entry.reason = static_cast<RefusalReason>(reason);
                const RefusalWording* wording = WordingOf(entry.reason, target.empty());
                if (wording == nullptr)
                    continue;
                const QString english =
                    QString::fromUtf8(wording->english).replace("%1", QString::fromStdString(target));
                QCOMPARE(RefusalText(entry), english);
            }
        }
    }

    // The English words fit the controls as they are: none is cut off.
    void englishTextsFitTheirControls()
    {
        QCOMPARE(UseLocale({}, {}, {}, "en_US.UTF-8"), InterfaceLanguage::English);
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QStringList cut = CutTexts(*window); // the picker is a child of the window
        // The lists that make room for a button or an edit beside them, in that state.
        Click(ui.RadioButton2);
        ChooseItem(ui.ComboBox2, ChosenPunctuation);
        Click(ui.RadioButton4);
        ChooseItem(ui.ComboBox3, AfterCharacter);
        for (QComboBox* combo : {ui.ComboBox2, ui.ComboBox3}) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            if (combo->fontMetrics().horizontalAdvance(combo->currentText()) > field.width())
                cut.append(combo->objectName() + ": " + combo->currentText());
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        QCOMPARE(window->size(), QSize(657, 537));
    }

    // A mode's radio button takes a click anywhere along the width it is given, not only on its
    // caption, whose length the language decides.
    void modeButtonsTakeClicksAlongTheirWidth_data()
    {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QString>("firstCaption");
        QTest::newRow("russian") << QByteArray("ru_RU.UTF-8") << "Регистр букв";
        QTest::newRow("english") << QByteArray("en_US.UTF-8") << "Letter case";
    }

    void modeButtonsTakeClicksAlongTheirWidth()
    {
        QFETCH(QByteArray, lang);
        QFETCH(QString, firstCaption);
        UseLocale({}, {}, {}, lang);
        Sandbox sandbox;
        auto window = sandbox.Open();
        const MainWindowControls ui(*window);
        QCOMPARE(ui.RadioButton1->text(), firstCaption);

        for (QRadioButton* button :
             {ui.RadioButton1, ui.RadioButton2, ui.RadioButton3, ui.RadioButton4, ui.RadioButton5}) {
            QCOMPARE(button->width(), 297);
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(250, button->height() / 2));
            QVERIFY2(button->isChecked(), qPrintable(button->objectName()));
        }
    }

    // The picture of the English window, for the documentation.
    void screenshotOfTheEnglishWindow()
    {
        QCOMPARE(UseLocale({}, {}, {}, "en_US.UTF-8"), InterfaceLanguage::English);
        Sandbox sandbox;
        auto window = OpenScreenshotScene(sandbox);
        const MainWindowControls ui(*window);

        const QImage image = window->grab().toImage();

        QVERIFY(QDir().mkpath(QStringLiteral(QUILLORY_ARTIFACTS_DIR)));
        const QString file = QStringLiteral(QUILLORY_ARTIFACTS_DIR "/main-window-en.png");
        QVERIFY2(image.save(file), qPrintable(file));
        window->Form2().show();
        const QString picker = QStringLiteral(QUILLORY_ARTIFACTS_DIR "/punctuation-picker-en.png");
        QVERIFY2(window->Form2().grab().save(picker), qPrintable(picker));
        window->Form2().hide();

        ClickWidget(ui.PreviewButton);
        auto* preview = window->findChild<PreviewDialog*>();
        QVERIFY(preview != nullptr && CaughtUp(*preview));
        preview->resize(780, 300);
        const QString previewFile = QStringLiteral(QUILLORY_ARTIFACTS_DIR "/preview-en.png");
        QVERIFY2(preview->grab().save(previewFile), qPrintable(previewFile));
    }
};

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
