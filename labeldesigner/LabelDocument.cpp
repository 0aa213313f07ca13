/*
 * Turns label items into records of Qt's data stream and back, for saved files and for the
 * clipboard. A file is a magic word and a format version followed by records, while the clipboard
 * holds records only. Each record is a type word followed by the item's fields, in the order its
 * operator<< writes them. Reading first walks all the bytes with RecordWalker, which checks every
 * field, every count and the LabelLoad bounds without allocating. Only then are items created, and
 * QDataStream fills each one from its own span. Saving runs the same walk over the bytes it is
 * about to write, so it never writes a file that Open would refuse.
 */
#include "LabelDocument.h"

#include "BoxItem.h"
#include "QRCodeItem.h"
#include "TextItem.h"
#include "common/SafeWrite.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QMimeData>
#include <QTextDocumentFragment>

#include <cmath>
#include <cstring>

// Ties the QR pixel bound to the picture-size bound: a label may hold the pixels of sixteen
// pictures of the largest side, and no more.
static_assert(kMaxQrPixels == 16 * qint64(kMaxQrPixmapSide) * kMaxQrPixmapSide,
              "sixteen QR pictures of the largest size");

// The clipboard format of copyItems: record bytes with no magic word and no version.
const char *const kLabelMimeType = "application/{82959F55-A005-4F9B-A468-955D521D9691}";

namespace {

// Scene coordinates, sizes and angles beyond this are no label's.
constexpr double kMaxCoordinate = 1.0e6;
// RecordWalker::pen refuses pen widths beyond this.
constexpr double kMaxPenWidth = 1000;
// Pixel sizes are the point sizes at the text layout's 96 dpi.
constexpr double kMaxPixelSize = kMaxFontPointSize * 96 / 72;
// Box width and height are signed: a negative size down to -MaxBoxSide is kept, as Shift+Left can
// make one.
constexpr qint32 MaxBoxSide = 1000000;

// Texts under the context "LabelDocument", which lupdate reads from the declaration.
struct DocumentText {
    // Gives these free functions tr() with the context "LabelDocument", although they belong to no
    // class of that name.
    Q_DECLARE_TR_FUNCTIONS(LabelDocument)
};

// The three types that writeItems writes and RecordWalker::record reads.
bool isLabelType(qint32 type)
{
    return type == BoxItem::Type || type == QRCodeItem::Type || type == TextItem::Type;
}

// Walks the byte layouts of Qt's data stream at version 19 without allocating what the bytes claim, so that Qt's
// readers later see only records whose counts fit the data. Messages are passed untranslated (the texts name their
// fields) and translated only when a record fails.
class RecordWalker
{
public:
    // data is not owned and must outlive the walker; m_pos never passes m_size, because every
    // advance goes through need.
    RecordWalker(const char *data, int size) : m_data(data), m_size(size) {}

    int pos() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_size; }
    const QString &error() const { return m_error; }
    // The pixels of the QR pictures walked so far.
    qint64 qrPixels() const { return m_qrPixels; }
    // The characters of the texts walked so far (font names aside), and of the longest.
    qint64 textChars() const { return m_textChars; }
    int longestText() const { return m_longestText; }

    // Each case reads the fields in the order of the matching operator<< below. A change to a
    // record's layout must be made in both places, or every record of that type fails the walk.
    bool record(qint32 type)
    {
        switch (type) {
        case BoxItem::Type:
            return point() && finite(QT_TRANSLATE_NOOP("LabelDocument", "the angle %1 is out of range")) &&
                   sideInt(QT_TRANSLATE_NOOP("LabelDocument", "the box width %1 is out of range")) &&
                   sideInt(QT_TRANSLATE_NOOP("LabelDocument", "the box height %1 is out of range")) && z() && rect() &&
                   pen() && brush();
        case QRCodeItem::Type:
            return point() && finite(QT_TRANSLATE_NOOP("LabelDocument", "the angle %1 is out of range")) && qrSize() &&
                   z() && string(true);
        case TextItem::Type:
            return point() && z() && string(true) && font();
        default:
            // Records carry no length: what follows an unknown word cannot be found.
            return fail(DocumentText::tr("the type word 0x%1 is unknown").arg(quint32(type), 8, 16, QLatin1Char('0')));
        }
    }

