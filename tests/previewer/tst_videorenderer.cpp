// The video renderer on a virtual display with Mesa's software OpenGL: colours of known YUV pictures, orientation
// and padded rows, the letter- and pillar-box table, re-layout on a new picture size, black after clear, refused
// frames, and a new GL context after moving to another window.
#include "VideoRenderer.h"
#include "yuv_picture.h"

#include <QTest>

#include <memory>

namespace {

class ResizeCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            ++count;
        return false;
    }
};

std::unique_ptr<VideoRenderer> shownRenderer(const QSize &size)
{
    auto renderer = std::make_unique<VideoRenderer>();
    renderer->resize(size);
    renderer->show();
    if (!QTest::qWaitForWindowExposed(renderer.get()))
        return nullptr;
    return renderer;
}

// Sets the picture and lets the posted re-layout happen.
bool show(VideoRenderer *renderer, YuvPicture &picture)
{
    const bool taken = renderer->setFrame(picture.frame());
    QCoreApplication::processEvents();
    return taken;
}

bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

bool lit(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) > 40;
}

// The lit span along the middle row and the middle column, as left, top, right + 1, bottom + 1.
QRectF litArea(const QImage &image)
{
    const int midY = image.height() / 2;
    const int midX = image.width() / 2;
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (lit(image, x, midY)) {
            if (left < 0)
                left = x;
            right = x + 1;
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        if (lit(image, midX, y)) {
            if (top < 0)
                top = y;
            bottom = y + 1;
        }
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QString describe(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestVideoRenderer : public QObject
{
    Q_OBJECT

private slots:
    void colours_data();
    void colours();
    void orientationAndPaddedRows();
    void boxes_data();
    void boxes();
    void newPictureSize();
    void blackAfterClear();
    void refusedFrames_data();
    void refusedFrames();
    void newContext();
};

void TestVideoRenderer::colours_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("u");
    QTest::addColumn<int>("v");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("grey") << 128 << 128 << 128 << QColor(113, 112, 113);
    QTest::newRow("video black") << 16 << 128 << 128 << QColor(1, 0, 1);
    QTest::newRow("video white") << 235 << 128 << 128 << QColor(220, 219, 220);
    QTest::newRow("skin") << 200 << 100 << 160 << QColor(221, 176, 128);
    QTest::newRow("red, blue clamped") << 81 << 90 << 240 << QColor(193, 15, 0);
    QTest::newRow("green") << 145 << 54 << 34 << QColor(22, 212, 0);
    QTest::newRow("blue") << 41 << 240 << 110 << QColor(5, 0, 254);
}

void TestVideoRenderer::colours()
{
    QFETCH(int, y);
    QFETCH(int, u);
    QFETCH(int, v);
    QFETCH(QColor, expected);
    const auto renderer = shownRenderer(QSize(320, 240));
    QVERIFY(renderer);
    YuvPicture picture(64, 48, uchar(y), uchar(u), uchar(v));
    QVERIFY(show(renderer.get(), picture));
    const QImage image = renderer->grabFramebuffer();
    for (const QPoint &p : {QPoint(160, 120), QPoint(5, 5), QPoint(314, 234)}) {
        const QColor got(image.pixel(p));
        QVERIFY2(near(got, expected), qPrintable(QStringLiteral("%1 at %2,%3").arg(got.name()).arg(p.x()).arg(p.y())));
    }
}

// The picture's first row at the top and its first column on the left; padding at the end of each row is never
// shown (odd widths exercise rows that are not a multiple of 4 bytes).
void TestVideoRenderer::orientationAndPaddedRows()
{
    const auto renderer = shownRenderer(QSize(330, 250));
    QVERIFY(renderer);
    YuvPicture picture(33, 25, 16, 128, 128, 6);
    picture.fillLuma(0, 0, 16, 12, 235);
    QVERIFY(show(renderer.get(), picture));
    const QImage image = renderer->grabFramebuffer();
    QVERIFY(lit(image, 40, 40));    // top left
    QVERIFY(!lit(image, 290, 40));  // top right
    QVERIFY(!lit(image, 40, 210));  // bottom left
    QVERIFY(!lit(image, 290, 210)); // bottom right
    QVERIFY(!lit(image, 325, 125)); // right edge: no padding bytes
}

void TestVideoRenderer::boxes_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QRectF>("area");
    QTest::newRow("1920 x 1080 in 400 x 300, kept: letter-box")
        << QSize(400, 300) << QSize(1920, 1080) << true << QRectF(0, 37.5, 400, 225);
    QTest::newRow("1920 x 1080 in 1600 x 600, kept: pillar-box")
        << QSize(1600, 600) << QSize(1920, 1080) << true << QRectF(266.67, 0, 1066.67, 600);
    QTest::newRow("360 x 640 in 400 x 300, kept: pillar-box")
        << QSize(400, 300) << QSize(360, 640) << true << QRectF(115.625, 0, 168.75, 300);
    QTest::newRow("640 x 480 in 400 x 300, kept: fills")
        << QSize(400, 300) << QSize(640, 480) << true << QRectF(0, 0, 400, 300);
    QTest::newRow("1920 x 1080 in 400 x 300, stretched")
        << QSize(400, 300) << QSize(1920, 1080) << false << QRectF(0, 0, 400, 300);
    QTest::newRow("360 x 640 in 1600 x 600, stretched")
        << QSize(1600, 600) << QSize(360, 640) << false << QRectF(0, 0, 1600, 600);
}

void TestVideoRenderer::boxes()
{
    QFETCH(QSize, widget);
    QFETCH(QSize, picture);
    QFETCH(bool, keep);
    QFETCH(QRectF, area);
    const auto renderer = shownRenderer(widget);
    QVERIFY(renderer);
    renderer->setKeepAspectRatio(keep);
    QCOMPARE(renderer->keepAspectRatio(), keep);
    YuvPicture white(picture.width(), picture.height(), 235, 128, 128);
    QVERIFY(show(renderer.get(), white));
    const QRectF got = litArea(renderer->grabFramebuffer());
    const bool match = qAbs(got.left() - area.left()) <= 1.5 && qAbs(got.top() - area.top()) <= 1.5 &&
                       qAbs(got.right() - area.right()) <= 1.5 && qAbs(got.bottom() - area.bottom()) <= 1.5;
    QVERIFY2(match, qPrintable(describe(got) + QStringLiteral(" instead of ") + describe(area)));
}

// A new geometry (size or line sizes) posts one re-layout and the boxes follow; the same geometry posts none, and
// so does a second call with the same aspect mode.
void TestVideoRenderer::newPictureSize()
{
    const auto renderer = shownRenderer(QSize(400, 300));
    QVERIFY(renderer);
    ResizeCounter counter;
    renderer->installEventFilter(&counter);
    renderer->setKeepAspectRatio(true); // no picture yet: nothing to lay out
    QCOMPARE(counter.count, 0);

    YuvPicture wide(1920, 1080, 235, 128, 128);
    QVERIFY(show(renderer.get(), wide));
    QCOMPARE(counter.count, 1);
    QCOMPARE(renderer->pictureSize(), QSize(1920, 1080));
    QVERIFY(qAbs(litArea(renderer->grabFramebuffer()).height() - 225) <= 1.5);
    QVERIFY(show(renderer.get(), wide));
    QCOMPARE(counter.count, 1);

    YuvPicture tall(360, 640, 235, 128, 128);
    QVERIFY(show(renderer.get(), tall));
    QCOMPARE(counter.count, 2);
    QCOMPARE(renderer->pictureSize(), QSize(360, 640));
    QVERIFY(qAbs(litArea(renderer->grabFramebuffer()).width() - 168.75) <= 1.5);

    YuvPicture padded(360, 640, 235, 128, 128, 32);
    QVERIFY(show(renderer.get(), padded));
    QCOMPARE(counter.count, 3);

    renderer->setKeepAspectRatio(false);
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 4);
    QCOMPARE(litArea(renderer->grabFramebuffer()), QRectF(0, 0, 400, 300));
    renderer->setKeepAspectRatio(false);
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 4);
    QCOMPARE(renderer->frameCount(), quint64(4));
}

