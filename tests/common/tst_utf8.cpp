#include "Utf8.h"

#include <QtTest>

class TestUtf8 : public QObject
{
    Q_OBJECT

private slots:
    void cut_data();
    void cut();
};

void TestUtf8::cut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("expected");

    const QString e = QString::fromUtf8("\xC3\xA9");              // two bytes
    const QString door = QString::fromUtf8("\xE9\x97\xA8");       // three bytes
    const QString camera = QString::fromUtf8("\xF0\x9F\x93\xB7"); // four bytes, a surrogate pair in the QString

    QTest::newRow("limit inside a two-byte character") << "a" + e << 2 << QByteArray("a");
    QTest::newRow("limit after the first of three bytes") << "ab" + door << 3 << QByteArray("ab");
    QTest::newRow("limit after the second of three bytes") << "ab" + door << 4 << QByteArray("ab");
    QTest::newRow("limit inside a four-byte character") << "a" + camera << 4 << QByteArray("a");
    QTest::newRow("exact fit") << "a" + e + door + camera << 10 << ("a" + e + door + camera).toUtf8();
    QTest::newRow("room to spare") << door << 128 << door.toUtf8();
    QTest::newRow("NUL before the limit")
        << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << 10 << QByteArray("ab");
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
    QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes); // whole characters only
}

QTEST_GUILESS_MAIN(TestUtf8)
#include "tst_utf8.moc"
