#include "SettingsFile.h"

#include "SafeWrite.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QVariant>

#include <algorithm>
#include <new>

namespace korvane {

namespace {

const int kMaxNesting = 32;
const int kMaxBackups = 100;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// One logical line of an INI file as QSettings splits it: a backslash carries the next character (a line end
// too), quotes carry ';' and line ends, an unquoted ';' ends the line, and a ';' that starts one comments it out.
struct Line {
    int start = 0;
    int end = 0;
    int equals = -1; // the first unquoted '='
};

bool readLine(const QByteArray &data, int &pos, Line *line)
{
    const int size = data.size();
    int start = pos;
    while (start < size && (isBlank(data[start]) || isLineEnd(data[start])))
        ++start;
    int equals = -1;
    bool quoted = false;
    int i = start;
    while (i < size) {
        const char c = data[i];
        if (c == '=') {
            if (!quoted && equals < 0)
                equals = i;
        } else if (isLineEnd(c)) {
            if (!quoted)
                break;
        } else if (c == '\\') {
            if (i + 1 < size) {
                const char escaped = data[++i];
                // "\r\n" and "\n\r" are one line end
                if (i + 1 < size && isLineEnd(escaped) && isLineEnd(data[i + 1]) && data[i + 1] != escaped)
                    ++i;
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == start) {
                while (i < size && !isLineEnd(data[i]))
                    ++i;
                while (i < size && (isBlank(data[i]) || isLineEnd(data[i])))
                    ++i;
                start = i;
                continue;
            }
            if (!quoted)
                break;
        }
        ++i;
    }
    pos = i;
    line->start = start;
    line->end = i;
    line->equals = equals;
    return i > start;
}

int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

char escapedCharacter(char c)
{
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '\'':
    case '?':
    case '\\':
        return c;
    default:
        return 0;
    }
}

// The text of the value in data[from, to) as QSettings unescapes it: one element, or those of an unquoted
// comma-separated list (each converted on its own). Blanks around an unquoted element are dropped, escapes are
// kept even when blank, and a closing quote drops the blanks after it. Runs of plain bytes are decoded with codec,
// or as Latin-1 without one.
QStringList unescapeValue(const QByteArray &data, int from, int to, QTextCodec *codec)
{
    QStringList elements;
    QString text;
    bool quoted = false;        // inside quotes
    bool elementQuoted = false; // the element had quotes: its trailing blanks stay
    int kept = 0;               // blanks before this length are part of the text
    bool skipBlanks = true;
    bool trimEnd = true;
    const auto trim = [&] {
        while (text.size() > kept && isBlank(text.back().toLatin1()))
            text.chop(1);
    };
    int i = from;
    while (true) {
        if (skipBlanks) {
            while (i < to && isBlank(data[i]))
                ++i;
            skipBlanks = false;
            kept = text.size();
        }
        if (i >= to)
            break;
        const char c = data[i];
        if (c == '\\') {
            // A value that ends in an escape keeps its trailing blanks.
            if (++i >= to) {
                trimEnd = false;
                break;
            }
            const char e = data[i++];
            if (const char plain = escapedCharacter(e)) {
                text += QLatin1Char(plain);
            } else if (e == 'x' || digitValue(e, 8) >= 0) {
                const int base = e == 'x' ? 16 : 8;
                if (base == 16 && (i >= to || digitValue(data[i], 16) < 0)) {
                    // "\x" without digits is dropped
                    if (i >= to) {
                        trimEnd = false;
                        break;
                    }
                    kept = text.size();
                    continue;
                }
                // Any number of digits; the character keeps the low 16 bits.
                ushort value = base == 8 ? ushort(e - '0') : 0;
                while (i < to && digitValue(data[i], base) >= 0)
                    value = ushort(value * base + digitValue(data[i++], base));
                text += QChar(value);
                if (i >= to) {
                    trimEnd = false;
                    break;
                }
            } else if (isLineEnd(e)) {
                if (i < to && isLineEnd(data[i]) && data[i] != e)
                    ++i;
            }
            // any other escaped character is dropped
            kept = text.size();
            continue;
        }
        if (c == '"') {
            ++i;
            elementQuoted = true;
            quoted = !quoted;
            if (!quoted)
                skipBlanks = true;
            continue;
        }
        if (c == ',' && !quoted) {
            if (!elementQuoted)
                trim();
            elements.append(text);
            text.clear();
            elementQuoted = false;
            ++i;
            skipBlanks = true;
            continue;
        }
        int j = i + 1;
        while (j < to && data[j] != '\\' && data[j] != '"' && data[j] != ',')
            ++j;
        text +=
            codec ? codec->toUnicode(data.constData() + i, j - i) : QString::fromLatin1(data.constData() + i, j - i);
        i = j;
    }
    if (trimEnd && !elementQuoted)
        trim();
    elements.append(text);
    return elements;
}

// Walks serialised QVariant data as QDataStream lays it out, without allocating for what it announces, so that Qt
// is given only data it can load with memory in proportion to its size. Knows the core types that settings hold.
class SerialisedValue
{
public:
    SerialisedValue(const QByteArray &data, QDataStream::Version version) : m_data(data), m_version(version) {}

