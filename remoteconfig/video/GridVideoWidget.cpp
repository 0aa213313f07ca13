/*
 * Lays a rows x columns grid of red-framed Overlay cells over the letter-boxed video picture, and
 * toggles a cell's visibility on click. selection() reads the cells back as bits, visible meaning
 * set. Cells are stored column by column, at index column x rows + row. The resizeGrid slot places
 * them again after any change of grid, video size, widget size or painted picture shape; it runs
 * queued or after a delay.
 */
#include "video/GridVideoWidget.h"

#include "video/Overlay.h"

#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace {

const int kCellBorder = 4;
const int kResizeDelayMs = 300;

} // namespace

GridVideoWidget::GridVideoWidget(QWidget *parent) : VlcWidgetVideo(parent) {}

GridVideoWidget::~GridVideoWidget()
{
    qDeleteAll(m_cells);
}

void GridVideoWidget::setGrid(int rows, int columns, const QBitArray &selection)
{
    // When the clamped shape is unchanged, the existing cells and their toggled states are kept
    // and selection is ignored.
    rows = std::clamp(rows, 0, kMaxRows);
    columns = std::clamp(columns, 0, kMaxColumns);
    if (rows == m_rows && columns == m_columns)
        return;
    m_rows = rows;
    m_columns = columns;
    qDeleteAll(m_cells);
    m_cells.clear();
    const int count = rows * columns;
    // For 3 rows and 4 columns, selection must hold 12 bits to be used; otherwise every cell
    // starts visible.
    const bool useSelection = selection.size() == count;
    for (int i = 0; i < count; ++i) {
        auto *cell = new Overlay(this);
        cell->setBorderWidth(kCellBorder);
        cell->color = QColor(QColor(Qt::red).rgb());
        // Cells stay off screen until the queued resizeGrid places them.
        cell->move(-1000, -1000);
        cell->setVisible(!useSelection || selection.testBit(i));
        m_cells.append(cell);
    }
    QMetaObject::invokeMethod(this, "resizeGrid", Qt::QueuedConnection);
}

QBitArray GridVideoWidget::selection(int *rows, int *columns) const
{
    if (rows)
        *rows = m_rows;
    if (columns)
        *columns = m_columns;
    QBitArray bits(m_rows * m_columns);
    // A deleted cell reads as not selected.
    for (int i = 0; i < m_cells.size() && i < bits.size(); ++i)
        bits.setBit(i, m_cells.at(i) && !m_cells.at(i)->isHidden());
    return bits;
}

Overlay *GridVideoWidget::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return nullptr;
    // value() returns null past the end of the list.
    return m_cells.value(column * m_rows + row);
}

void GridVideoWidget::setVideoSize(const QSize &size)
{
    m_videoSize = size;
    QMetaObject::invokeMethod(this, "resizeGrid", Qt::QueuedConnection);
}

void GridVideoWidget::resizeGrid()
{
    if (m_columns < 1 || m_rows < 1)
        return;
    // The cells cover what the camera watches: the picture, not the bars.
    const QSize picture = pictureSize().isEmpty() ? m_videoSize : pictureSize();
    QRectF area = letterBox(size(), picture);
    if (picture.isEmpty() || area.isEmpty())
        area = rect();
    // A 640 x 360 area with 4 columns and 3 rows gives 160 x 120 cells, each drawn 157 x 117 after
    // the adjustment.
    const double cellWidth = area.width() / m_columns;
    const double cellHeight = area.height() / m_rows;
    int i = 0;
    for (int c = 0; c < m_columns; ++c) {
        for (int r = 0; r < m_rows; ++r, ++i) {
            Overlay *cell = m_cells.value(i);
            if (!cell)
                continue;
            // Adjacent frames keep a gap of 3 pixels.
            cell->setGeometry(QRectF(area.x() + c * cellWidth, area.y() + r * cellHeight, cellWidth, cellHeight)
                                  .adjusted(1, 1, -2, -2)
                                  .toRect());
        }
    }
}

void GridVideoWidget::mouseReleaseEvent(QMouseEvent *event)
{
    qDebug("grid release at %d, %d", event->pos().x(), event->pos().y());
    for (const QPointer<Overlay> &cell : qAsConst(m_cells)) {
        // Hidden cells keep their geometry, so clicking a deselected cell shows it again. Only the
        // first cell under the point toggles.
        if (cell && cell->rect().contains(cell->mapFromParent(event->pos()))) {
            cell->setVisible(cell->isHidden());
            break;
        }
    }
}

void GridVideoWidget::resizeEvent(QResizeEvent *)
{
    // Each resize event schedules its own relayout 300 ms later.
    QTimer::singleShot(kResizeDelayMs, this, SLOT(resizeGrid()));
}

void GridVideoWidget::paintEvent(QPaintEvent *event)
{
    VlcWidgetVideo::paintEvent(event);
    const QSize picture = pictureSize();
    // Only a change in the painted picture size triggers a relayout.
    if (picture == m_pictureSize)
        return;
    m_pictureSize = picture;
    // A picture of another shape moves the letter-box: the cells follow, outside the paint.
    QMetaObject::invokeMethod(this, "resizeGrid", Qt::QueuedConnection);
}