    // Public so that walkRecords can read each record's type word; the bytes are big-endian, as
    // the data stream writes them.
    bool u32(quint32 *value)
    {
        if (!need(4))
            return false;
        const auto *p = reinterpret_cast<const uchar *>(m_data + m_pos);
        *value = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
        m_pos += 4;
        return true;
    }

private:
    // Only the first reason is kept. That is the innermost failure, which names the field, and it
    // survives the false that each caller passes up.
    bool fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return false;
    }

    // Compared with what remains rather than added to m_pos, so a huge count cannot overflow.
    bool need(qint64 bytes)
    {
        if (bytes > m_size - m_pos)
            return fail(DocumentText::tr("the data ends inside a record"));
        return true;
    }

    bool skip(qint64 bytes)
    {
        if (!need(bytes))
            return false;
        m_pos += int(bytes);
        return true;
    }

    bool u8(quint8 *value)
    {
        if (!need(1))
            return false;
        *value = quint8(m_data[m_pos++]);
        return true;
    }

    bool u16(quint16 *value)
    {
        if (!need(2))
            return false;
        const auto *p = reinterpret_cast<const uchar *>(m_data + m_pos);
        *value = quint16(p[0] << 8 | p[1]);
        m_pos += 2;
        return true;
    }

    // Eight big-endian bytes taken as the bits of an IEEE double, the way the data stream writes a
    // double at its default precision.
    bool f64(double *value)
    {
        quint32 high = 0;
        quint32 low = 0;
        if (!u32(&high) || !u32(&low))
            return false;
        const quint64 bits = quint64(high) << 32 | low;
        std::memcpy(value, &bits, sizeof bits);
        return true;
    }

    // outOfRange: the message, %1 the value.
    bool finite(const char *outOfRange, double limit = kMaxCoordinate)
    {
        double value = 0;
        if (!f64(&value))
            return false;
        // isfinite is tested first because NaN would pass the magnitude test, since every
        // comparison with it is false.
        if (!std::isfinite(value) || std::fabs(value) > limit)
            return fail(DocumentText::tr(outOfRange).arg(value));
        return true;
    }

    bool sideInt(const char *outOfRange)
    {
        quint32 raw = 0;
        if (!u32(&raw))
            return false;
        // The stored word is signed, so 0xFFFFFFFF reads as -1 and is within range.
        const auto value = qint32(raw);
        if (value < -MaxBoxSide || value > MaxBoxSide)
            return fail(DocumentText::tr(outOfRange).arg(value));
        return true;
    }

    bool qrSide(const char *outOfRange, qint32 *value)
    {
        quint32 raw = 0;
        if (!u32(&raw))
            return false;
        *value = qint32(raw);
        // Here a stored 0xFFFFFFFF is -1 and is refused.
        if (*value < 0 || *value > kMaxQrPixmapSide)
            return fail(DocumentText::tr(outOfRange).arg(*value).arg(kMaxQrPixmapSide));
        return true;
    }

    bool qrSize()
    {
        qint32 width = 0;
        qint32 height = 0;
        if (!qrSide(QT_TRANSLATE_NOOP("LabelDocument", "the QR code width %1 is out of range 0..%2"), &width) ||
            !qrSide(QT_TRANSLATE_NOOP("LabelDocument", "the QR code height %1 is out of range 0..%2"), &height))
            return false;
        // The product is summed over all records, and walkRecords compares the running total with
        // kMaxQrPixels: two 1000 x 1000 pictures add 2,000,000.
        m_qrPixels += qint64(width) * height;
        return true;
    }

    bool z() { return finite(QT_TRANSLATE_NOOP("LabelDocument", "the stacking value %1 is out of range")); }
    bool point()
    {
        return finite(QT_TRANSLATE_NOOP("LabelDocument", "the position's x %1 is out of range")) &&
               finite(QT_TRANSLATE_NOOP("LabelDocument", "the position's y %1 is out of range"));
    }
    bool rect()
    {
        return finite(QT_TRANSLATE_NOOP("LabelDocument", "the rectangle's x %1 is out of range")) &&
               finite(QT_TRANSLATE_NOOP("LabelDocument", "the rectangle's y %1 is out of range")) &&
               finite(QT_TRANSLATE_NOOP("LabelDocument", "the rectangle's width %1 is out of range")) &&
               finite(QT_TRANSLATE_NOOP("LabelDocument", "the rectangle's height %1 is out of range"));
    }

    // A text's characters count against the label's bounds (walkRecords); other strings are names, which no label
    // has that long.
    bool string(bool text = false)
    {
        quint32 bytes = 0;
        if (!u32(&bytes))
            return false;
        // The data stream marks a null QString with this length and no bytes after it.
        if (bytes == 0xffffffffu) // a null string
            return true;
        // Strings are UTF-16 with two bytes per unit, so an odd count cannot be one.
        if (bytes % 2)
            return fail(DocumentText::tr("a text has an odd byte count"));
        if (bytes > quint32(m_size - m_pos))
            return fail(DocumentText::tr("a text of %1 bytes is longer than the data").arg(bytes));
        // Characters here are UTF-16 units, the same measure as QString::size in textLoad.
        const int chars = int(bytes / 2);
        if (text) {
            m_textChars += chars;
            m_longestText = qMax(m_longestText, chars);
        } else if (chars > kMaxPastedChars) {
            return fail(DocumentText::tr("a name of %1 characters is longer than %2").arg(chars).arg(kMaxPastedChars));
        }
        return skip(bytes);
    }

    bool color()
    {
        quint8 spec = 0;
        if (!u8(&spec))
            return false;
        if (spec > 5) // Invalid, Rgb, Hsv, Cmyk, Hsl, ExtendedRgb
            return fail(DocumentText::tr("a colour has the unknown kind %1").arg(spec));
        // The ten bytes after the kind byte are the colour's components, and any values may fill
        // them.
        return skip(10);
    }

    // Each element needs at least elementBytes, so a count the data cannot hold is refused before Qt reserves it.
    // tooLarge: the message, %1 the count.
    bool count(quint32 *n, int elementBytes, const char *tooLarge)
    {
        if (!u32(n))
            return false;
        // A gradient stop count of 1,000,000 with 100 bytes left needs 19,000,000 bytes and fails
        // here, before QDataStream would reserve a million stops.
        if (qint64(*n) * elementBytes > m_size - m_pos)
            return fail(DocumentText::tr(tooLarge).arg(*n));
        return true;
    }

    bool brush()
    {
        quint8 style = 0;
        if (!u8(&style) || !color())
            return false;
        // Refused wherever a brush appears, both in a box's fill and in the brush inside its pen.
        if (style == Qt::TexturePattern)
            return fail(DocumentText::tr("texture brushes are not read"));
        if (style > Qt::ConicalGradientPattern)
            return fail(DocumentText::tr("the brush style %1 is unknown").arg(style));
        // Together with the check above, this takes exactly the linear, radial and conical
        // gradient styles.
        if (style >= Qt::LinearGradientPattern) {
            quint32 type = 0;
            quint32 spread = 0;
            quint32 mode = 0;
            quint32 interpolation = 0;
            if (!u32(&type) || !u32(&spread) || !u32(&mode) || !u32(&interpolation))
                return false;
            if (type > QGradient::ConicalGradient || spread > QGradient::RepeatSpread || mode > QGradient::ObjectMode ||
                interpolation > QGradient::ComponentInterpolation)
                return fail(DocumentText::tr("the gradient is of an unknown kind"));
            quint32 stops = 0;
            // 19 bytes is the least a stop takes: its position (8 bytes) and a colour (1 + 10).
            if (!count(&stops, 19,
                       QT_TRANSLATE_NOOP("LabelDocument", "the gradient stop count %1 is larger than the data")))
                return false;
            for (quint32 i = 0; i < stops; ++i) {
                if (!finite(QT_TRANSLATE_NOOP("LabelDocument", "a gradient stop %1 is out of range")) || !color())
                    return false;
            }
            // Linear: start and final stop; radial: centre, focal point, radius; conical: centre, angle.
            const int doubles = type == QGradient::LinearGradient ? 4 : type == QGradient::RadialGradient ? 5 : 3;
            for (int i = 0; i < doubles; ++i) {
                if (!finite(QT_TRANSLATE_NOOP("LabelDocument", "a gradient point %1 is out of range")))
                    return false;
            }
        }
        for (int i = 0; i < 9; ++i) { // the brush transform
            if (!finite(QT_TRANSLATE_NOOP("LabelDocument", "a value %1 of the brush transform is out of range"), 1.0e9))
                return false;
        }
        return true;
    }

    bool pen()
    {
        quint16 style = 0;
        // The byte after the style word is skipped without a check.
        if (!u16(&style) || !skip(1))
            return false;
        // The word packs the line style, the cap and the join under their masks; any bit above the
        // low nine is unknown.
        if ((style & Qt::MPenStyle) > Qt::CustomDashLine || (style & Qt::MPenCapStyle) > Qt::RoundCap ||
            (style & Qt::MPenJoinStyle) > Qt::SvgMiterJoin || (style & ~0x1ff))
            return fail(DocumentText::tr("the pen style 0x%1 is unknown").arg(style, 0, 16));
        double width = 0;
        if (!f64(&width))
            return false;
        // Zero is kept, since in Qt it gives a cosmetic pen.
        if (!std::isfinite(width) || width < 0 || width > kMaxPenWidth)
            return fail(DocumentText::tr("the pen width %1 is out of range").arg(width));
        if (!brush() || !finite(QT_TRANSLATE_NOOP("LabelDocument", "the miter limit %1 is out of range")))
            return false;
        quint32 dashes = 0;
        // Each dash is one double, so 8 bytes.
        if (!count(&dashes, 8, QT_TRANSLATE_NOOP("LabelDocument", "the dash count %1 is larger than the data")))
            return false;
        for (quint32 i = 0; i < dashes; ++i) {
            if (!finite(QT_TRANSLATE_NOOP("LabelDocument", "a dash length %1 is out of range")))
                return false;
        }
        // The byte after the dash offset is skipped without a check.
        return finite(QT_TRANSLATE_NOOP("LabelDocument", "the dash offset %1 is out of range")) && skip(1);
    }

    bool font()
    {
        // The family and the style name are names: each is limited to kMaxPastedChars, and neither
        // counts as text.
        if (!string() || !string()) // family, style name
            return false;
        double pointSize = 0;
        quint32 pixelSize = 0;
        if (!f64(&pointSize) || !u32(&pixelSize))
            return false;
        // -1 is the unset point size, found when the font has a pixel size instead.
        if (!std::isfinite(pointSize) || (pointSize != -1 && (pointSize <= 0 || pointSize > kMaxFontPointSize)))
            return fail(DocumentText::tr("the font size %1 is out of range").arg(pointSize));
        // kMaxPixelSize is kMaxFontPointSize times 96/72, so a limit of 72 points would give 96
        // pixels.
        if (qint32(pixelSize) != -1 && (qint32(pixelSize) <= 0 || qint32(pixelSize) > kMaxPixelSize))
            return fail(DocumentText::tr("the font pixel size %1 is out of range").arg(qint32(pixelSize)));
        // Style hint, strategy, a zero byte, weight, bits, stretch, extended bits, letter and word spacing,
        // hinting preference, capitalisation.
        if (!skip(1 + 2 + 1 + 1 + 1 + 2 + 1 + 4 + 4 + 1 + 1))
            return false;
        quint32 families = 0;
        // 4 bytes is the least one family name takes: its length word.
        if (!count(&families, 4,
                   QT_TRANSLATE_NOOP("LabelDocument", "the font family count %1 is larger than the data")))
            return false;
        for (quint32 i = 0; i < families; ++i) {
            if (!string())
                return false;
        }
        return true;
    }

    const char *m_data;
    int m_size;
    int m_pos = 0;
    qint64 m_qrPixels = 0;
    qint64 m_textChars = 0;
    int m_longestText = 0;
    QString m_error;
};