    bool readVariant(int depth)
    {
        if (depth > kMaxNesting)
            return fail(QStringLiteral("it nests more than %1 levels deep").arg(kMaxNesting));
        quint32 type = 0;
        if (!readUInt32(&type))
            return false;
        if (m_version < QDataStream::Qt_5_0) {
            // Numbers of the old stream format
            if (type == 127)
                type = QMetaType::User;
            else if (type >= 128 && type != QMetaType::User)
                type -= 97;
            else if (type == 75)
                type = QMetaType::QSizePolicy;
            else if (type > 75 && type <= 86)
                type -= 1;
        } else if (!skip(1)) { // null flag
            return false;
        }
        if (type == QMetaType::User) {
            QByteArray name;
            if (!readByteArray(&name))
                return false;
            type = quint32(QMetaType::type(name.constData()));
            if (type == QMetaType::UnknownType)
                return fail(QStringLiteral("it holds a type that is not known (%1)").arg(QString::fromLatin1(name)));
        }
        return readValue(type, depth);
    }

    int size() const { return m_pos; }
    QString reason() const { return m_reason; }

private:
    bool readValue(quint32 type, int depth)
    {
        const bool old = m_version < QDataStream::Qt_5_0;
        switch (type) {
        case QMetaType::UnknownType:
            // The old format follows an invalid value with a string.
            return !old || readString();
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return skip(1);
        case QMetaType::QChar:
        case QMetaType::Short:
        case QMetaType::UShort:
            return skip(2);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::QTime:
            return skip(4);
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::QPoint:
        case QMetaType::QSize:
            return skip(8);
        case QMetaType::Float:
            return skip(old ? 4 : 8);
        case QMetaType::QDate:
            return skip(old ? 4 : 8);
        case QMetaType::QRect:
        case QMetaType::QLine:
        case QMetaType::QPointF:
        case QMetaType::QSizeF:
        case QMetaType::QUuid:
            return skip(16);
        case QMetaType::QRectF:
        case QMetaType::QLineF:
            return skip(32);
        case QMetaType::QDateTime:
            return readDateTime();
        case QMetaType::QString:
        case QMetaType::QLocale:
            return readString();
        case QMetaType::QByteArray:
        case QMetaType::QUrl:
            return readByteArray(nullptr);
        case QMetaType::QBitArray: {
            quint32 bits = 0;
            return readUInt32(&bits) && skip((qint64(bits) + 7) / 8);
        }
        case QMetaType::QStringList:
            return readList([this] { return readString(); });
        case QMetaType::QByteArrayList:
            return readList([this] { return readByteArray(nullptr); });
        case QMetaType::QVariantList:
            return readList([this, depth] { return readVariant(depth + 1); });
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
            return readList([this, depth] { return readString() && readVariant(depth + 1); });
        default:
            return fail(QStringLiteral("it holds a type that is not read here (%1)").arg(type));
        }
    }

    bool readDateTime()
    {
        if (m_version < QDataStream::Qt_5_0)
            return skip(9);
        if (!skip(12))
            return false;
        quint8 spec = 0;
        if (!readUInt8(&spec))
            return false;
        // Qt keeps only the low bits of other numbers and cannot write the result back; time zones are not read
        // here.
        switch (spec) {
        case Qt::LocalTime:
        case Qt::UTC:
            return true;
        case Qt::OffsetFromUTC:
            return skip(4);
        default:
            return fail(QStringLiteral("it holds a date and time of kind %1").arg(spec));
        }
    }

