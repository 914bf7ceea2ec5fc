#pragma once

#include "files/batch_rename.h"
#include "files/file_list.h"
#include "files/navigation.h"
#include "rules/rename_options.h"
#include "settings/check_box.h"
#include "settings/context_menu_entry.h"
#include "settings/message_boxes.h"
#include "ui/services.h"
#include "ui/undo_stack.h"

#include <QWidget>

#include <exception>
#include <memory>
#include <string>

class QLabel;
class QRadioButton;

namespace Ui {
class TForm1;
}

namespace quillory {

class BatchProgress;
class PreviewDialog;
class TForm2;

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

    FileList& Files() { return m_files; }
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

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The preview follows the option controls and presses the rename button.
    friend class PreviewDialog;

    void ConnectHandlers();
    void FormCreate();
    void ShowError(const std::exception& error);

    void RadioButtonClick(QRadioButton* button);
    void ComboBox2Click();
    void ComboBox3Click();
    void FileListBoxClick();
    void FileListBoxDblClick();
    void RenameButtonClick();
    void RenameOneFileButtonClick();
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
    void RememberBatch(BatchProgress& progress);
    void RememberSingleRename(const std::optional<EntryResult>& result);
    void UpdateUndoButton();
    void ShowStoppedBatch(const BatchProgress& progress);

    // The preview window, made at its first opening; it follows the controls by itself.
    void PreviewButtonClick();

    // The context-menu check box as the settings logic sees it: a change made from code runs the
    // box's handler directly, so that its errors leave through the code that made the change.
    class AutorunBox : public CheckBox
    {
    public:
        explicit AutorunBox(TForm1& form) : m_form(form) {}
        bool Checked() const override;
        void SetChecked(bool checked) override;

    private:
        TForm1& m_form;
    };
    class ConfirmBoxes : public MessageBoxes
    {
    public:
        explicit ConfirmBoxes(TForm1& form) : m_form(form) {}
        void ShowConfirmation(const std::string& message) override;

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
    void SetPositionText(const std::string& text) override;
    void SetShiftFromText(const std::string& text) override;
    void ShowForbiddenName(const EntryResult& entry) override;
    void ShowKeptNames(const BatchReport& report) override;

    std::unique_ptr<Ui::TForm1> m_ui;
    Services& m_services;
    std::string m_startArgument;
    FileList m_files;
    std::unique_ptr<FolderNavigator> m_navigator;
    AutorunBox m_autorunBox{*this};
    ConfirmBoxes m_confirmBoxes{*this};
    ContextMenuEntry m_contextMenu;
    std::unique_ptr<TForm2> m_form2;
    std::string m_punctuationSet = "?";
    bool m_listCursorSet = false;
    bool m_shown = false;
    UndoStack m_undo;
    bool m_walking = false;                 // a batch or an undo is under way: neither starts again inside it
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
