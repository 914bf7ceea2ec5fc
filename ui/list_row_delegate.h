#pragma once

#include <QStyledItemDelegate>

namespace quillory {

/// Draws the lines of the folder tree and the file list at their designed height, 16 pixels,
/// whatever height the style would give a line of text beside a glyph.
class ListRowDelegate : public QStyledItemDelegate
{
public:
    static constexpr int RowHeight = 16;

    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace quillory
