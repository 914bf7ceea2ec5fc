#pragma once

#include "files/batch_rename.h"
#include "files/file_list.h"
#include "files/folder_reader.h"
#include "files/navigation.h"
#include "rules/rename_options.h"
#include "settings/check_box.h"
#include "settings/context_menu_entry.h"
#include "settings/message_boxes.h"
#include "ui/services.h"
#include "ui/undo_stack.h"

#include <QWidget>

class QAction;
class QTimer;

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QRadioButton;

namespace Ui {
class TForm1;
}

namespace quillory {

class BatchJob;
class FolderWatch;
class PreviewDialog;
class TForm2;

/// One renaming mode as the main window offers it: the radio button that chooses it, the option
/// controls enabled exactly while it is chosen, the control its choice puts the cursor into (none
/// when empty), and how its options are read into RenameOptions. A new mode is a new row.
struct RenameModeRow
{
    RenameMode mode;
    QRadioButton* button;
    std::vector<QWidget*> controls;
    std::function<QWidget*()> focusOnChoice;
    std::function<void(RenameOptions&)> readOptions;
};

/// The main window: the folder and file controls, the renaming modes with their options, and the
/// handlers that bind them to the engine.
class TForm1 : public QWidget, private FileListObserver, private NavigatorObserver, private BatchEvents
{
    Q_OBJECT

public:
    /// Builds the window from its description and runs FormCreate; startArgument is the first
    /// command-line argument ("" when there is none).
    TForm1(Services& services, const std::string& startArgument, QWidget* parent = nullptr);
    ~TForm1() override;

    /// Enables the option controls of the checked mode and disables the others.
    void EnableElements();
    /// Enables the rename button when a mode is checked.
    void EnableRenameButton();
    /// The settings of a run, read from the controls as they stand now.
    RenameOptions OptionsFromControls() const;
    /// The row of a mode, or nullptr for a mode the window does not offer (None).
    const RenameModeRow* ModeRow(RenameMode mode) const;

    /// Whether the rename button can be pressed now.
    bool RenameButtonEnabled() const;
    /// Presses the rename button, as a click does.
    void ClickRenameButton();
    /// The rename button's batch over the list as it stands, without reading the folder first, with
    /// `moreSteps` after the chosen mode: the preview's button, once it found its rows still true of
    /// the folder just read. It runs when the rename button could be pressed, or, with no mode
    /// chosen, when there are steps and the folder is read.
    void RenameListedFiles(const std::vector<RuleStep>& moreSteps = {});
    /// The message boxes the window shows.
    DialogBoxes& Boxes() { return m_services.boxes; }
    /// True from the press of the rename or the undo button until everything after its walk is
    /// done; no other batch, undo or refresh starts meanwhile.
    bool JobUnderway() const { return m_job != nullptr; }

    /// The file list, with a filter text typed just now in force.
    FileList& Files()
    {
        ApplyFilter();
        return m_files;
    }
    /// Whether the folder's first reading is still under way (the list shows «Чтение папки…» and
    /// the controls that need the list are disabled).
    bool ReadingFolder() const { return m_navigator->AwaitsReading(); }
    /// The folder reader, for tests that hold a reading.
    FolderReader& Reader() { return *m_reader; }
    FolderNavigator& Navigator() { return *m_navigator; }
    const std::string& PunctuationSet() const { return m_punctuationSet; }
    /// The in-memory set, which the picker replaces when it saves.
    std::string& PunctuationSetForDialog() { return m_punctuationSet; }
    TForm2& Form2() { return *m_form2; }

    /// Runs an event handler; an error that escapes it is shown in the error box and the program
    /// goes on.
    template <class Handler> void Guard(Handler&& handler)
    {
        try {
            handler();
        } catch (const std::exception& error) {
            ShowError(error);
        }
    }

Q_SIGNALS:
    /// A control that feeds RenameOptions changed, or the punctuation picker was closed.
    void OptionsChanged();
    /// The list was read anew, or the text of its filter changed.
    void ListChanged();
    void RenameButtonEnabledChanged(bool enabled);
    /// A batch or an undo is over, with everything after its walk.
    void JobEnded();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpListMenu();
    void BuildModeTable();
    void ConnectHandlers();
    void FeedOptionsChanged(QWidget* control);
    void FormCreate();
    void ShowError(const std::exception& error);

    void RadioButtonClick(const RenameModeRow& row);
    void ComboBox2Click();
    void ComboBox3Click();
    void FileListBoxClick();
    void FileListBoxDblClick();
    void RenameButtonClick();
    void RenameFiles(bool readFirst, const std::vector<RuleStep>& moreSteps = {});
    void NormaliseEdits(const RenameOptions& options);
    void RenameJobFinished();
    void RenameOneFileButtonClick();
    // The list's context menu: the natural order, chosen or not, taken at once and stored.
    void NaturalOrderClick(bool natural);
    void ExtCheckBoxClick();
    void RefreshButtonClick();
    void Edit5Change(const QString& text);
    void AboutLabelClick();
    void AboutLabelMouseEnter();
    void AboutLabelMouseLeave();
    void UpdateRadioKeyboardStops();
    void SelectButtonClick();
    void ShowPunctuationDialog();

