/*
 * Tests the checks that turn log-in texts into byte arrays with a fixed limit, and the messages
 * shown for each kind of log-in failure. The encode rows vary the user name and its encoding, and
 * expect either bytes or one refusal reason naming the text at fault. The failureText rows check
 * the English source text, then install each program's compiled catalogue in Chinese and in
 * English, and expect the matching message. Translators installed inside the loop are removed by a
 * scope guard before the next pass.
 */
#include "common/Language.h"
#include "common/LoginTexts.h"

#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

#include <cerrno>

#include "sdk/netsdk.h"

using korvane::TextEncoding;

// Registering the enum as a metatype lets it be a QTest data column.
Q_DECLARE_METATYPE(TextEncoding)

class TestLoginTexts : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void failureText_data();
    void failureText();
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
    // 63 'p' characters exactly fill the 63-byte limit checked below.
    const QString full(63, QLatin1Char('p'));
    QTest::newRow("ASCII") << "admin" << TextEncoding::Utf8 << "secret" << QByteArray("admin") << QString();
    QTest::newRow("UTF-8") << door + e << TextEncoding::Utf8 << full << (door + e).toUtf8() << QString();
    QTest::newRow("Latin-1") << "Jos" + e << TextEncoding::Latin1 << "x" << QByteArray("Jos\xE9") << QString();
    // 63 bytes in Latin-1, 126 in UTF-8.
    QTest::newRow("fits in Latin-1 only")
        << QString(63, e.at(0)) << TextEncoding::Latin1 << "x" << QByteArray(63, '\xE9') << QString();
    // Each character is two bytes in UTF-8, so 63 of them make 126 bytes, which is over the limit.
    QTest::newRow("too long in UTF-8") << QString(63, e.at(0)) << TextEncoding::Utf8 << "x" << QByteArray()
                                       << "the user name is longer than 63 bytes";
    // One character that cannot be written in Latin-1 refuses the whole name, instead of replacing
    // that character.
    QTest::newRow("a character Latin-1 lacks") << "admin" + door << TextEncoding::Latin1 << "x" << QByteArray()
                                               << "the user name holds a character that ISO-8859-1 lacks";
    QTest::newRow("NUL inside") << QStringLiteral("ad") + QChar(0) + QStringLiteral("min") << TextEncoding::Utf8 << "x"
                                << QByteArray() << "the user name holds a NUL";
    // One more 'p' on the 63-byte password makes 64 bytes, which is refused.
    QTest::newRow("password of 64 bytes")
        << "admin" << TextEncoding::Utf8 << full + "p" << QByteArray() << "the password is longer than 63 bytes";
    // Empty user and password are accepted, with no reason given.
    QTest::newRow("empty") << QString() << TextEncoding::Utf8 << QString() << QByteArray() << QString();
}

void TestLoginTexts::encode()
{
    QFETCH(QString, user);
    QFETCH(TextEncoding, userEncoding);
    QFETCH(QString, password);
    QFETCH(QByteArray, userBytes);
    QFETCH(QString, reason);

    // Every length limit in the rows assumes this value of 63 bytes.
    QCOMPARE(korvane::loginTextBytes(), 63);
    // Only the middle encoding, the user name's, changes from row to row; the password is always
    // compared as UTF-8.
    const korvane::LoginEncoding encoding{TextEncoding::Latin1, userEncoding, TextEncoding::Utf8};
    korvane::LoginTexts texts;
    // The sentinel shows that a refused encoding leaves the output untouched.
    texts.user = "before";
    QString error;
    // Success is returned exactly when the row expects no reason, and the reason text must match
    // word for word.
    QCOMPARE(korvane::encodeLoginTexts("192.0.2.7", user, password, encoding, &texts, &error), reason.isEmpty());
    QCOMPARE(error, reason);
    if (!reason.isEmpty()) {
        QCOMPARE(texts.user, QByteArray("before"));
        // The reason names the text, never its content.
        QVERIFY(!error.contains(password) || password.isEmpty());
        return;
    }
    // On success the address is stored as given.
    QCOMPARE(texts.address, QByteArray("192.0.2.7"));
    QCOMPARE(texts.user, userBytes);
    // Each password row fits the limit in UTF-8, so it comes through unchanged.
    QCOMPARE(texts.password, password.toUtf8());
}

