// The free-address probe with a stand-in for ping: a script that answers from a table and records its
// arguments, so no packet is sent.
#include "FreeAddressFinder.h"

#include <QTest>

// Runs FreeAddressFinder against a fake ping in dir. codes.txt decides each address's exit code,
// and args.txt counts the probes.
class TestFreeAddressFinder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void find_data();
    void find();
    void cannotStart();
    void passesPingArguments();

private:
    // Lives as long as the test object, so the script written once in initTestCase serves every
    // test.
    QTemporaryDir dir;
    QString script;
};

void TestFreeAddressFinder::initTestCase()
{
    QVERIFY(dir.isValid());
    script = dir.filePath("ping");
    QFile file(script);
    // The script below appends one line per run to args.txt, so that file's line count is the
    // number of probes. The code "crash" makes it kill itself with signal 9 instead of exiting.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The last argument is the address; codes.txt holds "address code" lines, anything else answers 1.
    file.write("#!/bin/sh\n"
               "for a; do last=$a; done\n"
               "echo \"$*\" >> \"$(dirname \"$0\")/args.txt\"\n"
               "code=$(awk -v a=\"$last\" '$1 == a { print $2 }' \"$(dirname \"$0\")/codes.txt\")\n"
               "[ \"$code\" = crash ] && kill -9 $$\n"
               "exit ${code:-1}\n");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestFreeAddressFinder::find_data()
{
    QTest::addColumn<QStringList>("codes"); // "address code" lines; unlisted addresses answer nothing (1)
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("cancelAt"); // step at which the user cancels, -1 never
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<int>("probes");

    // Probing starts at .2 of the start address's segment, not at .77. Addresses .2 and .3 answer
    // with 0 and count as taken, so four probes find .4 and .5.
    QTest::newRow("first candidates answer, next are free")
        << QStringList{"10.1.2.2 0", "10.1.2.3 0"} << 2 << -1 << true << QStringList{"10.1.2.4", "10.1.2.5"} << 4;
    // Exit code 2 counts as neither taken nor free. The second probe fails the whole search, and
    // nothing is returned, not even .2, which was free before it.
    QTest::newRow("only exit 1 is free; ping error stops everything")
        << QStringList{"10.1.2.3 2"} << 3 << -1 << false << QStringList() << 2;
    // A ping killed by a signal fails the search after its single probe.
    QTest::newRow("a crashed ping stops everything")
        << QStringList{"10.1.2.2 crash"} << 1 << -1 << false << QStringList() << 1;
    // The callback turns false at step 3. The search still succeeds with the three free addresses
    // found so far, after three probes.
    QTest::newRow("cancel keeps what was found")
        << QStringList() << 5 << 3 << true << QStringList{"10.1.2.2", "10.1.2.3", "10.1.2.4"} << 3;
    // Asking for no addresses runs no ping at all.
    QTest::newRow("no rows probes nothing") << QStringList() << 0 << -1 << true << QStringList() << 0;
}

void TestFreeAddressFinder::find()
{
    QFETCH(QStringList, codes);
    QFETCH(int, count);
    QFETCH(int, cancelAt);
    QFETCH(bool, ok);
    QFETCH(QStringList, found);
    QFETCH(int, probes);

    QFile table(dir.filePath("codes.txt"));
    QVERIFY(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Each entry becomes one "address code" line; an empty list leaves a single empty line that
    // matches no address.
    table.write(codes.join('\n').toLatin1() + '\n');
    table.close();
    // Removing args.txt means it holds only this run's probes. If no probe runs, the file never
    // appears and the count below is 0.
    QFile::remove(dir.filePath("args.txt"));

    QList<IP_SETTING> list;
    QString error;
    // The search starts from 10.1.2.77. The lambda lets it continue at every step except cancelAt,
    // so -1 never cancels.
    const bool result = FreeAddressFinder(script).find(
        QHostAddress(QStringLiteral("10.1.2.77")), count, [cancelAt](int step) { return step != cancelAt; }, &list,
        &error);
    QCOMPARE(result, ok);
    QCOMPARE(error.isEmpty(), ok);
    QStringList addresses;
    for (const IP_SETTING &s : list) {
        addresses.append(s.address.toString());
        QCOMPARE(s.gateway, QHostAddress(QStringLiteral("10.1.2.1")));
        QCOMPARE(s.mask, QHostAddress(QStringLiteral("255.255.255.0")));
        QCOMPARE(s.sameAddress, false);
    }
    QCOMPARE(addresses, found);
    QFile args(dir.filePath("args.txt"));
    const int lines = args.open(QIODevice::ReadOnly) ? args.readAll().count('\n') : 0;
    QCOMPARE(lines, probes);
}

void TestFreeAddressFinder::cannotStart()
{
    QList<IP_SETTING> list;
    QString error;
    // A program that cannot start must fail the search with an empty list and an error naming the
    // first address tried, 10.1.2.2.
    QVERIFY(!FreeAddressFinder(dir.filePath("no-such-ping"))
                 .find(QHostAddress(QStringLiteral("10.1.2.77")), 1, {}, &list, &error));
    QVERIFY(list.isEmpty());
    QVERIFY(error.contains(QStringLiteral("10.1.2.2")));
}

void TestFreeAddressFinder::passesPingArguments()
{
    QFile table(dir.filePath("codes.txt"));
    QVERIFY(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Opening with Truncate and closing at once leaves codes.txt empty, so every address exits 1
    // and counts as free.
    table.close();
    QFile::remove(dir.filePath("args.txt"));
    QList<IP_SETTING> list;
    QString error;
    QVERIFY(FreeAddressFinder(script).find(QHostAddress(QStringLiteral("10.1.2.77")), 1, {}, &list, &error));
    QFile args(dir.filePath("args.txt"));
    QVERIFY(args.open(QIODevice::ReadOnly));
    // The finder passes one echo request (-c 1) and a one-second wait (-W 1) ahead of the address.
    QCOMPARE(args.readAll(), QByteArray("-c 1 -W 1 10.1.2.2\n"));
}

// Runs under a core application; nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestFreeAddressFinder)
#include "tst_freeaddressfinder.moc"
