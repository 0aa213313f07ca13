// The live video view offscreen (no stream): masks and regions drawn, moved and re-placed in percent of the picture,
// their limits, the two OSD labels, drags given up with the window, and a view without a video size. Pictures of the
// views go beside the test output (VIDEOSHOW_PICTURES, or the working folder) to be looked at.
#include "VlcMediaPlayer.h"
#include "common/LostRelease.h"
#include "overlay_events.h"
#include "session/RegionColors.h"
#include "session/ShieldTaskManager.h"
#include "session/XvSDKInstance.h"
#include "video/MoveWidget.h"
#include "video/Overlay.h"
#include "video/TrackerWidgetVideo.h"
#include "video/VideoMaskWidget.h"
#include "video/VideoShow.h"
#include "window_away.h"

#include <QRubberBand>
#include <QSignalSpy>
#include <QTest>

using namespace overlay_events;

Q_DECLARE_METATYPE(QMouseEvent *)

namespace {

const QSize kStream(640, 360);

struct View {
    QWidget host;
    VideoShow *show;
    explicit View(int mode, const QSize &size = QSize(660, 420))
    {
        show = new VideoShow(&host, mode);
        show->videoSize = kStream;
        host.resize(size);
        host.show();
    }
    TrackerWidgetVideo *video() const { return show->videoWidget(); }
    QPointF percent(const QPoint &p) const { return XvSDKInstance::widgetToPercent(video(), kStream, p); }
    QPoint pixel(const QPointF &p) const { return XvSDKInstance::percentToWidget(video(), kStream, p); }
    void draw(const QPoint &from, const QPoint &to)
    {
        press(video(), from);
        move(video(), to);
        release(video(), to);
    }
};

void savePicture(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("VIDEOSHOW_PICTURES", QDir::currentPath());
    widget->grab().save(QDir(folder).filePath(name));
}

bool nearPoint(const QPointF &a, const QPointF &b)
{
    return qAbs(a.x() - b.x()) < 0.6 && qAbs(a.y() - b.y()) < 0.6;
}

} // namespace

class TestVideoShow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void masksDrawnAndLimited();
    void maskMovedAndResized_data();
    void maskMovedAndResized();
    void maskDrawnPastTheVideo();
    void regionsDrawnAndLimited();
    void regionsFromManager();
    void regionIntoTheBars();
    void regionDrawnInTheBars_data();
    void regionDrawnInTheBars();
    void overlaysStopWhileDragged();
    void givenUpDragKeepsWhatItShowed_data();
    void givenUpDragKeepsWhatItShowed();
    void overlaysKeepTheirPlaceOnResize_data();
    void overlaysKeepTheirPlaceOnResize();
    void osdLabels();
    void nothingPlacedWithoutVideoSize();
    void playEmptyKeepsStream();
};

void TestVideoShow::initTestCase()
{
    qRegisterMetaType<QMouseEvent *>();
    registerVideoMaskInfo();
    // As the program does: a press whose window goes is given up.
    korvane::endPressesOfHiddenWindows();
}