// NETSDK_LoginEx's reasons as each of the three camera programs tells them, in English and in Chinese (their
// catalogues as the build made them).
void TestLoginTexts::failureText_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    const QString refused = QStringLiteral("192.0.2.7 refused the user name or password: check them and enter them "
                                           "again.");
    const QString refusedZh = QStringLiteral("192.0.2.7 拒绝了用户名或密码，请检查后重新输入。");
    // 401 and 403 get the same text, which asks for the user name and password again.
    QTest::newRow("401") << 401 << refused << refusedZh;
    QTest::newRow("403") << 403 << refused << refusedZh;
    QTest::newRow("500") << 500
                         << "192.0.2.7 answered the log-in with an error (HTTP 500 Internal Server Error): try again "
                            "later, or check the camera."
                         << "192.0.2.7 对登录的应答是错误（HTTP 500 Internal Server Error），请稍后重试或检查设备。";
    QTest::newRow("503") << 503
                         << "192.0.2.7 answered the log-in with an error (HTTP 503 Service Unavailable): try again "
                            "later, or check the camera."
                         << "192.0.2.7 对登录的应答是错误（HTTP 503 Service Unavailable），请稍后重试或检查设备。";
    // For a status with no standard reason phrase, only its number goes inside the brackets.
    QTest::newRow("a status without a phrase")
        << 599 << "192.0.2.7 answered the log-in with an error (HTTP 599): try again later, or check the camera."
        << "192.0.2.7 对登录的应答是错误（HTTP 599），请稍后重试或检查设备。";
    const QString silent =
        QStringLiteral("No answer from 192.0.2.7 at port 8080: check that the camera is on and the address is right.");
    const QString silentZh = QStringLiteral("192.0.2.7 没有应答（端口 8080），请检查设备是否已连接、地址是否正确。");
    // A time-out and an unreachable host share one message, because both mean no answer came.
    QTest::newRow("time-out") << NETSDK_TIMEOUT << silent << silentZh;
    // Socket errors are passed as negated errno values.
    QTest::newRow("no route") << -EHOSTUNREACH << silent << silentZh;
    QTest::newRow("connection refused")
        << -ECONNREFUSED
        << "192.0.2.7 refused the connection: nothing takes log-ins at port 8080. Check the address and the camera."
        << "192.0.2.7 拒绝了连接：端口 8080 上没有登录服务，请检查地址和设备。";
    // -1 gets the text for an answer that does not parse as a log-in reply.
    QTest::newRow("malformed answer")
        << -1
        << "The answer from 192.0.2.7 at port 8080 is not a camera's answer to a log-in: check the address and the "
           "port."
        << "192.0.2.7 在端口 8080 上的应答不是摄像机的登录应答，请检查地址和端口。";
}

void TestLoginTexts::failureText()
{
    QFETCH(int, reason);
    QFETCH(QString, english);
    QFETCH(QString, chinese);

    const QString address = QStringLiteral("192.0.2.7");
    // With no catalogue installed, the English source text is returned.
    QCOMPARE(korvane::loginFailureText(reason, address, 8080), english);
    // Each program's catalogue must hold the same translations, so all of them are checked.
    for (const char *program : {"Bastlane", "Fenwarp", "Orlvue"}) {
        for (const auto &language :
             {QLocale(QLocale::Chinese, QLocale::AnyCountry), QLocale(QLocale::English, QLocale::AnyCountry)}) {
            // The catalogues are found under the folder named by the KORVANE_BIN_DIR environment
            // variable.
            const QList<QTranslator *> installed = korvane::installTranslators(language, {QLatin1String(program)},
                                                                               qEnvironmentVariable("KORVANE_BIN_DIR"));
            // A failing QCOMPARE returns from the function, and the guard still removes and
            // deletes the translators, so none stay behind for the next pass or row.
            const auto cleanup = qScopeGuard([&] {
                for (QTranslator *translator : installed) {
                    QCoreApplication::removeTranslator(translator);
                    delete translator;
                }
            });
            // Every program has a Chinese catalogue; only the program compared by name below also
            // has an English one, so every other program shows the English source text.
            const bool chineseShown = language.language() == QLocale::Chinese;
            // Only the remote configuration program ships an English catalogue.
            QCOMPARE(installed.size(), chineseShown || QByteArray(program) == "Fenwarp" ? 1 : 0);
            // When no English catalogue is installed, the source text is expected.
            QCOMPARE(korvane::loginFailureText(reason, address, 8080), chineseShown ? chinese : english);
        }
    }
}

QTEST_GUILESS_MAIN(TestLoginTexts)
#include "tst_logintexts.moc"