// begin and end bound a record's body, after its type word, as offsets into the walked data.
struct RecordSpan {
    qint32 type;
    int begin;
    int end;
};

// All records of data, or false with the reason for the first bad one or the first that takes what held already holds
// past a bound.
bool walkRecords(const QByteArray &data, QVector<RecordSpan> *records, QString *error,
                 const LabelLoad &held = LabelLoad())
{
    // One walker serves all the records, so its QR pixel and text counts run over the whole data.
    RecordWalker walker(data.constData(), data.size());
    while (!walker.atEnd()) {
        const int start = walker.pos();
        // The 1-based number used in messages.
        const int number = records->size() + 1;
        quint32 type = 0;
        bool ok = walker.u32(&type);
        // The span starts after the type word, so applyRecord gives operator>> the fields alone.
        const int begin = walker.pos();
        ok = ok && walker.record(qint32(type));
        if (!ok) {
            if (error)
                *error =
                    DocumentText::tr("Record %1 at byte %2 is damaged: %3.").arg(number).arg(start).arg(walker.error());
            return false;
        }
        // held is what the scene already holds, as when pasting, and number counts the records
        // walked so far: with 3 items held, record 2 checks 5 items.
        LabelLoad load = held;
        load += {number, walker.qrPixels(), walker.textChars(), walker.longestText()};
        QString over;
        if (!withinBounds(load, &over)) {
            if (error)
                *error = DocumentText::tr("Record %1 at byte %2 is refused: %3.").arg(number).arg(start).arg(over);
            return false;
        }
        // Appended only after both checks, so records holds only bytes that passed.
        records->append({qint32(type), begin, walker.pos()});
    }
    return true;
}

