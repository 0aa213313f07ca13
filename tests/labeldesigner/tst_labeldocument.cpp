/*
 * Tests the label document format: saving a scene to a file and loading it back, the byte form of
 * item records, the clipboard copy and paste path, and the limits that reads and saves enforce.
 * Helpers in the anonymous namespace build the inputs: a document header, records written by hand
 * through Records so that one field can be made wrong, repeated records, scenes at the limits, and
 * a fixed QR record used both as a golden value and as a good first record. A load is all or
 * nothing: a refused file leaves the scene as it was, and the message names the file, the record
 * number and its byte offset, counted from the first record after the header. Saving applies the
 * same limits as loading, and a failed save leaves any existing file untouched.
 */
#include "BoxItem.h"
#include "LabelDocument.h"
#include "LabelRenderer.h"
#include "QRCodeItem.h"
#include "TextItem.h"
#include "full_disk.h"

#include <QClipboard>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <sys/resource.h>

using SceneBuilder = std::function<void(QGraphicsScene *)>;
Q_DECLARE_METATYPE(SceneBuilder)

namespace {

// Writes the format's magic and a version with default stream settings. The version defaults to
// the current one; other values exercise the version checks.
QByteArray documentHeader(qint16 version = DocumentVersion)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << DocumentMagic << version;
    return bytes;
}

// Item records written field by field, so that single fields can be made bad.
class Records
{
public:
    // The stream is pinned to Qt_5_13, so the encoding of the QColor, QTransform and QFont values
    // written here does not follow the Qt version the test is built with.
    Records() : m_stream(&m_bytes, QIODevice::WriteOnly) { m_stream.setVersion(QDataStream::Qt_5_13); }

    QByteArray bytes() const { return m_bytes; }
    QDataStream &stream() { return m_stream; }

    // Writes only the fixed start of a box record. A pen and a brush must follow to complete it,
    // as the box lambda in budget_data does.
    Records &boxHead()
    {
        m_stream << qint32(BoxItem::Type) << QPointF(10, 10) << 0.0 << qint32(20) << qint32(10) << 0.0
                 << QRectF(-10, -5, 20, 10);
        return *this;
    }
    Records &solidBrush()
    {
        m_stream << quint8(Qt::SolidPattern) << QColor(Qt::black) << QTransform();
        return *this;
    }
    // dashCount is written as the count word while only dashesWritten values follow, so the two
    // can disagree. pen(0, 0) gives a valid empty pattern, and pen(0x20000000, 1) claims far more
    // dashes than the data holds.
    Records &pen(quint32 dashCount, int dashesWritten)
    {
        m_stream << quint16(Qt::CustomDashLine) << false << 1.0;
        solidBrush();
        m_stream << 2.0 << dashCount;
        for (int i = 0; i < dashesWritten; ++i)
            m_stream << 1.0;
        m_stream << 0.0 << false;
        return *this;
    }
    // Width and height are written as given, so a size the item would never produce, such as
    // 30000, can be put in a record.
    Records &qr(qint32 width, qint32 height, const QString &text = "{%code%}")
    {
        m_stream << qint32(QRCodeItem::Type) << QPointF(10, 20) << 0.0 << width << height << 0.0 << text;
        return *this;
    }

private:
    QByteArray m_bytes;
    QDataStream m_stream;
};

