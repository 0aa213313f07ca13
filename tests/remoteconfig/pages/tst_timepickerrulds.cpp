// The time-range ruler on a 960-pixel width, offscreen: drawing on free space (clicks, drags, the five-range limit,
// merging until nothing overlaps, locked rulers), moving and resizing bars through their filter (end clamps, removal
// off the top), a drag given up with the window, exact seconds across a width change, and the normalisation of
// ranges from a camera. On the weekly schedule page against camsim on loopback, at widths where a pixel is no whole
// number of seconds: an end the user did not move keeps its exact time, on the ruler and in what the save sends.
#include "common/LostRelease.h"
#include "json_page_session.h"
#include "pages/RecordScheduleWidget.h"
#include "pages/TimePickerRulds.h"
#include "window_away.h"

#include <QApplication>
#include <QHoverEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using Range = TimePickerRulds::Range;
using Ranges = QList<Range>;
using WideRanges = QList<TimePickerRulds::WideRange>;

namespace {

// Each test gets a fresh host window with a 960-by-45 ruler from init, which cleanup destroys, so
// no ranges, lock or drag in progress carry over. Gestures reach the ruler or a bar label in one
// of two ways: directly through the mouse and hover helpers, or through the window system with
// systemMouse where a drag must outlive its window or run on the schedule page. Data rows hold
// ranges in seconds of the day; at 960 pixels one pixel is 90 seconds, so x 360 is 32400 (09:00).
// The schedule test builds SchedulePage over a camera on a fixed loopback port and compares what a
// save sends as command 56.
const int kWidth = 960;
// Height of the ruler: the default y of 20 in the steps lies inside it, and the y of -5 used by
// some rows lies above it.
const int kHeight = 45;

// Sends a synthetic event straight to the widget, bypassing the window system. A move carries no
// button of its own but keeps the held buttons, and a release reports no button still held, so
// press, move and release look like a left-button drag.
void mouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    if (type == QEvent::MouseButtonRelease)
        buttons = Qt::NoButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// dragBar moves a pressed bar with these. Old and new positions are both pos, in the receiving
// widget's coordinates.
void hover(QWidget *widget, QPoint pos)
{
    QHoverEvent event(QEvent::HoverMove, pos, pos);
    QApplication::sendEvent(widget, &event);
}

// Fixed loopback port for the camera simulator; only the schedule test starts one.
const int kHttpPort = 18297;

// The schedule page over one camera on loopback whose command 55 answers with the given schedule.
class SchedulePage : public JsonPageFixture<RecordScheduleWidget>
{
public:
    // Returns false with error filled when the camera cannot start. The page is built only after
    // that, over the camera's session, and the result is whatever showLoaded reports for command
    // 55.
    bool start(const QJsonObject &schedule, QString *error)
    {
        if (!camera.start(kHttpPort, QJsonObject{{"55", schedule}}, QJsonArray(), error))
            return false;
        page.reset(new RecordScheduleWidget(camera.session));
        page->resize(1366, 700);
        return showLoaded(55);
    }
};

// Turns [start, end) second pairs into start_time and duration objects, so {32400, 64800} becomes
// start_time 32400 with duration 32400; the same helper builds the seeded schedule and the
// expected save.
QJsonArray schedulePeriods(const QList<QPair<int, int>> &ranges)
{
    QJsonArray array;
    for (const auto &range : ranges)
        array.append(QJsonObject{{"start_time", range.first}, {"duration", range.second - range.first}});
    return array;
}

// A step of a gesture on the ruler: press, move or release at x (y 20 unless given).
struct Step {
    QEvent::Type type;
    QPoint pos;
};

} // namespace

// Registers Step and its list so QTest data columns can hold whole gestures.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(QList<Step>)

class TestTimePickerRulds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void draw_data();
    void draw();
    void timeLabel();
    void limitTold();
    void dragBar_data();
    void dragBar();
    void givenUpDragKeepsWhatItShowed_data();
    void givenUpDragKeepsWhatItShowed();
    void presets();
    void resizeKeepsSeconds();
    void untouchedEndKeepsItsSeconds_data();
    void untouchedEndKeepsItsSeconds();
    void normalizedRanges_data();
    void normalizedRanges();