template <class Item> bool applyRecord(const QByteArray &data, const RecordSpan &span, Item *item)
{
    // fromRawData does not copy, so data must stay alive while the stream reads.
    const QByteArray bytes = QByteArray::fromRawData(data.constData() + span.begin, span.end - span.begin);
    QDataStream stream(bytes);
    stream.setVersion(kRecordVersion);
    stream >> *item;
    // atEnd is required as well as Ok, so a reader that takes fewer or more bytes than the walker
    // counted fails the record.
    return stream.status() == QDataStream::Ok && stream.atEnd();
}

// Groups and their members are not label items: they are left out of loads and of writes.
bool isGridItem(const QGraphicsItem *item)
{
    return item->type() == QGraphicsItemGroup::Type || item->group();
}

} // namespace

LabelLoad &LabelLoad::operator+=(const LabelLoad &other)
{
    items += other.items;
    qrPixels += other.qrPixels;
    textChars += other.textChars;
    // The longest is a maximum, not a sum: texts of 10 and 30 characters give textChars 40 and
    // longestText 30.
    longestText = qMax(longestText, other.longestText);
    return *this;
}

// One item whose text is both the total and the longest, so "abc" gives {1, 0, 3, 3}.
LabelLoad textLoad(const QString &text)
{
    return {1, 0, text.size(), text.size()};
}

