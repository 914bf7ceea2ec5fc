#pragma once

#include "files/batch_rename.h"
#include "files/undo.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QProgressBar;
class QProgressDialog;
class QThread;
class QWidget;

namespace quillory {

/// A batch or an undo as the window runs it. The hourglass covers the whole program from
/// SetWaitCursor(true) to SetWaitCursor(false). The walk itself runs on a worker thread, so that
/// the window's event loop goes on meanwhile; while it runs, the program takes no input but the
/// progress dialog's, so no handler of the window can start anything inside it. A walk that goes
/// on for about half a second shows that dialog, modal to the window, with the files done of all,
/// the current file and a cancel button; a cancel lets the move in hand complete and stops the
/// walk before the next entry. The moves the walk made are kept, so that the window can offer
/// them for undo however the walk ends. When the walk is over, Finished is emitted on the GUI
/// thread, where the rest of the batch runs; a stopped batch's kept names are held back for the
/// window to show with the stop.
class BatchJob : public QObject, public BatchEvents
{
    Q_OBJECT

public:
    enum class Kind { Rename, Undo };
    /// The walk, run on the worker thread with the job's events: it may touch only what the job
    /// alone uses meanwhile (copied names, the file system, which the GUI thread leaves alone).
    using Walk = std::function<BatchReport(BatchEvents& events)>;

    BatchJob(QWidget& window, BatchEvents& windowEvents, Kind kind);
    /// Waits for a walk that still runs (it is not stopped: the batch ends as it would have), then
    /// closes the dialog and gives the cursor back.
    ~BatchJob() override;
    BatchJob(const BatchJob&) = delete;
    BatchJob& operator=(const BatchJob&) = delete;

    /// Starts `walk` over `total` entries on the worker thread; once only. `folder`, when given, is
    /// the walk's folder: each move is kept with the identity of the file it moved, looked at on
    /// the worker thread right after the move, so that its undo can tell that file from another.
    void Start(std::size_t total, Walk walk, FolderState* folder = nullptr);

    /// After Finished: the walk's report; throws what the walk threw.
    BatchReport TakeReport();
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

    /// How long a walk goes on before the dialog shows, in milliseconds.
    static constexpr int DialogDelay = 500;
    /// When the walk first reports its progress, in milliseconds: early enough for the dialog to
    /// foretell from the pace that the walk will outlast DialogDelay.
    static constexpr int FirstReport = 50;
    /// How often, in milliseconds, the dialog's count and file name change: a name that changed
    /// faster could not be read, and each change costs a layout and a repaint of the dialog.
    static constexpr int DialogUpdateInterval = 200;

    // The events of the batch around its walk, on the GUI thread.
    void SetWaitCursor(bool on) override;
    void ShowForbiddenName(const EntryResult& entry) override;
    void ShowKeptNames(const BatchReport& report) override;

Q_SIGNALS:
    /// The walk is over, however it ended; on the GUI thread.
    void Finished();
    /// From the worker thread, queued: `done` entries of the walk are done, `name` the last.
    void Progressed(quint64 done, const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The walk's events on the worker thread: they keep the moves, count the entries and report
    // the progress every DialogUpdateInterval, and answer the stop question from a flag.
    class WalkEvents;

    void ShowProgress(quint64 done, const QString& name);
    void WalkEnded();
    QString LabelText(std::size_t done, const QString& name) const;
    void CloseDialog();
    void SetOverrideCursor(bool on);

    QWidget& m_window;
    BatchEvents& m_windowEvents;
    Kind m_kind;
    std::unique_ptr<QProgressDialog> m_dialog;
    QProgressBar* m_bar = nullptr; // the dialog's own bar, set without the dialog's event loop
    std::unique_ptr<QThread> m_thread;
    Walk m_walk;
    FolderState* m_folder = nullptr; ///< the walk's, used on the worker thread during the walk
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_walkDone{false}; ///< set by the worker thread as its last act
    // Written by the worker thread during the walk, read by the GUI thread after Finished.
    std::optional<BatchReport> m_report;
    std::exception_ptr m_failure;
    std::vector<MoveRecord> m_moves;
    std::size_t m_renamed = 0;
    bool m_stopped = false;
    // The GUI thread's own.
    std::size_t m_total = 0;
    std::optional<BatchReport> m_heldKeptNames;
    bool m_dialogShown = false;
    bool m_cursorSet = false;
    bool m_busyCursorShown = false;
    bool m_waitCursor = false;
};

} // namespace quillory
