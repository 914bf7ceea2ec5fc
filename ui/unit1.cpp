#include "ui/unit1.h"

#include "files/io_error.h"
#include "files/single_rename.h"
#include "settings/list_order_setting.h"
#include "settings/punctuation_setting.h"
#include "settings/startup_settings.h"
#include "ui/accessible_interfaces.h"
#include "ui/application_setup.h"
#include "ui/batch_job.h"
#include "ui/error_message.h"
#include "ui/folder_watch.h"
#include "ui/jpeg_picture.h"
#include "ui/link_label.h"
#include "ui/preview_dialog.h"
#include "ui/preview_glyph.h"
#include "ui/qt_text.h"
#include "ui/refusal_text.h"
#include "ui/unit2.h"
#include "ui_Unit1.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>

namespace quillory {

namespace {

void SetTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A control with a caption label beside it is named by the caption's words for screen readers;
// the captions of the check boxes begin with spaces that only make room for the box. The label
// takes the same words without them: a screen reader that reads a control's label and its name
// reads them once when they are the same.
void NameControlsByTheirCaptions(const QWidget& window)
{
    for (QLabel* label : window.findChildren<QLabel*>()) {
        QWidget* control = label->buddy();
        if (control == nullptr)
            continue;
        const QString words = label->text().trimmed();
        if (control->accessibleName().isEmpty())
            control->setAccessibleName(words);
        if (words != label->text())
            label->setAccessibleName(words);
    }
}

// A mode's radio button is chosen by a click anywhere along its width, as wide as the option
// controls below it, not only on its round box and caption: the styles let only those take a
// click (and tell assistive technology that the button is only that wide).
class WholeWidthRadioStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        if (element == SE_RadioButtonClickRect)
            return option->rect;
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

// The confirmation that the folder menu entry needs administrator rights: the settings logic
// gives it in Russian, and the window shows it in its own language.
constexpr const char* AdminRequiredText =
    QT_TRANSLATE_NOOP("quillory::TForm1", "Необходимо запустить Quillory от имени администратора.");
static_assert(kAdminRequiredMessage == AdminRequiredText);

// Why a program run as root leaves the folder menu entry as it is: what is at fault, then what to do.
constexpr const char* UntrustedProgramLead = QT_TRANSLATE_NOOP(
    "quillory::TForm1", "Quillory не меняет пункт контекстного меню для всех пользователей: "
                        "эту копию программы может подменить не только root.");
constexpr const char* NotOwnedByRootText = QT_TRANSLATE_NOOP("quillory::TForm1", "«%1» принадлежит не root.");
constexpr const char* WritableByOthersText =
    QT_TRANSLATE_NOOP("quillory::TForm1", "В «%1» может писать не только root.");
constexpr const char* CannotBeExaminedText =
    QT_TRANSLATE_NOOP("quillory::TForm1", "Не удалось проверить «%1».");
constexpr const char* TrustedPlaceAdvice =
    QT_TRANSLATE_NOOP("quillory::TForm1", "Установите программу в папку, которая принадлежит root и закрыта "
                                          "для записи остальным, например /usr/local/bin.");

QString UntrustedProgramText(const UntrustedProgram& untrusted)
{
    const char* fault = CannotBeExaminedText;
    if (untrusted.reason == UntrustedProgram::Reason::NotOwnedByRoot)
        fault = NotOwnedByRootText;
    else if (untrusted.reason == UntrustedProgram::Reason::WritableByOthers)
        fault = WritableByOthersText;
    return TForm1::tr(UntrustedProgramLead) + u'\n' + TForm1::tr(fault).arg(ToQString(untrusted.path)) +
           u'\n' + TForm1::tr(TrustedPlaceAdvice);
}

} // namespace

bool DigitFieldTakesKey(int key, const QString& text)
{
    // Tab and Shift+Tab move the focus along the tab order; they type nothing into the field.
    if (key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return true;
    if (text.isEmpty() || key == Qt::Key_Delete)
        return true; // arrows, Home, Delete and the like type no character
    return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
}

TForm1::TForm1(Services& services, const std::string& startArgument, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TForm1>()), m_services(services),
      m_startArgument(startArgument), m_files(services.fileSystem, static_cast<FileListObserver*>(this)),
      m_contextMenu(services.keyStores, services.admin, services.program, m_autorunBox, m_confirmBoxes)
{
    RegisterResources();
    InstallAccessibleInterfaces();
    m_ui->setupUi(this);
    setWindowTitle(QString::fromUtf8(MainWindowCaption));
    NameControlsByTheirCaptions(*this);
    // The spaces of the modes' group title only keep the frame's line off its words.
    m_ui->GroupBox1->setAccessibleName(m_ui->GroupBox1->title().trimmed());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(657, 537); // every size change is refused; moves are allowed
    m_ui->Splitter1->setSizes({163, 232});
    m_ui->Image->setPixmap(QPixmap::fromImage(BackgroundPicture()));
    m_ui->PreviewButton->setIcon(PreviewGlyph());
    SetTextColour(m_ui->AboutLabel, QColor(0, 0, 128));

    m_folderWatch = new FolderWatch(*this);
    connect(m_folderWatch, &FolderWatch::Changed, this, [this] { Guard([&] { FolderChangedOutside(); }); });
    // The chain: drive box, folder tree and file list. The folder is read on the reader's thread
    // once the window is on screen.
    m_navigator = std::make_unique<FolderNavigator>(services.fileSystem, m_files, services.volumes,
                                                    static_cast<NavigatorObserver*>(this),
                                                    FolderNavigator::Reading::Later);
    m_reader = std::make_unique<FolderReader>([this](FolderReading result) {
        auto arrived = std::make_shared<FolderReading>(std::move(result));
        QMetaObject::invokeMethod(
            this, [this, arrived] { ReadingArrived(std::move(*arrived)); }, Qt::QueuedConnection);
    });
    m_filterTimer = new QTimer(this);
    m_filterTimer->setSingleShot(true);
    connect(m_filterTimer, &QTimer::timeout, this, [this] { Guard([&] { ApplyFilter(); }); });
    WatchCurrentFolder();
    m_ui->DriveComboBox->SetNavigator(m_navigator.get());
    m_ui->DirectoryListBox->SetNavigator(m_navigator.get());
    m_ui->FileListBox->SetList(&m_files);
    // The preview, undo and refresh buttons stand over the list's lower right corner: its
    // scroll bar ends above them.
    m_ui->FileListBox->KeepScrollBarAbove(m_ui->FileListBox->geometry().bottom() -
                                          m_ui->PreviewButton->geometry().top() + 1);

    SetUpListMenu();
    BuildModeTable();
    // Made after the buttons, it is a child of the window that is deleted after them.
    auto* radioStyle = new WholeWidthRadioStyle(QStyleFactory::create(QApplication::style()->name()));
    radioStyle->setParent(this);
    for (const RenameModeRow& row : m_modes)
        row.button->setStyle(radioStyle);
    ConnectHandlers();
    UpdateRadioKeyboardStops();
    Guard([this] { FormCreate(); });
    m_form2 = std::make_unique<TForm2>(*this, services.keyStores);
    // The picker may have stored another set.
    connect(m_form2.get(), &QDialog::finished, this, &TForm1::OptionsChanged);
}

TForm1::~TForm1()
{
    // A reading under way ends before the window it reports to.
    m_reader.reset();
}

void TForm1::SetUpListMenu()
{
    QMenu* menu = m_ui->FileListBox->ContextMenu();
    menu->setObjectName(QStringLiteral("FileListMenu"));
    menu->setAccessibleName(tr("Список файлов"));
    m_naturalOrderAction = menu->addAction(tr("Естественный порядок"));
    m_naturalOrderAction->setObjectName(QStringLiteral("NaturalOrderAction"));
    m_naturalOrderAction->setCheckable(true);
}

void TForm1::BuildModeTable()
{
    const Ui::TForm1& ui = *m_ui;
    m_modes = {
        {RenameMode::LetterCase,
         ui.RadioButton1,
         {ui.ComboBox1},
         {},
         [this](RenameOptions& options) { options.CaseStyle = m_ui->ComboBox1->currentIndex(); }},
        {RenameMode::Removal,
         ui.RadioButton2,
         {ui.ComboBox2},
         {},
         [this](RenameOptions& options) { options.RemovalKind = m_ui->ComboBox2->currentIndex(); }},
        {RenameMode::Replacement,
         ui.RadioButton3,
         {ui.Edit1, ui.Edit2},
         [this] { return m_ui->Edit1; },
         [this](RenameOptions& options) {
             options.SearchText = FromQString(m_ui->Edit1->text());
             options.ReplacementText = FromQString(m_ui->Edit2->text());
         }},
        {RenameMode::Addition,
         ui.RadioButton4,
         {ui.ComboBox3, ui.Edit3, ui.Edit4},
         [this]() -> QWidget* { return m_ui->Edit3->isHidden() ? m_ui->Edit4 : m_ui->Edit3; },
         [this](RenameOptions& options) {
             options.AddPlace = m_ui->ComboBox3->currentIndex();
             options.AddText = FromQString(m_ui->Edit4->text());
             options.AddPositionText = FromQString(m_ui->Edit3->text()); // also while it is hidden
         }},
        {RenameMode::NumberShift,
         ui.RadioButton5,
         {ui.Edit6, ui.ComboBox4},
         {},
         [this](RenameOptions& options) {
             options.ShiftDirection = m_ui->ComboBox4->currentIndex();
             options.ShiftFromText = FromQString(m_ui->Edit6->text());
         }},
    };
}

const RenameModeRow* TForm1::ModeRow(RenameMode mode) const
{
    const auto row = std::ranges::find(m_modes, mode, &RenameModeRow::mode);
    return row == m_modes.end() ? nullptr : &*row;
}

// Every control that feeds RenameOptions tells of its changes through OptionsChanged.
void TForm1::FeedOptionsChanged(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control))
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &TForm1::OptionsChanged);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textChanged, this, &TForm1::OptionsChanged);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        connect(button, &QAbstractButton::toggled, this, &TForm1::OptionsChanged);
}