// The peak resident memory of the process so far, in MiB.
qint64 peakMiB()
{
    // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MiB. As a high-water mark, it
    // rises only when memory goes past every earlier peak of the process.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// count records of one kind.
QByteArray repeated(int count, const std::function<void(Records &)> &record)
{
    // One Records object is shared, so the records lie back to back in one stream with no
    // separator.
    Records r;
    for (int i = 0; i < count; ++i)
        record(r);
    return r.bytes();
}

// A QR code of the largest size in scene, made alone: the item refuses a size that takes a label past its bound.
QRCodeItem *largestQr(QGraphicsScene *scene, const QString &text = "{%code%}")
{
    QGraphicsScene alone;
    auto *qr = new QRCodeItem(QPoint(0, 0), &alone);
    qr->setShear(kMaxQrPixmapSide, kMaxQrPixmapSide);
    qr->setPlainText(text);
    scene->addItem(qr);
    return qr;
}

TextItem *text(QGraphicsScene *scene, int chars)
{
    auto *item = new TextItem(QPoint(0, 0), scene);
    item->setPlainText(QString(chars, 'W'));
    return item;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so a comparison with earlier content still fails if
    // the file has vanished.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray qrRecordBytes()
{
    // These are the expected bytes of a default QRCodeItem at (10, 20). qrRecordGolden checks that
    // itemBytes produces exactly these 64 bytes and that they read back.
    return QByteArray::fromHex("00010002"
                               "4024000000000000"
                               "4034000000000000"
                               "0000000000000000"
                               "00000032"
                               "00000032"
                               "0000000000000000"
                               "00000010"
                               "007B00250063006F00640065"
                               "0025007D");
}

} // namespace

class TestLabelDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyDocument();
    void qrRecordGolden();
    void roundTrip_data();
    void roundTrip();
    void stackingOrder();
    void versions_data();
    void versions();
    void refused_data();
    void refused();
    void budget_data();
    void budget();
    void clipboard();
    void saveFailure();
    void saveRefusesWhatOpenRefuses_data();
    void saveRefusesWhatOpenRefuses();
    void documentAtEveryBound();
    void saveOnFullDisk();
    void builtTemplate();

private:
    QString writeFile(const QByteArray &bytes);

    // Holds every file the tests write and is removed along with the test object.
    QTemporaryDir m_dir;
    // Counts the files written, so each writeFile call gets a new name, starting at doc1.tmz.
    int m_files = 0;
};

void TestLabelDocument::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCoreApplication::setApplicationName("Tamsel");
}

QString TestLabelDocument::writeFile(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QString("doc%1.tmz").arg(++m_files));
    QFile file(path);
    // A failed open or a short write returns an empty path, which every caller checks before use.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TestLabelDocument::emptyDocument()
{
    QGraphicsScene scene;
    // An empty scene encodes as the header alone, and saveDocument writes exactly those bytes to
    // disk.
    QCOMPARE(documentBytes(&scene), QByteArray::fromHex("034A9F210002"));
    const QString path = m_dir.filePath("empty.tmz");
    QVERIFY(saveDocument(path, &scene));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray::fromHex("034A9F210002"));
}

void TestLabelDocument::qrRecordGolden()
{
    QGraphicsScene scene;
    auto *qr = new QRCodeItem(QPoint(10, 20), &scene);
    QCOMPARE(itemBytes({qr}), qrRecordBytes());
    QCOMPARE(itemBytes({qr}).size(), 64);

    QGraphicsScene loaded;
    QList<QGraphicsItem *> items;
    QDataStream stream(qrRecordBytes());
    // With offset 0, the item lands at its recorded position, (10, 20).
    QVERIFY(readItems(stream, &loaded, 0, false, &items));
    QCOMPARE(items.size(), 1);
    auto *read = qgraphicsitem_cast<QRCodeItem *>(items.first());
    QVERIFY(read);
    QCOMPARE(read->pos(), QPointF(10, 20));
    QCOMPARE(read->plainText(), QString("{%code%}"));
    QCOMPARE(read->pixmap().size(), QSize(50, 50));
}