    template <typename ReadOne> bool readList(ReadOne readOne)
    {
        quint32 count = 0;
        if (!readUInt32(&count))
            return false;
        // Every entry takes at least one byte: a count beyond the data fails before Qt reserves room for it.
        if (count > quint32(m_data.size() - m_pos))
            return fail(QStringLiteral("it announces %1 entries in %2 bytes").arg(count).arg(m_data.size() - m_pos));
        for (quint32 n = 0; n < count; ++n) {
            if (!readOne())
                return false;
        }
        return true;
    }

    bool readString()
    {
        quint32 length = 0;
        if (!readUInt32(&length))
            return false;
        if (length == 0xffffffff)
            return true;
        if (length % 2)
            return fail(QStringLiteral("it holds a string of an odd number of bytes"));
        return skip(length);
    }

    bool readByteArray(QByteArray *bytes)
    {
        quint32 length = 0;
        if (!readUInt32(&length))
            return false;
        if (length == 0xffffffff)
            return true;
        const int at = m_pos;
        if (!skip(length))
            return false;
        if (bytes)
            *bytes = m_data.mid(at, int(length));
        return true;
    }

    bool readUInt8(quint8 *value)
    {
        if (!skip(1))
            return false;
        *value = quint8(m_data[m_pos - 1]);
        return true;
    }

    bool readUInt32(quint32 *value)
    {
        if (!skip(4))
            return false;
        const auto *p = reinterpret_cast<const uchar *>(m_data.constData() + m_pos - 4);
        *value = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
        return true;
    }

    bool skip(qint64 bytes)
    {
        if (bytes > m_data.size() - m_pos)
            return fail(QStringLiteral("its data ends early"));
        m_pos += int(bytes);
        return true;
    }

    bool fail(const QString &reason)
    {
        if (m_reason.isEmpty())
            m_reason = reason;
        return false;
    }

