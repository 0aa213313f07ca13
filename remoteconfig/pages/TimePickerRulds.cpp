/*
 * Implements the day ruler. Five QLabel bars, each with its own SliderWidget, are made once and
 * reused by showing, hiding and re-placing them. Seconds and pixels convert through the widget's
 * width, with 86400 seconds spanning it. The ruler's own mouse events draw a new bar, while the
 * bar's filter moves and resizes existing ones. Both paths end in mergeRange, which joins
 * overlapping bars; updateSeconds then refreshes each bar's seconds and emits sliderChanged.
 * setRanges and the presets set seconds directly through place(), so those ends keep exact times
 * until they are dragged.
 */
#include "pages/TimePickerRulds.h"

#include "pages/SliderWidget.h"

#include "common/LostRelease.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>

#include <algorithm>

TimePickerRulds::TimePickerRulds(QWidget *parent) : QWidget(parent), m_background(QStringLiteral("#333333"))
{
    setMouseTracking(true);
    setGeometry(0, 0, parent ? parent->width() : 0, 100);
    setCursor(Qt::PointingHandCursor);
    // As wide as the row allows: the width is the scale of the day.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    QFont font = m_timeLabel->font();
    font.setPointSize(8);
    m_timeLabel->setFont(font);
    m_timeLabel->setStyleSheet(QStringLiteral("color:#ffffff;"));
    m_timeLabel->setFixedWidth(150);
    m_timeLabel->setAlignment(Qt::AlignHCenter);
    m_timeLabel->hide();
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_timeLabel);

    // All bars exist from the start. A hidden bar is a free one that a press can draw with.
    for (int k = 0; k < kMaxRanges; ++k) {
        auto entry = QSharedPointer<RangeBar>::create();
        entry->bar = new QLabel(this);
        entry->bar->setObjectName(QStringLiteral("rangeBar%1").arg(k));
        entry->bar->hide();
        entry->bar->setGeometry(0, 0, 0, 100);
        entry->bar->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 155, 150);"));
        // The bar is the filter's parent, and setWidget installs the filter on that same bar.
        entry->slider = new SliderWidget(entry->bar);
        entry->slider->setWidget(entry->bar);
        connect(entry->slider, SIGNAL(Slots_Move(QWidget *)), this, SLOT(showTimeLabel(QWidget *)));
        connect(entry->slider, SIGNAL(Slots_Hide(QWidget *)), this, SLOT(mergeRange(QWidget *)));
        m_bars.append(entry);
    }
    // Every bar is hidden here, so this only marks their ends as unplaced and emits sliderChanged.
    updateSeconds();
}

QSize TimePickerRulds::minimumSizeHint() const
{
    return QSize(100, 45);
}

int TimePickerRulds::secondsAt(int x) const
{
    // Truncates toward zero. On a 960-pixel ruler, x 360 gives 360/960·86400 = 32400 (09:00); a
    // zero width gives 0.
    return width() > 0 ? int(double(x) / width() * double(kDaySeconds)) : 0;
}

int TimePickerRulds::pixelAt(int seconds) const
{
    // The product is taken in 64 bits; 32400 s on a 960-pixel ruler gives pixel 360.
    return int(qint64(width()) * seconds / kDaySeconds);
}

void TimePickerRulds::place(RangeBar &entry, int start, int end)
{
    const int x = pixelAt(start);
    entry.bar->setGeometry(x, 0, pixelAt(end) - x, height());
    entry.startSeconds = start;
    entry.endSeconds = end;
    // Recording the pixels lets takeSeconds see these ends as unmoved. On a 1000-pixel ruler,
    // start 3601 sits at pixel 41, which would read back as 3542 seconds.
    entry.placedLeft = x;
    entry.placedRight = pixelAt(end);
}

void TimePickerRulds::hideBar(RangeBar &entry)
{
    entry.bar->hide();
    entry.bar->setGeometry(0, 0, 0, height());
    // -1 matches no pixel, so the next place this bar is drawn is read as fresh seconds.
    entry.placedLeft = entry.placedRight = -1;
}

void TimePickerRulds::takeSeconds(RangeBar &entry)
{
    if (entry.bar->isHidden()) {
        // Whatever is drawn with this bar next takes the seconds of its pixels.
        entry.placedLeft = entry.placedRight = -1;
        return;
    }
    // Also a bar narrower than a pixel keeps its seconds while it is not moved.
    const QRect shown = entry.bar->geometry();
    const int left = shown.x();
    const int right = left + shown.width();
    // Each end is re-read only when its pixel changed. A right-edge resize therefore leaves
    // startSeconds exact.
    if (left != entry.placedLeft) {
        entry.startSeconds = secondsAt(left);
        entry.placedLeft = left;
    }
    if (right != entry.placedRight) {
        entry.endSeconds = secondsAt(right);
        entry.placedRight = right;
    }
}

