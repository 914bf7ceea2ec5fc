#include "ui/batch_progress.h"

#include "ui/qt_text.h"
#include "ui/services.h"

#include <QApplication>
#include <QProgressDialog>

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

} // namespace

BatchProgress::BatchProgress(QWidget& window, BatchEvents& windowEvents, Kind kind)
    : m_window(window), m_windowEvents(windowEvents), m_kind(kind)
{
}

BatchProgress::~BatchProgress()
{
    CloseDialog();
    SetOverrideCursor(false);
}

void BatchProgress::SetWaitCursor(bool on)
{
    if (!on)
        CloseDialog();
    SetOverrideCursor(on);
    m_windowEvents.SetWaitCursor(on);
}

void BatchProgress::SetPositionText(const std::string& text)
{
    m_windowEvents.SetPositionText(text);
}

void BatchProgress::SetShiftFromText(const std::string& text)
{
    m_windowEvents.SetShiftFromText(text);
}

void BatchProgress::WalkStarted(std::size_t total)
{
    m_windowEvents.WalkStarted(total);
    m_total = total;
    m_done = 0;
    m_clock.start();
    m_nextRepaint = RepaintInterval;
    m_nextDialogUpdate = RepaintInterval;
    if (total == 0)
        return;
    m_moves.reserve(total);
    // Made now and shown by itself once the walk has gone on for DialogDelay, or earlier when its
    // pace foretells that much.
    m_dialog = std::make_unique<QProgressDialog>(&m_window);
    m_dialog->setWindowTitle(QString::fromUtf8(ApplicationTitle));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setCancelButtonText(ProgressWords::tr("Отмена"));
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumWidth(DialogWidth);
    m_dialog->setRange(0, ProgressValue(total));
    m_dialog->setLabelText(LabelText({}));
    m_dialog->setMinimumDuration(DialogDelay);
    m_dialog->setValue(0);
}

void BatchProgress::EntryDone(const EntryResult& entry)
{
    m_windowEvents.EntryDone(entry);
    if (entry.outcome == EntryOutcome::Renamed) {
        m_moves.push_back({entry.oldName, entry.target});
        ++m_renamed;
    }
    ++m_done;
    if (m_done >= m_total || entry.outcome == EntryOutcome::Forbidden ||
        entry.outcome == EntryOutcome::NotANumber) {
        CloseDialog(); // the walk ends here; the reading after it runs under the hourglass alone
        return;
    }
    // One look at the clock per file; the window is served only every RepaintInterval.
    if (m_clock.elapsed() >= m_nextRepaint)
        ShowProgress(entry);
}

bool BatchProgress::StopRequested()
{
    if (m_windowEvents.StopRequested() || (m_dialog && m_dialog->wasCanceled())) {
        m_stopped = true;
        CloseDialog();
        return true;
    }
    return false;
}

void BatchProgress::ShowForbiddenName(const EntryResult& entry)
{
    CloseDialog();
    // The box is answered with the ordinary pointer; the hourglass returns for the reading after.
    SetOverrideCursor(false);
    m_windowEvents.ShowForbiddenName(entry);
    SetOverrideCursor(true);
}

void BatchProgress::ShowKeptNames(const BatchReport& report)
{
    if (m_stopped)
        m_heldKeptNames = report;
    else
        m_windowEvents.ShowKeptNames(report);
}

void BatchProgress::ShowProgress(const EntryResult& entry)
{
    const qint64 now = m_clock.elapsed();
    m_nextRepaint = now + RepaintInterval;
    // A cancelled dialog is left alone: a new value would show it again.
    if (m_dialog && !m_dialog->wasCanceled() && now >= m_nextDialogUpdate) {
        m_nextDialogUpdate = now + DialogUpdateInterval;
        m_dialog->setLabelText(LabelText(m_kind == Kind::Undo ? entry.target : entry.oldName));
        m_dialog->setValue(ProgressValue(m_done));
        if (m_dialog->isVisible() && m_cursorSet && !m_busyCursorShown) {
            // The dialog takes clicks: the pointer keeps its hourglass but gets its arrow back.
            QApplication::changeOverrideCursor(Qt::BusyCursor);
            m_busyCursorShown = true;
        }
    }
    // While the dialog is up it blocks the window, so clicks can reach only the cancel button;
    // before, clicks wait in the queue until the run is over, as they did without the dialog.
    const bool dialogShown = m_dialog && m_dialog->isVisible();
    QCoreApplication::processEvents(dialogShown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

QString BatchProgress::LabelText(const std::string& name) const
{
    const QString count = m_kind == Kind::Undo
                              ? ProgressWords::tr("Возврат прежних имён: %1 из %2").arg(m_done).arg(m_total)
                              : ProgressWords::tr("Обработано файлов: %1 из %2").arg(m_done).arg(m_total);
    const QString shown =
        m_dialog ? m_dialog->fontMetrics().elidedText(ToQString(name), Qt::ElideMiddle, NameWidth)
                 : QString();
    return count + u'\n' + shown;
}

void BatchProgress::CloseDialog()
{
    if (!m_dialog)
        return;
    m_dialog->hide();
    m_dialog.reset();
}

void BatchProgress::SetOverrideCursor(bool on)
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