    const QByteArray &m_data;
    const QDataStream::Version m_version;
    int m_pos = 0;
    QString m_reason;
};

// Loads data as QSettings does for the value, once the walk has shown that it is complete.
bool loadSerialised(const QByteArray &data, QDataStream::Version version, QString *why, QVariant *loaded = nullptr)
{
    SerialisedValue walk(data, version);
    if (!walk.readVariant(0)) {
        *why = walk.reason();
        return false;
    }
    QByteArray copy = data;
    QDataStream stream(&copy, QIODevice::ReadOnly);
    stream.setVersion(version);
    QVariant value;
    try {
        stream >> value;
    } catch (const std::bad_alloc &) {
        *why = QStringLiteral("loading it runs out of memory");
        return false;
    }
    if (stream.status() != QDataStream::Ok) {
        *why = QStringLiteral("its data is corrupt");
        return false;
    }
    if (loaded)
        *loaded = value;
    return true;
}

// QSettings deserialises an element that starts with one of these prefixes and ends with ')', the ')' included.
bool checkElement(const QString &text, QString *why)
{
    if (!text.endsWith(QLatin1Char(')')))
        return true;
    if (text.startsWith(QLatin1String("@Variant(")))
        return loadSerialised(text.midRef(9).toLatin1(), QDataStream::Qt_4_0, why);
    if (text.startsWith(QLatin1String("@DateTime(")))
        return loadSerialised(text.midRef(10).toLatin1(), QDataStream::Qt_5_6, why);
    return true;
}

// Calls entry(section, line, codec) for every line of data that gives a key a value, with the trimmed text of the
// section header above it and the codec of its plain bytes, as QSettings reads them: without a byte order mark the
// file is Latin-1, with one UTF-8. Stops, returning false, when entry does.
template <typename Entry> bool forEachEntry(const QByteArray &data, Entry entry)
{
    QTextCodec *codec = nullptr;
    int pos = 0;
    if (data.startsWith("\xef\xbb\xbf")) {
        codec = QTextCodec::codecForName("UTF-8");
        pos = 3;
    }
    QByteArray section;
    Line line;
    while (readLine(data, pos, &line)) {
        if (data[line.start] == '[') {
            const int close = data.indexOf(']', line.start);
            const int end = close < 0 || close > line.end ? line.end : close;
            section = data.mid(line.start + 1, end - line.start - 1).trimmed();
            continue;
        }
        if (line.equals >= 0 && !entry(section, line, codec))
            return false;
    }
    return true;
}

QString keyName(const QByteArray &data, const QString &section, const Line &line)
{
    const QString key = QString::fromLatin1(data.mid(line.start, line.equals - line.start)).trimmed();
    return section.isEmpty() || section == QLatin1String("General") ? key : section + QLatin1Char('/') + key;
}

// The settings format of the programs: Qt's INI text, read and written here so that a write whose data does not reach
// the disk fails before Qt puts the file in place (Qt's own writer lets its buffered writes fail unseen).

const char kHexDigits[] = "0123456789ABCDEF";

// A key or section name: '\' stands for '/', %XX and %UXXXX for other characters.
QString unescapedKey(const QByteArray &data, int from, int to)
{
    QString result;
    int i = from;
    while (i < to) {
        const char c = data[i];
        if (c == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != '%' || i == to - 1) {
            result += QLatin1Char(c);
            ++i;
            continue;
        }
        int first = i + 1;
        int digits = 2;
        if (data[first] == 'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const int code = first + digits > to ? 0 : data.mid(first, digits).toInt(&ok, 16);
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(ushort(code));
        i = first + digits;
    }
    return result;
}

void escapeKey(const QString &key, QByteArray *out)
{
    for (const QChar qc : key) {
        uint c = qc.unicode();
        if (c == '/') {
            *out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                   c == '.') {
            *out += char(c);
        } else if (c <= 0xff) {
            *out += '%';
            *out += kHexDigits[c / 16];
            *out += kHexDigits[c % 16];
        } else {
            *out += "%U";
            char hex[4];
            for (int i = 3; i >= 0; --i, c >>= 4)
                hex[i] = kHexDigits[c % 16];
            out->append(hex, 4);
        }
    }
}

// The numbers of "@Rect(1 2 3 4)" and its kin.
QStringList arguments(const QString &text, int open)
{
    return text.mid(open + 1, text.size() - open - 2).split(QLatin1Char(' '));
}

// One element's value; false for serialised data that cannot be loaded.
bool elementValue(const QString &text, QVariant *value)
{
    if (text.startsWith(QLatin1Char('@'))) {
        if (text.endsWith(QLatin1Char(')'))) {
            if (text.startsWith(QLatin1String("@ByteArray("))) {
                *value = text.midRef(11, text.size() - 12).toLatin1();
                return true;
            }
            if (text.startsWith(QLatin1String("@String("))) {
                *value = text.mid(8, text.size() - 9);
                return true;
            }
            QString why;
            if (text.startsWith(QLatin1String("@Variant(")))
                return loadSerialised(text.midRef(9).toLatin1(), QDataStream::Qt_4_0, &why, value);
            if (text.startsWith(QLatin1String("@DateTime(")))
                return loadSerialised(text.midRef(10).toLatin1(), QDataStream::Qt_5_6, &why, value);
            const QStringList numbers = arguments(text, text.indexOf(QLatin1Char('(')));
            if (text.startsWith(QLatin1String("@Rect(")) && numbers.size() == 4) {
                *value = QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
                return true;
            }
            if (text.startsWith(QLatin1String("@Size(")) && numbers.size() == 2) {
                *value = QSize(numbers[0].toInt(), numbers[1].toInt());
                return true;
            }
            if (text.startsWith(QLatin1String("@Point(")) && numbers.size() == 2) {
                *value = QPoint(numbers[0].toInt(), numbers[1].toInt());
                return true;
            }
            if (text == QLatin1String("@Invalid()")) {
                *value = QVariant();
                return true;
            }
        }
        if (text.startsWith(QLatin1String("@@"))) {
            *value = text.mid(1);
            return true;
        }
    }
    *value = text;
    return true;
}

bool readIni(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray data = device.readAll();
    forEachEntry(data, [&](const QByteArray &name, const Line &line, QTextCodec *codec) {
        QString section;
        if (name.compare("%general", Qt::CaseInsensitive) == 0)
            section = QString::fromLatin1(name.mid(1)) + QLatin1Char('/');
        else if (!name.isEmpty() && name.compare("general", Qt::CaseInsensitive) != 0)
            section = unescapedKey(name, 0, name.size()) + QLatin1Char('/');
        int keyEnd = line.equals;
        while (keyEnd > line.start && isBlank(data[keyEnd - 1]))
            --keyEnd;
        const QString key = section + unescapedKey(data, line.start, keyEnd);
        const QStringList elements = unescapeValue(data, line.equals + 1, line.end, codec);
        QVariant value;
        bool loaded = true;
        if (elements.size() == 1) {
            loaded = elementValue(elements.first(), &value);
        } else if (std::any_of(elements.begin(), elements.end(), [](const QString &element) {
                       return element.startsWith(QLatin1Char('@')) && !element.startsWith(QLatin1String("@@"));
                   })) {
            QVariantList list;
            for (const QString &element : elements) {
                QVariant one;
                loaded = loaded && elementValue(element, &one);
                list.append(one);
            }
            value = list;
        } else {
            QStringList list;
            for (const QString &element : elements)
                list.append(element.startsWith(QLatin1String("@@")) ? element.mid(1) : element);
            value = list;
        }
        // A value that cannot be loaded is left out; the program takes its default instead.
        if (loaded)
            map.insert(key, value);
        return true;
    });
    return true;
}

QString elementText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return QLatin1String("@ByteArray(") + QLatin1String(bytes.constData(), bytes.size()) + QLatin1Char(')');
    }
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QKeySequence: {
        QString text = value.toString();
        if (text.contains(QChar::Null))
            return QLatin1String("@String(") + text + QLatin1Char(')');
        if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    default: {
        const bool dateTime = value.userType() == QMetaType::QDateTime;
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        return QLatin1String(dateTime ? "@DateTime(" : "@Variant(") + QLatin1String(bytes.constData(), bytes.size()) +
               QLatin1Char(')');
    }
    }
}