void TestVideoShow::masksDrawnAndLimited()
{
    View view(VideoShow::Masks);
    QSignalSpy changed(view.show, &VideoShow::videoMaskValueChanged);
    view.draw(QPoint(100, 100), QPoint(108, 139)); // 9 x 40
    QCOMPARE(changed.count(), 0);
    QVERIFY(view.show->videoMasks().isEmpty());

    for (int i = 0; i < 4; ++i)
        view.draw(QPoint(60 + 110 * i + 60, 180), QPoint(60 + 110 * i, 120)); // drawn up and to the left
    QCOMPARE(changed.count(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(changed.at(i).at(0).toInt(), i + 1);
        const VIDEO_MASK_INFO info = changed.at(i).at(1).value<VIDEO_MASK_INFO>();
        QCOMPARE(info.enable, true);
        QCOMPARE(info.color, 2);
        const QRect drawn(QPoint(60 + 110 * i, 120), QPoint(120 + 110 * i, 180));
        QCOMPARE(info.rect, QRectF(view.percent(drawn.topLeft()), view.percent(drawn.bottomRight())));
        VideoMaskWidget *mask = view.show->videoMasks().at(i);
        QCOMPARE(mask->geometry(), drawn);
        QCOMPARE(mask->text(), QString::number(i + 1));
        QCOMPARE(mask->maskInfo()->rect, info.rect);
    }
    QVERIFY(!view.video()->masksFull);
    view.draw(QPoint(300, 250), QPoint(310, 260)); // the fifth
    QCOMPARE(changed.count(), 4);
    QVERIFY(view.video()->masksFull);
    view.draw(QPoint(300, 250), QPoint(360, 300));
    QCOMPARE(view.show->videoMasks().size(), 4);
    savePicture(&view.host, "videoshow-masks.png");

    view.show->clearVideoMasks();
    QVERIFY(!view.video()->masksFull);
    QVERIFY(view.video()->findChildren<VideoMaskWidget *>().isEmpty());
    view.draw(QPoint(300, 250), QPoint(360, 300));
    QCOMPARE(changed.count(), 5);
    QCOMPARE(changed.last().at(0).toInt(), 1);
}

void TestVideoShow::maskMovedAndResized_data()
{
    // A mask drawn at (100, 100), 100 x 80 on the video widget; the press in its own coordinates (its handles are the
    // 8-pixel border strips), the cursor's offset at the release, the mask's geometry afterwards.
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("inside moves") << QPoint(50, 40) << QPoint(30, 20) << QRect(130, 120, 100, 80);
    QTest::newRow("top-left corner") << QPoint(2, 2) << QPoint(-10, -10) << QRect(90, 90, 110, 90);
    QTest::newRow("top-right corner") << QPoint(97, 2) << QPoint(10, -10) << QRect(100, 90, 110, 90);
    QTest::newRow("bottom-left corner") << QPoint(2, 77) << QPoint(-10, 10) << QRect(90, 100, 110, 90);
    QTest::newRow("bottom-right corner") << QPoint(97, 77) << QPoint(10, 10) << QRect(100, 100, 110, 90);
    // The cursor ends on the mask's new edge, where a push button lets clicks through.
    QTest::newRow("right edge pulled out") << QPoint(97, 40) << QPoint(60, 0) << QRect(100, 100, 160, 80);
    QTest::newRow("bottom edge pulled out") << QPoint(50, 77) << QPoint(0, 40) << QRect(100, 100, 100, 120);
    // The handle cannot make it smaller than may be drawn; the release lies far outside the mask.
    QTest::newRow("right edge pushed past the left")
        << QPoint(97, 40) << QPoint(-200, 0) << QRect(100, 100, VideoShow::kMinOverlaySide, 80);
}

void TestVideoShow::maskMovedAndResized()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, offset);
    QFETCH(QRect, expected);
    View view(VideoShow::Masks);
    QVERIFY(QTest::qWaitForWindowExposed(&view.host));
    windowDrag(view.video(), QPoint(100, 100), QPoint(199, 179));
    QCOMPARE(view.show->videoMasks().size(), 1);
    VideoMaskWidget *mask = view.show->videoMasks().at(0);
    QCOMPARE(mask->geometry(), QRect(100, 100, 100, 80));
    QSignalSpy changed(view.show, &VideoShow::videoMaskValueChanged);

    // Through the window: the mask takes every press, move and release of the gesture, the video widget none.
    windowDrag(mask, pressAt, pressAt + offset);
    QCOMPARE(view.show->videoMasks().size(), 1);
    QCOMPARE(mask->geometry(), expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 1);
    QCOMPARE(changed.at(0).at(1).value<VIDEO_MASK_INFO>().rect,
             QRectF(view.percent(expected.topLeft()), view.percent(expected.bottomRight())));
    QCOMPARE(mask->maskInfo()->rect, changed.at(0).at(1).value<VIDEO_MASK_INFO>().rect);

    // A click on the mask reports it unchanged; a click on the picture draws nothing.
    const QPoint middle(mask->width() / 2, mask->height() / 2);
    windowDrag(mask, middle, middle);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(1).value<VIDEO_MASK_INFO>().rect, mask->maskInfo()->rect);
    windowDrag(view.video(), QPoint(400, 300), QPoint(400, 300));
    QCOMPARE(view.show->videoMasks().size(), 1);
}

