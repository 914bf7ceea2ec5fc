/*
 * Turns a finished PreviewPlan into what the dialog shows: the words for outcomes and counts, and
 * a table of three columns. A new plan or filter rebuilds the list of kept row numbers inside a
 * model reset, and rowCount, RowAt and data then read the plan through that list. The words come
 * from the free functions, which need a plan or a row but no model; data calls one of them for the
 * outcome column. Colours are worked out once per palette and kept, so data just picks one.
 */
#include "ui/preview_model.h"

#include "ui/qt_text.h"
#include "ui/refusal_text.h"

#include <QCoreApplication>
#include <QFont>
#include <QStringList>

namespace quillory {

namespace {

// The translation context of the preview's words.
class PreviewWords
{
    Q_DECLARE_TR_FUNCTIONS(PreviewWords)
};

// Decides by the outcome alone, so a row can be filtered without its neighbours. A value outside
// the three named filters keeps the row, as All does.
bool Keeps(PreviewFilter filter, PreviewOutcome outcome)
{
    switch (filter) {
    case PreviewFilter::All:
        return true;
    case PreviewFilter::Changes:
        return IsPreviewChange(outcome);
    case PreviewFilter::Problems:
        return IsPreviewProblem(outcome);
    }
    return true;
}

// Words for the stop of the batch, or an empty string when nothing stops it. The rows are in list
// order, so the first forbidden name or non-number met here is where the batch ends.
QString StopText(const PreviewPlan& plan)
{
    for (const PreviewRow& row : plan.rows) {
        const QString name = ToQString(row.entry.oldName);
        if (row.outcome == PreviewOutcome::Forbidden)
            return PreviewWords::tr(
                       "Переименование остановится на файле «%1»: в новом имени «%2» недопустимые символы.")
                .arg(name, ToQString(row.entry.target));
        // The offending text is held once by the plan and not by the row; value_or keeps the
        // sentence whole if the plan carries none.
        if (row.outcome == PreviewOutcome::NotANumber)
            return PreviewWords::tr("Переименование остановится на файле «%1»: «%2» не число.")
                .arg(name, ToQString(plan.notANumber.value_or(std::string())));
    }
    return {};
}

} // namespace

// The last column's text. The switch has no default, so a compiler that checks enum switches can
// point out an outcome added without words; a value outside the enum gives an empty string.
QString PreviewOutcomeText(const PreviewRow& row)
{
    switch (row.outcome) {
    case PreviewOutcome::Renamed:
        return PreviewWords::tr("переименуется");
    case PreviewOutcome::Numbered:
        return PreviewWords::tr("получит номер «%1»").arg(ToQString(row.numberText));
    case PreviewOutcome::Unchanged:
        return PreviewWords::tr("не изменится");
    case PreviewOutcome::Taken:
        return PreviewWords::tr("останется: имя занято");
    case PreviewOutcome::Refused:
        return PreviewWords::tr("останется: %1").arg(RefusalText(row.entry));
    case PreviewOutcome::Forbidden:
        return PreviewWords::tr("недопустимые символы: здесь переименование остановится");
    case PreviewOutcome::NotANumber:
        return PreviewWords::tr("не число: здесь переименование остановится");
    case PreviewOutcome::NotReached:
        return PreviewWords::tr("не дойдёт очередь");
    }
    return {};
}

// Joins the counts that are not zero into one sentence, then adds lines for foreseen outcomes and
// for a stop. Three renamed files and one whose name is taken give «Файлов: 4 — переименуется: 3,
// останется, имя занято: 1.»
QString PreviewCountsText(const PreviewPlan& plan)
{
    if (plan.rows.empty())
        return PreviewWords::tr("В списке нет файлов.");
    // Forbidden and NotANumber have no part here, since StopText names that file in a line of its
    // own. With such a stop the parts add up to less than the total.
    const std::pair<PreviewOutcome, QString> parts[] = {
        {PreviewOutcome::Renamed, PreviewWords::tr("переименуется: %1")},
        {PreviewOutcome::Numbered, PreviewWords::tr("получит номер: %1")},
        {PreviewOutcome::Unchanged, PreviewWords::tr("не изменится: %1")},
        {PreviewOutcome::Taken, PreviewWords::tr("останется, имя занято: %1")},
        {PreviewOutcome::Refused, PreviewWords::tr("останется по другой причине: %1")},
        {PreviewOutcome::NotReached, PreviewWords::tr("не дойдёт очередь: %1")},
    };
    QStringList counts;
    for (const auto& [outcome, text] : parts) {
        if (plan.Count(outcome) != 0)
            counts.append(text.arg(plan.Count(outcome)));
    }
    QString line = PreviewWords::tr("Файлов: %1").arg(plan.rows.size());
    if (!counts.isEmpty())
        line += PreviewWords::tr(" — ") + counts.join(PreviewWords::tr(", "));
    line += u'.';
    if (plan.entriesForeseen)
        line +=
            u'\n' + PreviewWords::tr("Эта файловая система не сообщает запретов для отдельных файлов: исходы "
                                     "предсказаны по списку папки, её правам и пределу длины имён.");
    const QString stop = StopText(plan);
    return stop.isEmpty() ? line : line + u'\n' + stop;
}

PreviewModel::PreviewModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Gives the three colours usable values before a view's palette is known. There is no plan
    // yet, so no dataChanged goes out.
    SetPalette(QPalette());
}

