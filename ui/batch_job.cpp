#include "ui/batch_job.h"

#include "ui/qt_text.h"
#include "ui/services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>
#include <climits>

namespace quillory {

namespace {

// The translation context of the dialog's texts.
class ProgressWords
{
    Q_DECLARE_TR_FUNCTIONS(ProgressWords)
};

// The dialog keeps one width; a long file name is shortened in the middle to fit it.
constexpr int DialogWidth = 400;
constexpr int NameWidth = 340;

int ProgressValue(std::size_t count)
{
    return static_cast<int>(std::min<std::size_t>(count, INT_MAX));
}

// What the user gives the program with the mouse, the keyboard and the like.
bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

class BatchJob::WalkEvents : public BatchEvents
{
public:
    explicit WalkEvents(BatchJob& job) : m_job(job) { m_clock.start(); }

    void EntryDone(const EntryResult& entry) override
    {
        if (entry.outcome == EntryOutcome::Renamed) {
            m_job.m_moves.push_back(
                {entry.oldName, entry.target,
                 m_job.m_folder ? m_job.m_folder->IdentityOf(entry.target) : std::nullopt});
            ++m_job.m_renamed;
        }
        ++m_done;
        // The walk ends here; the dialog closes when the GUI thread hears of it.
        if (m_done >= m_job.m_total || entry.outcome == EntryOutcome::Forbidden ||
            entry.outcome == EntryOutcome::NotANumber)
            return;
        // One look at the clock per file; the GUI thread hears of the progress only now and then.
        const qint64 now = m_clock.elapsed();
        if (now < m_nextReport)
            return;
        m_nextReport = now + DialogUpdateInterval;
        Q_EMIT m_job.Progressed(m_done, ToQString(m_job.m_kind == Kind::Undo ? entry.target : entry.oldName));
    }

