// The motion detection page's video widget: a grid of equal cells over the picture, each a red-framed Overlay; a
// shown cell is a selected detection cell. The grid covers the picture's letter-box (of the picture shown, else of
// videoSize; the whole widget while neither is known), never the bars beside it, and follows it on every resize. A
// click toggles the cell under the mouse. Cells are kept in column-major order (column c, row r is cell c * rows + r),
// the order of every selection bit array.
#pragma once

#include "media/VlcMediaPlayer.h"
#include "media/VlcWidgetVideo.h"

#include <QBitArray>
#include <QList>
#include <QPointer>

class Overlay;

class GridVideoWidget : public VlcWidgetVideo
{
    Q_OBJECT
public:
    // The largest grid the camera's cell array holds.
    static constexpr int kMaxRows = 24;
    static constexpr int kMaxColumns = 32;

    explicit GridVideoWidget(QWidget *parent = nullptr);
    ~GridVideoWidget() override;

    // Rebuilds the cells unless the size is the current one (then the selection is not applied either). Sizes are
    // clamped to 0..kMaxRows and 0..kMaxColumns. A selection of rows * columns bits decides which cells show;
    // any other selection shows them all. The cells are placed from the event loop.
    void setGrid(int rows, int columns, const QBitArray &selection);
    // The current size through the pointers that are given, and one bit per cell, set for a shown cell.
    QBitArray selection(int *rows, int *columns) const;

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    // Null outside the grid.
    Overlay *cell(int row, int column) const;
    // The stream's resolution, whose letter-box the grid covers until a picture is shown.
    void setVideoSize(const QSize &size);

public slots:
    void resizeGrid();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_videoSize;
    QSize m_pictureSize; // of the last paint
    int m_rows = 0;
    int m_columns = 0;
    QList<QPointer<Overlay>> m_cells;
};
