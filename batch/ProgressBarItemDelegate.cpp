/*
 * Draws a cell whose display text starts with "PG" and has four or more characters as a 0 to 100
 * progress bar labelled with its percentage; any other cell is painted by the base delegate.
 */
#include "ProgressBarItemDelegate.h"

#include <QApplication>
#include <QStyleOptionProgressBar>

ProgressBarItemDelegate::ProgressBarItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void ProgressBarItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const QString text = index.data().toString();
    if (text.length() < 4 || text.at(0) != QLatin1Char('P') || text.at(1) != QLatin1Char('G')) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(3, 3, -3, -3);
    bar.minimum = 0;
    bar.maximum = 100;
    // "PG:42" gives 42 and the label "42%"; the third character is skipped unchecked.
    bar.progress = text.mid(3).toInt(); // 0 when it is no number
    bar.text = QString::asprintf("%d%%", bar.progress);
    bar.textAlignment = Qt::AlignCenter;
    bar.textVisible = true;
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
}