void TForm1::ConnectHandlers()
{
    for (const RenameModeRow& row : m_modes) {
        // A radio button's handler runs only when it becomes checked.
        connect(row.button, &QRadioButton::toggled, this, [this, &row](bool checked) {
            if (checked)
                Guard([&] { RadioButtonClick(row); });
        });
        FeedOptionsChanged(row.button);
        for (QWidget* control : row.controls)
            FeedOptionsChanged(control);
    }
    for (QCheckBox* box : {m_ui->ExtCheckBox, m_ui->CaseCheckBox, m_ui->NumbersCheckBox})
        FeedOptionsChanged(box);
    connect(m_ui->Edit5, &QLineEdit::textChanged, this, &TForm1::ListChanged);
    connect(m_ui->ComboBox2, qOverload<int>(&QComboBox::activated), this,
            [this] { Guard([&] { ComboBox2Click(); }); });
    connect(m_ui->ComboBox3, qOverload<int>(&QComboBox::activated), this,
            [this] { Guard([&] { ComboBox3Click(); }); });
    connect(m_ui->ComboBox4, qOverload<int>(&QComboBox::activated), this,
            [this] { Guard([&] { ComboBox3Click(); }); });
    connect(m_ui->RenameButton, &QPushButton::clicked, this, [this] { Guard([&] { RenameButtonClick(); }); });
    connect(m_ui->RenameOneFileButton, &QPushButton::clicked, this,
            [this] { Guard([&] { RenameOneFileButtonClick(); }); });
    connect(m_ui->RefreshButton, &QPushButton::clicked, this,
            [this] { Guard([&] { RefreshButtonClick(); }); });
    connect(m_ui->UndoButton, &QPushButton::clicked, this, [this] { Guard([&] { UndoButtonClick(); }); });
    connect(m_ui->AboutLabel, &LinkLabel::Activated, this, [this] { Guard([&] { AboutLabelClick(); }); });
    // Anywhere in the window; a line edit with the focus takes Ctrl+Z for its own typing first.
    auto* undoShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    connect(undoShortcut, &QShortcut::activated, this, [this] { Guard([&] { UndoButtonClick(); }); });
    connect(m_ui->PreviewButton, &QPushButton::clicked, this,
            [this] { Guard([&] { PreviewButtonClick(); }); });
    // A check box's handler runs on every change of its state, from the user or from code.
    connect(m_ui->ExtCheckBox, &QCheckBox::toggled, this, [this] { Guard([&] { ExtCheckBoxClick(); }); });
    connect(m_ui->AutorunCheckBox, &QCheckBox::toggled, this,
            [this] { Guard([&] { m_contextMenu.AutorunCheckBoxClick(); }); });
    connect(m_ui->SelectButton, &QPushButton::clicked, this, [this] { Guard([&] { SelectButtonClick(); }); });
    connect(m_ui->Edit5, &QLineEdit::textChanged, this,
            [this](const QString& text) { Guard([&] { Edit5Change(text); }); });
    connect(m_ui->FileListBox, &FileListBox::EntrySelectedByUser, this,
            [this] { Guard([&] { FileListBoxClick(); }); });
    connect(m_ui->FileListBox, &FileListBox::DoubleClicked, this,
            [this] { Guard([&] { FileListBoxDblClick(); }); });
    // Only the user's choice: the stored choice checks the item at start without storing it again.
    connect(m_naturalOrderAction, &QAction::triggered, this,
            [this](bool checked) { Guard([&] { NaturalOrderClick(checked); }); });
    connect(m_ui->DirectoryListBox, &DirectoryListBox::FolderOpened, this,
            [this](const std::string& path) { Guard([&] { m_navigator->OpenFolder(path); }); });
    connect(m_ui->DriveComboBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        Guard([&] { m_navigator->SelectDrive(index < 0 ? std::nullopt : std::optional<size_t>(index)); });
    });

    for (QObject* watched : std::initializer_list<QObject*>{
             m_ui->Edit3, m_ui->Edit6, m_ui->Edit5, m_ui->FileNameEdit, m_ui->Label5, m_ui->Label6,
             m_ui->Label7, m_ui->Label8, m_ui->AboutLabel, m_ui->RenameButton})
        watched->installEventFilter(this);
}