LabelLoad qrLoad(int width, int height, const QString &text)
{
    return {1, qint64(width) * height, text.size(), text.size()};
}

LabelLoad labelLoad(const QList<QGraphicsItem *> &items)
{
    LabelLoad load;
    for (const QGraphicsItem *item : items) {
        if (isGridItem(item))
            continue;
        // Items of other types add nothing, not even to the item count.
        if (item->type() == BoxItem::Type) {
            load += {1, 0, 0, 0};
        } else if (item->type() == QRCodeItem::Type) {
            const auto *qr = static_cast<const QRCodeItem *>(item);
            load += qrLoad(qr->shearHorizontal(), qr->shearVertical(), qr->plainText());
        } else if (item->type() == TextItem::Type) {
            load += textLoad(static_cast<const TextItem *>(item)->toPlainText());
        }
    }
    return load;
}

// Only the first bound exceeded is reported, tested in this order: items, QR pixels, longest text,
// total text.
bool withinBounds(const LabelLoad &load, QString *error)
{
    QString over;
    if (load.items > kMaxItems)
        over =
            DocumentText::tr("a label holds at most %1 items; this one would hold %2").arg(kMaxItems).arg(load.items);
    else if (load.qrPixels > kMaxQrPixels)
        over = DocumentText::tr("the QR codes of a label take at most %1 pixels; these would take %2")
                   .arg(kMaxQrPixels)
                   .arg(load.qrPixels);
    else if (load.longestText > kMaxPastedChars)
        over = DocumentText::tr("a text holds at most %1 characters; this one has %2")
                   .arg(kMaxPastedChars)
                   .arg(load.longestText);
    else if (load.textChars > kMaxTextChars)
        over = DocumentText::tr("the texts of a label hold at most %1 characters; these would hold %2")
                   .arg(kMaxTextChars)
                   .arg(load.textChars);
    if (over.isEmpty())
        return true;
    if (error)
        *error = over;
    return false;
}