private:
    // Looks the k-th bar label up by its object name; it yields null when no such child exists,
    // which dragBar checks before use.
    QLabel *bar(int k) { return m_ruler->findChild<QLabel *>(QStringLiteral("rangeBar%1").arg(k)); }

    // Top-level window owning the ruler; deleting it in cleanup also deletes the ruler.
    QWidget *m_host = nullptr;
    TimePickerRulds *m_ruler = nullptr;
};

void TestTimePickerRulds::initTestCase()
{
    // As the program does: a press whose window goes is given up.
    korvane::endPressesOfHiddenWindows();
}

void TestTimePickerRulds::init()
{
    m_host = new QWidget;
    m_host->resize(kWidth, 100);
    m_ruler = new TimePickerRulds(m_host);
    m_ruler->setGeometry(0, 0, kWidth, kHeight);
    m_host->show();
    // The wait for exposure lets mapToGlobal and window-system events land on a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void TestTimePickerRulds::cleanup()
{
    delete m_host;
    m_host = nullptr;
}

// Gesture builders for the data rows; the default y of 20 lies inside the 45-pixel ruler.
Step press(int x, int y = 20)
{
    return {QEvent::MouseButtonPress, QPoint(x, y)};
}
Step move(int x, int y = 20)
{
    return {QEvent::MouseMove, QPoint(x, y)};
}
Step release(int x, int y = 20)
{
    return {QEvent::MouseButtonRelease, QPoint(x, y)};
}

void TestTimePickerRulds::draw_data()
{
    QTest::addColumn<Ranges>("before");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QList<Step>>("gesture");
    QTest::addColumn<Ranges>("after");

    const Ranges none;
    // A click draws ten pixels from the press: 360 * 90 = 32400 to 370 * 90 = 33300.
    QTest::newRow("click leaves 10 pixels")
        << none << false << QList<Step>{press(360), release(360)} << Ranges{{32400, 33300}};
    QTest::newRow("09:00 to 18:00") << none << false << QList<Step>{press(360), move(500), move(720), release(720)}
                                    << Ranges{{32400, 64800}};
    // 955 * 90 = 85950; ten pixels would reach 86850, so the end is cut to 86400.
    QTest::newRow("click at the right end is cut at 24:00")
        << none << false << QList<Step>{press(955), release(955)} << Ranges{{85950, 86400}};
    // Dragging leftwards from the press draws nothing.
    QTest::newRow("drag left of the start")
        << none << false << QList<Step>{press(400), move(300), release(300)} << none;
    // Releasing at y -5, above the ruler, throws the drawing away.
    QTest::newRow("release above the ruler")
        << none << false << QList<Step>{press(100), move(200), release(200, -5)} << none;
    // The press at 500 falls inside the bar at 360-720, so no new range is drawn, whatever the
    // drag.
    QTest::newRow("press on a bar") << Ranges{{32400, 64800}} << false
                                    << QList<Step>{press(500), move(900), release(900)} << Ranges{{32400, 64800}};
    // Pixels 360-480 are 32400-43200, which touches the end of 0-32400 and joins it.
    QTest::newRow("touching bar merges") << Ranges{{0, 32400}} << false
                                         << QList<Step>{press(360), move(480), release(480)} << Ranges{{0, 43200}};
    // Pixels 100-200 are 9000-18000, touching both neighbours, so all three become one.
    QTest::newRow("bridge merges three") << Ranges{{0, 9000}, {18000, 27000}} << false
                                         << QList<Step>{press(100), move(200), release(200)} << Ranges{{0, 27000}};
    // 3600 and 3601 fall on the same pixel: the grown bar reaches the bar passed before it.
    QTest::newRow("merged until nothing overlaps")
        << Ranges{{0, 3600}, {3601, 7200}} << false << QList<Step>{press(80), move(100), release(100)}
        << Ranges{{0, 9000}};
    const Ranges five{{0, 900}, {3600, 4500}, {7200, 8100}, {10800, 11700}, {14400, 15300}};
    // With five ranges held, the drawn sixth is refused and the list stays as it was.
    QTest::newRow("sixth range is not drawn")
        << five << false << QList<Step>{press(600), move(700), release(700)} << five;
    // After selectWorkHours the drag draws nothing, so the row expects only its 09:00-18:00.
    QTest::newRow("locked ruler draws nothing")
        << none << true << QList<Step>{press(100), move(200), release(200)} << Ranges{{32400, 64800}};
}

void TestTimePickerRulds::draw()
{
    QFETCH(Ranges, before);
    QFETCH(bool, locked);
    QFETCH(QList<Step>, gesture);
    QFETCH(Ranges, after);

    m_ruler->setRanges(before);
    // The preset comes after setRanges because selectWorkHours replaces the ranges.
    if (locked)
        m_ruler->selectWorkHours();
    // The spy is made after setup, so it counts only the gesture's own changes.
    QSignalSpy changed(m_ruler, SIGNAL(sliderChanged()));
    for (const Step &step : gesture)
        mouse(m_ruler, step.type, step.pos);
    QCOMPARE(m_ruler->ranges(), after);
    // Locked rows are skipped: their difference from before comes from the preset, not from the
    // gesture.
    if (!locked && after != before)
        QVERIFY(!changed.isEmpty());
}

void TestTimePickerRulds::timeLabel()
{
    auto *label = m_ruler->findChild<QLabel *>(QStringLiteral("timeLabel"));
    QVERIFY(label);
    mouse(m_ruler, QEvent::MouseButtonPress, QPoint(360, 20));
    mouse(m_ruler, QEvent::MouseMove, QPoint(720, 20));
    // While the button is held, the label shows the range being drawn; releasing hides it.
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("09:00--18:00"));
    mouse(m_ruler, QEvent::MouseButtonRelease, QPoint(720, 20));
    QVERIFY(!label->isVisible());
}

