// This computer's own addresses refused for a camera: IPv4 compared whatever else the computer holds, and the one
// sentence told in the batch and the remote configuration program's languages.
#include "common/Language.h"
#include "common/OwnAddress.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

class TestOwnAddress : public QObject
{
    Q_OBJECT

private slots:
    void refusal_data();
    void refusal();
    void toldInBothLanguages();
};

// The rows match a listed address exactly, sit one address away from it, or use a loopback address
// absent from the list; "::1" is listed yet expected not refused, since only IPv4 is compared.
void TestOwnAddress::refusal_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a card's address") << "192.0.2.1" << true;
    QTest::newRow("loopback") << "127.0.0.1" << true;
    QTest::newRow("the next address") << "192.0.2.2" << false;
    QTest::newRow("another loopback address") << "127.0.0.2" << false;
    QTest::newRow("not IPv4") << "::1" << false;
}

void TestOwnAddress::refusal()
{
    QFETCH(QString, address);
    QFETCH(bool, refused);
    const QList<QHostAddress> local{QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("::1")),
                                    QHostAddress(QStringLiteral("fe80::1")), QHostAddress(QStringLiteral("192.0.2.1"))};
    const QString text = korvane::ownAddressRefusal(QHostAddress(address), local);
    // A refusal is the fixed sentence with the address put in; anything not refused gives an empty
    // string.
    QCOMPARE(text,
             refused ? QStringLiteral("%1 is an address of this computer and cannot be given to a camera.").arg(address)
                     : QString());
    QVERIFY(korvane::ownAddressRefusal(QHostAddress(address), {}).isEmpty());
}

void TestOwnAddress::toldInBothLanguages()
{
    const QList<QHostAddress> local{QHostAddress(QStringLiteral("192.0.2.1"))};
    // Each program's translations are installed alone, so each must carry the sentence in every
    // language checked.
    for (const char *program : {"Bastlane", "Fenwarp"}) {
        for (const auto &language :
             {QLocale(QLocale::Chinese, QLocale::AnyCountry), QLocale(QLocale::English, QLocale::AnyCountry)}) {
            const QList<QTranslator *> installed = korvane::installTranslators(language, {QLatin1String(program)},
                                                                               qEnvironmentVariable("KORVANE_BIN_DIR"));
            // The guard removes and deletes every installed translator when an iteration ends,
            // even when a failed QCOMPARE returns early. The next pass therefore cannot be
            // answered by the previous language's translators.
            const auto cleanup = qScopeGuard([&] {
                for (QTranslator *translator : installed) {
                    QCoreApplication::removeTranslator(translator);
                    delete translator;
                }
            });
            const QString expected = language.language() == QLocale::Chinese
                                         ? QStringLiteral("192.0.2.1 是本机的地址，不能分配给摄像机。")
                                         : QStringLiteral("192.0.2.1 is an address of this computer and cannot be "
                                                          "given to a camera.");
            QCOMPARE(korvane::ownAddressRefusal(QHostAddress(QStringLiteral("192.0.2.1")), local), expected);
        }
    }
}

// Only QCoreApplication is started, since no window is needed.
QTEST_GUILESS_MAIN(TestOwnAddress)
#include "tst_ownaddress.moc"