void TForm1::FormCreate()
{
    // 1. The folder menu entry, checked and repaired; 2. the punctuation set. An error in either
    // leaves here: the set keeps "?" and no start folder is applied.
    m_punctuationSet = RunStartupRegistrySteps(m_services.keyStores, m_contextMenu);
    // The file list's order, before its folder is read. A stored order that cannot be read is told,
    // and the list keeps the alphabetical one; the start folder opens all the same.
    Guard([this] {
        const bool natural = StoredNaturalOrder(m_services.keyStores);
        m_naturalOrderAction->setChecked(natural);
        m_files.SetOrder(natural ? ListOrder::Natural : ListOrder::Name);
    });
    // 3. The chain moves to the folder of the first command-line argument.
    m_navigator->OpenStartFolder(m_startArgument);
}

bool TForm1::AutorunBox::Checked() const
{
    return m_form.m_ui->AutorunCheckBox->isChecked();
}

void TForm1::AutorunBox::SetChecked(bool checked)
{
    if (Checked() == checked)
        return;
    {
        const QSignalBlocker blocker(m_form.m_ui->AutorunCheckBox);
        m_form.m_ui->AutorunCheckBox->setChecked(checked);
    }
    m_form.m_contextMenu.AutorunCheckBoxClick();
}

void TForm1::AutorunBox::ShowChecked(bool checked)
{
    const QSignalBlocker blocker(m_form.m_ui->AutorunCheckBox);
    m_form.m_ui->AutorunCheckBox->setChecked(checked);
}