void TestLabelDocument::roundTrip_data()
{
    QTest::addColumn<SceneBuilder>("build");
    QTest::addColumn<int>("count");

    QTest::newRow("box") << SceneBuilder([](QGraphicsScene *scene) {
        auto *box = new BoxItem(QRect(5, 6, 40, 30), scene);
        box->setAngle(30);
        box->setZValue(2);
        QPen pen(Qt::red, 3, Qt::DashDotLine);
        pen.setDashPattern({1, 2, 3, 4});
        box->setPen(pen);
        box->setBrush(QBrush(Qt::blue, Qt::Dense3Pattern));
    }) << 1;
    QTest::newRow("box with gradients") << SceneBuilder([](QGraphicsScene *scene) {
        QLinearGradient linear(0, 0, 10, 10);
        linear.setColorAt(0, Qt::red);
        linear.setColorAt(1, Qt::green);
        QRadialGradient radial(5, 5, 4, 2, 2);
        radial.setColorAt(0.5, Qt::yellow);
        QConicalGradient conical(3, 3, 45);
        conical.setColorAt(0.25, Qt::cyan);
        auto *box = new BoxItem(QRect(0, 0, 20, 20), scene);
        box->setBrush(QBrush(linear));
        box->setPen(QPen(QBrush(radial), 2));
        box = new BoxItem(QRect(30, 0, 20, 20), scene);
        box->setBrush(QBrush(conical));
    }) << 2;
    QTest::newRow("qr") << SceneBuilder([](QGraphicsScene *scene) {
        auto *qr = new QRCodeItem(QPoint(3, 4), scene);
        qr->setAngle(90);
        qr->setShear(80, 60);
        qr->setPlainText("{%code%}-{%serial%}");
    }) << 1;
    QTest::newRow("text") << SceneBuilder([](QGraphicsScene *scene) {
        auto *text = new TextItem(QPoint(7, 8), scene);
        text->setPlainText("SN {%serial%}\n\u65e5\u671f {%date%}");
        QFont font("DejaVu Sans");
        font.setPointSizeF(7.5);
        font.setBold(true);
        font.setFamilies({"DejaVu Sans", "WenQuanYi Micro Hei"});
        text->setFont(font);
    }) << 1;
    QTest::newRow("mixed and stacked") << SceneBuilder([](QGraphicsScene *scene) {
        new BoxItem(QRect(0, 0, 100, 50), scene);
        new QRCodeItem(QPoint(10, 10), scene);
        auto *text = new TextItem(QPoint(60, 10), scene);
        text->setPlainText("{%serial%}");
        auto *top = new QRCodeItem(QPoint(20, 20), scene);
        top->setZValue(-1);
        new TextItem(QPoint(0, 0), scene);
    }) << 5;
}

void TestLabelDocument::roundTrip()
{
    QFETCH(SceneBuilder, build);
    QFETCH(int, count);
    QGraphicsScene scene;
    build(&scene);
    // Files are named after the data tag, so each row writes its own file.
    const QString path = m_dir.filePath(QString("%1.tmz").arg(QTest::currentDataTag()));
    QVERIFY(saveDocument(path, &scene));

    QGraphicsScene loaded;
    QList<QGraphicsItem *> items;
    QString error;
    QVERIFY2(loadDocument(path, &loaded, &items, &error), qPrintable(error));
    QCOMPARE(items.size(), count);
    QCOMPARE(loaded.items().size(), count);
    // Equal document bytes after the reload show that every written field survived, not only the
    // ones compared below.
    QCOMPARE(documentBytes(&loaded), documentBytes(&scene));
    for (int i = 0; i < count; ++i) {
        // Both scenes are walked from top to bottom, so items must also come back in the same
        // stacking order, including the QR code with z -1 in the mixed row.
        QGraphicsItem *before = scene.items(Qt::DescendingOrder).at(i);
        QGraphicsItem *after = loaded.items(Qt::DescendingOrder).at(i);
        QCOMPARE(after->type(), before->type());
        QCOMPARE(after->pos(), before->pos());
        QCOMPARE(after->transform(), before->transform());
    }
}

void TestLabelDocument::stackingOrder()
{
    QGraphicsScene scene;
    auto *bottom = new TextItem(QPoint(0, 0), &scene);
    bottom->setPlainText("bottom");
    auto *top = new TextItem(QPoint(0, 0), &scene);
    top->setPlainText("top");
    QGraphicsScene loaded;
    // Items are written top first, and reading them back must keep "top" above "bottom".
    QByteArray bytes = itemBytes(scene.items(Qt::DescendingOrder));
    QDataStream stream(bytes);
    QList<QGraphicsItem *> items;
    QVERIFY(readItems(stream, &loaded, 0, false, &items));
    QCOMPARE(static_cast<TextItem *>(loaded.items(Qt::DescendingOrder).first())->toPlainText(), QString("top"));
    QCOMPARE(loaded.selectedItems().size(), 1);
}