void TestTimePickerRulds::limitTold()
{
    auto *label = m_ruler->findChild<QLabel *>(QStringLiteral("timeLabel"));
    m_ruler->setRanges({{0, 900}, {3600, 4500}, {7200, 8100}, {10800, 11700}, {14400, 15300}});
    // A press on free space with five ranges held puts the limit text in the time label instead of
    // drawing.
    mouse(m_ruler, QEvent::MouseButtonPress, QPoint(600, 20));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("每天最多5个时段"));
    mouse(m_ruler, QEvent::MouseButtonRelease, QPoint(600, 20));
    QVERIFY(!label->isVisible());
}

void TestTimePickerRulds::dragBar_data()
{
    QTest::addColumn<Ranges>("before");
    QTest::addColumn<int>("barIndex");
    QTest::addColumn<QPoint>("pressAt"); // in the bar
    QTest::addColumn<QPoint>("hoverTo");
    QTest::addColumn<int>("releaseY");
    QTest::addColumn<Ranges>("after");

    // 09:00-12:00 is pixels 360-480: a bar 120 wide; the edge zones are 8 pixels wide.
    const Ranges nine{{32400, 43200}};
    // Pressed 60 pixels into the bar and hovered 100 further right: +100 pixels * 90 s moves both
    // ends by 9000.
    QTest::newRow("move right") << nine << 0 << QPoint(60, 20) << QPoint(160, 20) << 20 << Ranges{{41400, 52200}};
    // The start clamps at 0 and the length 10800 is kept.
    QTest::newRow("move beyond the left end stops at 00:00")
        << nine << 0 << QPoint(60, 20) << QPoint(-500, 20) << 20 << Ranges{{0, 10800}};
    // The end stops at 86400 and the length is kept, so the start is 75600, pixel 840.
    QTest::newRow("move beyond the right end stops at the last pixel")
        << nine << 0 << QPoint(60, 20) << QPoint(1060, 20) << 20 << Ranges{{75600, 86400}};
    // 118 lies in the right edge zone, 112-119; 60 pixels more add 5400 seconds, so only the end
    // moves, to 48600.
    QTest::newRow("resize by the right edge")
        << nine << 0 << QPoint(118, 20) << QPoint(178, 20) << 20 << Ranges{{32400, 48600}};
    // 2 lies in the left edge zone; 60 pixels to the left move only the start, to 27000.
    QTest::newRow("resize by the left edge")
        << nine << 0 << QPoint(2, 20) << QPoint(-58, 20) << 20 << Ranges{{27000, 43200}};
    // Released at y -5, above the ruler, the bar and its range are removed.
    QTest::newRow("dragged off the top is removed") << nine << 0 << QPoint(60, 20) << QPoint(60, 20) << -5 << Ranges{};
    // Bar 1 spans pixels 720-800; 500 pixels left put it at 220-300 (19800-27000), wholly inside
    // 0-43200, so only that range remains.
    QTest::newRow("short bar moved inside a longer one")
        << Ranges{{0, 43200}, {64800, 72000}} << 1 << QPoint(40, 20) << QPoint(-460, 20) << 20 << Ranges{{0, 43200}};
    // A minute is less than a pixel: its bar has no width, and it is kept as it is.
    QTest::newRow("a range under a pixel stays beside a moved bar")
        << Ranges{{3600, 3660}, {32400, 43200}} << 1 << QPoint(60, 20) << QPoint(160, 20) << 20
        << Ranges{{3600, 3660}, {41400, 52200}};
    // A press at 60 hovered to -200 is 260 pixels left, putting 32400-43200 at 9000-19800, which
    // touches 0-9000.
    QTest::newRow("moved onto a neighbour merges")
        << Ranges{{0, 9000}, {32400, 43200}} << 1 << QPoint(60, 20) << QPoint(-200, 20) << 20 << Ranges{{0, 19800}};
}