void TestVideoShow::maskDrawnPastTheVideo()
{
    View view(VideoShow::Masks);
    QVERIFY(QTest::qWaitForWindowExposed(&view.host));
    // Released in the host's margin, beyond the video widget's bottom-right corner: it ends at the picture's.
    const QPoint beyond(view.video()->width() + 3, view.video()->height() + 3);
    windowDrag(view.video(), QPoint(500, 300), beyond);
    QCOMPARE(view.show->videoMasks().size(), 1);
    QCOMPARE(view.show->videoMasks().at(0)->geometry(),
             QRect(QPoint(500, 300), view.show->pictureRect().bottomRight()));
    // A second mask takes number 2; the first one pulled past the video by its corner stays one mask.
    windowDrag(view.video(), QPoint(100, 100), QPoint(150, 150));
    VideoMaskWidget *first = view.show->videoMasks().at(0);
    windowDrag(first, QPoint(first->width() - 2, first->height() - 2), QPoint(first->width() + 1, first->height() + 1));
    QCOMPARE(view.show->videoMasks().size(), 2);
    QCOMPARE(view.show->videoMasks().at(1)->id(), 2);
}

void TestVideoShow::regionsDrawnAndLimited()
{
    View view(VideoShow::Regions);
    QSignalSpy changed(view.show, &VideoShow::ROIValueChanged);
    // A click, and a drag narrower than a mask may be, make no region: none would show, and each would take a slot.
    view.draw(QPoint(200, 150), QPoint(200, 150));
    view.draw(QPoint(100, 100), QPoint(108, 139)); // 9 x 40
    QCOMPARE(changed.count(), 0);
    QVERIFY(view.show->roiRegions().isEmpty());
    QVERIFY(!view.video()->regionsFull);
    for (int i = 0; i < 4; ++i)
        view.draw(QPoint(100 * i + 40, 60 * i + 40), QPoint(100 * i + 120, 60 * i + 90));
    QCOMPARE(changed.count(), 4);
    const QList<QColor> colors{Qt::blue, Qt::magenta, Qt::yellow, Qt::green};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(changed.at(i).at(0).toInt(), i);
        QCOMPARE(changed.at(i).at(2).value<QColor>(), colors.at(i));
        QCOMPARE(changed.at(i).at(3).value<QColor>(), QColor(Qt::red));
        QCOMPARE(view.show->roiRegions().at(i)->color, colors.at(i));
    }
    const QPolygonF outline = changed.at(1).at(1).value<QPolygonF>();
    QCOMPARE(outline, QPolygonF(QRectF(view.percent(QPoint(140, 100)), view.percent(QPoint(220, 150)))));
    QCOMPARE(outline.size(), 5);

    view.draw(QPoint(500, 300), QPoint(560, 350));
    QCOMPARE(changed.count(), 4);
    QVERIFY(view.video()->regionsFull);
    QVERIFY(!RegionColors::color(4).isValid());
    QVERIFY(!RegionColors::color(-1).isValid());
    savePicture(&view.host, "videoshow-regions.png");
}

void TestVideoShow::regionsFromManager()
{
    View view(VideoShow::Regions);
    for (int i = 0; i < 5; ++i)
        view.draw(QPoint(50 + 60 * i, 100), QPoint(100 + 60 * i, 150));
    QVERIFY(view.video()->regionsFull);

    ShieldTaskManager manager;
    for (int i = 0; i < 3; ++i)
        manager.setArea(i, QPolygonF(QRectF(10 + 25 * i, 20, 20, 30)), Qt::black, Qt::black);
    QSignalSpy changed(view.show, &VideoShow::ROIValueChanged);
    view.show->setRoiRegions(manager);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!view.video()->regionsFull);
    QCOMPARE(view.video()->findChildren<Overlay *>().size(), 3);
    QCOMPARE(view.video()->findChildren<MoveWidget *>().size(), 3);
    const Overlay *second = view.show->roiRegions().at(1);
    QCOMPARE(second->color, QColor(Qt::magenta));
    QCOMPARE(second->geometry().topLeft(), view.pixel(QPointF(35, 20)));

    view.draw(QPoint(300, 300), QPoint(340, 330));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 3);
}

void TestVideoShow::regionIntoTheBars()
{
    View view(VideoShow::Regions, QSize(900, 420)); // bars left and right
    view.draw(QPoint(200, 100), QPoint(260, 160));
    Overlay *region = view.show->roiRegions().value(0);
    QVERIFY(region);
    QSignalSpy changed(view.show, &VideoShow::ROIValueChanged);
    press(region, QPoint(30, 30));
    move(region, QPoint(-150, 30));
    release(region, QPoint(-150, 30));
    // It stops at the picture's left edge: its value is the picture's edge, not a place in the bar.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(region->x(), view.show->pictureRect().left());
    QVERIFY(qAbs(changed.at(0).at(1).value<QPolygonF>().boundingRect().left()) < 0.2);
}

