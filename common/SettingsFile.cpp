#include "SettingsFile.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QVariant>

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
bool loadSerialised(const QByteArray &data, QDataStream::Version version, QString *why)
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

QString keyName(const QByteArray &data, const QString &section, const Line &line)
{
    const QString key = QString::fromLatin1(data.mid(line.start, line.equals - line.start)).trimmed();
    return section.isEmpty() || section == QLatin1String("General") ? key : section + QLatin1Char('/') + key;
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

    // Without a byte order mark Qt reads the file as Latin-1; with one, as UTF-8.
    QTextCodec *codec = nullptr;
    int pos = 0;
    if (data.startsWith("\xef\xbb\xbf")) {
        codec = QTextCodec::codecForName("UTF-8");
        pos = 3;
    }
    QString section;
    Line line;
    while (readLine(data, pos, &line)) {
        if (data[line.start] == '[') {
            const int close = data.indexOf(']', line.start);
            const int end = close < 0 || close > line.end ? line.end : close;
            section = QString::fromLatin1(data.mid(line.start + 1, end - line.start - 1)).trimmed();
            continue;
        }
        if (line.equals < 0)
            continue;
        // Every value, also of keys that are repeated or never asked for: a write makes Qt load them all.
        for (const QString &element : unescapeValue(data, line.equals + 1, line.end, codec)) {
            QString why;
            if (!checkElement(element, &why)) {
                *error =
                    QStringLiteral("the value of \"%1\" cannot be loaded: %2").arg(keyName(data, section, line), why);
                return false;
            }
        }
    }
    return true;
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

} // namespace korvane