void TestTimePickerRulds::dragBar()
{
    QFETCH(Ranges, before);
    QFETCH(int, barIndex);
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, hoverTo);
    QFETCH(int, releaseY);
    QFETCH(Ranges, after);

    m_ruler->setRanges(before);
    QLabel *target = bar(barIndex);
    QVERIFY(target && !target->isHidden());
    // pressAt and hoverTo are in the bar's own coordinates, because the events go to the bar
    // label.
    mouse(target, QEvent::MouseButtonPress, pressAt);
    hover(target, hoverTo);
    mouse(target, QEvent::MouseButtonRelease, QPoint(hoverTo.x(), releaseY));
    QCOMPARE(m_ruler->ranges(), after);

    // Locked, the same gesture changes nothing.
    m_ruler->setRanges(before);
    // With editing off, the same press, hover and release must leave before in place.
    m_ruler->setEditable(false);
    mouse(target, QEvent::MouseButtonPress, pressAt);
    hover(target, hoverTo);
    mouse(target, QEvent::MouseButtonRelease, QPoint(hoverTo.x(), releaseY));
    QCOMPARE(m_ruler->ranges(), before);
}

void TestTimePickerRulds::givenUpDragKeepsWhatItShowed_data()
{
    QTest::addColumn<Ranges>("before");
    QTest::addColumn<QPoint>("pressAt"); // on the ruler
    QTest::addColumn<QPoint>("moveTo");
    QTest::addColumn<int>("away");
    QTest::addColumn<Ranges>("shown"); // as the drag showed them when the window went

    // 09:00-12:00 is pixels 360-480; its right edge zone is 472-479.
    const Ranges nine{{32400, 43200}};
    // Free space from 360 to 720 draws 32400-64800, shown before the window goes.
    QTest::newRow("drawing, minimised") << Ranges{} << QPoint(360, 20) << QPoint(720, 20) << int(window_away::Minimised)
                                        << Ranges{{32400, 64800}};
    // 420 lies inside the bar's middle; 100 pixels right move it by 9000.
    QTest::newRow("moving, hidden") << nine << QPoint(420, 20) << QPoint(520, 20) << int(window_away::Hidden)
                                    << Ranges{{41400, 52200}};
    // 478 lies in the right edge zone, 472-479; 60 pixels stretch the end by 5400.
    QTest::newRow("resizing by the right edge, unmapped")
        << nine << QPoint(478, 20) << QPoint(538, 20) << int(window_away::Unmapped) << Ranges{{32400, 48600}};
}