QList<TimePickerRulds::Range> TimePickerRulds::normalizedRanges(const QList<WideRange> &ranges)
{
    // Example: (-100,3600), (3600,7200) and (90000,95000) are cut to (0,3600) and (3600,7200). The
    // third becomes empty and is dropped, and the touching pair merges into (0,7200).
    QList<WideRange> cut;
    for (const WideRange &range : ranges) {
        const qint64 start = std::max<qint64>(range.first, 0);
        const qint64 end = std::min<qint64>(range.second, kDaySeconds);
        if (end > start)
            cut.append({start, end});
    }
    std::sort(cut.begin(), cut.end());
    QList<Range> merged;
    for (const WideRange &range : cut) {
        // "<=" joins touching ranges as well as overlapping ones.
        if (!merged.isEmpty() && range.first <= merged.last().second)
            merged.last().second = std::max(merged.last().second, int(range.second));
        else
            merged.append({int(range.first), int(range.second)});
    }
    return merged;
}

void TimePickerRulds::setRanges(const QList<Range> &list)
{
    // Bars are cleared first, so an empty list leaves an empty, editable ruler.
    for (const auto &entry : qAsConst(m_bars))
        hideBar(*entry);
    setEditable(true);
    QList<WideRange> wide;
    for (const Range &range : list)
        wide.append({range.first, range.second});
    const QList<Range> shown = normalizedRanges(wide);
    // Shown ranges beyond the number of bars are ignored.
    for (int k = 0; k < shown.size() && k < m_bars.size(); ++k) {
        RangeBar &entry = *m_bars.at(k);
        entry.bar->setEnabled(true);
        place(entry, shown.at(k).first, shown.at(k).second);
        entry.bar->show();
    }
}

QList<TimePickerRulds::Range> TimePickerRulds::ranges() const
{
    QList<Range> list;
    for (const auto &entry : m_bars) {
        // Hidden bars and bars with no length are left out; the clamp keeps any stored ends inside
        // 0..86400.
        if (entry->bar->isHidden() || entry->endSeconds <= entry->startSeconds)
            continue;
        list.append({std::max(entry->startSeconds, 0), std::min(entry->endSeconds, int(kDaySeconds))});
    }
    return list;
}

void TimePickerRulds::clearRanges()
{
    for (const auto &entry : qAsConst(m_bars))
        hideBar(*entry);
}

void TimePickerRulds::selectAllDay()
{
    // Locked so that neither the bar's filter nor a press on the ruler can change the preset until
    // unlock().
    setEditable(false);
    clearRanges();
    RangeBar &entry = *m_bars.first();
    place(entry, 0, kDaySeconds);
    entry.bar->show();
}

void TimePickerRulds::selectWorkHours()
{
    setEditable(false);
    clearRanges();
    RangeBar &entry = *m_bars.first();
    place(entry, 9 * 3600, 18 * 3600);
    entry.bar->show();
}

void TimePickerRulds::setEditable(bool editable)
{
    // Unchanged state returns early and leaves the sliders untouched.
    if (editable == m_editable)
        return;
    m_editable = editable;
    for (const auto &entry : qAsConst(m_bars)) {
        entry->slider->setMoveEnable(editable);
        entry->slider->setResizeEnable(editable);
    }
}

void TimePickerRulds::mousePressEvent(QMouseEvent *event)
{
    // The event's own position rather than the cursor's, which may have moved on since the press.
    if (!m_editable || event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->pos();
    QLabel *free = nullptr;
    for (const auto &entry : qAsConst(m_bars)) {
        // A press on a shown bar belongs to that bar's move or resize, so no new bar is started.
        if (!entry->bar->isHidden() && entry->bar->geometry().contains(pos))
            return;
        if (!free && entry->bar->isHidden())
            free = entry->bar;
    }
    if (!free) {
        // Nothing to draw with: say why rather than ignore the press.
        m_timeLabel->setText(tr("每天最多%1个时段").arg(int(kMaxRanges)));
        m_timeLabel->show();
        return;
    }
    m_pressX = pos.x();
    // The new bar starts 10 pixels wide at the press; mouseMoveEvent then sizes it from the press
    // point.
    free->setGeometry(m_pressX, 0, 10, height());
    free->show();
    m_creating = free;
}

void TimePickerRulds::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_creating)
        return;
    // The width never goes below 0. Dragging left of the start leaves a zero-width bar, which the
    // release hides.
    m_creating->setGeometry(m_pressX, 0, std::max(event->pos().x() - m_pressX, 0), m_creating->height());
    showTimeLabel(m_creating);
}