void TestLabelDocument::versions_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    // Versions 0 to 2 are read. A negative version and one past the current one are refused with
    // different reasons. A wrong magic, a header with no version and an empty file all count as
    // not a document.
    QTest::newRow("version 2") << documentHeader(2) + qrRecordBytes() << QString();
    QTest::newRow("version 1") << documentHeader(1) + qrRecordBytes() << QString();
    QTest::newRow("version 0") << documentHeader(0) + qrRecordBytes() << QString();
    QTest::newRow("version -1") << documentHeader(-1) + qrRecordBytes() << "has the unknown format version -1";
    QTest::newRow("version 3") << documentHeader(3) + qrRecordBytes() << "needs a more recent version of Tamsel";
    QTest::newRow("bad magic") << QByteArray::fromHex("034A9F220002") + qrRecordBytes() << "is not a Tamsel file";
    QTest::newRow("no version") << QByteArray::fromHex("034A9F21") << "is not a Tamsel file";
    QTest::newRow("empty file") << QByteArray() << "is not a Tamsel file";
}

void TestLabelDocument::versions()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const QString path = writeFile(bytes);
    QVERIFY(!path.isEmpty());
    QGraphicsScene scene;
    QString reason;
    QList<QGraphicsItem *> items;
    // The load succeeds exactly when the row expects no error.
    QCOMPARE(loadDocument(path, &scene, &items, &reason), error.isEmpty());
    if (error.isEmpty()) {
        QCOMPARE(items.size(), 1);
    } else {
        // The message gives the file name first and then the reason, and a refused load adds
        // nothing to the scene.
        QVERIFY2(reason.contains(QFileInfo(path).fileName() + " " + error), qPrintable(reason));
        QVERIFY(scene.items().isEmpty());
    }
}

void TestLabelDocument::refused_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("reason");

    {
        Records r;
        // Each block writes one damaged record, and refused places it after a good one.
        r.qr(30000, 30000);
        QTest::newRow("30000-pixel QR") << r.bytes() << "out of range";
    }
    {
        Records r;
        r.boxHead().pen(0x20000000, 1).solidBrush();
        QTest::newRow("huge dash count") << r.bytes() << "dash count";
    }
    {
        Records r;
        r.boxHead().pen(0, 0);
        // A linear gradient brush whose stop count claims 0x7fffffff stops while only one stop
        // follows.
        r.stream() << quint8(Qt::LinearGradientPattern) << QColor(Qt::black) << 0 << 0 << 0 << 0 << quint32(0x7fffffff)
                   << 0.5 << QColor(Qt::red);
        QTest::newRow("huge stop count") << r.bytes() << "gradient stop count";
    }
    {
        Records r;
        r.boxHead().pen(0, 0);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        // QBrush's own operator<< writes an image brush, which the reader refuses as a texture.
        r.stream() << QBrush(image);
        QTest::newRow("texture brush") << r.bytes() << "texture";
    }
    {
        QByteArray font;
        QDataStream fontStream(&font, QIODevice::WriteOnly);
        fontStream.setVersion(QDataStream::Qt_5_13);
        fontStream << QFont("Helvetica", 3);
        // The font's last four bytes are replaced with a large count word, so the font claims a
        // family list far longer than the data.
        font.chop(4);
        font += QByteArray::fromHex("10000000");
        Records r;
        r.stream() << qint32(TextItem::Type) << QPointF(0, 0) << 0.0 << QString("x");
        QTest::newRow("huge font-family count") << r.bytes() + font << "font family count";
    }
    {
        Records r;
        // A string length word of 0x7ffffffe with no characters after it is refused as longer than
        // the data.
        r.stream() << qint32(TextItem::Type) << QPointF(0, 0) << 0.0 << quint32(0x7ffffffe);
        QTest::newRow("huge text") << r.bytes() << "longer than the data";
    }
    {
        Records r;
        r.qr(50, 50);
        // Keeps only the first 30 of the record's 64 bytes.
        QTest::newRow("truncated record") << r.bytes().left(30) << "ends inside a record";
    }
    {
        Records r;
        // The record stops right after a NaN coordinate. The expected reason is the range check,
        // not the missing rest of the record.
        r.stream() << qint32(BoxItem::Type) << QPointF(qQNaN(), 0);
        QTest::newRow("not a number") << r.bytes() << "out of range";
    }
    {
        // Records carry no length: what follows an unknown word cannot be found.
        QTest::newRow("unknown type word")
            << QByteArray::fromHex("00010009") + qrRecordBytes() << "type word 0x00010009 is unknown";
        // Flipping one bit of the first record's type word turns a known word into an unknown one,
        // the word the message names.
        QByteArray flipped = qrRecordBytes();
        flipped[3] = flipped[3] ^ 0x04;
        QTest::newRow("flipped type word") << flipped << "type word 0x00010006 is unknown";
        QByteArray noise(4096, 0);
        // A fixed seed makes the noise, and so the expected message, the same on every run. The
        // good first record takes 64 bytes, so the noise begins as record 2 at byte 64.
        QRandomGenerator random(4711);
        for (char &byte : noise)
            byte = char(random.bounded(256));
        QTest::newRow("random bytes") << noise << "Record 2 at byte 64 is damaged";
    }
    {
        Records r;
        r.qr(50, 50);
        QByteArray big = qrRecordBytes();
        // Good records are appended until the data passes MaxDocumentBytes, so the total size is
        // refused rather than a bad record.
        while (big.size() <= MaxDocumentBytes)
            big += qrRecordBytes();
        QTest::newRow("over the size limit") << big << "larger than";
    }
}