void escapeElement(const QString &text, QByteArray *out)
{
    const int start = out->size();
    bool quoted = false;
    bool escapeNextIfDigit = false;
    for (const QChar qc : text) {
        const uint c = qc.unicode();
        if (c == ';' || c == ',' || c == '=')
            quoted = true;
        const bool hexDigit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (escapeNextIfDigit && hexDigit) {
            *out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
        case '\0':
            *out += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            *out += "\\a";
            break;
        case '\b':
            *out += "\\b";
            break;
        case '\f':
            *out += "\\f";
            break;
        case '\n':
            *out += "\\n";
            break;
        case '\r':
            *out += "\\r";
            break;
        case '\t':
            *out += "\\t";
            break;
        case '\v':
            *out += "\\v";
            break;
        case '"':
        case '\\':
            *out += '\\';
            *out += char(c);
            break;
        default:
            // Without a byte order mark the file is read as Latin-1: everything beyond ASCII is escaped.
            if (c <= 0x1f || c >= 0x7f) {
                *out += "\\x" + QByteArray::number(c, 16);
                escapeNextIfDigit = true;
            } else {
                *out += char(c);
            }
        }
    }
    if (quoted || (start < out->size() && (out->at(start) == ' ' || out->back() == ' '))) {
        out->insert(start, '"');
        *out += '"';
    }
}

void escapeValue(const QVariant &value, QByteArray *out)
{
    // A list of one element reads back as that element, as with Qt.
    const bool list = value.userType() == QMetaType::QStringList ||
                      (value.userType() == QMetaType::QVariantList && value.toList().size() != 1);
    if (!list) {
        escapeElement(elementText(value), out);
        return;
    }
    const QVariantList elements = value.toList();
    if (elements.isEmpty()) {
        *out += "@Invalid()";
        return;
    }
    for (int i = 0; i < elements.size(); ++i) {
        if (i)
            *out += ", ";
        escapeElement(elementText(elements.at(i)), out);
    }
}

// Sections in name order, [General] (keys without a group) first.
QByteArray iniText(const QSettings::SettingsMap &map)
{
    QMap<QString, QList<QPair<QString, QVariant>>> sections;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        sections[section].append({it.key().mid(slash + 1), it.value()});
    }
    QByteArray text;
    for (auto section = sections.constBegin(); section != sections.constEnd(); ++section) {
        QByteArray name;
        escapeKey(section.key(), &name);
        if (name.isEmpty())
            name = "General";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            name.prepend('%');
        if (!text.isEmpty())
            text += '\n';
        text += '[' + name + "]\n";
        for (const auto &entry : section.value()) {
            escapeKey(entry.first, &text);
            text += '=';
            escapeValue(entry.second, &text);
            text += '\n';
        }
    }
    return text;
}

