/*
 * Checks that the drawn symbol has the asked size and ARGB32 format, and that its dark finder
 * corners sit on the picture's corners. It also checks that a QR reader decodes the picture back
 * to the same text, and that text too long for any symbol or a zero width gives a null image.
 * QTest runs each _data method first to fill the rows of text and size that its partner fetches.
 */
#include "common/QrSymbol.h"
#include "qr_reader.h"

#include <QTest>

class TestQrSymbol : public QObject
{
    Q_OBJECT

private slots:
    void readsBack_data();
    void readsBack();
    void nothingToDraw_data();
    void nothingToDraw();
};

void TestQrSymbol::readsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");

    QTest::newRow("a MAC at the dialog's size") << "AABBCCDDEEFF" << QSize(400, 400);
    QTest::newRow("letter case and punctuation kept") << "Cam-01_ab/CD?x=1&y=%20" << QSize(300, 300);
    // 25 modules do not divide 410 or 390: the outer modules still reach the edges.
    QTest::newRow("modules stretched, size not a multiple") << "{%code%}" << QSize(410, 390);
    // 123 characters, so the drawer has to choose a larger symbol than it does for the short rows.
    QTest::newRow("too long for version 2") << QString(120, 'x') + "end" << QSize(600, 600);
}

void TestQrSymbol::readsBack()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);

    const QImage image = korvane::drawQrSymbol(text, size.width(), size.height());
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    // No quiet zone: the finder patterns' dark corners are the picture's corners.
    const QRgb black = qRgb(0, 0, 0);
    QCOMPARE(image.pixel(0, 0), black);
    // Only three corners are checked because a QR symbol has finder patterns at the top-left,
    // top-right and bottom-left, and none at the bottom-right.
    QCOMPARE(image.pixel(size.width() - 1, 0), black);
    QCOMPARE(image.pixel(0, size.height() - 1), black);

    QByteArray read;
    QString error;
    QVERIFY2(readQrSymbol(image, &read, &error), qPrintable(error));
    // The reader returns bytes, so the text is compared in its local 8-bit form; every row here is
    // ASCII.
    QCOMPARE(read, text.toLocal8Bit());
}

void TestQrSymbol::nothingToDraw_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");

    // Version 40 at level Q holds at most 1663 bytes.
    QTest::newRow("too long for any symbol") << QString(4000, 'a') << QSize(400, 400);
    QTest::newRow("no width") << "AABBCCDDEEFF" << QSize(0, 50);
}

void TestQrSymbol::nothingToDraw()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);
    // A null image is how the drawer reports that it could draw nothing.
    QVERIFY(korvane::drawQrSymbol(text, size.width(), size.height()).isNull());
}

QTEST_MAIN(TestQrSymbol)
#include "tst_qrsymbol.moc"
