/*
 * Keeps the width the base delegate computes and replaces only the height.
 */
#include "ui/list_row_delegate.h"

namespace quillory {

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), RowHeight};
}

} // namespace quillory
