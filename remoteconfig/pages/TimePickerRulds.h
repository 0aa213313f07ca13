// A 24-hour ruler on which the user marks up to five time ranges of one day as bars: a press and drag on free ruler
// space draws a bar, a drag inside a bar moves it, a drag on its left or right edge resizes it (SliderWidget), a
// drag off the top removes it, and bars that come to overlap or touch are merged until none does. A drag given up
// with the window (common/LostRelease) leaves its bar as it was shown. Each bar keeps its range in seconds since
// 00:00: an end takes the seconds of its pixel only when it moves, so an end the user did not move (the other end of
// a resized bar, the outer ends of a merge) keeps its exact time, and the label shown while a bar changes says so.
// sliderChanged announces every change made on the ruler.
#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QWidget>

class QLabel;
class SliderWidget;

class TimePickerRulds : public QWidget
{
    Q_OBJECT
public:
    // Start and end in seconds since 00:00, end exclusive.
    using Range = QPair<int, int>;
    using WideRange = QPair<qint64, qint64>;
    static const int kMaxRanges = 5;
    static const int kDaySeconds = 86400;

    // The parent's width is the initial width.
    explicit TimePickerRulds(QWidget *parent);

    // Shows the ranges (overlapping or touching ones merged, in start order) and makes the ruler editable; ranges
    // beyond the first five are not shown: callers check with normalizedRanges first. No signal.
    void setRanges(const QList<Range> &ranges);
    // The shown bars' ranges in bar order, clamped to 0..86400.
    QList<Range> ranges() const;
    // Hides every bar; editability stays. No signal.
    void clearRanges();
    // One range 00:00-24:00 or 09:00-18:00, and the ruler locked. No signal.
    void selectAllDay();
    void selectWorkHours();
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    void unlock() { setEditable(true); }
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }

    // Ranges of any size cut to the day (empty ones dropped), sorted and merged until none overlaps or touches.
    // 64-bit in, so that a start plus a duration from a camera cannot overflow.
    static QList<Range> normalizedRanges(const QList<WideRange> &ranges);

    QSize minimumSizeHint() const override;

signals:
    void sliderChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void showTimeLabel(QWidget *bar);
    void mergeRange(QWidget *bar);

private:
    struct RangeBar {
        QLabel *bar = nullptr;
        SliderWidget *slider = nullptr;
        int startSeconds = 0;
        int endSeconds = 0;
        // The pixels each end stood at when its seconds were last taken or placed (-1: none): an end that has not
        // moved since keeps its exact seconds instead of being rounded to the pixel grid.
        int placedLeft = -1;
        int placedRight = -1;
    };

    int secondsAt(int x) const;
    int pixelAt(int seconds) const;
    void place(RangeBar &entry, int start, int end);
    void hideBar(RangeBar &entry);
    RangeBar *entryOf(QWidget *bar) const;
    void takeSeconds(RangeBar &entry);
    void updateSeconds();

    QColor m_background;
    bool m_editable = true;
    int m_pressX = 0;
    QLabel *m_creating = nullptr;
    QLabel *m_timeLabel = nullptr;
    QList<QSharedPointer<RangeBar>> m_bars;
    int m_index = 0;
};
