/*
 * Shows a five-column table of volumes: name, used, free, total and a bar of the used percentage.
 * Rows come from the local mounted writable volumes (load), from byte counts (addPath) or from a
 * space-separated text line (checkSize), and all of them go through insertSize. Each bar keeps its
 * unbounded percentage in a property. When a colour setter changes a colour, restyleBars uses that
 * property to pick each bar's band again: below 50, below 90, or 90 and up.
 */
#include "pages/DeviceSizeTable.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QStorageInfo>
#include <QStringList>

#include <cmath>

namespace {

const int kBarColumn = 4;
const char kPercentProperty[] = "usedPercent"; // the unclamped percentage, which picks the band

QTableWidgetItem *centredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

DeviceSizeTable::DeviceSizeTable(QWidget *parent)
    : QTableWidget(parent), m_bgColor(255, 255, 255), m_chunkColor1(100, 184, 255), m_chunkColor2(24, 189, 155),
      m_chunkColor3(255, 107, 107), m_textColor1(10, 10, 10), m_textColor2(255, 255, 255), m_textColor3(255, 255, 255)
{
    // The column count must match the five labels and the five widths below, and kBarColumn is the
    // last column.
    setColumnCount(5);
    setHorizontalHeaderLabels(
        {tr("Drive Letter"), tr("Used Space"), tr("Free Space"), tr("Total Size"), tr("Used Percentage")});
    const int widths[] = {100, 120, 120, 120, 120};
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, qMax(widths[column], horizontalHeader()->sectionSizeHint(column)));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
}

QSize DeviceSizeTable::sizeHint() const
{
    return QSize(500, 300);
}

QSize DeviceSizeTable::minimumSizeHint() const
{
    return QSize(200, 150);
}

QString DeviceSizeTable::sizeText(qint64 bytes)
{
    // The bytes are scaled by the constant and shown with one decimal and a G suffix.
    return QString::number(double(bytes) * 9.313225746154785e-10, 'f', 1) + QLatin1Char('G');
}

int DeviceSizeTable::usedPercent(qint64 totalBytes, qint64 freeBytes)
{
    // A zero or negative total gives 0% instead of a division by zero.
    if (totalBytes <= 0)
        return 0;
    const double percent = 100.0 - double(freeBytes) * 100.0 / double(totalBytes);
    // The percentage is truncated, not rounded: total 1000 and free 1 give 99.9, shown as 99. Free
    // above total gives a negative percentage, which is bounded to 0.
    return int(std::trunc(qBound(0.0, percent, 100.0)));
}

void DeviceSizeTable::load()
{
    // Rows are rebuilt from scratch each time, and read-only volumes are skipped.
    setRowCount(0);
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : volumes) {
        if (volume.isReadOnly())
            continue;
        addPath(volume.rootPath(), volume.bytesTotal(), volume.bytesFree());
    }
}

void DeviceSizeTable::addPath(const QString &path, qlonglong totalBytes, qlonglong freeBytes)
{
    // A camera that reports more free space than it has gets an empty bar rather than a negative one.
    const qint64 used = freeBytes > totalBytes ? 0 : totalBytes - freeBytes;
    insertSize(path, sizeText(used), sizeText(freeBytes), sizeText(totalBytes), usedPercent(totalBytes, freeBytes));
}

void DeviceSizeTable::setColor(QColor *stored, const QColor &color)
{
    // An equal colour skips restyling every bar.
    if (*stored == color)
        return;
    *stored = color;
    restyleBars();
}

void DeviceSizeTable::setBgColor(const QColor &bgColor)
{
    setColor(&m_bgColor, bgColor);
}

void DeviceSizeTable::setChunkColor1(const QColor &chunkColor1)
{
    setColor(&m_chunkColor1, chunkColor1);
}

void DeviceSizeTable::setChunkColor2(const QColor &chunkColor2)
{
    setColor(&m_chunkColor2, chunkColor2);
}