void TForm1::AutorunBox::ShowUntrustedProgram(const std::optional<UntrustedProgram>& untrusted)
{
    // Rich text, so that the note wraps; the path in it is escaped, never read as markup. A screen
    // reader gets the same words as plain text: it would read the tooltip's markup aloud.
    QString note;
    QString description;
    if (untrusted) {
        description = UntrustedProgramText(*untrusted);
        note = QStringLiteral("<p>%1</p>")
                   .arg(description.toHtmlEscaped().replace(u'\n', QStringLiteral("</p><p>")));
        description.replace(u'\n', u' ');
    }
    for (QWidget* control :
         {static_cast<QWidget*>(m_form.m_ui->AutorunCheckBox), static_cast<QWidget*>(m_form.m_ui->Label5)}) {
        control->setToolTip(note);
        control->setAccessibleDescription(description);
    }
}

void TForm1::ConfirmBoxes::ShowUntrustedProgram(const UntrustedProgram& untrusted)
{
    m_form.m_services.boxes.ShowInformation(&m_form, UntrustedProgramText(untrusted));
}

void TForm1::ConfirmBoxes::ShowConfirmation(const std::string& message)
{
    QString text = QString::fromStdString(message);
    if (message == kAdminRequiredMessage)
        text = TForm1::tr(AdminRequiredText);
    m_form.m_services.boxes.ShowConfirm(&m_form, text);
}

