/*
 * Tests a scene item that shows its text as a QR code pixmap, and the free function renderQrPixmap
 * that draws such pixmaps. The renderer is checked module by module against libqrencode's own
 * encoding. The item's drawing is rendered onto white and read back by a decoder. Further tests
 * cover the sizes and texts that give a null pixmap, and the dirty signal firing only on real
 * changes. They also cover shear and angle being ignored while the item is unselected, and text
 * editing through an input dialog answered automatically.
 */
#include "QRCodeItem.h"
#include "modal_answerer.h"
#include "qr_reader.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QInputDialog>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <qrencode.h>

#include <memory>

class TestQRCodeItem : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void modules_data();
    void modules();
    void renderDecodes_data();
    void renderDecodes();
    void nothingDrawn_data();
    void nothingDrawn();
    void plainText();
    void shear();
    void unselectedIgnores();
    void edit_data();
    void edit();
};

void TestQRCodeItem::construction()
{
    QGraphicsScene scene;
    auto *qr = new QRCodeItem(QPoint(7, 9), &scene);
    QCOMPARE(qr->type(), 0x10002);
    QCOMPARE(int(qr->flags()), 0x803);
    QCOMPARE(qr->pos(), QPointF(7, 9));
    QCOMPARE(qr->property("plainText").toString(), QStringLiteral("{%code%}"));
    // A new item is 50×50 pixels, shows the placeholder text, and is the scene's only selected
    // item.
    QCOMPARE(qr->pixmap().size(), QSize(50, 50));
    QCOMPARE(qr->pixmap().toImage(), renderQrPixmap("{%code%}", 50, 50).toImage());
    QCOMPARE(scene.selectedItems(), QList<QGraphicsItem *>{qr});
}

void TestQRCodeItem::modules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");

    QTest::newRow("default size") << "{%code%}" << QSize(50, 50);
    QTest::newRow("not a multiple of the modules") << "AB-12345" << QSize(103, 61);
    // Sixty characters need a larger symbol version than the short texts, so the symbol has more
    // modules.
    QTest::newRow("larger version") << QString(60, 'q') << QSize(999, 999);
}

void TestQRCodeItem::modules()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);

    const QImage image = renderQrPixmap(text, size.width(), size.height()).toImage();
    QCOMPARE(image.size(), size);
    const QByteArray bytes = text.toLocal8Bit();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(bytes.constData(), 2, QR_ECLEVEL_Q, QR_MODE_8, 1), &QRcode_free);
    QVERIFY(code);
    const int n = code->width;
    // Module sizes in pixels may be fractional. For example, 103 pixels across a 25-module version
    // 2 symbol gives 4.12 each.
    const qreal cw = qreal(size.width()) / n;
    const qreal ch = qreal(size.height()) / n;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Bit 0 of each libqrencode module byte marks a dark module.
            const QRgb expected = (code->data[y * n + x] & 1) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            // Sampling at module centres keeps the check away from rounding at module edges.
            const QPoint centre(int((x + 0.5) * cw), int((y + 0.5) * ch));
            QCOMPARE(image.pixel(centre), expected);
        }
    }
    // No quiet zone: the finder patterns' corners are the picture's corners, also when modules are fractional.
    const QRgb black = qRgb(0, 0, 0);
    QCOMPARE(image.pixel(0, 0), black);
    QCOMPARE(image.pixel(size.width() - 1, 0), black);
    QCOMPARE(image.pixel(0, size.height() - 1), black);
    // The module at the bottom-right corner reaches both far edges.
    const QRgb corner = (code->data[n * n - 1] & 1) ? black : qRgb(255, 255, 255);
    QCOMPARE(image.pixel(size.width() - 1, size.height() - 1), corner);
}

void TestQRCodeItem::renderDecodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("angle");

    QTest::newRow("code placeholder") << "{%code%}" << 0.0;
    QTest::newRow("serial, turned") << "SN-0123456789" << 90.0;
}

void TestQRCodeItem::renderDecodes()
{
    QFETCH(QString, text);
    QFETCH(double, angle);

    QGraphicsScene scene;
    auto *qr = new QRCodeItem(QPoint(0, 0), &scene);
    qr->setPlainText(text);
    // 200×200 gives the decoder several pixels per module.
    qr->setShear(200, 200);
    // The 90° row checks that the turned symbol still reads.
    qr->setAngle(angle);
    // Flattened onto white with a quiet zone around the symbol, as a printed label would be.
    const QRectF source = qr->sceneBoundingRect().adjusted(-40, -40, 40, 40);
    QImage image(source.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), source);
    painter.end();

    QByteArray read;
    QString error;
    QVERIFY2(readQrSymbol(image, &read, &error), qPrintable(error));
    QCOMPARE(read, text.toLocal8Bit());
}

void TestQRCodeItem::nothingDrawn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");

    QTest::newRow("no area") << "{%code%}" << QSize(0, 50);
    QTest::newRow("negative") << "{%code%}" << QSize(-5, 50);
    QTest::newRow("too long for any symbol") << QString(4000, 'a') << QSize(50, 50);
    // 100 MB of pixels: refused before anything is allocated.
    QTest::newRow("over the bound") << "{%code%}" << QSize(5000, 5000);
    // 999 × 999 renders, as the modules rows show, so 1000 is the first side refused.
    QTest::newRow("just over the bound") << "{%code%}" << QSize(1000, 10);
}

void TestQRCodeItem::nothingDrawn()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);
    QVERIFY(renderQrPixmap(text, size.width(), size.height()).isNull());
}

