#include "ColumnFitter.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Wider than any header: the style's label rectangle in a section this wide tells what the section keeps around it.
const int kProbeWidth = 10000;

// The header draws its texts bold while rows are selected, so they are measured bold.
QFont headerFont(const QHeaderView *header)
{
    QFont font = header->font();
    font.setBold(true);
    return font;
}

// How much taller text becomes when broken at width, compared with one line.
int extraTextHeight(const QFontMetrics &metrics, const QString &text, int width)
{
    const int wrapped = metrics.boundingRect(QRect(0, 0, width, kProbeWidth), Qt::TextWordWrap, text).height();
    return std::max(0, wrapped - metrics.boundingRect(QRect(0, 0, kProbeWidth, kProbeWidth), 0, text).height());
}

} // namespace

ColumnFitter::ColumnFitter(QTableView *table, int cappedColumn, QObject *parent)
    : QObject(parent), m_table(table), m_capped(cappedColumn)
{
    // Long headers break at spaces rather than widen a column beyond its cells.
    QHeaderView *header = table->horizontalHeader();
    header->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    header->setTextElideMode(Qt::ElideNone);

    QAbstractItemModel *model = table->model();
    // New rows are measured together once events are let through again: a search adds them one at a time, and
    // the headers' measures are then taken once for all of them.
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { noteNewRows(first, last); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { noteNewRows(0, -1); });
    connect(model, &QAbstractItemModel::rowsMoved, this, [this] { noteNewRows(0, -1); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { noteNewRows(0, -1); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { noteNewRows(0, -1); });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                grow(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column());
            });
    // Clearing the model takes the header's sections away; the new ones get the widths the old ones had.
    connect(model, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex &, int first, int last) { restoreWidths(first, last); });
    connect(model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                if (orientation == Qt::Horizontal) {
                    grow(0, -1, first, last);
                    fitHeaderHeight();
                }
            });
    // The column the sort arrow leaves gives back the room it took.
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int column) {
        const int left = m_sorted;
        m_sorted = column;
        if (left != column && left >= 0 && left < m_table->model()->columnCount())
            fitColumn(left);
        grow(0, -1, column, column);
        fitHeaderHeight();
    });
    m_sorted = header->isSortIndicatorShown() ? header->sortIndicatorSection() : -1;
}

void ColumnFitter::setCapText(const QString &text)
{
    m_capText = text;
    if (m_capped < m_table->model()->columnCount())
        setWidth(m_capped, std::max(headerWidth(m_capped), capWidth()));
}

QStyleOptionHeader ColumnFitter::headerOption(int column, const QRect &rect) const
{
    const QHeaderView *header = m_table->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.state |= QStyle::State_Horizontal;
    option.orientation = Qt::Horizontal;
    option.rect = rect;
    option.section = column;
    option.text = m_table->model()->headerData(column, Qt::Horizontal).toString();
    option.textAlignment = header->defaultAlignment();
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column)
        option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                  : QStyleOptionHeader::SortUp;
    return option;
}

int ColumnFitter::headerHeight(int extraTextHeight) const
{
    return m_table->horizontalHeader()->sizeHint().height() + extraTextHeight;
}

int ColumnFitter::headerWidth(int column) const
{
    const QHeaderView *header = m_table->horizontalHeader();
    const QString text = m_table->model()->headerData(column, Qt::Horizontal).toString();
    const QFontMetricsF metrics(headerFont(header));
    // As wide as the lines of the text laid out for drawing, which may be a fraction wider than the advance.
    qreal widest = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.boundingRect(QRectF(0, 0, kProbeWidth, kProbeWidth), 0, word).width());
    const int wordWidth = int(std::ceil(widest));
    // The sort arrow takes the more room the taller the header is: as tall as this text broken at its widest word,
    // or as the other headers have made it.
    const int height = std::max(headerHeight(extraTextHeight(QFontMetrics(headerFont(header)), text, wordWidth)),
                                header->minimumHeight());
    const QStyleOptionHeader option = headerOption(column, QRect(0, 0, kProbeWidth, height));
    return wordWidth + kProbeWidth - header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
}