void PreviewModel::SetPlan(std::shared_ptr<const PreviewPlan> plan)
{
    beginResetModel();
    m_plan = std::move(plan);
    // Must run between the begin and end of the reset: it changes rowCount, and the old row
    // numbers belong to the previous plan and may lie past the end of the new one.
    SelectRows();
    endResetModel();
}

void PreviewModel::SetFilter(PreviewFilter filter)
{
    // A reset makes views drop their selection, so choosing the same filter again must not cause
    // one.
    if (filter == m_filter)
        return;
    beginResetModel();
    m_filter = filter;
    SelectRows();
    endResetModel();
}

// Rebuilds the map from shown rows to plan rows. If the filter keeps plan rows 1 and 4, the list
// is {1, 4} and shown row 1 is plan row 4. For All it stays empty, and shown and plan numbers are
// the same.
void PreviewModel::SelectRows()
{
    m_shownRows.clear();
    if (!m_plan || m_filter == PreviewFilter::All)
        return;
    for (std::size_t i = 0; i < m_plan->rows.size(); ++i) {
        if (Keeps(m_filter, m_plan->rows[i].outcome))
            m_shownRows.push_back(static_cast<int>(i));
    }
}

void PreviewModel::SetPalette(const QPalette& palette)
{
    m_changeColour = palette.color(QPalette::Active, QPalette::Link);
    m_notReachedColour = palette.color(QPalette::Active, QPalette::PlaceholderText);
    // No palette role means "trouble": a red, dark on a light background and light on a dark one.
    const bool darkBase = palette.color(QPalette::Active, QPalette::Base).lightness() < 128;
    // Both reds have hue 0 and saturation 200; only the lightness differs, 170 over a dark base
    // and 100 over a light one.
    m_problemColour = QColor::fromHsl(0, 200, darkBase ? 170 : 100);
    // With no rows the last index would be row -1, so the signal is sent only when there is
    // something to repaint.
    if (m_plan && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::ForegroundRole});
}

// The caller must have a plan set and pass a row from 0 to rowCount() - 1; neither is checked
// here. The reference points into the shared plan, so it is good only while that plan is held.
const PreviewRow& PreviewModel::RowAt(int row) const
{
    const auto planRow = static_cast<std::size_t>(m_filter == PreviewFilter::All ? row : m_shownRows[row]);
    return m_plan->rows[planRow];
}

int PreviewModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for the children of a cell, and a table has none.
    if (parent.isValid() || !m_plan)
        return 0;
    return static_cast<int>(m_filter == PreviewFilter::All ? m_plan->rows.size() : m_shownRows.size());
}

int PreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PreviewRow& row = RowAt(index.row());
    // Marks a row whose file stays under its old name although another was worked out. NotANumber
    // is left out, so its target is neither shown as a lost name nor struck out.
    const bool kept = IsPreviewProblem(row.outcome) && row.outcome != PreviewOutcome::NotANumber;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case OldNameColumn:
            return ToQString(row.entry.oldName);
        case NewNameColumn:
            // A file that keeps its name shows the name it could not get, struck out.
            if (IsPreviewChange(row.outcome) || kept)
                return ToQString(row.entry.target);
            return row.outcome == PreviewOutcome::Unchanged ? ToQString(row.entry.oldName) : QString();
        case OutcomeColumn:
            return PreviewOutcomeText(row);
        }
        return {};
    case Qt::FontRole: {
        // A changed row is bold in all its columns. A kept row is struck out in the new name
        // column alone, so its old name and its reason stay easy to read.
        if (!IsPreviewChange(row.outcome) && !(kept && index.column() == NewNameColumn))
            return {};
        QFont font;
        font.setBold(IsPreviewChange(row.outcome));
        font.setStrikeOut(kept);
        return font;
    }
    case Qt::ForegroundRole:
        // A row that is not reached is dimmed across all its columns; the two highlights below
        // colour a single cell.
        if (row.outcome == PreviewOutcome::NotReached)
            return m_notReachedColour;
        if (IsPreviewChange(row.outcome) && index.column() == NewNameColumn)
            return m_changeColour;
        if (IsPreviewProblem(row.outcome) && index.column() == OutcomeColumn)
            return m_problemColour;
        return {};
    default:
        return {};
    }
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class numbers the rows from 1 in the vertical header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case OldNameColumn:
        return PreviewWords::tr("Имя сейчас");
    case NewNameColumn:
        return PreviewWords::tr("Новое имя");
    case OutcomeColumn:
        return PreviewWords::tr("Что будет");
    }
    return {};
}

} // namespace quillory