void TestLabelDocument::refused()
{
    QFETCH(QByteArray, records);
    QFETCH(QString, reason);
    QGraphicsScene scene;
    // A failed load must leave this box as the scene's only item and its only selection.
    auto *kept = new BoxItem(QRect(0, 0, 10, 10), &scene);
    // A good record first: nothing of a damaged input is taken.
    const QString path = writeFile(documentHeader() + qrRecordBytes() + records);
    QVERIFY(!path.isEmpty());
    QString error;
    QList<QGraphicsItem *> items;
    // items stays empty, and even the good first record is not added.
    QVERIFY(!loadDocument(path, &scene, &items, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.startsWith("Cannot read " + QFileInfo(path).fileName()), qPrintable(error));
    QVERIFY(items.isEmpty());
    QCOMPARE(scene.items(), QList<QGraphicsItem *>{kept});
    QCOMPARE(scene.selectedItems(), QList<QGraphicsItem *>{kept});
}

// What one read may add is bounded: a small file must not take gigabytes. The walk refuses before anything is made.
void TestLabelDocument::budget_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<QString>("reason");
    // A complete box record takes 276 bytes, as the 1001-box message shows: 1000 records end at
    // byte 276000.
    const auto box = [](Records &r) { r.boxHead().pen(0, 0).solidBrush(); };
    const auto largestQr = [](Records &r) { r.qr(kMaxQrPixmapSide, kMaxQrPixmapSide); };
    QTest::newRow("1000 boxes") << repeated(1000, box) << 1000 << QString();
    QTest::newRow("1001 boxes") << repeated(1001, box) << 0 << "Record 1001 at byte 276000 is refused";
    // A largest-size QR record takes 64 bytes, so the 17th starts at byte 1024. The 100-code row
    // is refused at that same record, before the rest is read.
    QTest::newRow("16 largest QR codes") << repeated(16, largestQr) << 16 << QString();
    QTest::newRow("17 largest QR codes") << repeated(17, largestQr) << 0 << "Record 17 at byte 1024 is refused";
    // 6.4 KB that once took 824 MB.
    QTest::newRow("100 largest QR codes") << repeated(100, largestQr) << 0 << "Record 17 at byte 1024 is refused";
    // A text holds what a paste may bring, at most in the editor's largest size; all texts of a read twice that.
    const auto text = [](int chars, double points) {
        // Each record holds chars copies of 'W' and a Helvetica font of the given size.
        return [chars, points](Records &r) {
            QFont font("Helvetica");
            font.setPointSizeF(points);
            r.stream() << qint32(TextItem::Type) << QPointF(0, 0) << 0.0 << QString(chars, 'W') << font;
        };
    };
    // 65536 characters at 280 points is the largest single text accepted. One character more is
    // refused, and 280.5 points counts as damaged rather than refused.
    QTest::newRow("text at the bounds") << repeated(1, text(kMaxPastedChars, 280)) << 1 << QString();
    QTest::newRow("text past the bound")
        << repeated(1, text(kMaxPastedChars + 1, 12)) << 0
        << "Record 1 at byte 0 is refused: a text holds at most 65536 characters; this one has 65537.";
    QTest::newRow("font past the bound") << repeated(1, text(8, 280.5)) << 0
                                         << "Record 1 at byte 0 is damaged: the font size 280.5 is out of range.";
    // Two full texts make 131072 characters, exactly the budget. A third would bring the total to
    // 196608, so it is refused at its own start, byte 262330, where the first two records end.
    QTest::newRow("texts at the budget") << repeated(2, text(kMaxPastedChars, 280)) << 2 << QString();
    QTest::newRow("texts past the budget")
        << repeated(3, text(kMaxPastedChars, 12)) << 0
        << "Record 3 at byte 262330 is refused: the texts of a label hold at most 131072 characters; these would hold "
           "196608.";
    // 3.8 MB that once took 23 s.
    QTest::newRow("1000 texts of 1900 characters") << repeated(1000, text(1900, 12)) << 0 << "Record 69 at byte";
}