// What the last write of settings on this thread failed of, if it did.
QString &lastWriteFailure()
{
    thread_local QString failure;
    return failure;
}

bool writeIni(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray text = iniText(map);
    QString &failure = lastWriteFailure();
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (!file) {
        if (device.write(text) == text.size())
            return true;
        failure = device.errorString();
        return false;
    }
    // Qt commits what its buffer held as if it had been written: it must reach the file first.
    return writeAll(*file, text.constData(), text.size(), &failure) && flushWrites(*file, &failure);
}

// Why the file at path cannot be written when Qt gave up before handing over the data (its lock file, say):
// the answer of a write that is never committed.
QString writeFailure(const QString &path)
{
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return openFailure(probe);
    QString reason;
    if (!writeAll(probe, "\n", 1, &reason) || !flushWrites(probe, &reason))
        return reason;
    probe.cancelWriting();
    return QStringLiteral("the file or its folder cannot be written");
}

} // namespace

bool checkSettingsFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return true;
    // Every value, also of keys that are repeated or never asked for: a write makes Qt load them all.
    return forEachEntry(data, [&](const QByteArray &section, const Line &line, QTextCodec *codec) {
        for (const QString &element : unescapeValue(data, line.equals + 1, line.end, codec)) {
            QString why;
            if (!checkElement(element, &why)) {
                *error = QStringLiteral("the value of \"%1\" cannot be loaded: %2")
                             .arg(keyName(data, QString::fromLatin1(section), line), why);
                return false;
            }
        }
        return true;
    });
}

QString quarantineSettingsFile(const QString &path, QString *error)
{
    for (int n = 0; n < kMaxBackups; ++n) {
        const QString backup =
            n == 0 ? path + QLatin1String(".damaged") : QStringLiteral("%1.damaged.%2").arg(path).arg(n);
        const QFileInfo taken(backup);
        if (taken.exists() || taken.isSymLink())
            continue;
        QFile file(path);
        if (file.rename(backup))
            return backup;
        *error = file.errorString();
        return QString();
    }
    *error = QStringLiteral("%1 backups of it are there already").arg(kMaxBackups);
    return QString();
}

void guardSettingsStore()
{
    const QString path = QSettings().fileName();
    QString why;
    if (checkSettingsFile(path, &why))
        return;
    QString error;
    const QString backup = quarantineSettingsFile(path, &error);
    if (!backup.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Settings file %1 is damaged (%2); it was moved to %3 and the program "
                                               "starts with default settings")
                                    .arg(QDir::toNativeSeparators(path), why, QDir::toNativeSeparators(backup));
        return;
    }
    static QTemporaryDir runFolder(QDir::tempPath() + QLatin1String("/korvane-settings-XXXXXX"));
    qWarning().noquote() << QStringLiteral("Settings file %1 is damaged (%2) and cannot be moved aside (%3); the "
                                           "program runs with default settings that it does not keep")
                                .arg(QDir::toNativeSeparators(path), why, error);
    if (runFolder.isValid())
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, runFolder.path());
}

QSettings::Format settingsFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("conf"), readIni, writeIni);
    return format;
}

QSettings *openUserSettings(QObject *parent)
{
    return new QSettings(QSettings().fileName(), settingsFormat(), parent);
}

bool saveSettings(QSettings &store, QString *error)
{
    QString &failure = lastWriteFailure();
    failure.clear();
    // A QSettings keeps the first error it met for good; a new one on the same file tells of this write alone, and
    // writes what store holds, as objects on one file share their changes.
    QSettings writer(store.fileName(), settingsFormat());
    writer.sync();
    if (writer.status() == QSettings::NoError)
        return true;
    const QString reason = failure.isEmpty() ? writeFailure(store.fileName()) : failure;
    qWarning().noquote() << QStringLiteral("Settings could not be saved to %1 (%2); the file keeps what it held")
                                .arg(QDir::toNativeSeparators(store.fileName()), reason);
    if (error)
        *error = reason;
    return false;
}

} // namespace korvane