void TForm1::ShowError(const std::exception& error)
{
    m_services.boxes.ShowError(this, ErrorBoxMessage(error));
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Centred on the primary screen at the first showing, never above or left of the desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        const QSize outer = frameGeometry().size();
        move(std::max(desktop.left(), desktop.left() + (desktop.width() - outer.width()) / 2),
             std::max(desktop.top(), desktop.top() + (desktop.height() - outer.height()) / 2));
    }
    // The folder is read once the window is on screen, away from it.
    ShowFirstReading(true);
    ReadFolderAway();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->RenameButton) {
        if (event->type() == QEvent::EnabledChange)
            Q_EMIT RenameButtonEnabledChanged(m_ui->RenameButton->isEnabled());
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_ui->Edit3 || watched == m_ui->Edit6)
            return !DigitFieldTakesKey(key->key(), key->text());
        if (watched == m_ui->Edit5)
            return key->text() == QStringLiteral(".");
        if (watched == m_ui->FileNameEdit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            m_ui->RenameOneFileButton->click(); // the key still reaches the edit afterwards
        return false;
    }
    // A click on a label is a press and a release of the left button, both inside the label: a
    // release whose press went elsewhere (the one that closed a drop-down list), a press dragged
    // out, or the second press of a double click is none.
    const auto* label = qobject_cast<QLabel*>(watched);
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (label != nullptr && press) {
        const bool leftPress = event->type() == QEvent::MouseButtonPress &&
                               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        m_pressedLabel = leftPress ? label : nullptr;
        return false;
    }
    if (label != nullptr && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QPoint place = static_cast<QMouseEvent*>(event)->position().toPoint();
        const bool clicked = label == m_pressedLabel && label->rect().contains(place);
        m_pressedLabel = nullptr;
        if (!clicked)
            return false;
        const std::pair<QObject*, QCheckBox*> captions[] = {{m_ui->Label5, m_ui->AutorunCheckBox},
                                                            {m_ui->Label6, m_ui->ExtCheckBox},
                                                            {m_ui->Label7, m_ui->CaseCheckBox},
                                                            {m_ui->Label8, m_ui->NumbersCheckBox}};
        for (const auto& [caption, box] : captions) {
            if (watched == caption)
                box->setChecked(!box->isChecked());
        }
        if (watched == m_ui->AboutLabel)
            Guard([&] { AboutLabelClick(); });
        return false;
    }
    // The link lights up under the mouse and while it has the keyboard focus.
    if (watched == m_ui->AboutLabel) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Enter || type == QEvent::FocusIn)
            AboutLabelMouseEnter();
        else if ((type == QEvent::Leave && !m_ui->AboutLabel->hasFocus()) ||
                 (type == QEvent::FocusOut && !m_ui->AboutLabel->underMouse()))
            AboutLabelMouseLeave();
    }
    return false;
}

void TForm1::EnableElements()
{
    for (const RenameModeRow& row : m_modes) {
        for (QWidget* control : row.controls)
            control->setEnabled(row.button->isChecked());
    }
}

void TForm1::EnableRenameButton()
{
    m_ui->RenameButton->setEnabled(
        !m_navigator->AwaitsReading() &&
        std::ranges::any_of(m_modes, [](const RenameModeRow& row) { return row.button->isChecked(); }));
}

bool TForm1::RenameButtonEnabled() const
{
    return m_ui->RenameButton->isEnabled();
}

void TForm1::ClickRenameButton()
{
    m_ui->RenameButton->click();
}

void TForm1::RadioButtonClick(const RenameModeRow& row)
{
    EnableElements();
    EnableRenameButton();
    UpdateRadioKeyboardStops();
    if (row.focusOnChoice)
        row.focusOnChoice()->setFocus();
}

