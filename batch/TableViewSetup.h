#pragma once

class ProxyModel;
class QAbstractItemModel;
class QObject;
class QTableView;

// The device table's view set-up: sort proxy, header, palette, progress delegate and header-click sorting.
class TableViewSetup
{
public:
    // Puts model behind a new ProxyModel (child of owner) into table; returns the proxy.
    static ProxyModel *apply(QTableView *table, QAbstractItemModel *model, QObject *owner);
};
