#pragma once

#include "rules/recipe.h"
#include "rules/rename_options.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class RecipePanel;
}

namespace quillory {

class DialogBoxes;

/// The preview's recipe: the main window's chosen mode as its first step, shown but edited only
/// there, then steps of every rule kind that the user adds, removes, moves and sets here. Each
/// step's controls are made from its kind's parameters. The steps can be saved under a name, with
/// the main window's mode first, and loaded again (RecipeShelf).
class RecipePanel : public QWidget
{
    Q_OBJECT

public:
    explicit RecipePanel(QWidget* parent = nullptr);
    ~RecipePanel() override;

    /// The boxes that ask before a recipe is saved over another.
    void SetBoxes(DialogBoxes& boxes) { m_boxes = &boxes; }
    /// The main window's settings as they stand: its mode is shown as the first step, and a saved
    /// recipe takes its mode and its extension and numbering settings.
    void FollowWindow(const RenameOptions& options);

    /// The steps after the main window's mode, in order.
    const std::vector<RuleStep>& Steps() const { return m_steps; }
    /// Why the steps cannot run, naming the first step that cannot ("" when they all can).
    const QString& Problem() const { return m_problem; }

Q_SIGNALS:
    /// A step was added, removed, moved or set: the steps or the problem changed.
    void StepsChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddStepButtonClick();
    void RemoveStepButtonClick();
    void MoveStep(int by);
    void SaveRecipeButtonClick();
    void LoadRecipeButtonClick();

    // The row of the list that shows step `index` of m_steps (row 0 is the main window's mode).
    static int RowOf(std::size_t index) { return static_cast<int>(index) + 1; }
    // The step of the selected row, or -1 for the main window's mode or no row.
    int SelectedStep() const;
    QString WindowStepRow() const;
    void ShowSteps(int selectRow);
    void ShowSelectedStep();
    QWidget* MakeField(const ParamSpec& spec, const RuleStep& step, bool editable);
    void SetValue(std::size_t index, std::string_view name, std::optional<std::string> value);
    void StepsEdited();
    void CheckSteps();
    void MatchButtons();
    void ListRecipes();
    // The name typed or chosen, trimmed; "" (and the reason told) for one that names no recipe.
    QString ChosenRecipeName();
    // Tells the outcome of a save or a load under the recipe's name.
    void TellRecipe(const QString& text);

    std::unique_ptr<Ui::RecipePanel> m_ui;
    DialogBoxes* m_boxes = nullptr;
    RenameOptions m_windowOptions;
    std::optional<RuleStep> m_windowStep;
    std::vector<RuleStep> m_steps;
    QString m_problem;
    QWidget* m_fields = nullptr; // the controls of the selected step, made anew for each
};

} // namespace quillory
