#include "TableViewSetup.h"

#include "DeviceTableModel.h"
#include "ProgressBarItemDelegate.h"
#include "ProxyModel.h"

#include <QHeaderView>
#include <QTableView>

ProxyModel *TableViewSetup::apply(QTableView *table, QAbstractItemModel *model, QObject *owner)
{
    auto *proxy = new ProxyModel(owner);
    proxy->setSourceModel(model);
    table->setModel(proxy);

    // Eleven columns beside the operation panel: the table's text is a point smaller than the window's, so that
    // they fit the window's default width.
    QFont font = table->font();
    if (font.pointSizeF() > 1) {
        font.setPointSizeF(font.pointSizeF() - 1);
        table->setFont(font);
    }

    table->verticalHeader()->hide();
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->setAlternatingRowColors(true);

    QPalette palette = table->palette();
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(Qt::white, Qt::SolidPattern));
    palette.setBrush(QPalette::All, QPalette::AlternateBase, QBrush(QColor(217, 225, 242, 255), Qt::SolidPattern));
    table->setPalette(palette);

    table->setItemDelegateForColumn(DeviceTableModel::VersionColumn, new ProgressBarItemDelegate(table));

    // Sorting happens only on a header click, in the order the header's indicator then shows.
    QHeaderView *header = table->horizontalHeader();
    QObject::connect(header, &QHeaderView::sectionClicked, table,
                     [table, header](int column) { table->sortByColumn(column, header->sortIndicatorOrder()); });
    return proxy;
}