void TestVideoShow::regionDrawnInTheBars_data()
{
    QTest::addColumn<bool>("partly");
    QTest::newRow("from the bar into the picture") << true;
    QTest::newRow("in the bar alone") << false;
}

void TestVideoShow::regionDrawnInTheBars()
{
    QFETCH(bool, partly);
    View view(VideoShow::Regions, QSize(900, 420)); // bars left and right
    const QRect picture = view.show->pictureRect();
    QVERIFY(picture.left() > 50);
    QSignalSpy changed(view.show, &VideoShow::ROIValueChanged);
    const QPoint end = partly ? picture.topLeft() + QPoint(80, 90) : QPoint(picture.left() - 10, 90);
    view.draw(QPoint(20, 30), end);
    if (!partly) {
        // Nothing of it on the picture: no region, and drawing goes on.
        QCOMPARE(changed.count(), 0);
        QVERIFY(view.show->roiRegions().isEmpty());
        QVERIFY(!view.video()->regionsFull);
        return;
    }
    // Cut at the picture's edge as it is drawn: what shows is what is reported.
    QCOMPARE(changed.count(), 1);
    Overlay *region = view.show->roiRegions().value(0);
    QVERIFY(region);
    QCOMPARE(region->geometry(), QRect(QPoint(picture.left(), 30), end));
    const QPolygonF outline = changed.at(0).at(1).value<QPolygonF>();
    QCOMPARE(outline, QPolygonF(QRectF(view.percent(region->geometry().topLeft()),
                                       view.percent(region->geometry().bottomRight()))));
    QVERIFY(outline.boundingRect().left() >= 0);
}

void TestVideoShow::overlaysStopWhileDragged()
{
    // Held past the picture (bars left and right), a mask's corner and a region stop at its edge before the release.
    View masks(VideoShow::Masks, QSize(900, 420));
    QVERIFY(QTest::qWaitForWindowExposed(&masks.host));
    const QRect picture = masks.show->pictureRect();
    QVERIFY(picture.left() > 50);
    windowDrag(masks.video(), picture.center(), picture.center() + QPoint(60, 40));
    VideoMaskWidget *mask = masks.show->videoMasks().value(0);
    QVERIFY(mask);
    const QPoint corner(mask->width() - 2, mask->height() - 2);
    windowPress(mask, corner);
    windowMove(mask, corner + QPoint(400, 300));
    QCOMPARE(mask->geometry().bottomRight(), picture.bottomRight());
    windowRelease(mask, corner + QPoint(400, 300));
    QCOMPARE(mask->geometry().bottomRight(), picture.bottomRight());

    View regions(VideoShow::Regions, QSize(900, 420));
    regions.draw(QPoint(200, 100), QPoint(260, 160));
    Overlay *region = regions.show->roiRegions().value(0);
    QVERIFY(region);
    press(region, QPoint(30, 30));
    move(region, QPoint(-300, 30));
    QCOMPARE(region->x(), regions.show->pictureRect().left());
    release(region, QPoint(-300, 30));
}

void TestVideoShow::givenUpDragKeepsWhatItShowed_data()
{
    using namespace window_away;
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("onOverlay"); // the drag begins on an overlay (drawn at (100, 100), 100 x 80), else draws
    QTest::addColumn<QPoint>("pressAt"); // in the coordinates of what the press is on
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("away");
    QTest::newRow("mask drawn, minimised")
        << int(VideoShow::Masks) << false << QPoint(100, 100) << QPoint(100, 80) << int(Minimised);
    QTest::newRow("region drawn, unmapped")
        << int(VideoShow::Regions) << false << QPoint(100, 100) << QPoint(100, 80) << int(Unmapped);
    QTest::newRow("mask resized by its corner, hidden")
        << int(VideoShow::Masks) << true << QPoint(97, 77) << QPoint(30, 20) << int(Hidden);
    QTest::newRow("region moved by its frame, minimised")
        << int(VideoShow::Regions) << true << QPoint(4, 40) << QPoint(30, 20) << int(Minimised);
    QTest::newRow("title label moved, unmapped")
        << int(VideoShow::Osd) << true << QPoint(5, 5) << QPoint(-40, -30) << int(Unmapped);
}