bool boundsAllow(const QGraphicsScene *scene, const LabelLoad &added, const QGraphicsItem *replaced, QString *error)
{
    QList<QGraphicsItem *> items = scene ? scene->items() : QList<QGraphicsItem *>();
    // The replaced item leaves the count, so an item edited in place is not counted twice; a null
    // scene counts as empty.
    items.removeOne(const_cast<QGraphicsItem *>(replaced));
    LabelLoad load = labelLoad(items);
    load += added;
    return withinBounds(load, error);
}

QDataStream &operator<<(QDataStream &stream, const BoxItem &item)
{
    // This order is the one RecordWalker::record expects for a box, and the one operator>> reads.
    stream << item.pos() << item.angle() << qint32(item.shearHorizontal()) << qint32(item.shearVertical())
           << item.zValue() << item.rect() << item.pen() << item.brush();
    return stream;
}

QDataStream &operator<<(QDataStream &stream, const QRCodeItem &item)
{
    stream << item.pos() << item.angle() << qint32(item.shearHorizontal()) << qint32(item.shearVertical())
           << item.zValue() << item.plainText();
    return stream;
}

QDataStream &operator<<(QDataStream &stream, const TextItem &item)
{
    stream << item.pos() << item.zValue() << item.toPlainText() << item.font();
    return stream;
}

QDataStream &operator>>(QDataStream &stream, BoxItem &item)
{
    QPointF pos;
    double angle = 0;
    qint32 width = 0;
    qint32 height = 0;
    double z = 0;
    QRectF rect;
    QPen pen;
    QBrush brush;
    // The fields are read into locals first and applied afterwards.
    stream >> pos >> angle >> width >> height >> z >> rect >> pen >> brush;
    item.setPos(pos);
    item.setAngle(angle);
    // setShear acts only on a selected box, which a newly built BoxItem is.
    item.setShear(width, height);
    item.setZValue(z);
    item.setBoxRect(rect); // the stored rectangle wins over the size just set
    item.setPen(pen);
    item.setBrush(brush);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, QRCodeItem &item)
{
    QPointF pos;
    double angle = 0;
    qint32 width = 0;
    qint32 height = 0;
    double z = 0;
    QString text;
    stream >> pos >> angle >> width >> height >> z >> text;
    item.setPos(pos);
    item.setAngle(angle);
    item.setPictureSize(width, height);
    item.setZValue(z);
    item.setPlainText(text);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, TextItem &item)
{
    QPointF pos;
    double z = 0;
    QString text;
    QFont font;
    stream >> pos >> z >> text >> font;
    item.setPos(pos);
    item.setZValue(z);
    item.setPlainText(text);
    item.setFont(font);
    return stream;
}

// readItems puts the first record on top, so items should come topmost first, as documentBytes
// gives them.
void writeItems(QDataStream &stream, const QList<QGraphicsItem *> &items)
{
    for (const QGraphicsItem *item : items) {
        // The reader refuses a type word it does not know: only label items are written.
        if (isGridItem(item) || !isLabelType(item->type()))
            continue;
        // The type word leads each record, and no length is written.
        stream << qint32(item->type());
        switch (item->type()) {
        case BoxItem::Type:
            stream << *static_cast<const BoxItem *>(item);
            break;
        case QRCodeItem::Type:
            stream << *static_cast<const QRCodeItem *>(item);
            break;
        case TextItem::Type:
            stream << *static_cast<const TextItem *>(item);
            break;
        default:
            break;
        }
    }
}