void TimePickerRulds::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_creating) {
        m_timeLabel->hide();
        return;
    }
    QLabel *bar = m_creating;
    m_creating = nullptr;
    // A press given up with the window ends far above the ruler: the bar stays as drawn so far.
    if (bar->width() <= 0 || (event->pos().y() < 0 && !korvane::isGivenUp(event))) {
        bar->hide();
        bar->setGeometry(0, 0, 0, bar->height());
    }
    // Also called for a bar just hidden, so that seconds are refreshed and sliderChanged is
    // emitted.
    mergeRange(bar);
}

void TimePickerRulds::showTimeLabel(QWidget *bar)
{
    // Seconds are refreshed first, so the label shows the position the bar has now.
    updateSeconds();
    // The bar's own seconds, so that an end the user did not move shows the time it keeps.
    const RangeBar *entry = entryOf(bar);
    if (!entry)
        return;
    auto clock = [](int seconds) {
        return QTime(0, 0).addSecs(std::clamp(seconds, 0, int(kDaySeconds))).toString(QStringLiteral("hh:mm"));
    };
    m_timeLabel->setText(clock(entry->startSeconds) + QStringLiteral("--") + clock(entry->endSeconds));
    m_timeLabel->show();
}

TimePickerRulds::RangeBar *TimePickerRulds::entryOf(QWidget *bar) const
{
    for (const auto &entry : m_bars)
        if (entry->bar == bar)
            return entry.data();
    return nullptr;
}

void TimePickerRulds::mergeRange(QWidget *a)
{
    RangeBar *grown = entryOf(a);
    // A zero-width bar ends up hidden and takes part in no merge.
    if (a->width() == 0) {
        a->hide();
    } else if (grown) {
        takeSeconds(*grown);
        // Merging can make the bar reach one passed earlier, so it repeats until nothing overlaps or touches.
        bool merged = true;
        while (merged) {
            merged = false;
            for (const auto &entry : qAsConst(m_bars)) {
                QLabel *b = entry->bar;
                if (b == a || b->isHidden() || b->width() == 0)
                    continue;
                const int left = a->x();
                const int right = left + a->width();
                const int leftB = b->x();
                const int rightB = leftB + b->width();
                // Bars that only touch (rightB == left) are merged too, as normalizedRanges does.
                if (rightB < left || leftB > right)
                    continue;
                const int newLeft = std::min(left, leftB);
                const int newRight = std::max(right, rightB);
                a->setGeometry(newLeft, 0, newRight - newLeft, a->height());
                // Each outer end keeps the seconds of the end it comes from.
                grown->startSeconds = std::min(grown->startSeconds, entry->startSeconds);
                grown->endSeconds = std::max(grown->endSeconds, entry->endSeconds);
                grown->placedLeft = newLeft;
                grown->placedRight = newRight;
                // The absorbed bar becomes free again.
                hideBar(*entry);
                merged = true;
            }
        }
    }
    m_timeLabel->hide();
    updateSeconds();
}

void TimePickerRulds::updateSeconds()
{
    for (const auto &entry : qAsConst(m_bars))
        takeSeconds(*entry);
    emit sliderChanged();
}

void TimePickerRulds::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), m_background);
    QFont font = painter.font();
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(QPen(QColor(255, 255, 255, 255), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));

    // 96 quarter-hour ticks (the shortest), then half-hour ticks offset by half an hour-width,
    // then hour ticks. Labels appear every third hour, from 03 to 21; on a 960-pixel ruler the
    // hours are 40 pixels apart.
    for (int i = 0; i < 96; ++i) {
        const double x = (i + 1) * double(w) / 96;
        painter.drawLine(QPointF(x, 4 * h / 5 + 2), QPointF(x, h));
    }
    for (int i = 0; i < 24; ++i) {
        const double x = i * double(w) / 24 + double(w) / 48;
        painter.drawLine(QPointF(x, 7 * h / 10), QPointF(x, h));
    }
    for (int i = 1; i < 24; ++i) {
        const double x = i * double(w) / 24;
        painter.drawLine(QPointF(x, 3 * h / 5), QPointF(x, h));
        if (i % 3 == 0)
            painter.drawText(
                QRect(QPoint(int(x - double(w) / 48), -5), QPoint(int(x + double(w) / 48), 3 * h / 5 + 10)),
                Qt::AlignCenter, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    }
}

void TimePickerRulds::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Bars are re-placed from their stored seconds, so they follow the new width without being
    // rounded to the old pixel grid. Zero-width bars are skipped.
    for (const auto &entry : qAsConst(m_bars))
        if (entry->bar->width() != 0)
            place(*entry, entry->startSeconds, entry->endSeconds);
}