void DeviceSizeTable::setChunkColor3(const QColor &chunkColor3)
{
    setColor(&m_chunkColor3, chunkColor3);
}

void DeviceSizeTable::setTextColor1(const QColor &textColor1)
{
    setColor(&m_textColor1, textColor1);
}

void DeviceSizeTable::setTextColor2(const QColor &textColor2)
{
    setColor(&m_textColor2, textColor2);
}

void DeviceSizeTable::setTextColor3(const QColor &textColor3)
{
    setColor(&m_textColor3, textColor3);
}

void DeviceSizeTable::checkSize(const QString &result, const QString &name)
{
    // Fields are read in the order name, total, used, free, percent with a trailing sign. The line
    // "/sd 29.1G 10.2G 18.9G 35%" gives used 10.2G, free 18.9G, total 29.1G and 35. Empty parts
    // are skipped, so runs of spaces are harmless.
    QStringList fields;
    const QStringList parts = result.split(QLatin1Char(' '));
    for (const QString &part : parts) {
        const QString field = part.trimmed();
        if (field.isEmpty())
            continue;
        fields.append(field);
        if (fields.size() == 5)
            break;
    }
    // A short line is padded with empty fields. A missing percent gives 0, and so does text that
    // toInt cannot read.
    while (fields.size() < 5)
        fields.append(QString());
    const int percent = fields.at(4).isEmpty() ? 0 : fields.at(4).chopped(1).toInt();
    // An empty name takes the line's first field.
    insertSize(name.isEmpty() ? fields.at(0) : name, fields.at(2), fields.at(3), fields.at(1), percent);
}

void DeviceSizeTable::insertSize(const QString &name, const QString &use, const QString &free, const QString &all,
                                 int percent)
{
    const int row = rowCount();
    insertRow(row);
    setItem(row, 0, new QTableWidgetItem(name));
    setItem(row, 1, centredItem(use));
    setItem(row, 2, centredItem(free));
    setItem(row, 3, centredItem(all));
    auto *bar = new QProgressBar(this);
    bar->setRange(0, 100);
    // The bar's value is bounded to 0..100, while the property keeps the raw value for the colour
    // band.
    bar->setValue(qBound(0, percent, 100));
    bar->setProperty(kPercentProperty, percent);
    styleBar(bar, percent);
    setCellWidget(row, kBarColumn, bar);
    // A volume name wider than its column ("/media/sdcard" in larger fonts) widens the column rather than being elided.
    const int nameWidth = sizeHintForColumn(0);
    if (nameWidth > columnWidth(0))
        setColumnWidth(0, nameWidth);
}

void DeviceSizeTable::styleBar(QProgressBar *bar, int percent) const
{
    // A bar at 49 or below, negatives included, takes the first colours; 50 to 89 the second; 90
    // and above, raw values over 100 included, the third.
    const QColor &text = percent < 50 ? m_textColor1 : percent < 90 ? m_textColor2 : m_textColor3;
    const QColor &chunk = percent < 50 ? m_chunkColor1 : percent < 90 ? m_chunkColor2 : m_chunkColor3;
    bar->setStyleSheet(
        QStringLiteral("QProgressBar{background:%1;border-width:0px;border-radius:0px;"
                       "text-align:center;}QProgressBar::chunk{border-radius:0px;}")
            .arg(m_bgColor.name()) +
        QStringLiteral("QProgressBar{color:%1;}QProgressBar::chunk{background:%2;}").arg(text.name(), chunk.name()));
}

void DeviceSizeTable::restyleBars()
{
    for (int row = 0; row < rowCount(); ++row) {
        // qobject_cast skips rows whose bar cell holds no progress bar.
        if (auto *bar = qobject_cast<QProgressBar *>(cellWidget(row, kBarColumn)))
            styleBar(bar, bar->property(kPercentProperty).toInt());
    }
}