void TestQRCodeItem::plainText()
{
    QGraphicsScene scene;
    auto *qr = new QRCodeItem(QPoint(0, 0), &scene);
    qr->setSelected(false);
    QSignalSpy dirty(qr, &QRCodeItem::dirty);
    const QImage before = qr->pixmap().toImage();
    // Setting the same text again emits no dirty signal.
    QVERIFY(qr->setProperty("plainText", QStringLiteral("{%code%}")));
    QCOMPARE(dirty.count(), 0);
    QVERIFY(qr->setProperty("plainText", QStringLiteral("NEW")));
    QCOMPARE(dirty.count(), 1);
    QVERIFY(qr->pixmap().toImage() != before);
    QCOMPARE(qr->pixmap().toImage(), renderQrPixmap("NEW", 50, 50).toImage());

    // A text no symbol holds: nothing shown, the text kept.
    const QString tooLong(4000, 'z');
    qr->setPlainText(tooLong);
    QCOMPARE(qr->plainText(), tooLong);
    QVERIFY(qr->pixmap().isNull());
    // The text is still a change, so dirty fires once more even though nothing is drawn.
    QCOMPARE(dirty.count(), 2);
}

void TestQRCodeItem::shear()
{
    QGraphicsScene scene;
    auto *qr = new QRCodeItem(QPoint(0, 0), &scene);
    QSignalSpy dirty(qr, &QRCodeItem::dirty);
    // 50×50 is the current size, so nothing is emitted.
    qr->setShear(50, 50);
    QCOMPARE(dirty.count(), 0);
    QVERIFY(qr->setProperty("shearHorizontal", 80));
    QVERIFY(qr->setProperty("shearVertical", 40));
    // The pixmap takes the new width and height in pixels.
    QCOMPARE(qr->pixmap().size(), QSize(80, 40));
    QCOMPARE(dirty.count(), 2);
    qr->setShear(0, 50);
    // A zero side is accepted and emits dirty, but gives a null pixmap.
    QVERIFY(qr->pixmap().isNull());
    QCOMPARE(dirty.count(), 3);
    // A side that no document may hold is refused and told: the label could not be opened again.
    QSignalSpy warning(qr, &QRCodeItem::warning);
    qr->setShear(5000, 5000);
    // Both sides stay as they were, 0 and 50; only the warning fires.
    QCOMPARE(qr->shearHorizontal(), 0);
    QCOMPARE(qr->shearVertical(), 50);
    QCOMPARE(dirty.count(), 3);
    QCOMPARE(warning.count(), 1);
    QCOMPARE(warning.at(0).at(0).toString(),
             QString("The QR code keeps its size: its width and height are 0 to 999 pixels."));

    qr->setAngle(45);
    // The angle becomes the item's rotation transform about its origin.
    QCOMPARE(qr->transform(), QTransform().rotate(45));
    QCOMPARE(qr->property("angle").toDouble(), 45.0);
}

void TestQRCodeItem::unselectedIgnores()
{
    QGraphicsScene scene;
    auto *qr = new QRCodeItem(QPoint(0, 0), &scene);
    // Unselected: every setter below must leave size, angle and transform unchanged and emit
    // nothing.
    qr->setSelected(false);
    QSignalSpy dirty(qr, &QRCodeItem::dirty);
    qr->setShear(80, 80);
    qr->setShearHorizontal(80);
    qr->setShearVertical(80);
    qr->setAngle(30);
    QCOMPARE(qr->shearHorizontal(), 50);
    QCOMPARE(qr->shearVertical(), 50);
    QCOMPARE(qr->angle(), 0.0);
    QVERIFY(qr->transform().isIdentity());
    QCOMPARE(dirty.count(), 0);
}

void TestQRCodeItem::edit_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("doubleClick");

    QTest::newRow("new text") << "CAM-7" << true << "CAM-7" << false;
    QTest::newRow("double-click, new text") << "CAM-7" << true << "CAM-7" << true;
    // An empty answer is not taken, so the text keeps the placeholder.
    QTest::newRow("double-click, empty answer") << "" << true << "{%code%}" << true;
    QTest::newRow("cancelled") << "CAM-7" << false << "{%code%}" << false;
}

void TestQRCodeItem::edit()
{
    QFETCH(QString, answer);
    QFETCH(bool, confirm);
    QFETCH(bool, doubleClick);

    QGraphicsScene scene;
    auto *qr = new QRCodeItem(QPoint(0, 0), &scene);
    qr->setSelected(false);
    QSignalSpy dirty(qr, &QRCodeItem::dirty);
    ModalAnswerer answerer;
    QString shown;
    // Answers the next QInputDialog. It records the text the dialog opened with, enters the row's
    // answer, then accepts or rejects.
    answerer.answerNext<QInputDialog>([&](QInputDialog *dialog) {
        shown = dialog->textValue();
        dialog->setTextValue(answer);
        confirm ? dialog->accept() : dialog->reject();
    });
    if (doubleClick) {
        // A left double-click sent straight to the item must open the same dialog as edit().
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
        event.setButton(Qt::LeftButton);
        event.setButtons(Qt::LeftButton);
        scene.sendEvent(qr, &event);
    } else {
        qr->edit();
    }
    QCOMPARE(shown, QStringLiteral("{%code%}"));
    QTEST(qr->plainText(), "expected");
    // dirty fires once, and only when the text actually became the answer.
    QCOMPARE(dirty.count(), qr->plainText() == answer ? 1 : 0);
}

QTEST_MAIN(TestQRCodeItem)
#include "tst_qrcodeitem.moc"
