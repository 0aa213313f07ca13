#pragma once

#include <QTableView>

// The device table's view. A press given up with its window (common/LostRelease) leaves the selection as it shows
// it: Qt would take that release, outside every row, as a click on nothing and clear the selection, or as the end of
// a click on a selected row and select that row alone.
class DeviceTableView : public QTableView
{
    Q_OBJECT

public:
    explicit DeviceTableView(QWidget *parent = nullptr);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
};
