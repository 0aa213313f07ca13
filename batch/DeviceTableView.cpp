/*
 * Keeps the selection unchanged on a mouse release that korvane::isGivenUp reports; other events
 * get QTableView's own command.
 */
#include "DeviceTableView.h"

#include "common/LostRelease.h"

#include <QMouseEvent>

DeviceTableView::DeviceTableView(QWidget *parent) : QTableView(parent) {}

QItemSelectionModel::SelectionFlags DeviceTableView::selectionCommand(const QModelIndex &index,
                                                                      const QEvent *event) const
{
    // The type check makes the cast to QMouseEvent sound.
    if (event && event->type() == QEvent::MouseButtonRelease &&
        korvane::isGivenUp(static_cast<const QMouseEvent *>(event)))
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}