    // Undo: each batch and single-file rename that moved files is a step; the undo button and
    // Ctrl+Z take back the last one.
    void UndoButtonClick();
    void UndoJobFinished(UndoStep step);
    void RememberBatch(BatchJob& job);
    void RememberSingleRename(const std::optional<EntryResult>& result);
    void UpdateUndoButton();
    void ShowStoppedBatch(const BatchJob& job);

    // A batch or an undo: `walk` runs on the job's worker thread, `finish` on the GUI thread after it.
    void StartJob(std::unique_ptr<BatchJob> job, std::size_t total,
                  std::function<BatchReport(BatchEvents&)> walk, std::function<void()> finish);

    // The preview window, made at its first opening; it follows the controls by itself.
    void PreviewButtonClick();
    // Another program changed the folder: the tree and the list are read anew, keeping the
    // selected file and the list's scroll position.
    void FolderChangedOutside();
    void WatchCurrentFolder();
    // The folder is read and sorted on the reader's thread: at the start, and after a change seen
    // outside. One reading at a time; a change seen meanwhile asks for another when it arrives.
    void ReadFolderAway();
    void ReadingArrived(FolderReading result);
    // Disables the controls that need the list while the first reading is under way.
    void ShowFirstReading(bool underway);
    // The filter's text as a mask: keys typed while the list is busy are applied together.
    void ApplyFilter();

    // The context-menu check box as the settings logic sees it: a change made from code runs the
    // box's handler directly, so that its errors leave through the code that made the change.
    class AutorunBox : public CheckBox
    {
    public:
        explicit AutorunBox(TForm1& form) : m_form(form) {}
        bool Checked() const override;
        void SetChecked(bool checked) override;
        void ShowChecked(bool checked) override;
        void ShowUntrustedProgram(const std::optional<UntrustedProgram>& untrusted) override;

    private:
        TForm1& m_form;
    };
    class ConfirmBoxes : public MessageBoxes
    {
    public:
        explicit ConfirmBoxes(TForm1& form) : m_form(form) {}
        void ShowConfirmation(const std::string& message) override;
        void ShowUntrustedProgram(const UntrustedProgram& untrusted) override;

    private:
        TForm1& m_form;
    };

    // FileListObserver
    void SetWaitCursor() override;
    void RestoreCursor() override;
    void EntriesChanged() override;
    void SelectionChanged() override;
    // NavigatorObserver
    void TreeChanged() override;
    void DriveChanged() override;
    // BatchEvents
    void SetWaitCursor(bool on) override;
    void ShowForbiddenName(const EntryResult& entry) override;
    void ShowKeptNames(const BatchReport& report) override;

    std::unique_ptr<Ui::TForm1> m_ui;
    std::vector<RenameModeRow> m_modes;
    Services& m_services;
    std::string m_startArgument;
    FileList m_files;
    FolderWatch* m_folderWatch; // owned by the window, made before the navigator that feeds it
    std::unique_ptr<FolderNavigator> m_navigator;
    std::unique_ptr<FolderReader> m_reader;
    bool m_readingUnderway = false;
    bool m_readAgain = false; // a change was seen while a reading was under way
    // Batches and undos started, and how many had started when the reading under way began.
    quint64 m_jobsStarted = 0;
    quint64 m_jobsBeforeReading = 0;
    QTimer* m_filterTimer;                   // owned by the window; runs while a typed filter waits
    QAction* m_naturalOrderAction = nullptr; // the check item of the list's context menu, owned by the menu
    bool m_filterPending = false;
    AutorunBox m_autorunBox{*this};
    ConfirmBoxes m_confirmBoxes{*this};
    ContextMenuEntry m_contextMenu;
    std::unique_ptr<TForm2> m_form2;
    std::string m_punctuationSet = "?";
    bool m_listCursorSet = false;
    bool m_shown = false;
    UndoStack m_undo;
    std::unique_ptr<BatchJob> m_job; // the batch or undo under way, until everything after its walk is done
    const QLabel* m_pressedLabel = nullptr; // the label the left button went down on, until it comes up
    // Declared last, so destroyed first: the preview watches the controls and the list.
    std::unique_ptr<PreviewDialog> m_preview;
};

/// The developer's web site that the credit line opens.
inline constexpr const char* DeveloperWebAddress = "https://github.com/orrinvale/quillory";

/// Whether a digit-only edit takes a typed key: digits and backspace pass, every other typed
/// character (Enter and Ctrl combinations included) is dropped; keys that type nothing pass.
bool DigitFieldTakesKey(int key, const QString& text);

} // namespace quillory