void TestVideoShow::givenUpDragKeepsWhatItShowed()
{
    using namespace window_away;
    QFETCH(int, mode);
    QFETCH(bool, onOverlay);
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, offset);
    QFETCH(int, away);
    View view(mode);
    // The first paint places the overlays again (from the event loop), also one in the middle of a drag.
    QSignalSpy painted(view.video(), &TrackerWidgetVideo::pictureSizeChanged);
    QVERIFY(QTest::qWaitForWindowExposed(&view.host));
    QTRY_COMPARE(painted.count(), 1);
    auto drawn = [&]() -> QWidget * {
        if (mode == VideoShow::Osd)
            return view.show->titleOverlay();
        if (mode == VideoShow::Masks)
            return view.show->videoMasks().value(0);
        return view.show->roiRegions().value(0);
    };
    QWidget *dragged = view.video();
    if (onOverlay) {
        if (mode == VideoShow::Osd) {
            view.show->showOsd(QPointF(60, 80), "Gate 3", QPointF(5, 5), "yyyy-MM-dd hh:mm:ss");
            view.show->setOsdTitleVisible(true);
        } else {
            systemMouse(view.video(), QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
            systemMouse(view.video(), QEvent::MouseMove, QPoint(199, 179), Qt::LeftButton);
            systemMouse(view.video(), QEvent::MouseButtonRelease, QPoint(199, 179), Qt::NoButton);
        }
        dragged = drawn();
        QVERIFY(dragged);
    }
    QSignalSpy masks(view.show, &VideoShow::videoMaskValueChanged);
    QSignalSpy regions(view.show, &VideoShow::ROIValueChanged);
    QSignalSpy titles(view.show, &VideoShow::OSDTitlePosUpdate);

    const QRect before = dragged->geometry();
    systemMouse(dragged, QEvent::MouseButtonPress, pressAt, Qt::LeftButton);
    systemMouse(dragged, QEvent::MouseMove, pressAt + offset, Qt::LeftButton);
    const QRect shown = onOverlay ? dragged->geometry() : view.video()->findChild<QRubberBand *>()->geometry();
    QVERIFY(shown != before);
    goAway(&view.host, Away(away));
    QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);

    // What the drag showed is what it leaves, and what it reports.
    QWidget *overlay = drawn();
    QVERIFY(overlay);
    QCOMPARE(overlay->geometry(), shown);
    QCOMPARE(masks.count() + regions.count() + titles.count(), 1);
    const QRectF percent(view.percent(shown.topLeft()), view.percent(shown.bottomRight()));
    if (mode == VideoShow::Masks)
        QCOMPARE(masks.at(0).at(1).value<VIDEO_MASK_INFO>().rect, percent);
    else if (mode == VideoShow::Regions)
        QCOMPARE(regions.at(0).at(1).value<QPolygonF>(), QPolygonF(percent));
    else
        QCOMPARE(titles.at(0).at(0).toPointF(), percent.topLeft());

    // Given back, the pointer passes over the overlay with no button down: nothing follows it.
    QVERIFY(comeBack(&view.host, Away(away)));
    for (const QPoint &at : {QPoint(4, overlay->height() / 2), QPoint(overlay->width() - 2, overlay->height() - 2)})
        systemMouse(overlay, QEvent::MouseMove, at, Qt::NoButton);
    systemMouse(view.video(), QEvent::MouseMove, QPoint(400, 300), Qt::NoButton);
    QCOMPARE(overlay->geometry(), shown);
    QCOMPARE(masks.count() + regions.count() + titles.count(), 1);
}

void TestVideoShow::overlaysKeepTheirPlaceOnResize_data()
{
    QTest::addColumn<QSize>("newSize");
    QTest::newRow("wider") << QSize(1000, 420);
    QTest::newRow("taller") << QSize(500, 700);
}

