/*
 * Lets the user build a recipe: a list of steps, the controls of the selected step, and saving and
 * loading by name. Row 0 of the list is the main window's mode, shown but not editable here; the
 * rows after it are the entries of m_steps. An edit changes m_steps first, then StepsEdited checks
 * the steps and emits StepsChanged; edits that alter the list itself end with ShowSteps, which
 * rebuilds the rows and the controls. FollowWindow brings in the main window's options, which
 * saving and loading also use.
 */
#include "ui/recipe_panel.h"

#include "rules/options_rule.h"
#include "settings/recipe_shelf.h"
#include "ui/interface_language.h"
#include "ui/qt_text.h"
#include "ui/services.h"
#include "ui_RecipePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <climits>

namespace quillory {

namespace {

// The words of the table of rule kinds in the window's language.
QString Words(const char* russian, const char* english)
{
    return QString::fromUtf8(InstalledInterfaceLanguage() == InterfaceLanguage::English ? english : russian);
}

// A kind that the table does not know is shown by its raw name, so its row is never left blank for
// want of a translation.
QString KindWords(const RuleStep& step)
{
    const RuleKindInfo* kind = FindRuleKind(step.kind);
    return kind ? Words(kind->russian, kind->english) : ToQString(step.kind);
}

// A kind's, parameter's or choice's name, which is ASCII.
QString NameText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A spin box works with int while the parameter limits are 64-bit: 5000000000 becomes 2147483647
// instead of wrapping round.
int ClampedToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

RecipePanel::RecipePanel(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::RecipePanel>())
{
    m_ui->setupUi(this);
    // The kind's internal name travels as item data; AddStepButtonClick reads it back, so the
    // shown words can be in either language.
    for (const RuleKindInfo* kind : RuleKinds())
        m_ui->AddStepComboBox->addItem(Words(kind->russian, kind->english), NameText(kind->name));
    QPalette warning = m_ui->StepProblemLabel->palette();
    warning.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
    m_ui->StepProblemLabel->setPalette(warning);
    m_ui->StepProblemLabel->hide();
    m_ui->RecipeNoteLabel->hide();

    connect(m_ui->StepList, &QListWidget::currentRowChanged, this, [this] {
        ShowSelectedStep();
        MatchButtons();
    });
    connect(m_ui->AddStepButton, &QPushButton::clicked, this, &RecipePanel::AddStepButtonClick);
    connect(m_ui->RemoveStepButton, &QPushButton::clicked, this, &RecipePanel::RemoveStepButtonClick);
    connect(m_ui->MoveStepUpButton, &QPushButton::clicked, this, [this] { MoveStep(-1); });
    connect(m_ui->MoveStepDownButton, &QPushButton::clicked, this, [this] { MoveStep(1); });
    connect(m_ui->SaveRecipeButton, &QPushButton::clicked, this, &RecipePanel::SaveRecipeButtonClick);
    connect(m_ui->LoadRecipeButton, &QPushButton::clicked, this, &RecipePanel::LoadRecipeButtonClick);
    // The keys work in the list of steps, where they cannot mean anything else.
    const auto onList = [this](QKeySequence keys, auto action) {
        // WidgetShortcut limits the keys to the time when the list itself has the focus, so Delete
        // in a text field still deletes text.
        connect(new QShortcut(keys, m_ui->StepList, nullptr, nullptr, Qt::WidgetShortcut),
                &QShortcut::activated, this, action);
    };
    onList(QKeySequence(Qt::ALT | Qt::Key_Up), [this] { MoveStep(-1); });
    onList(QKeySequence(Qt::ALT | Qt::Key_Down), [this] { MoveStep(1); });
    onList(QKeySequence(Qt::Key_Delete), [this] { RemoveStepButtonClick(); });
    // Creates row 0, which FollowWindow changes in place and so expects to find.
    ShowSteps(0);
}

RecipePanel::~RecipePanel() = default;

void RecipePanel::FollowWindow(const RenameOptions& options)
{
    // Stored before the early return, because saving a recipe reads the extension and collision
    // options from here, and those can change while the step stays equal.
    m_windowOptions = options;
    std::optional<RuleStep> step = StepOfOptions(options);
    if (step == m_windowStep)
        return;
    m_windowStep = std::move(step);
    // The controls of a step of the panel, which may have the focus, stay as they are.
    m_ui->StepList->item(0)->setText(WindowStepRow());
    if (SelectedStep() < 0)
        ShowSelectedStep();
}

QString RecipePanel::WindowStepRow() const
{
    return m_windowStep ? tr("1. %1 (главное окно)").arg(KindWords(*m_windowStep))
                        : tr("1. Режим не выбран (главное окно)");
}

void RecipePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The folder is read again at each showing, so recipes that were added or removed meanwhile
    // are seen.
    ListRecipes();
}

// The index into m_steps of the selected row. Row 0, the window's mode, gives -1 and no current
// row gives -2, so callers test for a negative value before indexing.
int RecipePanel::SelectedStep() const
{
    return m_ui->StepList->currentRow() - 1;
}

// Rebuilds the whole list from m_steps and selects a row.
void RecipePanel::ShowSteps(int selectRow)
{
    {
        // Clearing and filling would emit currentRowChanged and rebuild the controls against a
        // half-filled list. With the signals blocked, the two calls after this block do that work
        // once.
        const QSignalBlocker quiet(m_ui->StepList);
        m_ui->StepList->clear();
        m_ui->StepList->addItem(WindowStepRow());
        for (std::size_t i = 0; i < m_steps.size(); ++i)
            m_ui->StepList->addItem(QStringLiteral("%1. %2").arg(RowOf(i) + 1).arg(KindWords(m_steps[i])));
        // Takes a row that is now past the end to the last one: with three steps, removing the
        // step in row 3 leaves rows 0 to 2, and row 2 is selected.
        m_ui->StepList->setCurrentRow(std::clamp(selectRow, 0, m_ui->StepList->count() - 1));
    }
    ShowSelectedStep();
    MatchButtons();
}

void RecipePanel::ShowSelectedStep()
{
    // The old controls go first, and their connections with them: those carry the index of the
    // step they were made for, which may now mean another step.
    delete m_fields;
    m_fields = new QWidget(m_ui->StepBox);
    auto* form = new QFormLayout(m_fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_ui->StepBoxLayout->addWidget(m_fields);

    const int index = SelectedStep();
    // Points into m_steps, so it is good only until the vector changes; the controls therefore
    // keep the index and not this pointer.
    const RuleStep* step =
        index >= 0 ? &m_steps[static_cast<std::size_t>(index)] : (m_windowStep ? &*m_windowStep : nullptr);
    m_ui->StepBox->setTitle(step ? KindWords(*step) : QString());
    if (index < 0)
        m_ui->StepNoteLabel->setText(m_windowStep ? tr("Это режим главного окна: он меняется там.")
                                                  : tr("В главном окне режим не выбран."));
    m_ui->StepNoteLabel->setVisible(index < 0);
    const RuleKindInfo* kind = step ? FindRuleKind(step->kind) : nullptr;
    // Shown at once, with every control, so that a new step's first one takes the focus.
    const auto showNow = qScopeGuard([this] { m_fields->show(); });
    // Without a mode, or with a kind that is not in the table, the box stays without controls.
    if (kind == nullptr)
        return;
    QWidget* previous = m_ui->RemoveStepButton;
    for (const ParamSpec& spec : kind->params) {
        QWidget* field = MakeField(spec, *step, index >= 0);
        if (spec.type == ParamType::Flag) {
            form->addRow(field);
        } else {
            auto* label = new QLabel(Words(spec.russian, spec.english), m_fields);
            label->setBuddy(field);
            form->addRow(label, field);
        }
        // The step's controls come after the buttons that act on the step, before the new step.
        setTabOrder(previous, field);
        previous = field;
    }
}

// Makes the control for one parameter, filled from the step. Starting values are set before the
// signals are connected, so building a control does not count as an edit. Without `editable`
// nothing is connected and the control is disabled.
QWidget* RecipePanel::MakeField(const ParamSpec& spec, const RuleStep& step, bool editable)
{
    const std::string* given = step.Find(spec.name);
    // A value the step does not hold is shown as the parameter's default, without being written
    // into the step.
    const std::string value = given ? *given : std::string(spec.defaultValue);
    // For the window's step SelectedStep is negative; the 0 used instead is never acted on, as
    // such a control gets no connections.
    const std::size_t index = static_cast<std::size_t>(std::max(SelectedStep(), 0));
    // The connected lambdas keep this view, so the text of the spec must live as long as the
    // control does.
    const std::string_view name = spec.name;
    QWidget* field = nullptr;
    switch (spec.type) {
    case ParamType::Flag: {
        auto* box = new QCheckBox(Words(spec.russian, spec.english), m_fields);
        box->setChecked(value == "1");
        if (editable)
            connect(box, &QCheckBox::toggled, this, [this, index, name](bool on) {
                // A cleared box is held as no value at all, not as "0".
                SetValue(index, name, on ? std::optional<std::string>("1") : std::nullopt);
            });
        field = box;
        break;
    }
    case ParamType::String: {
        auto* edit = new QLineEdit(ToQString(value), m_fields);
        if (editable)
            connect(edit, &QLineEdit::textEdited, this,
                    [this, index, name](const QString& text) { SetValue(index, name, FromQString(text)); });
        field = edit;
        break;
    }
    case ParamType::Integer: {
        auto* spin = new QSpinBox(m_fields);
        spin->setRange(ClampedToInt(spec.minimum), ClampedToInt(spec.maximum));
        bool number = false;
        const qlonglong shown = NameText(value).toLongLong(&number);
        // Text that is not a number is shown as the minimum; the step keeps its own text until the
        // user changes the box.
        spin->setValue(number ? ClampedToInt(shown) : spin->minimum());
        if (editable)
            connect(spin, &QSpinBox::valueChanged, this,
                    [this, index, name](int chosen) { SetValue(index, name, std::to_string(chosen)); });
        field = spin;
        break;
    }
    case ParamType::Choice:
    case ParamType::ChoiceOrInteger: {
        auto* combo = new QComboBox(m_fields);
        for (const ParamChoice& choice : spec.choices)
            combo->addItem(Words(choice.russian, choice.english), NameText(choice.name));
        const int chosen = combo->findData(NameText(value));
        if (spec.type == ParamType::ChoiceOrInteger) {
            // A number is typed in place of a choice.
            combo->setEditable(true);
            // Otherwise pressing Enter would add the typed number to the list as one more choice.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setToolTip(
                tr("Выберите из списка или введите число от %1 до %2").arg(spec.minimum).arg(spec.maximum));
            if (chosen < 0)
                combo->setEditText(ToQString(value));
        }
        if (chosen >= 0)
            combo->setCurrentIndex(chosen);
        if (editable && spec.type == ParamType::Choice)
            connect(combo, &QComboBox::currentIndexChanged, this, [this, index, name, combo](int item) {
                SetValue(index, name, combo->itemData(item).toString().toStdString());
            });
        if (editable && spec.type == ParamType::ChoiceOrInteger)
            connect(
                combo, &QComboBox::currentTextChanged, this, [this, index, name, combo](const QString& text) {
                    // Text equal to a listed choice is stored as that choice's internal name, and
                    // anything else as typed. The range is not checked here: CheckSteps judges the
                    // value after it is stored.
                    const int item = combo->findText(text);
                    SetValue(index, name,
                             item >= 0 ? combo->itemData(item).toString().toStdString() : FromQString(text));
                });
        field = combo;
        break;
    }
    }
    field->setObjectName(QStringLiteral("StepValue_") + NameText(name));
    field->setAccessibleName(Words(spec.russian, spec.english));
    field->setEnabled(editable);
    return field;
}

// Writes one value of a step, or erases it when `value` is empty. The list and the controls are
// not rebuilt, so the field being typed in keeps its focus and cursor.
void RecipePanel::SetValue(std::size_t index, std::string_view name, std::optional<std::string> value)
{
    RuleStep& step = m_steps.at(index);
    if (value)
        step.Set(name, std::move(*value));
    else
        std::erase_if(step.values, [name](const auto& given) { return given.first == name; });
    StepsEdited();
}

void RecipePanel::StepsEdited()
{
    // Comes before the signal, so that a slot which asks about the problem gets the answer for the
    // new steps.
    CheckSteps();
    Q_EMIT StepsChanged();
}

// Finds the first step that cannot run and shows why. The loop ends once m_problem is filled, so
// later faulty steps are told after the first is put right.
void RecipePanel::CheckSteps()
{
    m_problem.clear();
    for (std::size_t i = 0; i < m_steps.size() && m_problem.isEmpty(); ++i) {
        try {
            // Compiling a span of one step ties an error to that step's number; the compiled
            // result is not kept.
            CompileSteps(std::span(&m_steps[i], 1)); // the checks of each value, and of a pattern
        } catch (const RecipeError& error) {
            m_problem =
                tr("Шаг %1 «%2»: %3").arg(RowOf(i) + 1).arg(KindWords(m_steps[i]), ToQString(error.what()));
        }
    }
    m_ui->StepProblemLabel->setText(m_problem);
    m_ui->StepProblemLabel->setVisible(!m_problem.isEmpty());
}

// Moving works within the panel's steps only. With three steps and the first selected, Up is off
// and Down is on; with the window's mode selected all three buttons are off.
void RecipePanel::MatchButtons()
{
    const int selected = SelectedStep();
    const int count = static_cast<int>(m_steps.size());
    m_ui->RemoveStepButton->setEnabled(selected >= 0);
    m_ui->MoveStepUpButton->setEnabled(selected > 0);
    m_ui->MoveStepDownButton->setEnabled(selected >= 0 && selected + 1 < count);
}

void RecipePanel::AddStepButtonClick()
{
    // The new step holds no values, so its controls start from the defaults.
    m_steps.push_back({m_ui->AddStepComboBox->currentData().toString().toStdString(), {}});
    StepsEdited();
    ShowSteps(RowOf(m_steps.size() - 1));
    // The new step's first value is the one to set next.
    for (QWidget* field : m_fields->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Labels are children of the same widget; the focus policy passes over them.
        if (field->isEnabled() && (field->focusPolicy() & Qt::TabFocus) != 0) {
            field->setFocus();
            break;
        }
    }
}

void RecipePanel::RemoveStepButtonClick()
{
    const int selected = SelectedStep();
    if (selected < 0)
        return;
    m_steps.erase(m_steps.begin() + selected);
    StepsEdited();
    ShowSteps(m_ui->StepList->currentRow());
}

// The shortcuts come here even when the buttons are disabled, so the range is checked again:
// Alt+Up on the first step gives target -1 and does nothing.
void RecipePanel::MoveStep(int by)
{
    const int selected = SelectedStep();
    const int target = selected + by;
    if (selected < 0 || target < 0 || target >= static_cast<int>(m_steps.size()))
        return;
    std::swap(m_steps[static_cast<std::size_t>(selected)], m_steps[static_cast<std::size_t>(target)]);
    StepsEdited();
    ShowSteps(RowOf(static_cast<std::size_t>(target)));
}

// The trimmed name, or an empty string once the user has been told why it was refused. Callers
// need only stop on empty.
QString RecipePanel::ChosenRecipeName()
{
    const QString name = m_ui->RecipeNameComboBox->currentText().trimmed();
    if (IsRecipeName(FromQString(name)))
        return name;
    TellRecipe(tr("Имя рецепта не может быть пустым, содержать «/» или начинаться с точки."));
    return {};
}

// Gathers the window's mode and the panel's steps into one recipe and writes it. The checks come
// before the question about replacing, so the user is not asked about a recipe that cannot be
// saved.
void RecipePanel::SaveRecipeButtonClick()
{
    const QString name = ChosenRecipeName();
    if (name.isEmpty())
        return;
    RenameRecipe recipe;
    recipe.keepExtension = m_windowOptions.KeepExtension;
    recipe.numberOnCollision = m_windowOptions.NumberOnCollision;
    if (m_windowStep) {
        // A recipe file holds only steps that read back: the mode's texts are checked as a step's.
        try {
            CheckStep(*m_windowStep);
        } catch (const RecipeError& error) {
            TellRecipe(tr("Рецепт не сохранён: режим главного окна: %1").arg(ToQString(error.what())));
            return;
        }
        recipe.steps.push_back(*m_windowStep);
    }
    // The panel's steps were checked at their last edit, and m_problem still holds that result.
    if (!m_problem.isEmpty()) {
        TellRecipe(tr("Рецепт не сохранён: %1").arg(m_problem));
        return;
    }
    // The window's mode is already in front; LoadRecipeButtonClick compares that first step to
    // recognise it.
    recipe.steps.insert(recipe.steps.end(), m_steps.begin(), m_steps.end());
    if (recipe.steps.empty()) {
        TellRecipe(tr("Рецепт не сохранён: в нём нет ни одного шага."));
        return;
    }
    const RecipeShelf shelf(RecipesFolder());
    const std::string bytes = FromQString(name);
    // With no m_boxes to ask through, an existing recipe is left as it is.
    if (shelf.Has(bytes) &&
        (m_boxes == nullptr || !m_boxes->AskYesNo(this, tr("Рецепт «%1» уже есть. Заменить его?").arg(name))))
        return;
    // Write reports failure as text, with empty meaning success, while Read throws RecipeError.
    const std::string failure = shelf.Write(bytes, recipe);
    TellRecipe(failure.empty() ? tr("Рецепт «%1» сохранён.").arg(name)
                               : tr("Рецепт не сохранён: %1").arg(ToQString(failure)));
    ListRecipes();
}

void RecipePanel::LoadRecipeButtonClick()
{
    const QString name = ChosenRecipeName();
    if (name.isEmpty())
        return;
    RenameRecipe recipe;
    try {
        // Read into a local recipe, so a failure leaves the panel's steps untouched.
        recipe = RecipeShelf(RecipesFolder()).Read(FromQString(name));
    } catch (const RecipeError& error) {
        TellRecipe(tr("Рецепт не загружен: %1").arg(ToQString(error.what())));
        return;
    }
    // A recipe saved here begins with the main window's mode. When the window still has that mode,
    // the step is not run twice; otherwise every step of the recipe follows the window's mode.
    const bool beginsWithWindowMode =
        m_windowStep && !recipe.steps.empty() && recipe.steps.front() == *m_windowStep;
    // With a recipe of A, B, C and the window set to A, the panel gets B, C. With the window set
    // to D it gets A, B, C, to run after D. Equality covers the values too, so the same kind with
    // another value is not dropped.
    if (beginsWithWindowMode)
        recipe.steps.erase(recipe.steps.begin());
    m_steps = std::move(recipe.steps);
    StepsEdited();
    ShowSteps(m_steps.empty() ? 0 : RowOf(0));
    TellRecipe(beginsWithWindowMode
                   ? tr("Рецепт «%1» загружен; его первый шаг — режим главного окна.").arg(name)
                   : tr("Рецепт «%1» загружен; его шаги идут после режима главного окна.").arg(name));
}

void RecipePanel::TellRecipe(const QString& text)
{
    m_ui->RecipeNoteLabel->setText(text);
    m_ui->RecipeNoteLabel->show();
}

// Refills the names from the folder while keeping what the user has typed.
void RecipePanel::ListRecipes()
{
    QComboBox* names = m_ui->RecipeNameComboBox;
    const QString typed = names->currentText();
    // Clearing and refilling change the current text several times over; listeners should not see
    // those passing states.
    const QSignalBlocker quiet(names);
    names->clear();
    for (const std::string& name : RecipeShelf(RecipesFolder()).Names())
        names->addItem(ToQString(name));
    // The refill replaced the text in the edit field, so the typed name is put back, even if no
    // such recipe exists yet.
    names->setEditText(typed);
}

} // namespace quillory
