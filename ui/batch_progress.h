#pragma once

#include "files/batch_rename.h"
#include "files/undo.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QProgressDialog;
class QWidget;

namespace quillory {

/// The events of a batch or an undo as the window runs it. The hourglass covers the whole program
/// while it runs. A run that goes on for about half a second shows a dialog, modal to the window,
/// with the files done of all, the current file and a cancel button; the window is repainted
/// meanwhile, and a cancel stops the walk between two moves. The moves the walk made are kept,
/// so that the window can offer them for undo however the run ends. The rest goes on to the
/// window's own events; a stopped batch's kept names are held back for the window to show with
/// the stop.
class BatchProgress : public BatchEvents
{
public:
    enum class Kind { Rename, Undo };

    BatchProgress(QWidget& window, BatchEvents& windowEvents, Kind kind);
    ~BatchProgress() override;
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    /// The moves the walk made, in the order it made them; handed over once.
    std::vector<MoveRecord> TakeMoves() { return std::move(m_moves); }
    /// The number of files the walk moved.
    std::size_t Renamed() const { return m_renamed; }
    /// The number of entries the walk was given.
    std::size_t Listed() const { return m_total; }
    /// True when a cancel ended the walk before its end.
    bool Stopped() const { return m_stopped; }
    /// The report that a stopped walk did not pass on to ShowKeptNames, if there was one.
    const std::optional<BatchReport>& HeldKeptNames() const { return m_heldKeptNames; }

    /// How long a run goes on before the dialog shows, in milliseconds.
    static constexpr int DialogDelay = 500;
    /// How often, in milliseconds of walk time, the window is repainted and the cancel button heard.
    static constexpr int RepaintInterval = 50;
    /// How often, in milliseconds, the dialog's count and file name change: a name that changed
    /// faster could not be read, and each change costs a layout and a repaint of the dialog.
    static constexpr int DialogUpdateInterval = 200;

    void SetWaitCursor(bool on) override;
    void SetPositionText(const std::string& text) override;
    void SetShiftFromText(const std::string& text) override;
    void WalkStarted(std::size_t total) override;
    void EntryDone(const EntryResult& entry) override;
    bool StopRequested() override;
    void ShowForbiddenName(const EntryResult& entry) override;
    void ShowKeptNames(const BatchReport& report) override;

private:
    void ShowProgress(const EntryResult& entry);
    QString LabelText(const std::string& name) const;
    void CloseDialog();
    void SetOverrideCursor(bool on);

    QWidget& m_window;
    BatchEvents& m_windowEvents;
    Kind m_kind;
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_clock;
    qint64 m_nextRepaint = 0;
    qint64 m_nextDialogUpdate = 0;
    std::size_t m_total = 0;
    std::size_t m_done = 0;
    std::size_t m_renamed = 0;
    std::vector<MoveRecord> m_moves;
    std::optional<BatchReport> m_heldKeptNames;
    bool m_stopped = false;
    bool m_cursorSet = false;
    bool m_busyCursorShown = false;
};

} // namespace quillory
