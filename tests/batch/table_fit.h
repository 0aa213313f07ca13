// Whether a table shows its texts whole, measured as the view and its header draw them.
#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

// The item delegate's style option of a cell, as the view paints it.
class CellOption : public QStyledItemDelegate
{
public:
    QStyleOptionViewItem of(const QTableView *table, const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.font = table->font();
        option.fontMetrics = table->fontMetrics();
        option.rect = table->visualRect(index);
        option.features |= QStyleOptionViewItem::HasDisplay;
        initStyleOption(&option, index);
        return option;
    }
};

// The view elides a cell's text wider (to the fraction of a pixel) than the style's text rectangle less a margin on
// either side.
inline bool cellFits(const QTableView *table, const QModelIndex &index)
{
    const QStyleOptionViewItem option = CellOption().of(table, index);
    QStyle *style = table->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, table);
    return QFontMetricsF(option.font).horizontalAdvance(option.text) <= text.width() - 2 * margin;
}

// A section's text is drawn into the style's label rectangle, which leaves room for the sort arrow where it is
// shown, broken into lines where the header's alignment asks for it, and bold while a row is selected; a wider or
// taller text is clipped.
inline bool headerFits(const QHeaderView *header, int section)
{
    QStyleOptionHeader option;
    option.initFrom(header);
    option.state |= QStyle::State_Horizontal;
    option.orientation = Qt::Horizontal;
    option.rect = QRect(0, 0, header->sectionSize(section), header->height());
    option.section = section;
    option.text = header->model()->headerData(section, Qt::Horizontal).toString();
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
        option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                  : QStyleOptionHeader::SortUp;
    const QRectF label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    QFont bold = header->font();
    bold.setBold(true);
    const QRectF text = QFontMetricsF(bold).boundingRect(label, int(header->defaultAlignment()), option.text);
    return label.contains(text);
}

inline QList<int> widths(const QTableView *table)
{
    QList<int> list;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        list << table->columnWidth(column);
    return list;
}