void TestLabelDocument::budget()
{
    QFETCH(QByteArray, records);
    QFETCH(int, loaded);
    QFETCH(QString, reason);
    const QString path = writeFile(documentHeader() + records);
    QVERIFY(!path.isEmpty());
    QGraphicsScene scene;
    QList<QGraphicsItem *> items;
    QString error;
    // Taken before the load, so the check below measures only what this load pushes past the
    // earlier peak.
    const qint64 before = peakMiB();
    QCOMPARE(loadDocument(path, &scene, &items, &error), reason.isEmpty());
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Rows with a reason expect zero items, so a refusal also drops the records that came before
    // the bad one.
    QCOMPARE(scene.items().size(), loaded);
    if (!loaded) {
        // Generous, for the sanitizers: a refusal makes no picture at all.
        QVERIFY2(peakMiB() - before < 64, qPrintable(QString("%1 MiB").arg(peakMiB() - before)));
    }
}

void TestLabelDocument::clipboard()
{
    QGraphicsScene scene;
    auto *box = new BoxItem(QRect(0, 0, 40, 20), &scene);
    auto *qr = new QRCodeItem(QPoint(50, 0), &scene);
    // copyItems puts exactly the itemBytes of the copied items on the clipboard, under
    // kLabelMimeType.
    copyItems({box, qr});
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QVERIFY(mime->hasFormat(kLabelMimeType));
    const QByteArray data = mime->data(kLabelMimeType);
    QCOMPARE(data, itemBytes({box, qr}));

    QDataStream stream(data);
    QList<QGraphicsItem *> pasted;
    // Pasting with offset 10 shifts each item by (10, 10) and keeps the copied order, and the
    // pasted items become exactly the selection.
    QVERIFY(readItems(stream, &scene, 10, true, &pasted));
    QCOMPARE(pasted.size(), 2);
    QCOMPARE(pasted.at(0)->pos(), box->pos() + QPointF(10, 10));
    QCOMPARE(pasted.at(1)->pos(), qr->pos() + QPointF(10, 10));
    const QList<QGraphicsItem *> selected = scene.selectedItems();
    QCOMPARE(QSet<QGraphicsItem *>(selected.begin(), selected.end()),
             QSet<QGraphicsItem *>(pasted.begin(), pasted.end()));
}

void TestLabelDocument::saveFailure()
{
    QGraphicsScene scene;
    new QRCodeItem(QPoint(0, 0), &scene);
    QString error;
    // The parent folder does not exist, so the file cannot be created.
    QVERIFY(!saveDocument(m_dir.filePath("missing/folder/a.tmz"), &scene, &error));
    QVERIFY(error.startsWith("Failed to save"));
}

