#pragma once

#include "ui/preview_plan.h"

#include <QDialog>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

namespace Ui {
class PreviewDialog;
}

namespace quillory {

class NameBuilder;
class PreviewModel;
class RecipePanel;
class TForm1;

/// The preview «Предпросмотр»: the recipe (the main window's mode, then the steps of its recipe
/// panel) and every file of the main window's list with its new name and what its rename button
/// would do with it. While shown it follows the main window through its signals and the panel:
/// each change of a mode, an option, a step, the folder or the list is planned anew on a worker
/// thread (changes that come while a plan is being made are gathered until a short pause), and
/// only the plan of the latest change is ever shown. Steps that cannot run are planned not at all.
class PreviewDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreviewDialog(TForm1& mainWindow);
    ~PreviewDialog() override;

    /// True while shown with rows that match the main window as it stands: no change is waiting
    /// and no plan is being made.
    bool UpToDate() const;
    PreviewModel& Model() { return *m_model; }
    RecipePanel& Recipe() { return *m_recipe; }
    /// Runs on the worker thread after each plan is made, before it is handed over. Tests hold a
    /// plan back with it to see that a late plan never replaces a newer one.
    void SetPlanMadeHook(std::function<void()> hook) { m_planMadeHook = std::move(hook); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What a plan is made of, taken on the GUI thread.
    struct PlanRequest
    {
        std::string folder;
        std::vector<std::string> names;
        /// Made on the GUI thread; the worker is then the one thread that uses it.
        std::shared_ptr<const NameBuilder> builder;
    };
    // What comes back from the worker: a plan, or the error that stopped its making.
    struct PlanResult
    {
        std::shared_ptr<const PreviewPlan> plan;
        QString error;
        std::string folder;
    };

    void FollowMainWindow();
    void ChangeSeen();
    void StartPlan();
    void PlanArrived(quint64 generation, const PlanResult& result);
    void ShowPlan(std::shared_ptr<const PreviewPlan> plan);
    void ShowProblem(const QString& text);
    void FilterChanged(int index);
    void PreviewRenameButtonClick();
    static QString FolderChangedText(const PlanChange& change);
    // The names builder of the main window's mode and the panel's steps; throws RecipeError.
    std::shared_ptr<const NameBuilder> MakeBuilder() const;
    // Whether the rename button can run the recipe: a mode or a step, and every step can run.
    bool CanRename() const;
    void MatchRenameButton();

    std::unique_ptr<Ui::PreviewDialog> m_ui;
    TForm1& m_mainWindow;
    PreviewModel* m_model;
    RecipePanel* m_recipe;
    QTimer m_settle;
    QThreadPool m_workers;
    /// Raised by every change: a plan made for an older value is abandoned or dropped.
    std::atomic<quint64> m_generation{0};
    int m_plansUnderway = 0;
    std::function<void()> m_planMadeHook;
    /// What the last press of the rename button found changed in the folder, told above the counts.
    QString m_changeNote;
};

} // namespace quillory
