#include "ProxyModel.h"

#include <QHostAddress>

ProxyModel::ProxyModel(QObject *parent) : QSortFilterProxyModel(parent) {}

bool ProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (sortColumn() != 0)
        return QSortFilterProxyModel::lessThan(left, right);
    const quint32 a = QHostAddress(sourceModel()->data(left).toString()).toIPv4Address();
    const quint32 b = QHostAddress(sourceModel()->data(right).toString()).toIPv4Address();
    return a < b;
}