void TForm1::UpdateRadioKeyboardStops()
{
    // A radio button is a keyboard stop only while it is checked, the first one while none is, so
    // that the modes can be reached with Tab and chosen with the arrow keys from the start.
    const bool noneChecked =
        std::ranges::none_of(m_modes, [](const RenameModeRow& row) { return row.button->isChecked(); });
    for (const RenameModeRow& row : m_modes) {
        const bool stop = row.button->isChecked() || (noneChecked && &row == &m_modes.front());
        row.button->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TForm1::ComboBox2Click()
{
    const bool choosePunctuation = m_ui->ComboBox2->currentIndex() == ChosenPunctuation;
    m_ui->SelectButton->setVisible(choosePunctuation);
    if (!choosePunctuation) {
        m_ui->ComboBox2->resize(m_ui->ComboBox1->width(), m_ui->ComboBox2->height());
        return;
    }
    m_ui->ComboBox2->resize(m_ui->SelectButton->x() - 16, m_ui->ComboBox2->height());
    // Until a choice is stored, choosing this kind opens the picker at once, its boxes as last left.
    if (m_punctuationSet == kNoPunctuationChoice)
        ShowPunctuationDialog();
}

void TForm1::SelectButtonClick()
{
    m_form2->ShowBoxesFor(m_punctuationSet);
    ShowPunctuationDialog();
}

void TForm1::ShowPunctuationDialog()
{
    m_services.boxes.ShowModal(*m_form2);
}

void TForm1::ComboBox3Click()
{
    m_ui->Edit3->setVisible(m_ui->ComboBox3->currentIndex() == AfterCharacter);
    const int width = m_ui->Edit3->isHidden() ? m_ui->ComboBox1->width() - 16 : m_ui->Edit3->x() - 16;
    m_ui->ComboBox3->resize(width, m_ui->ComboBox3->height());
}

RenameOptions TForm1::OptionsFromControls() const
{
    RenameOptions options;
    for (const RenameModeRow& row : m_modes) {
        if (row.button->isChecked())
            options.Mode = row.mode;
        row.readOptions(options); // disabled controls keep and deliver their values
    }
    options.MatchCase = m_ui->CaseCheckBox->isChecked();
    options.KeepExtension = m_ui->ExtCheckBox->isChecked();
    options.NumberOnCollision = m_ui->NumbersCheckBox->isChecked();
    options.Punctuation = m_punctuationSet;
    return options;
}

void TForm1::RenameButtonClick()
{
    RenameFiles(true);
}

void TForm1::RenameListedFiles(const std::vector<RuleStep>& moreSteps)
{
    if (RenameButtonEnabled() || (!moreSteps.empty() && !ReadingFolder()))
        Guard([&] { RenameFiles(false, moreSteps); });
}

void TForm1::RenameFiles(bool readFirst, const std::vector<RuleStep>& moreSteps)
{
    if (m_job)
        return;
    ApplyFilter();
    const RenameOptions options = OptionsFromControls();
    // Made here, before anything moves: a bad step is told and touches nothing. The walk's thread
    // is then the only one that uses it.
    auto builder = std::make_shared<const NameBuilder>(NormalisedOptions(options), moreSteps);
    auto job = std::make_unique<BatchJob>(*this, static_cast<BatchEvents&>(*this), BatchJob::Kind::Rename);
    job->SetWaitCursor(true);
    StartBatch(m_files, m_services.fileSystem, BatchSteps{BatchKind::Run, readFirst, true});
    // The walk gets the names as read now, copied: the list stays the GUI thread's.
    std::vector<std::string> names(m_files.Entries().size());
    std::ranges::transform(m_files.Entries(), names.begin(),
                           [](const FileEntry& entry) { return std::string(entry.name); });
    if (!names.empty())
        NormaliseEdits(options);
    const std::size_t total = names.size();
    StartJob(
        std::move(job), total,
        [names = std::move(names), builder = std::move(builder),
         &fileSystem = m_services.fileSystem](BatchEvents& events) {
            std::vector<std::string_view> views(names.begin(), names.end());
            return WalkBatch(views, *builder, fileSystem, &events);
        },
        [this] { RenameJobFinished(); });
}

// The edits of the position and the threshold show the texts the run uses; with an empty list
// the run uses none of them and they stay as typed.
void TForm1::NormaliseEdits(const RenameOptions& options)
{
    const RenameOptions normalised = NormalisedOptions(options);
    if (TrimsPositionText(options))
        m_ui->Edit3->setText(ToQString(normalised.AddPositionText));
    if (normalised.ShiftFromText != options.ShiftFromText)
        m_ui->Edit6->setText(ToQString(normalised.ShiftFromText));
}

void TForm1::RenameJobFinished()
{
    BatchJob& job = *m_job;
    try {
        BatchReport report = job.TakeReport();
        FinishBatch(report, m_files, job);
        job.SetWaitCursor(false);
        ReportBatchEnd(report, job);
    } catch (...) {
        RememberBatch(job); // files moved before the error can be taken back too
        throw;
    }
    RememberBatch(job);
    if (job.Stopped())
        ShowStoppedBatch(job);
    if (m_services.fileSystem.UsedPlaceholders())
        m_services.boxes.ShowInformation(
            this, tr("Эта файловая система не умеет переименовывать файл, не заменяя другой, и не "
                     "знает жёстких ссылок, поэтому каждое новое имя сначала занималось пустым файлом. "
                     "Программа, которая в тот же миг заменила бы такой файл своим, потеряла бы его."));
}

void TForm1::StartJob(std::unique_ptr<BatchJob> job, std::size_t total,
                      std::function<BatchReport(BatchEvents&)> walk, std::function<void()> finish)
{
    m_job = std::move(job);
    ++m_jobsStarted;
    // Queued: the job is deleted at the end of `finish`, after its signal has gone out.
    connect(
        m_job.get(), &BatchJob::Finished, this,
        [this, finish = std::move(finish)] {
            Guard([&] {
                // However the end goes, the dialog and the hourglass are gone before an error box.
                const auto ended = qScopeGuard([this] {
                    m_job.reset();
                    Q_EMIT JobEnded();
                });
                finish();
            });
        },
        Qt::QueuedConnection);
    m_job->Start(total, std::move(walk), &m_services.fileSystem);
}

void TForm1::FileListBoxClick()
{
    if (const auto name = NameForEdit(m_files, m_ui->ExtCheckBox->isChecked()))
        m_ui->FileNameEdit->setText(ToQString(*name));
}

void TForm1::RenameOneFileButtonClick()
{
    if (m_job)
        return;
    ApplyFilter();
    // The step for undo is kept as soon as the file has moved, even when the re-reading fails.
    const std::optional<EntryResult> result = RenameOneFile(
        m_files, m_services.fileSystem, m_navigator->CurrentFolder(), FromQString(m_ui->FileNameEdit->text()),
        m_ui->ExtCheckBox->isChecked(), [this](const EntryResult& moved) { RememberSingleRename(moved); });
    if (result && KeptItsName(*result))
        m_services.boxes.ShowInformation(this, SingleRenameText(*result));
}

void TForm1::FileListBoxDblClick()
{
    m_navigator->OpenListedFolder(m_services.shell);
}

void TForm1::NaturalOrderClick(bool natural)
{
    // The list takes the new order at once, even when the choice cannot be stored.
    m_files.SetOrder(natural ? ListOrder::Natural : ListOrder::Name);
    SaveNaturalOrder(m_services.keyStores, natural);
}

void TForm1::ExtCheckBoxClick()
{
    FileListBoxClick();
}

void TForm1::RefreshButtonClick()
{
    if (m_job)
        return;
    m_navigator->Refresh();
}

void TForm1::PreviewButtonClick()
{
    if (!m_preview)
        m_preview = std::make_unique<PreviewDialog>(*this);
    m_preview->show();
    m_preview->raise();
    m_preview->activateWindow();
}

// From this many files read on, keys typed into the filter together are matched together. Below it
// matching the whole list takes a few milliseconds.
constexpr size_t CoalescedFilterFiles = 20'000;

void TForm1::Edit5Change(const QString& /*text*/)
{
    // A big list is matched once the keys that came together with this one have been typed, once
    // for all of them; a small one at once, so that the list never lags behind the filter.
    m_filterPending = true;
    m_filterTimer->start(0);
    if (m_files.FilesRead() < CoalescedFilterFiles)
        ApplyFilter();
}

void TForm1::ApplyFilter()
{
    if (!m_filterPending)
        return;
    m_filterPending = false;
    m_filterTimer->stop();
    m_files.SetMask(MaskForFilterText(FromQString(m_ui->Edit5->text())));
}

void TForm1::AboutLabelClick()
{
    m_services.shell.OpenWebAddress(QString::fromUtf8(DeveloperWebAddress));
}

void TForm1::AboutLabelMouseEnter()
{
    SetTextColour(m_ui->AboutLabel, QColor(255, 0, 0));
}

void TForm1::AboutLabelMouseLeave()
{
    SetTextColour(m_ui->AboutLabel, QColor(0, 0, 128));
}

void TForm1::SetWaitCursor()
{
    if (!m_listCursorSet)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_listCursorSet = true;
}

void TForm1::RestoreCursor()
{
    if (m_listCursorSet)
        QApplication::restoreOverrideCursor();
    m_listCursorSet = false;
}

void TForm1::EntriesChanged()
{
    m_ui->FileListBox->Reload();
    Q_EMIT ListChanged();
}

void TForm1::SelectionChanged()
{
    m_ui->FileListBox->ShowSelection();
}

void TForm1::TreeChanged()
{
    m_ui->DirectoryListBox->Reload();
    if (m_navigator)
        WatchCurrentFolder();
}

void TForm1::WatchCurrentFolder()
{
    m_folderWatch->Watch(m_navigator->CurrentFolder());
    // Where every change is seen, the list follows the folder: the filter needs no new reading.
    m_files.MaskUsesLastReading(!m_folderWatch->ChangesMayGoUnseen());
}

void TForm1::FolderChangedOutside()
{
    // A batch or an undo reads the list anew when it ends, with every change made meanwhile.
    if (m_job)
        return;
    ReadFolderAway();
}

void TForm1::ReadFolderAway()
{
    if (m_readingUnderway) {
        m_readAgain = true;
        return;
    }
    m_readingUnderway = true;
    m_readAgain = false;
    m_jobsBeforeReading = m_jobsStarted;
    m_reader->Read(m_navigator->CurrentFolder(), m_files.Order());
}

void TForm1::ReadingArrived(FolderReading result)
{
    m_readingUnderway = false;
    if (m_navigator->AwaitsReading()) {
        Guard([&] { m_navigator->TakeReading(result.folder, result.reading.get()); });
        Guard([&] {
            ApplyFilter();
            m_files.StartReading();
        });
        ShowFirstReading(false);
    } else if (m_jobsStarted != m_jobsBeforeReading) {
        // A batch or an undo began after this reading: the folder it read is gone. The list was
        // read anew after the job; another reading catches what changed since.
        m_readAgain = true;
    } else if (!m_job) {
        // Another program changed the folder: the tree and the list show the new reading, keeping
        // the selected file and the list's scroll position.
        const int selected = m_files.Selected();
        const std::string name =
            selected >= 0 ? std::string(m_files.Name(static_cast<size_t>(selected))) : "";
        QScrollBar* bar = m_ui->FileListBox->verticalScrollBar();
        const int scrolled = bar->value();
        try {
            m_navigator->TakeReading(result.folder, result.reading.get());
        } catch (const IoError&) {
            return; // the folder is gone or closed to us: the next step the user takes tells why
        }
        if (const int found = m_files.FindEntry(name);
            !name.empty() && found >= 0 && m_files.Name(found) == name)
            m_files.SelectEntry(found);
        bar->setValue(scrolled);
    }
    if (m_readAgain)
        FolderChangedOutside();
}

void TForm1::ShowFirstReading(bool underway)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_ui->DriveComboBox, m_ui->DirectoryListBox, m_ui->FileListBox, m_ui->RefreshButton,
             m_ui->PreviewButton, m_ui->FileNameEdit, m_ui->RenameOneFileButton})
        control->setEnabled(!underway);
    m_ui->FileListBox->SetNote(underway ? tr("Чтение папки…") : QString());
    EnableRenameButton();
    UpdateUndoButton();
}

