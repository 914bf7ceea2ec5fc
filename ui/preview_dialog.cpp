#include "ui/preview_dialog.h"

#include "ui/error_message.h"
#include "ui/preview_model.h"
#include "ui/qt_text.h"
#include "ui/recipe_panel.h"
#include "ui/refusal_text.h"
#include "ui/unit1.h"
#include "ui_PreviewDialog.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include <exception>

namespace quillory {

namespace {

// Changes that come while a plan is being made (a word typed into a big folder's preview) are
// planned once, this long after the last of them.
constexpr int SettleMilliseconds = 30;

// The outcome column is cut at its end: its words begin with what matters. Names are cut in
// their middle, which keeps their extensions in sight.
class ElideAtEndDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideRight;
    }
};

// The list's names, copied: a plan may be made of them on another thread.
std::vector<std::string> NamesOf(const FileList& files)
{
    std::vector<std::string> names;
    names.reserve(files.Count());
    for (const FileEntry& entry : files.Entries())
        names.emplace_back(entry.name);
    return names;
}

} // namespace

PreviewDialog::PreviewDialog(TForm1& mainWindow)
    : QDialog(&mainWindow), m_ui(std::make_unique<Ui::PreviewDialog>()), m_mainWindow(mainWindow),
      m_model(new PreviewModel(this))
{
    m_ui->setupUi(this);
    m_recipe = m_ui->RecipePanel;
    m_recipe->SetBoxes(mainWindow.Boxes());
    m_recipe->FollowWindow(mainWindow.OptionsFromControls());
    m_ui->RecipeSplitter->setStretchFactor(1, 1);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setModal(false);

    QTableView* table = m_ui->PreviewTable;
    table->setModel(m_model);
    // Rows of one height, never measured one by one: a reset of 100,000 rows stays cheap.
    table->ensurePolished();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->setColumnWidth(PreviewModel::OldNameColumn, 230);
    table->setColumnWidth(PreviewModel::NewNameColumn, 230);
    table->setItemDelegateForColumn(PreviewModel::OutcomeColumn, new ElideAtEndDelegate(table));
    m_model->SetPalette(palette());

    m_settle.setSingleShot(true);
    // Two workers: a new plan need not wait while an abandoned one finishes reading a big folder.
    m_workers.setMaxThreadCount(2);

    connect(&m_settle, &QTimer::timeout, this, &PreviewDialog::StartPlan);
    connect(m_ui->FilterComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PreviewDialog::FilterChanged);
    connect(m_ui->PreviewRenameButton, &QPushButton::clicked, this, &PreviewDialog::PreviewRenameButtonClick);
    connect(m_ui->CloseButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_recipe, &RecipePanel::StepsChanged, this, [this] {
        MatchRenameButton();
        ChangeSeen();
    });
    FollowMainWindow();
    MatchRenameButton();
}

PreviewDialog::~PreviewDialog()
{
    ++m_generation; // plans underway end at their next file
    m_workers.waitForDone();
}

void PreviewDialog::FollowMainWindow()
{
    connect(&m_mainWindow, &TForm1::OptionsChanged, this, [this] {
        m_recipe->FollowWindow(m_mainWindow.OptionsFromControls());
        ChangeSeen();
    });
    // The list was read anew: another folder or filter, a batch, a single rename, a refresh.
    connect(&m_mainWindow, &TForm1::ListChanged, this, &PreviewDialog::ChangeSeen);
    connect(&m_mainWindow, &TForm1::RenameButtonEnabledChanged, this, &PreviewDialog::MatchRenameButton);
}

bool PreviewDialog::UpToDate() const
{
    return isVisible() && !m_settle.isActive() && m_plansUnderway == 0;
}

void PreviewDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    MatchRenameButton();
    StartPlan();
}

void PreviewDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A hidden preview follows nothing; it plans afresh when shown again.
    m_settle.stop();
    ++m_generation;
}

void PreviewDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        m_model->SetPalette(palette());
}

void PreviewDialog::ChangeSeen()
{
    if (!isVisible())
        return;
    // A change that finds the preview idle is planned as soon as the event that made it is over,
    // with every other change of that event; one that finds a plan underway waits for a pause.
    const bool idle = !m_settle.isActive() && m_plansUnderway == 0;
    ++m_generation; // a plan underway is abandoned at its next file
    if (!m_settle.isActive() || m_settle.interval() != 0)
        m_settle.start(idle ? 0 : SettleMilliseconds);
}

void PreviewDialog::StartPlan()
{
    m_settle.stop();
    const quint64 generation = ++m_generation;
    MatchRenameButton();
    if (!m_recipe->Problem().isEmpty()) {
        ShowProblem(tr("Новые имена не составлены: шаг рецепта нельзя выполнить."));
        return;
    }
    std::shared_ptr<const NameBuilder> builder;
    try {
        builder = MakeBuilder();
    } catch (const RecipeError& error) {
        ShowProblem(tr("Новые имена не составлены: %1").arg(ToQString(error.what())));
        return;
    }
    const FileList& files = m_mainWindow.Files();
    PlanRequest request{files.ListedFolder(), NamesOf(files), std::move(builder)};

    ++m_plansUnderway;
    m_workers.start([this, generation, request = std::move(request), hook = m_planMadeHook] {
        const auto abandoned = [this, generation] { return m_generation.load() != generation; };
        PlanResult result{nullptr, {}, request.folder};
        // A plan queued behind a newer change is not even begun.
        if (!abandoned()) {
            try {
                if (std::optional<PreviewPlan> plan =
                        MakePreviewPlan(request.folder, request.names, *request.builder, abandoned))
                    result.plan = std::make_shared<const PreviewPlan>(std::move(*plan));
            } catch (const std::exception& error) {
                result.error = ErrorMessageText(error);
            }
        }
        if (hook)
            hook();
        QMetaObject::invokeMethod(
            this, [this, generation, result] { PlanArrived(generation, result); }, Qt::QueuedConnection);
    });
}

