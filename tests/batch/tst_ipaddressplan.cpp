#include "IPAddressPlan.h"

#include <QTest>

namespace {

// Every helper setting gets a /24 mask; same becomes the sameAddress flag.
IP_SETTING setting(const char *address, const char *gateway, bool same = false)
{
    return {QHostAddress(QString::fromLatin1(address)), QHostAddress(QStringLiteral("255.255.255.0")),
            QHostAddress(QString::fromLatin1(gateway)), same};
}

QStringList addresses(const QList<IP_SETTING> &list)
{
    QStringList texts;
    for (const IP_SETTING &s : list)
        texts.append(s.address.toString() + '/' + s.gateway.toString());
    return texts;
}

} // namespace

class TestIPAddressPlan : public QObject
{
    Q_OBJECT

private slots:
    void usableHost_data();
    void usableHost();
    void countUp_data();
    void countUp();
    void longRunsSkipSegmentEnds();
    void conflicts_data();
    void conflicts();
};

void TestIPAddressPlan::usableHost_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("usable");

    QTest::newRow("host") << "192.168.1.20" << true;
    // Host parts .1 through .254 count as usable; .0 and .255 of a segment do not.
    QTest::newRow(".1") << "10.0.0.1" << true;
    QTest::newRow(".254") << "10.0.0.254" << true;
    QTest::newRow(".0") << "192.168.1.0" << false;
    QTest::newRow(".255") << "192.168.1.255" << false;
    // Whole ranges are refused as well: 0/8, loopback, multicast and class E, along with IPv6 and
    // a null address.
    QTest::newRow("0/8") << "0.1.2.3" << false;
    QTest::newRow("loopback") << "127.0.0.5" << false;
    QTest::newRow("multicast") << "239.255.255.250" << false;
    QTest::newRow("class E") << "240.0.0.1" << false;
    QTest::newRow("IPv6") << "::1" << false;
    QTest::newRow("null") << "" << false;
}

void TestIPAddressPlan::usableHost()
{
    QFETCH(QString, address);
    QFETCH(bool, usable);
    QCOMPARE(IPAddressPlan::isUsableHost(QHostAddress(address)), usable);
}

void TestIPAddressPlan::countUp_data()
{
    QTest::addColumn<IP_SETTING>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");

    // After .254 the count moves to .2 of the next segment, and the gateway moves with it to that
    // segment's .1.
    QTest::newRow(".253, .254, then .2 of the next segment with the gateway moved")
        << setting("192.168.1.253", "192.168.1.1") << 3
        << QStringList{"192.168.1.253/192.168.1.1", "192.168.1.254/192.168.1.1", "192.168.2.2/192.168.2.1"};
    // The gateway keeps its host part, so .100 in 192.168.1 becomes .100 in 192.168.2.
    QTest::newRow("gateway keeps its host part")
        << setting("192.168.1.254", "192.168.1.100") << 2
        << QStringList{"192.168.1.254/192.168.1.100", "192.168.2.2/192.168.2.100"};
    // With sameAddress set, every row repeats the starting setting unchanged.
    QTest::newRow("same address for all")
        << setting("10.1.2.77", "10.1.2.1", true) << 3
        << QStringList{"10.1.2.77/10.1.2.1", "10.1.2.77/10.1.2.1", "10.1.2.77/10.1.2.1"};
    QTest::newRow("plain run") << setting("10.0.0.5", "10.0.0.1") << 3
                               << QStringList{"10.0.0.5/10.0.0.1", "10.0.0.6/10.0.0.1", "10.0.0.7/10.0.0.1"};
    QTest::newRow("end of the unicast space")
        << setting("223.255.255.253", "223.255.255.1") << 5
        << QStringList{"223.255.255.253/223.255.255.1", "223.255.255.254/223.255.255.1"};
    // A start or gateway on .0 or .255 gives an empty plan, not a partial one.
    QTest::newRow("start at .255 refused") << setting("192.168.1.255", "192.168.1.1") << 2 << QStringList();
    QTest::newRow("start at .0 refused") << setting("192.168.1.0", "192.168.1.1") << 2 << QStringList();
    QTest::newRow("gateway at .255 refused") << setting("192.168.1.5", "192.168.1.255") << 2 << QStringList();
    // Zero rows give an empty plan.
    QTest::newRow("no rows") << setting("192.168.1.5", "192.168.1.1") << 0 << QStringList();
}

