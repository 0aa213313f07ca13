#pragma once

#include <QSortFilterProxyModel>

// Sort proxy of the device table: column 0 sorts by numeric IPv4 address (a text that is no address as 0).
class ProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ProxyModel(QObject *parent = nullptr);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
