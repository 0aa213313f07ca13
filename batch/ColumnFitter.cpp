#include "ColumnFitter.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

ColumnFitter::ColumnFitter(QTableView *table, int cappedColumn, QObject *parent)
    : QObject(parent), m_table(table), m_capped(cappedColumn)
{
    QAbstractItemModel *model = table->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        grow(first, last, 0, m_table->model()->columnCount() - 1);
    });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                grow(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column());
            });
    // Clearing the model takes the header's sections away; the new ones get the widths the old ones had.
    connect(model, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex &, int first, int last) { restoreWidths(first, last); });
    connect(model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                if (orientation == Qt::Horizontal)
                    grow(0, -1, first, last);
            });
    connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column) { grow(0, -1, column, column); });
}

void ColumnFitter::setCapText(const QString &text)
{
    m_capText = text;
    if (m_capped < m_table->model()->columnCount())
        setWidth(m_capped, std::max(headerWidth(m_capped), capWidth()));
}

int ColumnFitter::headerWidth(int column) const
{
    const QHeaderView *header = m_table->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = column;
    option.text = m_table->model()->headerData(column, Qt::Horizontal).toString();
    QSize size = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
    // The header would keep room for the sort arrow in every section; it is drawn in one only.
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column)
        size.rwidth() += size.height() + header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    return size.width();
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
    const QAbstractItemView *view = m_table;
    for (int column = 0; column < m_table->model()->columnCount(); ++column) {
        const int contents = column == m_capped ? capWidth() : view->sizeHintForColumn(column);
        setWidth(column, std::max(headerWidth(column), contents));
    }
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

void ColumnFitter::setWidth(int column, int width)
{
    if (m_widths.size() <= column)
        m_widths.resize(column + 1);
    m_widths[column] = width;
    m_table->setColumnWidth(column, width);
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
}