void TestTimePickerRulds::givenUpDragKeepsWhatItShowed()
{
    using namespace window_away;
    QFETCH(Ranges, before);
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, moveTo);
    QFETCH(int, away);
    QFETCH(Ranges, shown);

    m_ruler->setRanges(before);
    // systemMouse goes through the window system, so QGuiApplication::mouseButtons reports the
    // held button that the checks below read.
    systemMouse(m_ruler, QEvent::MouseButtonPress, pressAt, Qt::LeftButton);
    systemMouse(m_ruler, QEvent::MouseMove, moveTo, Qt::LeftButton);
    QCOMPARE(m_ruler->ranges(), shown);
    goAway(m_host, Away(away));
    // The wait lasts until the application no longer sees the button held; the ranges must then
    // still be what the drag showed.
    QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
    QCOMPARE(m_ruler->ranges(), shown);

    // Given back, the pointer moves over the ruler and the bar with no button down: nothing follows it.
    QVERIFY(comeBack(m_host, Away(away)));
    // Moves 40 pixels back from the drag's end, near the right end and near the left end, all with
    // no button, would shift a drag that had not been given up.
    for (const int x : {moveTo.x() - 40, 900, 100})
        systemMouse(m_ruler, QEvent::MouseMove, QPoint(x, 20), Qt::NoButton);
    QCOMPARE(m_ruler->ranges(), shown);
}

void TestTimePickerRulds::presets()
{
    m_ruler->selectAllDay();
    QCOMPARE(m_ruler->ranges(), (Ranges{{0, 86400}}));
    // All day fills the ruler: pixels 0 to 960 at full height.
    QCOMPARE(bar(0)->geometry(), QRect(0, 0, kWidth, kHeight));
    QVERIFY(!m_ruler->isEditable());
    m_ruler->selectWorkHours();
    QCOMPARE(m_ruler->ranges(), (Ranges{{32400, 64800}}));
    // 32400 / 90 = 360, both for x and for the width.
    QCOMPARE(bar(0)->geometry(), QRect(360, 0, 360, kHeight));
    // clearRanges keeps the lock; only unlock gives editing back.
    m_ruler->clearRanges();
    QVERIFY(m_ruler->ranges().isEmpty());
    QVERIFY(!m_ruler->isEditable());
    m_ruler->unlock();
    QVERIFY(m_ruler->isEditable());
}

void TestTimePickerRulds::resizeKeepsSeconds()
{
    // Seconds that fall between pixels stay exact while the bar is not touched, also across a width change.
    m_ruler->setRanges({{3601, 7199}, {36000, 39600}});
    // At 1440 pixels a pixel is 60 seconds; 3601 and 7199 lie between pixels yet come back
    // unchanged.
    m_ruler->resize(1440, kHeight);
    QCOMPARE(m_ruler->ranges(), (Ranges{{3601, 7199}, {36000, 39600}}));
    // 36000 / 60 = 600 and 3600 / 60 = 60.
    QCOMPARE(bar(1)->geometry(), QRect(600, 0, 60, kHeight));
    // Drawing elsewhere leaves them so.
    mouse(m_ruler, QEvent::MouseButtonPress, QPoint(1200, 20));
    mouse(m_ruler, QEvent::MouseButtonRelease, QPoint(1200, 20));
    QCOMPARE(m_ruler->ranges(), (Ranges{{3601, 7199}, {36000, 39600}, {72000, 72600}}));
}

