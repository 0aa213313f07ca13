#include "common/LoginTexts.h"

#include <QTest>

using korvane::TextEncoding;

Q_DECLARE_METATYPE(TextEncoding)

class TestLoginTexts : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
};

void TestLoginTexts::encode_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<TextEncoding>("userEncoding");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("userBytes"); // empty: refused
    QTest::addColumn<QString>("reason");

    const QString e = QString::fromUtf8("\xC3\xA9");        // in Latin-1 one byte, in UTF-8 two
    const QString door = QString::fromUtf8("\xE9\x97\xA8"); // not in Latin-1
    const QString full(63, QLatin1Char('p'));
    QTest::newRow("ASCII") << "admin" << TextEncoding::Utf8 << "secret" << QByteArray("admin") << QString();
    QTest::newRow("UTF-8") << door + e << TextEncoding::Utf8 << full << (door + e).toUtf8() << QString();
    QTest::newRow("Latin-1") << "Jos" + e << TextEncoding::Latin1 << "x" << QByteArray("Jos\xE9") << QString();
    // 63 bytes in Latin-1, 126 in UTF-8.
    QTest::newRow("fits in Latin-1 only")
        << QString(63, e.at(0)) << TextEncoding::Latin1 << "x" << QByteArray(63, '\xE9') << QString();
    QTest::newRow("too long in UTF-8") << QString(63, e.at(0)) << TextEncoding::Utf8 << "x" << QByteArray()
                                       << "the user name is longer than 63 bytes";
    QTest::newRow("a character Latin-1 lacks") << "admin" + door << TextEncoding::Latin1 << "x" << QByteArray()
                                               << "the user name holds a character that ISO-8859-1 lacks";
    QTest::newRow("NUL inside") << QStringLiteral("ad") + QChar(0) + QStringLiteral("min") << TextEncoding::Utf8 << "x"
                                << QByteArray() << "the user name holds a NUL";
    QTest::newRow("password of 64 bytes")
        << "admin" << TextEncoding::Utf8 << full + "p" << QByteArray() << "the password is longer than 63 bytes";
    QTest::newRow("empty") << QString() << TextEncoding::Utf8 << QString() << QByteArray() << QString();
}

void TestLoginTexts::encode()
{
    QFETCH(QString, user);
    QFETCH(TextEncoding, userEncoding);
    QFETCH(QString, password);
    QFETCH(QByteArray, userBytes);
    QFETCH(QString, reason);

    QCOMPARE(korvane::loginTextBytes(), 63);
    const korvane::LoginEncoding encoding{TextEncoding::Latin1, userEncoding, TextEncoding::Utf8};
    korvane::LoginTexts texts;
    texts.user = "before";
    QString error;
    QCOMPARE(korvane::encodeLoginTexts("192.0.2.7", user, password, encoding, &texts, &error), reason.isEmpty());
    QCOMPARE(error, reason);
    if (!reason.isEmpty()) {
        QCOMPARE(texts.user, QByteArray("before"));
        // The reason names the text, never its content.
        QVERIFY(!error.contains(password) || password.isEmpty());
        return;
    }
    QCOMPARE(texts.address, QByteArray("192.0.2.7"));
    QCOMPARE(texts.user, userBytes);
    QCOMPARE(texts.password, password.toUtf8());
}

QTEST_GUILESS_MAIN(TestLoginTexts)
#include "tst_logintexts.moc"