void TestIPAddressPlan::countUp()
{
    QFETCH(IP_SETTING, start);
    QFETCH(int, count);
    QFETCH(QStringList, expected);

    const QList<IP_SETTING> list = IPAddressPlan::countUp(start, count);
    QCOMPARE(addresses(list), expected);
    // Mask and sameAddress are copied from the start into every row.
    for (const IP_SETTING &s : list) {
        QCOMPARE(s.mask, start.mask);
        QCOMPARE(s.sameAddress, start.sameAddress);
    }
}

void TestIPAddressPlan::longRunsSkipSegmentEnds()
{
    const QList<IP_SETTING> list = IPAddressPlan::countUp(setting("10.0.0.250", "10.0.0.1"), 1000);
    QCOMPARE(list.size(), 1000);
    QSet<quint32> seen;
    for (const IP_SETTING &s : list) {
        const quint32 value = s.address.toIPv4Address();
        // No row may land on .0, .1 or .255; the host part stays within 2 to 254.
        QVERIFY2((value & 0xFF) >= 2 && (value & 0xFF) <= 254, qPrintable(s.address.toString()));
        QCOMPARE(s.gateway.toIPv4Address(), (value & 0xFFFFFF00u) | 1u);
        // No address may be handed out twice.
        QVERIFY(!seen.contains(value));
        seen.insert(value);
    }
    // 5 in the first segment, then 253 per segment.
    QCOMPARE(list.at(5).address, QHostAddress(QStringLiteral("10.0.1.2")));
    // Worked count: .250 to .254 give 5 rows. Then 10.0.1, 10.0.2 and 10.0.3 give 3 × 253 = 759,
    // for 764 in total. The remaining 236 run from .2 to .237 of 10.0.4.
    QCOMPARE(list.last().address, QHostAddress(QStringLiteral("10.0.4.237")));
}

void TestIPAddressPlan::conflicts_data()
{
    QTest::addColumn<IP_SETTING>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("keeping");  // "address=name"
    QTest::addColumn<QStringList>("expected"); // "address: holders | receivers"

    // Holders on addresses outside the plan, here .4 and .8 around .5 to .7, give no conflict.
    QTest::newRow("free addresses") << setting("10.0.0.5", "10.0.0.1") << 3 << QStringList{"10.0.0.4=A", "10.0.0.8=B"}
                                    << QStringList();
    // Conflicts follow the plan's order, not the order in which holders are listed, and each
    // planned address has one receiver.
    QTest::newRow("three held, in plan order")
        << setting("192.0.2.21", "192.0.2.1") << 3 << QStringList{"192.0.2.23=H3", "192.0.2.21=H1", "192.0.2.22=H2"}
        << QStringList{"192.0.2.21: H1 | 1", "192.0.2.22: H2 | 1", "192.0.2.23: H3 | 1"};
    QTest::newRow("one address held by two")
        << setting("192.0.2.21", "192.0.2.1") << 1 << QStringList{"192.0.2.21=H1", "192.0.2.21=H2", "192.0.2.30=X"}
        << QStringList{"192.0.2.21: H1,H2 | 1"};
    // With sameAddress and three rows, one address goes to three receivers. That is reported even
    // though nobody holds it, and the empty holders part leaves two spaces.
    QTest::newRow("same address for all, free")
        << setting("10.1.2.77", "10.1.2.1", true) << 3 << QStringList() << QStringList{"10.1.2.77:  | 3"};
    // One receiver of a free address is no conflict.
    QTest::newRow("same address for one")
        << setting("10.1.2.77", "10.1.2.1", true) << 1 << QStringList() << QStringList();
    // A held shared address lists its holder along with both receivers.
    QTest::newRow("same address for all, held")
        << setting("10.1.2.77", "10.1.2.1", true) << 2 << QStringList{"10.1.2.77=K"} << QStringList{"10.1.2.77: K | 2"};
}

void TestIPAddressPlan::conflicts()
{
    QFETCH(IP_SETTING, start);
    QFETCH(int, count);
    QFETCH(QStringList, keeping);
    QFETCH(QStringList, expected);

    QList<IPAddressPlan::Holder> holders;
    for (const QString &entry : keeping)
        holders.append({QHostAddress(entry.section('=', 0, 0)), entry.section('=', 1)});
    QStringList found;
    for (const IPAddressPlan::Conflict &c : IPAddressPlan::conflicts(IPAddressPlan::countUp(start, count), holders))
        found << QStringLiteral("%1: %2 | %3").arg(c.address.toString(), c.holders.join(',')).arg(c.receivers);
    QCOMPARE(found, expected);
}

QTEST_MAIN(TestIPAddressPlan)
#include "tst_ipaddressplan.moc"