    bool StopRequested() override
    {
        if (!m_job.m_stopRequested.load())
            return false;
        m_job.m_stopped = true;
        return true;
    }

private:
    BatchJob& m_job;
    QElapsedTimer m_clock;
    qint64 m_nextReport = FirstReport;
    std::size_t m_done = 0;
};

BatchJob::BatchJob(QWidget& window, BatchEvents& windowEvents, Kind kind)
    : m_window(window), m_windowEvents(windowEvents), m_kind(kind)
{
    connect(this, &BatchJob::Progressed, this, &BatchJob::ShowProgress, Qt::QueuedConnection);
}

BatchJob::~BatchJob()
{
    if (m_thread)
        m_thread->wait();
    QCoreApplication::instance()->removeEventFilter(this);
    CloseDialog();
    if (m_waitCursor)
        m_windowEvents.SetWaitCursor(false);
    SetOverrideCursor(false);
}

void BatchJob::Start(std::size_t total, Walk walk, FolderState* folder)
{
    m_total = total;
    m_walk = std::move(walk);
    m_folder = folder;
    m_moves.reserve(total);
    if (total != 0) {
        // Made now and shown by itself once the walk has gone on for DialogDelay, or earlier when
        // its pace foretells that much.
        m_dialog = std::make_unique<QProgressDialog>(&m_window);
        m_bar = new QProgressBar(m_dialog.get());
        m_dialog->setBar(m_bar);
        m_dialog->setWindowTitle(QString::fromUtf8(ApplicationTitle));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setCancelButtonText(ProgressWords::tr("Отмена"));
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumWidth(DialogWidth);
        m_dialog->setRange(0, ProgressValue(total));
        m_dialog->setLabelText(LabelText(0, {}));
        m_dialog->setMinimumDuration(DialogDelay);
        m_dialog->setValue(0);
        connect(m_dialog.get(), &QProgressDialog::canceled, this, [this] { m_stopRequested = true; });
    }
    QCoreApplication::instance()->installEventFilter(this);
    m_thread.reset(QThread::create([this] {
        WalkEvents events(*this);
        try {
            m_report = m_walk(events);
        } catch (...) {
            m_failure = std::current_exception(); // handed to the GUI thread with the end of the walk
        }
        m_walkDone.store(true, std::memory_order_release);
    }));
    connect(m_thread.get(), &QThread::finished, this, &BatchJob::WalkEnded, Qt::QueuedConnection);
    m_thread->start();
}

BatchReport BatchJob::TakeReport()
{
    if (m_failure)
        std::rethrow_exception(m_failure);
    return std::move(m_report).value();
}

void BatchJob::SetWaitCursor(bool on)
{
    if (!on)
        CloseDialog();
    SetOverrideCursor(on);
    m_waitCursor = on;
    m_windowEvents.SetWaitCursor(on);
}

void BatchJob::ShowForbiddenName(const EntryResult& entry)
{
    CloseDialog();
    // The box is answered with the ordinary pointer; the hourglass returns for the reading after.
    SetOverrideCursor(false);
    m_windowEvents.ShowForbiddenName(entry);
    SetOverrideCursor(true);
}

void BatchJob::ShowKeptNames(const BatchReport& report)
{
    if (m_stopped)
        m_heldKeptNames = report;
    else
        m_windowEvents.ShowKeptNames(report);
}

bool BatchJob::eventFilter(QObject* watched, QEvent* event)
{
    // While the walk runs, the program takes no input but the dialog's: nothing can start another
    // batch, or touch the list or the folder, inside this one. The windows of the window system
    // hand their input on to their widgets, which are sorted here; a shortcut belongs to no
    // widget of the dialog.
    if (!IsInput(event->type()))
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return event->type() == QEvent::Shortcut;
    return !(m_dialog && (widget == m_dialog.get() || m_dialog->isAncestorOf(widget)));
}

void BatchJob::ShowProgress(quint64 done, const QString& name)
{
    // A cancelled dialog is left alone: a new value would show it again.
    if (!m_dialog || m_stopRequested.load())
        return;
    m_dialog->setLabelText(LabelText(done, name));
    // The dialog's own setValue decides when to show it; once it has shown, that call would run a
    // nested event loop (the dialog is modal), so the bar is set directly.
    m_dialogShown = m_dialogShown || m_dialog->isVisible();
    if (m_dialogShown)
        m_bar->setValue(ProgressValue(done));
    else
        m_dialog->setValue(ProgressValue(done));
    if (m_dialog->isVisible() && m_cursorSet && !m_busyCursorShown) {
        // The dialog takes clicks: the pointer keeps its hourglass but gets its arrow back.
        QApplication::changeOverrideCursor(Qt::BusyCursor);
        m_busyCursorShown = true;
    }
}

void BatchJob::WalkEnded()
{
    m_thread->wait(); // it has finished: this returns at once
    m_thread.reset();
    // Pairs with the worker's last store: what the walk wrote is the GUI thread's from here on.
    [[maybe_unused]] const bool walkDone = m_walkDone.load(std::memory_order_acquire);
    Q_ASSERT(walkDone);
    QCoreApplication::instance()->removeEventFilter(this);
    CloseDialog(); // the reading after the walk runs under the hourglass alone
    Q_EMIT Finished();
}

QString BatchJob::LabelText(std::size_t done, const QString& name) const
{
    const QString count = m_kind == Kind::Undo
                              ? ProgressWords::tr("Возврат прежних имён: %1 из %2").arg(done).arg(m_total)
                              : ProgressWords::tr("Обработано файлов: %1 из %2").arg(done).arg(m_total);
    const QString shown =
        m_dialog ? m_dialog->fontMetrics().elidedText(name, Qt::ElideMiddle, NameWidth) : QString();
    return count + u'\n' + shown;
}

void BatchJob::CloseDialog()
{
    if (!m_dialog)
        return;
    m_dialog->hide();
    m_dialog.reset();
    m_bar = nullptr;
}

void BatchJob::SetOverrideCursor(bool on)
{
    if (on == m_cursorSet)
        return;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    m_cursorSet = on;
    m_busyCursorShown = false;
}

} // namespace quillory