void ColumnFitter::fitHeaderHeight()
{
    QHeaderView *header = m_table->horizontalHeader();
    const int before = header->minimumHeight();
    const QFontMetrics metrics(headerFont(header));
    int extra = 0;
    for (int column = 0; column < m_table->model()->columnCount(); ++column) {
        const QStyleOptionHeader option =
            headerOption(column, QRect(0, 0, header->sectionSize(column), std::max(before, headerHeight(0))));
        const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
        extra = std::max(extra, extraTextHeight(metrics, option.text, label.width()));
    }
    const int height = extra > 0 ? headerHeight(extra) : 0;
    if (height == before)
        return;
    header->setMinimumHeight(height);
    // A taller header leaves the sort arrow's column less room for its text.
    if (height > before && header->isSortIndicatorShown())
        grow(0, -1, header->sortIndicatorSection(), header->sortIndicatorSection());
}

int ColumnFitter::capWidth() const
{
    // As the item delegate measures a cell holding that text.
    QStyleOptionViewItem option;
    option.initFrom(m_table);
    option.font = m_table->font();
    option.fontMetrics = m_table->fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignCenter;
    option.text = m_capText;
    const QSize size = m_table->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), m_table);
    return size.width() + (m_table->showGrid() ? 1 : 0);
}

void ColumnFitter::fit()
{
    m_firstNew = m_lastNew = -1; // the widths are set here for the rows there are now
    for (int column = 0; column < m_table->model()->columnCount(); ++column)
        fitColumn(column);
}

void ColumnFitter::fitColumn(int column)
{
    const QAbstractItemView *view = m_table;
    const int contents = column == m_capped ? capWidth() : view->sizeHintForColumn(column);
    setWidth(column, std::max(headerWidth(column), contents));
}

void ColumnFitter::grow(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    const QAbstractItemModel *model = m_table->model();
    const int extra = m_table->showGrid() ? 1 : 0;
    for (int column = std::max(firstColumn, 0); column <= lastColumn && column < model->columnCount(); ++column) {
        int width = column == m_capped ? capWidth() : 0;
        width = std::max(width, headerWidth(column));
        for (int row = std::max(firstRow, 0); column != m_capped && row <= lastRow && row < model->rowCount(); ++row)
            width = std::max(width, m_table->sizeHintForIndex(model->index(row, column)).width() + extra);
        if (width > m_table->columnWidth(column))
            setWidth(column, width);
    }
}

void ColumnFitter::noteNewRows(int first, int last)
{
    if (m_firstNew < 0 && first > last)
        return;
    if (m_firstNew < 0) {
        m_firstNew = first;
        m_lastNew = last;
        QMetaObject::invokeMethod(this, &ColumnFitter::growNewRows, Qt::QueuedConnection);
    } else if (first > last) {
        // Rows went or moved: where the new ones are now is not known.
        m_firstNew = 0;
        m_lastNew = std::numeric_limits<int>::max();
    } else {
        // Rows inserted at or before the last new one move it down.
        if (first <= m_lastNew && m_lastNew != std::numeric_limits<int>::max())
            m_lastNew += last - first + 1;
        m_firstNew = std::min(m_firstNew, first);
        m_lastNew = std::max(m_lastNew, last);
    }
}

void ColumnFitter::growNewRows()
{
    const int first = m_firstNew;
    const int last = m_lastNew;
    m_firstNew = m_lastNew = -1;
    if (first >= 0)
        grow(first, last, 0, m_table->model()->columnCount() - 1);
}

void ColumnFitter::setWidth(int column, int width)
{
    if (m_widths.size() <= column)
        m_widths.resize(column + 1);
    m_widths[column] = width;
    m_table->setColumnWidth(column, width);
    fitHeaderHeight();
}

void ColumnFitter::restoreWidths(int firstColumn, int lastColumn)
{
    for (int column = firstColumn; column <= lastColumn; ++column) {
        if (column < m_widths.size() && m_widths.at(column) > 0) {
            m_table->setColumnWidth(column, m_widths.at(column));
            continue;
        }
        setWidth(column, std::max(headerWidth(column), column == m_capped ? capWidth() : 0));
        grow(0, m_table->model()->rowCount() - 1, column, column);
    }
    fitHeaderHeight();
}