void TestVideoShow::overlaysKeepTheirPlaceOnResize()
{
    QFETCH(QSize, newSize);
    View masks(VideoShow::Masks);
    masks.draw(QPoint(100, 100), QPoint(219, 189));
    View regions(VideoShow::Regions);
    regions.draw(QPoint(300, 200), QPoint(379, 259));
    const QRectF maskPercent = masks.show->videoMasks().at(0)->maskInfo()->rect;
    const QRectF regionPercent = regions.show->roiRegions().at(0)->polygon.boundingRect();

    masks.host.resize(newSize);
    regions.host.resize(newSize);
    QCOMPARE(masks.video()->size(), regions.video()->size());
    const QRect maskNow = masks.show->videoMasks().at(0)->geometry();
    QVERIFY(nearPoint(masks.percent(maskNow.topLeft()), maskPercent.topLeft()));
    QVERIFY(nearPoint(masks.percent(maskNow.bottomRight()), maskPercent.bottomRight()));
    const QRect regionNow = regions.show->roiRegions().at(0)->geometry();
    QVERIFY(nearPoint(regions.percent(regionNow.topLeft()), regionPercent.topLeft()));
    QVERIFY(nearPoint(regions.percent(regionNow.bottomRight()), regionPercent.bottomRight()));
    // The stored percentages are not rewritten by a resize.
    QCOMPARE(masks.show->videoMasks().at(0)->maskInfo()->rect, maskPercent);
}

void TestVideoShow::osdLabels()
{
    View view(VideoShow::Osd);
    view.show->setOsdTitleVisible(true); // no label yet: nothing changes
    view.show->showOsd(QPointF(60, 80), "Gate 3", QPointF(5, 5), "yyyy-MM-dd hh:mm:ss");
    QPushButton *title = view.show->titleOverlay();
    QPushButton *dateTime = view.show->dateTimeOverlay();
    QVERIFY(title && dateTime);
    QVERIFY(!title->isVisible());
    QCOMPARE(title->text(), QString("Gate 3"));
    QCOMPARE(title->pos(), view.pixel(QPointF(60, 80)));
    QCOMPARE(dateTime->pos(), view.pixel(QPointF(5, 5)));
    QVERIFY(QDateTime::fromString(dateTime->text(), "yyyy-MM-dd hh:mm:ss").isValid());
    view.show->setOsdTitleVisible(true);
    view.show->setOsdDateTimeVisible(true);
    QVERIFY(title->isVisible() && dateTime->isVisible());
    savePicture(&view.host, "videoshow-osd.png");

    QSignalSpy titleMoved(view.show, &VideoShow::OSDTitlePosUpdate);
    QSignalSpy dateTimeMoved(view.show, &VideoShow::OSDDateTimePosUpdate);
    const QPoint start = title->pos();
    drag(title, QPoint(5, 5), QPoint(-35, -25));
    QCOMPARE(title->pos(), start + QPoint(-40, -30));
    QCOMPARE(titleMoved.count(), 1);
    QCOMPARE(dateTimeMoved.count(), 0);
    QCOMPARE(titleMoved.at(0).at(0).toPointF(), view.percent(start + QPoint(-40, -30)));

    // A resize keeps the dragged label where it was dropped on the picture (its value now), the other where it was.
    view.host.resize(900, 500);
    QCOMPARE(title->pos(), view.pixel(titleMoved.at(0).at(0).toPointF()));
    QCOMPARE(dateTime->pos(), view.pixel(QPointF(5, 5)));
    QVERIFY(title->isVisible() && dateTime->isVisible());

    // A click without movement changes nothing.
    drag(title, QPoint(5, 5), QPoint(5, 5));
    drag(dateTime, QPoint(5, 5), QPoint(5, 5));
    QCOMPARE(titleMoved.count(), 1);
    QCOMPARE(dateTimeMoved.count(), 0);
}

void TestVideoShow::nothingPlacedWithoutVideoSize()
{
    for (int mode : {VideoShow::Masks, VideoShow::Regions}) {
        View view(mode);
        view.show->videoSize = QSize(0, 0);
        QSignalSpy masks(view.show, &VideoShow::videoMaskValueChanged);
        QSignalSpy regions(view.show, &VideoShow::ROIValueChanged);
        view.draw(QPoint(100, 100), QPoint(200, 200));
        view.host.resize(300, 200);
        QCOMPARE(masks.count() + regions.count(), 0);
        QVERIFY(view.video()->findChildren<QPushButton *>().isEmpty());
    }
}

void TestVideoShow::playEmptyKeepsStream()
{
    View view(VideoShow::Plain);
    view.show->play(QString());
    QCOMPARE(view.show->player()->state(), VlcMediaPlayer::Idle);
}

QTEST_MAIN(TestVideoShow)
#include "tst_videoshow.moc"