// Two passes: the walk decides whether anything is created, so a refused or damaged input leaves
// the scene unchanged. offset moves every new item by the same amount in x and in y, and with
// select the new items replace the selection.
bool readItems(QDataStream &stream, QGraphicsScene *scene, int offset, bool select, QList<QGraphicsItem *> *items,
               QString *error, const LabelLoad &held)
{
    QIODevice *device = stream.device();
    if (!device) {
        if (error)
            *error = DocumentText::tr("There is nothing to read.");
        return false;
    }
    // The device is read at once, capped one byte past MaxDocumentBytes so that input over the
    // limit can be told from input exactly at it.
    const QByteArray data = device->read(MaxDocumentBytes + 1);
    if (data.size() > MaxDocumentBytes) {
        if (error)
            *error = DocumentText::tr("The label data is larger than %1 MiB.").arg(MaxDocumentBytes / (1024 * 1024));
        return false;
    }
    QVector<RecordSpan> records;
    if (!walkRecords(data, &records, error, held))
        return false;

    // Created bottom first, so that the first record, the topmost when saved, ends on top again.
    const QList<QGraphicsItem *> before = scene->selectedItems();
    QList<QGraphicsItem *> created;
    bool ok = true;
    // The walk accepts only the three types, so the last branch is always a box.
    for (int i = records.size() - 1; i >= 0 && ok; --i) {
        const RecordSpan &span = records.at(i);
        QGraphicsItem *item = nullptr;
        if (span.type == TextItem::Type) {
            auto *text = new TextItem(QPoint(0, 0), scene);
            item = text;
            ok = applyRecord(data, span, text);
        } else if (span.type == QRCodeItem::Type) {
            auto *qr = new QRCodeItem(QPoint(0, 0), scene);
            item = qr;
            ok = applyRecord(data, span, qr);
        } else {
            // An empty rectangle at the origin; the record then sets the position and the size.
            auto *box = new BoxItem(QRect(), scene);
            item = box;
            ok = applyRecord(data, span, box);
        }
        // Done after the record, so the offset adds to the stored position.
        item->moveBy(offset, offset);
        // prepend keeps created in record order although the loop runs backwards; the item that
        // failed is included, so it is deleted too.
        created.prepend(item);
        if (!ok && error)
            *error = DocumentText::tr("Record %1 could not be read.").arg(i + 1);
    }
    // The constructors change the selection (a new box deselects the rest), so the earlier
    // selection is put back.
    if (!ok) {
        qDeleteAll(created);
        scene->clearSelection();
        for (QGraphicsItem *item : before)
            item->setSelected(true);
        return false;
    }
    if (select && !created.isEmpty()) {
        scene->clearSelection();
        for (QGraphicsItem *item : created)
            item->setSelected(true);
    }
    if (items)
        *items = created;
    return true;
}

// A folder, a missing file and denied permission get their own texts; any other error falls back
// to the system's text.
QString readFailure(const QFileDevice &file)
{
    // The system's error texts are English whatever the interface's language.
    const QFileInfo info(file.fileName());
    if (info.isDir())
        return DocumentText::tr("it is a folder");
    if (!info.exists())
        return DocumentText::tr("the file does not exist");
    if (file.error() == QFileDevice::PermissionsError)
        return DocumentText::tr("permission denied");
    return file.errorString();
}

namespace {

// Checks magic and version at the stream's start; on success the stream stands at the first record with its version
// set for the records. name is the file's, for the message.
bool readDocumentHead(QDataStream &stream, const QString &name, QString *error)
{
    qint32 magic = 0;
    stream >> magic;
    // A wrong magic word and a stream that ran out both give the same message.
    if (magic != DocumentMagic) {
        if (error)
            *error = DocumentText::tr("%1 is not a %2 file").arg(name, QCoreApplication::applicationName());
        return false;
    }
    qint16 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok) {
        if (error)
            *error = DocumentText::tr("%1 is not a %2 file").arg(name, QCoreApplication::applicationName());
        return false;
    }
    // A negative version is refused as unknown; any version from 0 to DocumentVersion is read with
    // the same record version.
    if (version < 0) {
        if (error)
            *error = DocumentText::tr("%1 has the unknown format version %2").arg(name).arg(version);
        return false;
    }
    if (version > DocumentVersion) {
        if (error)
            *error =
                DocumentText::tr("%1 needs a more recent version of %2").arg(name, QCoreApplication::applicationName());
        return false;
    }
    // The head is read at the stream's default version, and only the records use kRecordVersion.
    stream.setVersion(kRecordVersion);
    return true;
}

} // namespace

// On success the caller's stream reads from file and stands at the first record, so file must
// outlive the stream.
bool openDocumentStream(QFile &file, QDataStream &stream, QString *error)
{
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = DocumentText::tr("Failed to open %1: %2")
                         .arg(QDir::toNativeSeparators(file.fileName()), readFailure(file));
        return false;
    }
    stream.setDevice(&file);
    return readDocumentHead(stream, QFileInfo(file.fileName()).fileName(), error);
}