void TestTimePickerRulds::untouchedEndKeepsItsSeconds_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pressX"); // on the ruler, in a bar
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<Ranges>("after");
    QTest::addColumn<QString>("shown"); // the label at the end of the drag, before a merge (24:00 reads 00:00)

    // Every day holds 09:00-18:00 and 23:00-24:00. At 757 pixels those bars stand at 283-567 and 725-757, at 1093 at
    // 409-819 and 1047-1093; an edge zone is the bar's outer 8 pixels. A moved end takes its pixel's seconds.
    QTest::newRow("757: right edge, the start stays")
        << 757 << 564 << 658 << Ranges{{32400, 75443}, {82800, 86400}} << QStringLiteral("09:00--20:57");
    // 285 lies in the edge zone of 283-567; 94 pixels left put the start at pixel 189, and 189 *
    // 86400 / 757 = 21571.99, kept as 21571 (05:59:31).
    QTest::newRow("757: left edge, the end stays")
        << 757 << 285 << 191 << Ranges{{21571, 64800}, {82800, 86400}} << QStringLiteral("05:59--18:00");
    // 754 lies in the edge zone of 725-757; 10 pixels left put the end at 747, and 747 * 86400 /
    // 757 = 85258.65 gives 85258 (23:40:58).
    QTest::newRow("757: 23:00's right edge, its start stays")
        << 757 << 754 << 744 << Ranges{{32400, 64800}, {82800, 85258}} << QStringLiteral("23:00--23:40");
    // The end moves 166 pixels to 733, past the neighbour's start at 725, so the two merge and
    // keep 32400 and 86400.
    QTest::newRow("757: right edge into the neighbour, both far ends stay")
        << 757 << 564 << 730 << Ranges{{32400, 86400}} << QStringLiteral("09:00--23:14");
    // The neighbour's start moves 165 pixels left to 560, inside 283-567; the merge keeps 09:00
    // and 24:00, and the label reads the dragged bar.
    QTest::newRow("757: the neighbour's left edge into it, both far ends stay")
        << 757 << 727 << 562 << Ranges{{32400, 86400}} << QStringLiteral("17:45--00:00");
    // Both ends move 94 pixels: 283 + 94 = 377 and 567 + 94 = 661, giving 43028 and 75443.
    QTest::newRow("757: moved as a whole, both ends follow")
        << 757 << 425 << 519 << Ranges{{43028, 75443}, {82800, 86400}} << QStringLiteral("11:57--20:57");
    // At 1093 a pixel is about 79 seconds; 136 pixels right put the end at 955, and 955 * 86400 /
    // 1093 = 75491.3.
    QTest::newRow("1093: right edge, the start stays")
        << 1093 << 816 << 952 << Ranges{{32400, 75491}, {82800, 86400}} << QStringLiteral("09:00--20:58");
    // The start moves from pixel 409 to 273, and 273 * 86400 / 1093 = 21580.2.
    QTest::newRow("1093: left edge, the end stays")
        << 1093 << 411 << 275 << Ranges{{21580, 64800}, {82800, 86400}} << QStringLiteral("05:59--18:00");
    // The end moves from 1093 to 1083, and 1083 * 86400 / 1093 = 85609.5, kept as 85609.
    QTest::newRow("1093: 23:00's right edge, its start stays")
        << 1093 << 1090 << 1080 << Ranges{{32400, 64800}, {82800, 85609}} << QStringLiteral("23:00--23:46");
    QTest::newRow("1093: right edge into the neighbour, both far ends stay")
        << 1093 << 816 << 1052 << Ranges{{32400, 86400}} << QStringLiteral("09:00--23:09");
    QTest::newRow("1093: the neighbour's left edge into it, both far ends stay")
        << 1093 << 1049 << 814 << Ranges{{32400, 86400}} << QStringLiteral("17:49--00:00");
    QTest::newRow("1093: moved as a whole, both ends follow")
        << 1093 << 614 << 750 << Ranges{{43081, 75491}, {82800, 86400}} << QStringLiteral("11:58--20:58");
}