// What Open would refuse is not written, and the file that was there stays as it was.
void TestLabelDocument::saveRefusesWhatOpenRefuses_data()
{
    QTest::addColumn<SceneBuilder>("build");
    QTest::addColumn<QString>("reason");
    QTest::newRow("1001 boxes") << SceneBuilder([](QGraphicsScene *scene) {
        // kMaxItems + 1 boxes make the 1001 the message names.
        for (int i = 0; i < kMaxItems + 1; ++i)
            new BoxItem(QRect(0, 0, 10, 10), scene);
    }) << "a label holds at most 1000 items; this one would hold 1001";
    QTest::newRow("17 largest QR codes") << SceneBuilder([](QGraphicsScene *scene) {
        // 16 largest codes take 15968016 pixels, 998001 each, so a 17th brings the total to
        // 16966017.
        for (int i = 0; i < 17; ++i)
            largestQr(scene);
    }) << "the QR codes of a label take at most 15968016 pixels; these would take 16966017";
    QTest::newRow("a text past its bound")
        << SceneBuilder([](QGraphicsScene *scene) { text(scene, kMaxPastedChars + 1); })
        << "a text holds at most 65536 characters; this one has 65537";
    QTest::newRow("texts past the total") << SceneBuilder([](QGraphicsScene *scene) {
        for (int i = 0; i < 3; ++i)
            text(scene, 50000);
    }) << "the texts of a label hold at most 131072 characters; these would hold 150000";
    // Five QR codes of 30000 characters make 150000, so QR texts count against the same budget as
    // text items.
    QTest::newRow("QR texts count") << SceneBuilder([](QGraphicsScene *scene) {
        for (int i = 0; i < 5; ++i)
            new QRCodeItem(QPoint(0, 0), scene);
        for (QGraphicsItem *item : scene->items())
            static_cast<QRCodeItem *>(item)->setPlainText(QString(30000, '7'));
    }) << "the texts of a label hold at most 131072 characters; these would hold 150000";
    QTest::newRow("a box moved beyond the coordinates read") << SceneBuilder([](QGraphicsScene *scene) {
        new BoxItem(QRect(0, 0, 10, 10), scene);
        new BoxItem(QRect(0, 0, 10, 10), scene);
        // One of the two boxes moves to x = 2e6, beyond the coordinates a read accepts.
        scene->items().first()->setPos(2.0e6, 0);
    }) << "the position's x 2e+06 is out of range";
}

void TestLabelDocument::saveRefusesWhatOpenRefuses()
{
    QFETCH(SceneBuilder, build);
    QFETCH(QString, reason);
    // A valid document is written first, so the test can see that a refused save leaves it
    // unchanged byte for byte.
    const QString path = writeFile(documentHeader() + qrRecordBytes());
    QVERIFY(!path.isEmpty());
    const QByteArray before = readAll(path);
    QGraphicsScene scene;
    build(&scene);
    QString error;
    QVERIFY(!saveDocument(path, &scene, &error));
    // The message starts with the full path and names the record. Only the out-of-range row, which
    // uses the same check as a read, is called damaged; the others are refused.
    QVERIFY2(error.startsWith("Failed to save " + path + ": Record ") && error.contains(reason), qPrintable(error));
    QVERIFY2(!error.contains("damaged") || reason.contains("out of range"), qPrintable(error));
    QCOMPARE(readAll(path), before);
    // A refused save to a new path creates no file at all.
    QVERIFY(!saveDocument(m_dir.filePath("new.tmz"), &scene));
    QVERIFY(!QFile::exists(m_dir.filePath("new.tmz")));
}