void TestVideoRenderer::blackAfterClear()
{
    const auto renderer = shownRenderer(QSize(320, 240));
    QVERIFY(renderer);
    QCOMPARE(QColor(renderer->grabFramebuffer().pixel(160, 120)), QColor(Qt::black));
    YuvPicture white(64, 48, 235, 128, 128);
    QVERIFY(show(renderer.get(), white));
    QVERIFY(lit(renderer->grabFramebuffer(), 160, 120));
    renderer->clear();
    QVERIFY(renderer->pictureSize().isEmpty());
    const QImage image = renderer->grabFramebuffer();
    for (const QPoint &p : {QPoint(160, 120), QPoint(0, 0), QPoint(319, 239)})
        QCOMPARE(QColor(image.pixel(p)), QColor(Qt::black));
}

void TestVideoRenderer::refusedFrames_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("value");
    // field: 0 width, 1 height, 2..4 plane pointer i - 2 (value 0: null), 5..7 line size i - 5, 8 type
    QTest::newRow("zero width") << 0 << 0;
    QTest::newRow("negative height") << 1 << -48;
    QTest::newRow("null Y plane") << 2 << 0;
    QTest::newRow("null V plane") << 4 << 0;
    QTest::newRow("Y line size below the width") << 5 << 63;
    QTest::newRow("U line size below half the width") << 6 << 31;
    QTest::newRow("negative V line size") << 7 << -32;
    QTest::newRow("sound") << 8 << int(SDR_FRAME_AUDIO);
}

// A refused frame leaves the picture before it as it was.
void TestVideoRenderer::refusedFrames()
{
    QFETCH(int, field);
    QFETCH(int, value);
    VideoRenderer renderer;
    YuvPicture first(32, 24, 235, 128, 128);
    QVERIFY(renderer.setFrame(first.frame()));
    YuvPicture next(64, 48, 16, 128, 128);
    DecodedFrame frame = next.frame();
    if (field == 0)
        frame.width = value;
    else if (field == 1)
        frame.height = value;
    else if (field <= 4)
        frame.data[field - 2] = nullptr;
    else if (field <= 7)
        frame.lineSize[field - 5] = value;
    else
        frame.type = value;
    QVERIFY(!renderer.setFrame(frame));
    QCOMPARE(renderer.pictureSize(), QSize(32, 24));
    QCOMPARE(renderer.frameCount(), quint64(1));
}

// Moved into another window the renderer gets a new GL context and builds its textures and program again.
void TestVideoRenderer::newContext()
{
    QWidget first;
    QWidget second;
    first.resize(320, 240);
    second.resize(320, 240);
    auto *renderer = new VideoRenderer(&first);
    renderer->resize(320, 240);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    YuvPicture red(64, 48, 81, 90, 240);
    QVERIFY(show(renderer, red));
    QVERIFY(near(QColor(renderer->grabFramebuffer().pixel(160, 120)), QColor(193, 15, 0)));
    QOpenGLContext *before = renderer->context();
    QVERIFY(before);

    renderer->setParent(&second);
    renderer->show();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCoreApplication::processEvents();
    QVERIFY(near(QColor(renderer->grabFramebuffer().pixel(160, 120)), QColor(193, 15, 0)));
    QVERIFY(renderer->context());
}

QTEST_MAIN(TestVideoRenderer)
#include "tst_videorenderer.moc"