void TestTimePickerRulds::untouchedEndKeepsItsSeconds()
{
    using namespace window_away;
    QFETCH(int, width);
    QFETCH(int, pressX);
    QFETCH(int, moveTo);
    QFETCH(Ranges, after);
    QFETCH(QString, shown);

    // Monday's bars are dragged with the window system's mouse, as the user does.
    const Ranges before{{32400, 64800}, {82800, 86400}};
    QJsonObject held{{"enabled", true}};
    // Every day gets the same periods, so the expected save differs from held only in monday.
    for (const char *day : {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"})
        held.insert(day, schedulePeriods(before));
    SchedulePage f;
    QString error;
    QVERIFY2(f.start(held, &error), qPrintable(error));
    // The page names each day's ruler after its day.
    auto *monday = f.page->findChild<TimePickerRulds *>("monday");
    QVERIFY(monday);
    // The width is forced to the row's pixel count, and the wait lets layout apply it before the
    // ranges are read.
    monday->setFixedWidth(width);
    QTRY_COMPARE(monday->width(), width);
    QCOMPARE(monday->ranges(), before);

    const int y = monday->height() / 2;
    systemMouse(monday, QEvent::MouseButtonPress, QPoint(pressX, y), Qt::LeftButton);
    // Four moves reach moveTo in quarter steps with integer division, so 564 to 658 passes 587,
    // 611 and 634.
    for (int step = 1; step <= 4; ++step)
        systemMouse(monday, QEvent::MouseMove, QPoint(pressX + (moveTo - pressX) * step / 4, y), Qt::LeftButton);
    auto *label = monday->findChild<QLabel *>(QStringLiteral("timeLabel"));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), shown);
    // The release reports NoButton, the state once the button is up.
    systemMouse(monday, QEvent::MouseButtonRelease, QPoint(moveTo, y), Qt::NoButton);
    QCOMPARE(monday->ranges(), after);

    // A single save must send exactly one command 56, whose document is held with monday replaced
    // by the dragged periods.
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QCOMPARE(f.commands(56).size(), 1);
    QJsonObject sent = held;
    sent.insert("monday", schedulePeriods(after));
    QCOMPARE(f.camera.lastDocument(56), sent);

    // The next clicks on the bars move nothing, and the next save sends the same.
    for (QLabel *shown : monday->findChildren<QLabel *>(QRegularExpression("^rangeBar"))) {
        if (shown->isHidden())
            continue;
        const QPoint centre = shown->geometry().center();
        systemMouse(monday, QEvent::MouseButtonPress, centre, Qt::LeftButton);
        systemMouse(monday, QEvent::MouseButtonRelease, centre, Qt::NoButton);
    }
    QCOMPARE(monday->ranges(), after);
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QCOMPARE(f.commands(56).size(), 2);
    QCOMPARE(f.camera.lastDocument(56), sent);
}

void TestTimePickerRulds::normalizedRanges_data()
{
    QTest::addColumn<WideRanges>("input");
    QTest::addColumn<Ranges>("output");
    QTest::newRow("overlapping") << WideRanges{{0, 100}, {50, 200}} << Ranges{{0, 200}};
    QTest::newRow("touching") << WideRanges{{0, 100}, {100, 200}} << Ranges{{0, 200}};
    QTest::newRow("contained") << WideRanges{{0, 1000}, {10, 20}} << Ranges{{0, 1000}};
    QTest::newRow("unsorted") << WideRanges{{7200, 9000}, {0, 3600}} << Ranges{{0, 3600}, {7200, 9000}};
    // Ranges are clipped to 0-86400.
    QTest::newRow("past midnight is cut") << WideRanges{{82800, 90000}} << Ranges{{82800, 86400}};
    QTest::newRow("before midnight is cut") << WideRanges{{-10, 100}} << Ranges{{0, 100}};
    // A range whose start is not below its end is dropped.
    QTest::newRow("empty and reversed dropped") << WideRanges{{5, 5}, {10, 3}} << Ranges{};
    // WideRange carries 64-bit seconds: a range wholly past the day is dropped, and one starting
    // far before 0 is cut to 0-60.
    QTest::newRow("beyond 32 bits") << WideRanges{{4000000000LL, 4000000100LL}, {-4000000000LL, 60}} << Ranges{{0, 60}};
    // Normalisation does not apply the five-range limit that drawing keeps.
    QTest::newRow("six stay six") << WideRanges{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}}
                                  << Ranges{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}};
}

void TestTimePickerRulds::normalizedRanges()
{
    QFETCH(WideRanges, input);
    QFETCH(Ranges, output);
    QCOMPARE(TimePickerRulds::normalizedRanges(input), output);
}

QTEST_MAIN(TestTimePickerRulds)
#include "tst_timepickerrulds.moc"