// A label at every bound at once (items, QR pixels, the longest text, all texts with the QR texts) saves and opens
// again whole.
void TestLabelDocument::documentAtEveryBound()
{
    QGraphicsScene scene;
    for (int i = 0; i < 16; ++i)
        largestQr(&scene);
    text(&scene, kMaxPastedChars);
    // This text takes what is left after the first text and the 16 QR texts of 8 characters each,
    // so all texts together reach kMaxTextChars exactly.
    text(&scene, kMaxTextChars - kMaxPastedChars - 16 * 8);
    // Boxes fill up to kMaxItems, counting the 18 items already made.
    while (scene.items().size() < kMaxItems)
        new BoxItem(QRect(0, 0, 10, 10), &scene);
    const LabelLoad load = labelLoad(scene.items());
    QCOMPARE(load.items, kMaxItems);
    QCOMPARE(load.qrPixels, kMaxQrPixels);
    QCOMPARE(load.textChars, kMaxTextChars);
    QCOMPARE(load.longestText, kMaxPastedChars);
    QVERIFY(withinBounds(load));

    const QString path = m_dir.filePath("bounds.tmz");
    QString error;
    QVERIFY2(saveDocument(path, &scene, &error), qPrintable(error));
    QGraphicsScene loaded;
    QList<QGraphicsItem *> items;
    QVERIFY2(loadDocument(path, &loaded, &items, &error), qPrintable(error));
    QCOMPARE(items.size(), kMaxItems);
    QCOMPARE(documentBytes(&loaded), documentBytes(&scene));
    // Nothing more fits: one more box is refused while editing.
    QVERIFY(!boundsAllow(&loaded, LabelLoad{1, 0, 0, 0}, nullptr, &error));
    QCOMPARE(error, QString("a label holds at most 1000 items; this one would hold 1001"));
}

// A save on a full disk fails with the system's reason and leaves the earlier file whole. QSaveFile's commit alone
// put an empty file in its place and reported success.
void TestLabelDocument::saveOnFullDisk()
{
    FullDisk disk;
    // FullDisk provides a small file system that can be filled; without it, the test is skipped.
    if (!disk.isAvailable())
        QSKIP("no small file system (tests/small-disk.sh needs root)");
    const QString path = disk.folder() + "/label.tmz";
    QGraphicsScene scene;
    new QRCodeItem(QPoint(10, 20), &scene);
    // This first save, made while space is free, gives the earlier file that must survive.
    QVERIFY(saveDocument(path, &scene));
    const QByteArray before = readAll(path);
    new BoxItem(QRect(0, 0, 40, 20), &scene);

    QVERIFY(disk.fill());
    QString error;
    QVERIFY(!saveDocument(path, &scene, &error));
    // The message carries the system's reason, and no other file is left beside label.tmz.
    QCOMPARE(error, "Failed to save " + path + ": No space left on device");
    QCOMPARE(readAll(path), before);
    QCOMPARE(QDir(disk.folder()).entryList(QDir::Files), QStringList({"label.tmz"}));

    disk.release();
    // Once space is freed, the same scene saves in full.
    QVERIFY(saveDocument(path, &scene, &error));
    QCOMPARE(readAll(path), documentBytes(&scene));
}

void TestLabelDocument::builtTemplate()
{
    // The template is found through the KORVANE_BIN_DIR environment variable.
    const QString path = qEnvironmentVariable("KORVANE_BIN_DIR") + "/4x2.tmz";
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QGraphicsScene scene;
    QList<QGraphicsItem *> items;
    QString error;
    QVERIFY2(loadDocument(path, &scene, &items, &error), qPrintable(error));
    QStringList texts;
    bool hasCode = false;
    for (QGraphicsItem *item : items) {
        // The default page, which it prints on.
        QVERIFY(labelSceneRect(QSizeF(101.6, 101.6)).contains(item->sceneBoundingRect()));
        if (auto *qr = qgraphicsitem_cast<QRCodeItem *>(item))
            hasCode = hasCode || qr->plainText() == "{%code%}";
        if (auto *text = qgraphicsitem_cast<TextItem *>(item))
            texts << text->toPlainText();
    }
    QVERIFY(hasCode);
    // Not crowded into one half of the square page.
    const QRectF content = scene.itemsBoundingRect();
    QVERIFY2(qAbs(content.center().y() - 144) < 30, qPrintable(QString::number(content.center().y())));
    QVERIFY(texts.contains("{%serial%}"));
    QVERIFY(texts.contains("{%date%}"));
}

QTEST_MAIN(TestLabelDocument)
#include "tst_labeldocument.moc"
