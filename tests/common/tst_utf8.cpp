/*
 * Checks the UTF-8 helpers used for fixed-size text fields. cutUtf8 keeps at most limit bytes of
 * whole characters and stops at a NUL. fieldText and fieldBytes read an eight-byte field up to its
 * first NUL or its end. setFieldText pads with NULs, either cutting the text or refusing and
 * leaving the field untouched, and returns whether the text fit whole. Each field test sets
 * Record's bytes after the field to a marker, so any read or write past the field would show.
 */
#include "common/Utf8.h"

#include <QTest>

#include <cstring>

class TestUtf8 : public QObject
{
    Q_OBJECT

private slots:
    void cut_data();
    void cut();
    void readField_data();
    void readField();
    void writeField_data();
    void writeField();
};

void TestUtf8::cut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("expected");

    const QString e = QString::fromUtf8("\xC3\xA9");              // two bytes
    const QString door = QString::fromUtf8("\xE9\x97\xA8");       // three bytes
    const QString camera = QString::fromUtf8("\xF0\x9F\x93\xB7"); // four bytes, a surrogate pair in the QString

    // A character is never split: 'a' plus the two-byte character is three bytes, so a limit of 2
    // keeps only 'a'.
    QTest::newRow("limit inside a two-byte character") << "a" + e << 2 << QByteArray("a");
    QTest::newRow("limit after the first of three bytes") << "ab" + door << 3 << QByteArray("ab");
    QTest::newRow("limit after the second of three bytes") << "ab" + door << 4 << QByteArray("ab");
    QTest::newRow("limit inside a four-byte character") << "a" + camera << 4 << QByteArray("a");
    // 1 + 2 + 3 + 4 = 10 bytes, exactly the limit, so everything is kept.
    QTest::newRow("exact fit") << "a" + e + door + camera << 10 << ("a" + e + door + camera).toUtf8();
    QTest::newRow("room to spare") << door << 128 << door.toUtf8();
    // The text stops at the first NUL even when there is room left.
    QTest::newRow("NUL before the limit")
        << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << 10 << QByteArray("ab");
    // Here the limit comes before the NUL, so the limit decides.
    QTest::newRow("NUL after the limit") << QStringLiteral("abcd") + QChar(0) << 2 << QByteArray("ab");
    QTest::newRow("empty text") << QString() << 8 << QByteArray();
    QTest::newRow("no room") << "abc" << 0 << QByteArray();
}

void TestUtf8::cut()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QByteArray, expected);

    const QByteArray bytes = korvane::cutUtf8(text, limit);
    QCOMPARE(bytes, expected);
    // Decoding and encoding again gives the same bytes only when no character was split.
    QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes); // whole characters only
}

namespace {

// An eight-byte text field and what follows it in a record: nothing reads or writes past the field.
struct Record {
    char field[8];
    // Holds marker bytes, so any read or write past the field would show in them.
    char next[4];
};

} // namespace

// The field as a camera sent it, and the text read from it.
void TestUtf8::readField_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QByteArray("admin\0\0\0", 8) << "admin";
    QTest::newRow("Chinese") << QByteArray("\xE9\x97\xA8\xE5\x8F\xA3\0\0", 8) << QString::fromUtf8("门口");
    QTest::newRow("NUL inside") << QByteArray("ab\0cd\0\0\0", 8) << "ab";
    QTest::newRow("exact fit with its NUL") << QByteArray("abcdefg\0", 8) << "abcdefg";
    // The reader never passes the field's end.
    QTest::newRow("full without NUL") << QByteArray("abcdefgh", 8) << "abcdefgh";
    QTest::newRow("empty") << QByteArray(8, '\0') << QString();
}

void TestUtf8::readField()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    Record record;
    std::memcpy(record.field, field.constData(), sizeof record.field);
    // sizeof next is 4, so XYZ and its terminating NUL fill it exactly; the full eight-byte row
    // must still read no further than the field.
    std::memcpy(record.next, "XYZ", sizeof record.next);
    QCOMPARE(korvane::fieldText(record.field), text);
    // fieldBytes gives the same text as UTF-8 bytes.
    QCOMPARE(korvane::fieldBytes(record.field), text.toUtf8());
}

// Written into an eight-byte field that held other bytes before.
void TestUtf8::writeField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut"); // else refused
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QByteArray>("field");

    const QByteArray untouched(8, '#');
    // The field keeps its last byte for a NUL, leaving room for 7 bytes of text: 9 bytes is too
    // many, so a cut keeps the two characters that fill 6 bytes.
    const QString gate = QString::fromUtf8("门口门"); // nine bytes
    QTest::newRow("ASCII") << "admin" << false << true << QByteArray("admin\0\0\0", 8);
    QTest::newRow("exact fit") << "abcdefg" << false << true << QByteArray("abcdefg\0", 8);
    QTest::newRow("Chinese cut at the limit") << gate << true << false << QByteArray("\xE9\x97\xA8\xE5\x8F\xA3\0\0", 8);
    // Refusing returns false and leaves every byte as it was, here the '#' fill.
    QTest::newRow("Chinese refused at the limit") << gate << false << false << untouched;
    QTest::newRow("one byte over, cut") << "abcdefgh" << true << false << QByteArray("abcdefg\0", 8);
    QTest::newRow("one byte over, refused") << "abcdefgh" << false << false << untouched;
    // With a NUL inside, a cut keeps what comes before it and pads the rest; the result is not
    // whole, because the text did not fit unchanged.
    QTest::newRow("NUL inside, cut") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << true << false
                                     << QByteArray("ab\0\0\0\0\0\0", 8);
    QTest::newRow("NUL inside, refused") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << false << false
                                         << untouched;
    // Empty text fills the whole field with NULs and counts as whole.
    QTest::newRow("empty") << QString() << false << true << QByteArray(8, '\0');
}

void TestUtf8::writeField()
{
    QFETCH(QString, text);
    QFETCH(bool, cut);
    QFETCH(bool, whole);
    QFETCH(QByteArray, field);
    Record record;
    // Fills both the field and next with '#', so any byte the write leaves alone stays visible.
    std::memset(&record, '#', sizeof record);
    QCOMPARE(korvane::setFieldText(record.field, text, cut ? korvane::FieldFit::Cut : korvane::FieldFit::Refuse),
             whole);
    QCOMPARE(QByteArray(record.field, sizeof record.field), field);
    QCOMPARE(QByteArray(record.next, sizeof record.next), QByteArray("####")); // nothing past the field
}

QTEST_GUILESS_MAIN(TestUtf8)
#include "tst_utf8.moc"