QByteArray documentBytes(const QGraphicsScene *scene)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The head is written before the version is set, matching readDocumentHead, which reads it at
    // the default version.
    stream << DocumentMagic << DocumentVersion;
    stream.setVersion(kRecordVersion);
    // DescendingOrder puts the topmost item first, the order that readItems rebuilds from.
    writeItems(stream, scene->items(Qt::DescendingOrder));
    return bytes;
}

bool saveDocument(const QString &path, const QGraphicsScene *scene, QString *error, QByteArray *written)
{
    const QByteArray bytes = documentBytes(scene);
    const auto failed = [&](const QString &reason) {
        if (error)
            *error = DocumentText::tr("Failed to save %1: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    // What Open would refuse is not written: the file on disk stays one that opens.
    const QByteArray records = bytes.mid(sizeof(DocumentMagic) + sizeof(DocumentVersion));
    // The head's size is that of the two values, so what remains is the records, which are walked
    // below.
    if (records.size() > MaxDocumentBytes)
        return failed(DocumentText::tr("The label data is larger than %1 MiB.").arg(MaxDocumentBytes / (1024 * 1024)));
    QVector<RecordSpan> spans;
    QString refusal;
    // Walked without held, because the label alone must fit the bounds.
    if (!walkRecords(records, &spans, &refusal))
        return failed(refusal);
    QString reason;
    // The file is written only after both checks pass, and *written gets the bytes only on
    // success.
    if (!korvane::writeFileAtomically(path, bytes, &reason))
        return failed(reason);
    if (written)
        *written = bytes;
    return true;
}

bool loadDocument(const QString &path, QGraphicsScene *scene, QList<QGraphicsItem *> *items, QString *error,
                  QByteArray *read)
{
    QFile file(path);
    QDataStream stream;
    // This first head check reports the open failure and its message; the file is then read again
    // from the start.
    if (!openDocumentStream(file, stream, error))
        return false;
    // Parsed from the bytes read at once: *read holds what was loaded, whatever writes the file meanwhile.
    file.seek(0);
    // Capped one byte past kMaxDocumentFileBytes; readItems then refuses records over
    // MaxDocumentBytes.
    const QByteArray bytes = file.read(kMaxDocumentFileBytes + 1);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    stream.setDevice(&buffer);
    // The head is checked again on the bytes that are loaded, because the file may have changed
    // since the first read.
    if (!readDocumentHead(stream, QFileInfo(path).fileName(), error))
        return false;
    QString reason;
    // Offset 0, select false and held at its default: the file is loaded as saved.
    if (!readItems(stream, scene, 0, false, items, &reason)) {
        if (error)
            *error = DocumentText::tr("Cannot read %1: %2").arg(QFileInfo(path).fileName(), reason);
        return false;
    }
    if (read)
        *read = bytes;
    return true;
}

// Records only, with no head: the bytes that copyItems puts on the clipboard.
QByteArray itemBytes(const QList<QGraphicsItem *> &items)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(kRecordVersion);
    writeItems(stream, items);
    return bytes;
}

void copyItems(const QList<QGraphicsItem *> &items)
{
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kLabelMimeType), itemBytes(items));
    // The clipboard takes ownership of mime.
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

// Plain text wins over HTML; with neither present, *text becomes empty and true is returned.
bool pastedText(const QMimeData *mime, QString *text, QString *error)
{
    QString taken;
    if (mime->hasText()) {
        taken = mime->text();
    } else if (mime->hasHtml()) {
        const QString html = mime->html();
        // Checked before the conversion, so a huge fragment is never parsed.
        if (html.size() > kMaxPastedChars) {
            if (error)
                *error = DocumentText::tr("The clipboard holds %1 characters of HTML; a label takes at most %2.")
                             .arg(html.size())
                             .arg(kMaxPastedChars);
            return false;
        }
        // Only the text: Qt's layout of rich text takes time that doubles with every level of nested tables.
        taken = QTextDocumentFragment::fromHtml(html).toPlainText();
    }
    // This also applies to converted HTML, whose text can still be long.
    if (taken.size() > kMaxPastedChars) {
        if (error)
            *error = DocumentText::tr("The clipboard holds %1 characters of text; a label takes at most %2.")
                         .arg(taken.size())
                         .arg(kMaxPastedChars);
        return false;
    }
    *text = taken;
    return true;
}
