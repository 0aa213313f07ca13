#pragma once

#include <QObject>
#include <QString>
#include <QVector>

class QRect;
class QStyleOptionHeader;
class QTableView;

// Keeps a table's columns as wide as their header and their widest cell, so that no text is cut, except one column
// whose width is fixed by a given text: longer texts there are elided instead of pushing the other columns away.
// A header wider than its column's cells breaks its text at spaces onto more lines, and the header grows to hold
// them. New and changed cells only widen their columns; fit() also narrows them. Widths survive the model being
// cleared and refilled, so a refresh keeps them. New rows are measured when events are next let through.
class ColumnFitter : public QObject
{
    Q_OBJECT

public:
    ColumnFitter(QTableView *table, int cappedColumn, QObject *parent = nullptr);

    // The capped column is as wide as this text (and its header) needs.
    void setCapText(const QString &text);
    // Every column to its header and contents.
    void fit();

private:
    // What a column needs for its header text broken at spaces (with the sort arrow where it is shown), and the
    // capped column for the cap text.
    int headerWidth(int column) const;
    int capWidth() const;
    QStyleOptionHeader headerOption(int column, const QRect &rect) const;
    // The header's height when its texts take this many more lines than one.
    int headerHeight(int extraTextHeight) const;
    void fitHeaderHeight();
    void fitColumn(int column);
    void grow(int firstRow, int lastRow, int firstColumn, int lastColumn);
    // Rows first..last are new (first > last: rows went or moved); growNewRows, queued once, measures them.
    void noteNewRows(int first, int last);
    void growNewRows();
    void setWidth(int column, int width);
    void restoreWidths(int firstColumn, int lastColumn);

    QTableView *const m_table;
    const int m_capped;
    QString m_capText;
    QVector<int> m_widths; // last widths set, per column
    int m_sorted = -1;     // the column with the sort arrow
    int m_firstNew = -1;   // rows not measured yet, -1 when none
    int m_lastNew = -1;
};
