#pragma once

#include "ui/preview_plan.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPalette>
#include <QString>

#include <memory>
#include <vector>

namespace quillory {

/// Which rows of a plan the preview shows (the item index of its filter list).
enum class PreviewFilter { All = 0, Changes = 1, Problems = 2 };

/// The outcome of one row in words: «переименуется», «останется: имя занято»...
QString PreviewOutcomeText(const PreviewRow& row);

/// The line above the rows: how many files have each outcome, and where a batch would stop.
QString PreviewCountsText(const PreviewPlan& plan);

/// The rows of a PreviewPlan: the old name, the new name and the outcome in words. The plan is
/// shared, never copied, and a filter keeps only a list of row numbers, so 100,000 files cost one
/// model reset.
class PreviewModel : public QAbstractTableModel
{
public:
    enum Column { OldNameColumn, NewNameColumn, OutcomeColumn, ColumnCount };

    explicit PreviewModel(QObject* parent = nullptr);

    void SetPlan(std::shared_ptr<const PreviewPlan> plan);
    const PreviewPlan* Plan() const { return m_plan.get(); }
    const std::shared_ptr<const PreviewPlan>& SharedPlan() const { return m_plan; }
    void SetFilter(PreviewFilter filter);
    PreviewFilter Filter() const { return m_filter; }
    /// Takes the highlight colours from the view's palette, so they suit light and dark themes.
    void SetPalette(const QPalette& palette);
    /// The plan's row shown in `row`.
    const PreviewRow& RowAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void SelectRows();

    std::shared_ptr<const PreviewPlan> m_plan;
    PreviewFilter m_filter = PreviewFilter::All;
    /// The plan rows that the filter keeps, in order; unused when it keeps all of them.
    std::vector<int> m_shownRows;
    QColor m_changeColour;
    QColor m_problemColour;
    QColor m_notReachedColour;
};

} // namespace quillory