void PreviewDialog::PlanArrived(quint64 generation, const PlanResult& result)
{
    --m_plansUnderway;
    // Only the plan of the latest change is shown; a late one for older settings is dropped.
    if (generation != m_generation.load() || !isVisible())
        return;
    if (!result.error.isEmpty())
        ShowProblem(tr("Предпросмотр не удался: %1").arg(result.error));
    else if (result.plan && result.plan->readError != 0)
        ShowProblem(tr("Папку «%1» не удаётся прочитать: %2.")
                        .arg(ToQString(result.folder), FolderReadErrorText(result.plan->readError)));
    else if (result.plan)
        ShowPlan(result.plan);
}

void PreviewDialog::ShowPlan(std::shared_ptr<const PreviewPlan> plan)
{
    // What the last press found changed stays told while the rows stay the same: a reading of the
    // folder that the change itself brings about later shows the same plan again.
    const PreviewPlan* shown = m_model->Plan();
    if (!m_changeNote.isEmpty() && (shown == nullptr || ChangeBetween(*shown, *plan).Any()))
        m_changeNote.clear();
    const QString counts = PreviewCountsText(*plan);
    m_ui->CountsLabel->setText(m_changeNote.isEmpty() ? counts : m_changeNote + u'\n' + counts);
    m_model->SetPlan(std::move(plan));
    m_ui->Pages->setCurrentWidget(m_ui->RowsPage);
}

void PreviewDialog::ShowProblem(const QString& text)
{
    m_model->SetPlan(nullptr);
    m_ui->CountsLabel->clear();
    m_ui->ProblemLabel->setText(text);
    m_ui->Pages->setCurrentWidget(m_ui->ProblemPage);
}

void PreviewDialog::FilterChanged(int index)
{
    m_model->SetFilter(static_cast<PreviewFilter>(index));
}

void PreviewDialog::PreviewRenameButtonClick()
{
    if (m_mainWindow.JobUnderway() || !CanRename())
        return;
    // The batch renames what the rows show, or nothing: the folder is read again and planned at
    // once; where that plan is another, it is shown instead, with what changed, for another press.
    const std::shared_ptr<const PreviewPlan> shown = m_model->SharedPlan();
    FileList& files = m_mainWindow.Files();
    files.RescanFiles();
    std::optional<PreviewPlan> now;
    try {
        now = MakePreviewPlan(files.ListedFolder(), NamesOf(files), *MakeBuilder());
    } catch (const std::exception& error) {
        ShowProblem(tr("Предпросмотр не удался: %1").arg(ErrorMessageText(error)));
        return;
    }
    // The reading above queued a plan of its own: the one just made stands for it.
    m_settle.stop();
    ++m_generation;
    if (!shown) {
        ShowPlan(std::make_shared<const PreviewPlan>(std::move(*now))); // no rows were shown yet
        return;
    }
    const PlanChange change = ChangeBetween(*shown, *now);
    if (!change.Any() && now->readError == 0) {
        m_changeNote.clear();
        m_mainWindow.RenameListedFiles(m_recipe->Steps());
        return;
    }
    m_changeNote.clear();
    ShowPlan(std::make_shared<const PreviewPlan>(std::move(*now)));
    m_changeNote = FolderChangedText(change);
    m_ui->CountsLabel->setText(m_changeNote + u'\n' + m_ui->CountsLabel->text());
}

QString PreviewDialog::FolderChangedText(const PlanChange& change)
{
    QStringList parts;
    if (change.appeared != 0)
        parts.append(tr("новых файлов: %1").arg(change.appeared));
    if (change.vanished != 0)
        parts.append(tr("исчезло файлов: %1").arg(change.vanished));
    if (change.otherwise != 0)
        parts.append(tr("иначе переименуются: %1").arg(change.otherwise));
    const QString what =
        parts.isEmpty() ? tr("другой план переименования") : parts.join(QStringLiteral(", "));
    return tr("Папка изменилась: %1. Ничего не переименовано; проверьте новые имена и нажмите "
              "«Переименовать файлы» ещё раз.")
        .arg(what);
}

std::shared_ptr<const NameBuilder> PreviewDialog::MakeBuilder() const
{
    // The mode as the main window's own batch runs it: its edits' texts as they will be normalised.
    return std::make_shared<const NameBuilder>(NormalisedOptions(m_mainWindow.OptionsFromControls()),
                                               m_recipe->Steps());
}

bool PreviewDialog::CanRename() const
{
    // With no mode chosen in the main window, the panel's steps alone make a recipe.
    return m_recipe->Problem().isEmpty() && (m_mainWindow.RenameButtonEnabled() ||
                                             (!m_recipe->Steps().empty() && !m_mainWindow.ReadingFolder()));
}

void PreviewDialog::MatchRenameButton()
{
    m_ui->PreviewRenameButton->setEnabled(CanRename());
}

} // namespace quillory
