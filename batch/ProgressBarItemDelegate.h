#pragma once

#include <QStyledItemDelegate>

// Draws a "PG:<percent>" cell as a progress bar; any other text as usual.
class ProgressBarItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ProgressBarItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