void TForm1::DriveChanged()
{
    m_ui->DriveComboBox->ShowCurrent();
}

void TForm1::SetWaitCursor(bool on)
{
    if (on)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void TForm1::ShowForbiddenName(const EntryResult& /*entry*/)
{
    m_services.boxes.ShowMessage(this, tr("Введены недопустимые символы: \\ / : * ? \" < > |"));
}

void TForm1::ShowKeptNames(const BatchReport& report)
{
    m_services.boxes.ShowInformation(this, BatchReportText(report));
}

void TForm1::UndoButtonClick()
{
    if (m_undo.Empty() || m_job)
        return;
    auto job = std::make_unique<BatchJob>(*this, static_cast<BatchEvents&>(*this), BatchJob::Kind::Undo);
    job->SetWaitCursor(true);
    // Shared by the walk, which reads its moves, and the end, which keeps those it did not reach.
    const auto step = std::make_shared<UndoStep>(m_undo.TakeLast(m_services.fileSystem));
    const std::size_t total = step->moves.size();
    StartJob(
        std::move(job), total,
        [step, &fileSystem = m_services.fileSystem](BatchEvents& events) {
            return UndoMoves(step->moves, fileSystem, &events);
        },
        [this, step] { UndoJobFinished(std::move(*step)); });
}

void TForm1::UndoJobFinished(UndoStep step)
{
    BatchReport report;
    try {
        report = m_job->TakeReport();
        m_undo.EndUndo(std::move(step), report, m_services.fileSystem, m_files);
    } catch (...) {
        UpdateUndoButton(); // the step may be gone although the list could not be read again
        throw;
    }
    m_job->SetWaitCursor(false);
    UpdateUndoButton();
    const QString text = UndoReportText(report);
    if (!text.isEmpty())
        m_services.boxes.ShowInformation(this, text);
}

void TForm1::RememberBatch(BatchJob& job)
{
    m_undo.Push({m_files.ListedFolder(), job.TakeMoves()});
    UpdateUndoButton();
}

void TForm1::RememberSingleRename(const std::optional<EntryResult>& result)
{
    if (!result || result->outcome != EntryOutcome::Renamed)
        return;
    m_undo.Push({m_files.ListedFolder(),
                 {{result->oldName, result->target, m_services.fileSystem.IdentityOf(result->target)}}});
    UpdateUndoButton();
}

void TForm1::UpdateUndoButton()
{
    m_ui->UndoButton->setEnabled(!m_undo.Empty() && !m_navigator->AwaitsReading());
}

void TForm1::ShowStoppedBatch(const BatchJob& job)
{
    QString text = StoppedBatchText(job.Renamed(), job.Listed());
    if (job.HeldKeptNames())
        text += u'\n' + BatchReportText(*job.HeldKeptNames());
    m_services.boxes.ShowInformation(this, text);
}

} // namespace quillory
