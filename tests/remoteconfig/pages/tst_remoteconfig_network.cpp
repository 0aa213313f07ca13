// The network status, Ethernet, GB28181, system time and maintenance pages of the configuration dialog: their field
// conversions, and the pages logged in to camsim on loopback (what they show, the exact words a save sends, what a
// save, reboot or factory reset does to the dialog, and a reboot or factory reset held while the window went).
#include "RemoteConfigDialog.h"
#include "camsim_process.h"
#include "common/IPAddress.h"
#include "common/LostRelease.h"
#include "modal_answerer.h"
#include "page_fixture.h"
#include "session/PageFields.h"
#include "session/PageReplies.h"
#include "session/WaitFor.h"
#include "settings_home.h"
#include "window_away.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <memory>

using namespace remoteconfig;
using pagetest::child;
using pagetest::wordAt;

namespace {

// The HTTP port that every camsim identity listens on and that open() logs in through; one port is
// enough because each camera sits on its own loopback address.
const int kHttpPort = 18329;
// The admin account's password in every identity that identity() builds, and the one open() logs
// in with.
const QString kPassword = QStringLiteral("Gate-2718");
// How long camsim keeps a camera away after a reboot or factory reset; restartClosesTheDialog
// checks that the "away" event reports exactly this many milliseconds.
const int kAwayMs = 400;

// Camera ids and their loopback hosts.
enum Host {
    // Each value is passed to CamsimProcess::loopbackAddress, so every camera gets a distinct
    // loopback host, and the value also ties the test's open() calls to the identity started at
    // that host.
    Net = 1,
    Move = 2,
    Boot = 3,
    Reset = 4,
    // Has no identity in initTestCase: networkSaveMovesTheCamera moves the MOVE camera to this
    // host and then logs in here.
    Moved = 5,
    Dhcp = 6,
    Fail = 7,
    // Not started with the shared simulator; restartRefusedKeepsTheDialog starts its own two
    // camsim processes at this host.
    Refuse = 8,
    Caps = 9,
    CapsList = 10,
    CapsNotJson = 11,
    CapsTooLong = 12,
    Hold = 13
};

// Properties (head ids) of the records these pages write.
const int kNetworkProperty = 6, kDnsProperty = 7, kAdaptiveProperty = 8, kTimeProperty = 12, kMaintainProperty = 15,
          kGb28181Property = 22;

// Every host text in the tests comes from here, so the dialog, the identities and the expected
// field values agree on the same loopback address.
QString hostOf(Host host)
{
    return CamsimProcess::loopbackAddress(int(host));
}

// Builds one camsim identity: the default id, address, HTTP port, away time and admin account,
// then the keys of extra, then one more binary entry appended to params. A caller's own params
// object is kept whole (productTest included), and its binary list keeps its entries with the
// default one after them.
QJsonObject identity(const QString &id, Host host, const QJsonObject &extra = QJsonObject())
{
    QJsonObject o{{"id", id},
                  {"address", hostOf(host)},
                  {"ports", QJsonObject{{"http", kHttpPort}}},
                  {"awayMs", kAwayMs},
                  {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", kPassword}}}}};
    // QJsonObject::insert replaces an existing key, so a key in extra overrides the default of the
    // same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    // A static address unless the test turns DHCP on.
    QJsonObject params = o.value("params").toObject();
    // A missing params or binary reads as an empty object or array, so identities without params
    // still get the single default entry.
    QJsonArray binary = params.value("binary").toArray();
    binary.append(QJsonObject{{"command", 37}, {"offset", 808}, {"current", 0}});
    params.insert("binary", binary);
    o.insert("params", params);
    return o;
}

QString textAt(const QByteArray &body, int offset, int size = 32)
{
    const QByteArray field = body.mid(offset, size);
    return QString::fromUtf8(field.left(field.indexOf('\0') < 0 ? size : field.indexOf('\0')));
}

QByteArray addressBytes(const QString &text)
{
    QByteArray bytes;
    for (const QString &part : text.split('.'))
        bytes.append(char(part.toInt()));
    return bytes;
}

} // namespace

// Qt Test runs the slots in declaration order, each _data slot feeding the slot after it. All
// camera tests share the one simulator that initTestCase starts, so its event list only grows;
// each test records eventCount() before it acts and searches events from that index on, which
// keeps earlier tests' traffic out of its checks.
class TestRemoteConfigNetwork : public QObject
{
    Q_OBJECT

private slots:
    // Starts the shared simulator with every camera the later tests log in to, after isolating the
    // settings; a failed start fails the whole run.
    void initTestCase();

    void parseIpv4_data();
    void parseIpv4();
    void parseMac_data();
    void parseMac();
    void timeZoneTable();
    void weekdayMask_data();
    void weekdayMask();
    void rebootTime_data();
    void rebootTime();

    void networkPagesShowTheCamera();
    void capabilityListReadsWhatItCan_data();
    void capabilityListReadsWhatItCan();
    void networkSaveRefusesBadAddresses_data();
    void networkSaveRefusesBadAddresses();
    void networkSaveRefusesThisComputer_data();
    void networkSaveRefusesThisComputer();
    void networkSaveMovesTheCamera();
    void dhcpSaveSkipsTheAddresses();
    void failedWriteIsShownAndStops_data();
    void failedWriteIsShownAndStops();
    void gb28181RoundTrip();
    void gb28181RefusedBeforeWriting_data();
    void gb28181RefusedBeforeWriting();
    void timeRoundTrip();
    void timeFromThisComputer();
    void maintenanceRoundTrip();
    void unnamedValuesShownAndKept();
    void restartClosesTheDialog_data();
    void restartClosesTheDialog();
    void restartRefusedKeepsTheDialog_data();
    void restartRefusedKeepsTheDialog();
    void restartHeldWhileTheWindowWentIsGivenUp_data();
    void restartHeldWhileTheWindowWentIsGivenUp();
    void pagesLayOutTheirControls();

private:
    // A shown dialog logged in to the camera at host, on the given page.
    std::unique_ptr<RemoteConfigDialog> open(Host host, int page);
    // Clicks a button and answers every message box it raises (Yes where offered, else Ok); their texts.
    QStringList clickAnswering(QWidget *dialog, const char *button);
    // Bodies (behind the head) of the camera's property writes of property, from event index from on.
    QList<QByteArray> writes(const QString &camera, int property, int from = 0);
    // The requests of that path the camera got, from event index from on.
    int requestsTo(const QString &camera, const QString &path, int from = 0);
    // The index to pass as from: events are appended, so the count taken before an action
    // separates that action's requests from all earlier ones.
    int eventCount() { return m_camsim.eventList().size(); }

    // Settings folder for the run, kept as long as the test object so that the isolated settings
    // stay valid.
    QTemporaryDir m_home;
    // The shared simulator that open() logs in to and whose events writes() and requestsTo() read.
    CamsimProcess m_camsim;
};

void TestRemoteConfigNetwork::initTestCase()
{
    // Settings are isolated and the application names set before any dialog exists, so no dialog
    // reads or writes the user's own settings.
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Fenwarp"));
    // Scales WaitFor's times by 0.01, which keeps the many waits of these tests short.
    WaitFor::setTimeScale(0.01);
    // As the program does: a press whose window goes is given up.
    korvane::endPressesOfHiddenWindows();

    // Binary values seeded into the NET camera: each entry has a command and an offset plus either
    // a current value, a word or a text. The three texts sit in later 32-byte slots of the GB28181
    // channel ID areas (232 + 32, 1256 + 32 * 31 = 2248, 2280 + 32 * 5 = 2440), which
    // gb28181RoundTrip reads back from the saved body without the page having shown them.
    const QJsonArray netBinary{
        QJsonObject{{"command", 40}, {"offset", 0}, {"current", 1}},
        QJsonObject{{"command", 22}, {"offset", 16}, {"current", 6}},   // Monday and Tuesday
        QJsonObject{{"command", 21}, {"offset", 152}, {"word", 11700}}, // +03:15, not in the table
        QJsonObject{{"command", 39}, {"offset", 232 + 32}, {"text", "CH2-VIDEO"}},
        QJsonObject{{"command", 39}, {"offset", 1256 + 32 * 31}, {"text", "AUD-32"}},
        QJsonObject{{"command", 39}, {"offset", 2280 + 32 * 5}, {"text", "ALM-6"}},
    };
    // Three capabilities, one of them an unknown key; networkPagesShowTheCamera expects them
    // listed as GB28181, WiFi, zz_new with a yes, no and yes mark.
    const QJsonObject capabilities{{"capabilities", QJsonObject{{"wifi", false}, {"gb28181", true}, {"zz_new", true}}}};
    // 65000 capabilities named c00000 to c64999; the five-digit zero padding makes key order equal
    // number order, so c00000 comes first. The expected last row, which reports 64800 not shown,
    // equals 65000 minus kMaxCapabilities shown rows only when kMaxCapabilities is 200.
    QJsonObject many;
    for (int k = 0; k < 65000; ++k)
        many.insert(QStringLiteral("c%1").arg(k, 5, 10, QLatin1Char('0')), k % 2 == 0);
    const QJsonObject manyCapabilities{{"capabilities", many}};
    // Status 500 for the PUTs of four properties. The network save writes DNS before
    // self-adaption, so on FAIL the DNS write succeeds and the adaption write fails, which is why
    // that row of failedWriteIsShownAndStops expects exactly those two PUTs.
    const QJsonArray failing{QJsonObject{{"method", "PUT"}, {"property", kAdaptiveProperty}, {"status", 500}},
                             QJsonObject{{"method", "PUT"}, {"property", kGb28181Property}, {"status", 500}},
                             QJsonObject{{"method", "PUT"}, {"property", kTimeProperty}, {"status", 500}},
                             QJsonObject{{"method", "PUT"}, {"property", kMaintainProperty}, {"status", 500}}};
    // One identity per Host value except Moved and Refuse. The NET camera carries the seeded
    // values and the three-capability document, MOVE an empty capability reply, FAIL the failing
    // writes and the four CAPS cameras the capability replies that are too large or unreadable.
    const QJsonArray identities{
        identity("NET", Net,
                 {{"mac", "02:00:5e:10:20:3a"},
                  {"gateway", "127.0.0.254"},
                  {"hardwareVersion", "HW-NET-2"},
                  {"params", QJsonObject{{"binary", netBinary}, {"productTest", QJsonObject{{"120", capabilities}}}}}}),
        identity("MOVE", Move, {{"params", QJsonObject{{"productTest", QJsonObject{{"120", ""}}}}}}),
        // Values the pages have no entry for: stream index, sync type, a reboot weekday mask of no day.
        identity("BOOT", Boot,
                 {{"params",
                   QJsonObject{{"binary", QJsonArray{QJsonObject{{"command", 39}, {"offset", 228}, {"word", 5}},
                                                     QJsonObject{{"command", 21}, {"offset", 0}, {"current", 7}},
                                                     QJsonObject{{"command", 22}, {"offset", 16}, {"current", 0}}}}}}}),
        identity("RESET", Reset),
        identity("HOLD", Hold),
        identity("DHCP", Dhcp),
        identity("FAIL", Fail, {{"faults", QJsonObject{{"http", QJsonObject{{"statusFaults", failing}}}}}}),
        identity("CAPS", Caps, {{"params", QJsonObject{{"productTest", QJsonObject{{"120", manyCapabilities}}}}}}),
        identity("CAPSLIST", CapsList,
                 {{"params", QJsonObject{{"productTest", QJsonObject{{"120", "{\"capabilities\":[\"wifi\"]}"}}}}}}),
        identity("CAPSBAD", CapsNotJson,
                 {{"params", QJsonObject{{"productTest", QJsonObject{{"120", "{\"capabilities\":{\"wifi\":tru"}}}}}}),
        // Longer than the SDK takes (1 MiB).
        identity("CAPSLONG", CapsTooLong,
                 {{"params",
                   QJsonObject{{"productTest",
                                QJsonObject{{"120", QJsonObject{{"capabilities",
                                                                 QJsonObject{{QString(1100000, 'k'), true}}}}}}}}}}),
    };
    QString error;
    // The simulator's own error text becomes the failure message when it does not start.
    QVERIFY2(m_camsim.start(QJsonObject{{"identities", identities}}, &error), qPrintable(error));
}

// Returns null at any failed step (login, first page load, page index), so each caller's
// QVERIFY(dialog) fails the test instead of the test touching a dialog that is not ready.
std::unique_ptr<RemoteConfigDialog> TestRemoteConfigNetwork::open(Host host, int page)
{
    auto dialog = std::make_unique<RemoteConfigDialog>(hostOf(host));
    // A refused or unanswered login returns null before the dialog is shown.
    if (!dialog->login(QStringLiteral("admin"), kPassword, kHttpPort, 1680))
        return nullptr;
    // A fixed size, so widget positions and the grabbed images are the same on every run and
    // pagesLayOutTheirControls can compare the grab's size.
    dialog->resize(pagetest::kFormSize);
    dialog->show();
    auto *stack = dialog->findChild<QStackedWidget *>("stackedWidget");
    // The queued first page load, before the test picks its page.
    if (!QTest::qWaitFor([stack] { return stack->currentIndex() == 0; }, 10000))
        return nullptr;
    // QStackedWidget ignores an out-of-range index and keeps page 0, which the check after this
    // line turns into a null result.
    stack->setCurrentIndex(page);
    if (stack->currentIndex() != page)
        return nullptr;
    return dialog;
}

// The answerer must be running before the click, because each message box is modal and the click
// returns only after every box it raised has closed. Texts are collected in the order the boxes
// appeared; Yes is preferred so the factory reset question is confirmed.
QStringList TestRemoteConfigNetwork::clickAnswering(QWidget *dialog, const char *button)
{
    QStringList texts;
    ModalAnswerer answerer;
    answerer.answerEach<QMessageBox>([&texts](QMessageBox *box) {
        texts.append(box->text());
        box->button(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)->click();
    });
    child<QPushButton>(dialog, button)->click();
    // Stopped once the click has returned, so boxes raised by later steps of the test are not
    // answered here.
    answerer.stop();
    return texts;
}

// Scans the simulator's events from index from on, keeps the PUT requests of that camera and
// property, and decodes each hex body. The first 16 bytes are dropped, so the offsets in the tests
// count from after the head: offset 8 here is byte 24 of the request body.
QList<QByteArray> TestRemoteConfigNetwork::writes(const QString &camera, int property, int from)
{
    QList<QByteArray> bodies;
    const QList<QJsonObject> events = m_camsim.eventList();
    for (int i = from; i < events.size(); ++i) {
        const QJsonObject &e = events.at(i);
        // toInt(-1) makes an event without a property never match, whatever property is asked for.
        if (e.value("camera").toString() == camera && e.value("what").toString() == "request" &&
            e.value("method").toString() == "PUT" && e.value("property").toInt(-1) == property)
            bodies.append(QByteArray::fromHex(e.value("bodyHex").toString().toLatin1()).mid(16));
    }
    return bodies;
}

// Counts requests of that camera to that path from index from on; each matching event adds the
// boolean result as 1, any other as 0.
int TestRemoteConfigNetwork::requestsTo(const QString &camera, const QString &path, int from)
{
    const QList<QJsonObject> events = m_camsim.eventList();
    int count = 0;
    for (int i = from; i < events.size(); ++i) {
        const QJsonObject &e = events.at(i);
        count += e.value("camera") == camera && e.value("what") == "request" && e.value("path") == path;
    }
    return count;
}

// An empty expected text marks input that parseIpv4 must refuse. The rows accept three-digit parts
// with leading zeros ("010" reads as 10) and refuse a fourth digit, a sign, a trailing space, a
// part over 255, too few or too many parts, and the "..." an emptied address editor gives.
void TestRemoteConfigNetwork::parseIpv4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parsed"); // empty: refused
    QTest::newRow("address") << "192.168.1.200"
                             << "192.168.1.200";
    QTest::newRow("zeros") << "0.0.0.0"
                           << "0.0.0.0";
    QTest::newRow("leading zeros") << "010.001.000.255"
                                   << "10.1.0.255";
    QTest::newRow("partial") << "192.168.1."
                             << "";
    QTest::newRow("empty editor") << "..."
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("two dots") << "192.168.1"
                              << "";
    QTest::newRow("five parts") << "1.2.3.4.5"
                                << "";
    QTest::newRow("part of 300") << "1.2.3.300"
                                 << "";
    QTest::newRow("sign") << "1.2.+3.4"
                          << "";
    QTest::newRow("space") << "1.2.3.4 "
                           << "";
    QTest::newRow("four digits") << "1.2.3.0004"
                                 << "";
}

void TestRemoteConfigNetwork::parseIpv4()
{
    QFETCH(QString, text);
    QFETCH(QString, parsed);
    // Filled with 9s so a refused parse must leave the output untouched: for every refused row the
    // text of the address must still be 9.9.9.9.
    uint8_t address[4] = {9, 9, 9, 9};
    QCOMPARE(remoteconfig::parseIpv4(text, address), !parsed.isEmpty());
    QCOMPARE(ipv4Text(address), parsed.isEmpty() ? QStringLiteral("9.9.9.9") : parsed);
}

// The expected MACs are lower-case and colon-separated whatever the input. A short input is padded
// with zero bytes, an empty one gives all zeros, anything past six bytes is dropped, and in the
// "not hex" row each non-hex character ends up as a zero nibble in its own position ("g2" gives
// 02, "a " gives a0).
void TestRemoteConfigNetwork::parseMac_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mac");
    QTest::newRow("colons") << "02:aB:cd:0F:10:ff"
                            << "02:ab:cd:0f:10:ff";
    QTest::newRow("dashes") << "02-aB-cd-0F-10-ff"
                            << "02:ab:cd:0f:10:ff";
    QTest::newRow("8 characters") << "02:ab:cd"
                                  << "02:ab:cd:00:00:00";
    QTest::newRow("not hex skipped") << "g2:a :cd:0f:10:ff"
                                     << "02:a0:cd:0f:10:ff";
    QTest::newRow("empty") << ""
                           << "00:00:00:00:00:00";
    QTest::newRow("beyond 23 characters") << "02:ab:cd:0f:10:ff:77:88"
                                          << "02:ab:cd:0f:10:ff";
}

void TestRemoteConfigNetwork::parseMac()
{
    QFETCH(QString, text);
    QFETCH(QString, mac);
    // Filled with 1s so every one of the six bytes must be written, even for the empty input that
    // gives 00:00:00:00:00:00.
    uint8_t bytes[6] = {1, 1, 1, 1, 1, 1};
    remoteconfig::parseMac(text, bytes);
    QCOMPARE(macText(bytes), mac);
}

// The table has 34 zones from GMT -12:00 to GMT +13:00 in strictly rising offset order, including
// the half-hour and quarter-hour zones. timeZoneText must give each entry's own text, and the same
// table object must come back on each call. timeZoneText also formats offsets outside the table:
// 11700 s is 3 h 15 min, so "GMT +03:15"; -9000 s is "GMT -02:30".
void TestRemoteConfigNetwork::timeZoneTable()
{
    const QList<QPair<QString, int>> &zones = timeZones();
    QCOMPARE(zones.size(), 34);
    QCOMPARE(zones.first(), qMakePair(QStringLiteral("GMT -12:00"), -43200));
    QVERIFY(zones.contains(qMakePair(QStringLiteral("GMT -04:30"), -16200)));
    QVERIFY(zones.contains(qMakePair(QStringLiteral("GMT +00:00"), 0)));
    QVERIFY(zones.contains(qMakePair(QStringLiteral("GMT +05:45"), 20700)));
    QVERIFY(zones.contains(qMakePair(QStringLiteral("GMT +08:00"), 28800)));
    QCOMPARE(zones.last(), qMakePair(QStringLiteral("GMT +13:00"), 46800));
    for (int i = 0; i < zones.size(); ++i) {
        QCOMPARE(timeZoneText(zones.at(i).second), zones.at(i).first);
        QVERIFY(i == 0 || zones.at(i - 1).second < zones.at(i).second);
    }
    QCOMPARE(&timeZones(), &zones);
    QCOMPARE(timeZoneText(11700), QStringLiteral("GMT +03:15"));
    QCOMPARE(timeZoneText(-9000), QStringLiteral("GMT -02:30"));
}

// Index 0 to 6 is a single day bit from Sunday (bit 0, mask 1) to Saturday (bit 6, mask 0x40), and
// 7 is every day (0x80). A mask of no day or any bit above bit 7 gives -1; mask 6 (Monday and
// Tuesday, bits 1 and 2) gives 2, the higher of the two.
void TestRemoteConfigNetwork::weekdayMask_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<int>("index");
    QTest::newRow("none") << 0u << -1;
    QTest::newRow("Sunday") << 1u << 0;
    QTest::newRow("Monday and Tuesday") << 6u << 2;
    QTest::newRow("Saturday") << 0x40u << 6;
    QTest::newRow("every day") << 0x80u << 7;
    QTest::newRow("bit 8") << 0x100u << -1;
    QTest::newRow("bit 8 and Sunday") << 0x101u << -1;
    QTest::newRow("all bits") << 0xffffffffu << -1;
}

void TestRemoteConfigNetwork::weekdayMask()
{
    QFETCH(uint, mask);
    QFETCH(int, index);
    // For valid indexes weekdayMask must give back a mask that maps to the same index; indexes out
    // of 0 to 7 give an empty mask.
    QCOMPARE(weekdayIndex(mask), index);
    if (index >= 0)
        QCOMPARE(weekdayIndex(remoteconfig::weekdayMask(index)), index);
    QCOMPARE(remoteconfig::weekdayMask(-1), 0u);
    QCOMPARE(remoteconfig::weekdayMask(8), 0u);
    QCOMPARE(remoteconfig::weekdayMask(7), 128u);
}

// Seconds of the day shown as a time and back; values outside one day wrap: 86400 becomes 00:00
// and 0, and -1 becomes 23:59:59 and 86399.
void TestRemoteConfigNetwork::rebootTime_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("back");
    QTest::newRow("midnight") << 0 << QTime(0, 0) << 0;
    QTest::newRow("03:00") << 10800 << QTime(3, 0) << 10800;
    QTest::newRow("last second") << 86399 << QTime(23, 59, 59) << 86399;
    QTest::newRow("a day wraps") << 86400 << QTime(0, 0) << 0;
    QTest::newRow("negative wraps") << -1 << QTime(23, 59, 59) << 86399;
}

void TestRemoteConfigNetwork::rebootTime()
{
    QFETCH(int, seconds);
    QFETCH(QTime, time);
    QFETCH(int, back);
    QCOMPARE(timeOfDay(seconds), time);
    QCOMPARE(secondsOfDay(time), back);
}

// Page 0 shows the camera read-only, page 1 lets it be edited. The DNS servers come from the
// simulator's defaults, since the NET identity sets only the MAC, gateway, hardware version and
// params.
void TestRemoteConfigNetwork::networkPagesShowTheCamera()
{
    auto dialog = open(Net, 0);
    QVERIFY(dialog);
    QWidget *d = dialog.get();
    const QList<QPair<const char *, QString>> status = {
        {"fixed_edtHwAddr", "02:00:5e:10:20:3a"}, {"fixed_edtEnableDHCP", "Static IP"},
        {"fixed_edtIPAddress", hostOf(Net)},      {"fixed_edtNetMask", "255.255.255.0"},
        {"fixed_edtGateway", "127.0.0.254"},      {"fixed_edtDNS1", "198.51.100.53"},
        {"fixed_edtDNS2", "198.51.100.54"},       {"fixed_edtNetIpAdaption", "Yes"},
    };
    for (const auto &row : status) {
        QCOMPARE(child<QLineEdit>(d, row.first)->text(), row.second);
        QVERIFY(child<QLineEdit>(d, row.first)->isReadOnly());
    }
    // Capabilities in key order, unknown keys under their own name.
    auto *list = child<QListWidget>(d, "capabilityListWidget");
    QVERIFY(child<QGroupBox>(d, "capabilityGroupBox")->isVisible());
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QStringLiteral("GB28181"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("WiFi"));
    QCOMPARE(list->item(2)->text(), QStringLiteral("zz_new"));
    // QIcon has no equality, so the marks are compared as rendered 16-pixel images of the style's
    // apply and cancel icons.
    const QImage yes = d->style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16).toImage();
    const QImage no = d->style()->standardIcon(QStyle::SP_DialogCancelButton).pixmap(16).toImage();
    QCOMPARE(list->item(0)->icon().pixmap(16).toImage(), yes);
    QCOMPARE(list->item(1)->icon().pixmap(16).toImage(), no);

    // Page 1 holds the editable copy of the same values.
    d->findChild<QStackedWidget *>("stackedWidget")->setCurrentIndex(1);
    QCOMPARE(child<QLineEdit>(d, "edtHwAddr")->text(), QStringLiteral("02:00:5e:10:20:3a"));
    QCOMPARE(child<IPAddress>(d, "edtIPAddress")->getIP(), hostOf(Net));
    QCOMPARE(child<IPAddress>(d, "edtNetMask")->getIP(), QStringLiteral("255.255.255.0"));
    QCOMPARE(child<IPAddress>(d, "edtGateway")->getIP(), QStringLiteral("127.0.0.254"));
    QCOMPARE(child<IPAddress>(d, "edtDNS2")->getIP(), QStringLiteral("198.51.100.54"));
    QVERIFY(!child<QCheckBox>(d, "ckxDHCP")->isChecked());
    QVERIFY(child<QCheckBox>(d, "ckxNetIpAdaption")->isChecked());
    QVERIFY(child<QPushButton>(d, "btnSaveNetworkConfig")->isEnabled());
    // DHCP makes the addresses and the self-adaption meaningless.
    child<QCheckBox>(d, "ckxDHCP")->setChecked(true);
    for (const char *name : {"ckxNetIpAdaption", "edtIPAddress", "edtNetMask", "edtGateway", "edtDNS1", "edtDNS2"})
        QVERIFY2(!child<QWidget>(d, name)->isEnabled(), name);
    // Unchecking DHCP enables the address editors again.
    child<QCheckBox>(d, "ckxDHCP")->setChecked(false);
    QVERIFY(child<QWidget>(d, "edtDNS2")->isEnabled());

    // A camera without a capability document: the group is hidden.
    auto other = open(Move, 0);
    QVERIFY(other);
    // MOVE's capability reply is an empty string.
    QVERIFY(!child<QGroupBox>(other.get(), "capabilityGroupBox")->isVisible());
    QCOMPARE(child<QLineEdit>(other.get(), "fixed_edtIPAddress")->text(), hostOf(Move));

    // Not logged in: nothing loaded, nothing to save.
    RemoteConfigDialog offline(hostOf(Net));
    offline.findChild<QStackedWidget *>("stackedWidget")->setCurrentIndex(1);
    QVERIFY(!offline.findChild<QPushButton *>("btnSaveNetworkConfig")->isEnabled());
}

// Each row gives a camera, the number of list rows and the last row's text. For the three
// unreadable replies the list holds a single row that gives the reason.
void TestRemoteConfigNetwork::capabilityListReadsWhatItCan_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("last"); // the last item's text
    QTest::newRow("65,000 capabilities") << int(Caps) << kMaxCapabilities + 1 << "另有64800项未显示";
    QTest::newRow("capabilities as a list") << int(CapsList) << 1 << "设备能力集无法读取：回复中没有“capabilities”对象";
    QTest::newRow("not JSON") << int(CapsNotJson) << 1 << "设备能力集无法读取：回复不是JSON";
    QTest::newRow("too long") << int(CapsTooLong) << 1 << "设备能力集无法读取：摄像机拒绝了请求，或回复不完整、过长";
}

void TestRemoteConfigNetwork::capabilityListReadsWhatItCan()
{
    QFETCH(int, host);
    QFETCH(int, items);
    QFETCH(QString, last);
    // The 20-second bound covers login plus reading 65000 capabilities or a reply of over 1 MiB,
    // so the load must finish in reasonable time rather than hang.
    QElapsedTimer timer;
    timer.start();
    auto dialog = open(Host(host), 0);
    QVERIFY(dialog);
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    auto *list = child<QListWidget>(dialog.get(), "capabilityListWidget");
    QVERIFY(child<QGroupBox>(dialog.get(), "capabilityGroupBox")->isVisible());
    QCOMPARE(list->count(), items);
    QCOMPARE(list->item(items - 1)->text(), last);
    if (items > 1)
        QCOMPARE(list->item(0)->text(), QStringLiteral("c00000"));
    // With the grab-folder environment variable set, the dialog is saved as an image for a person
    // to look at; without it nothing is written.
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
    if (!folder.isEmpty()) {
        list->scrollToBottom();
        QVERIFY(dialog->grab().save(QStringLiteral("%1/capabilities-%2.png").arg(folder, QTest::currentDataTag())));
    }
}

// partial clears only the fourth box of the address editor, leaving "a.b.c."; otherwise the whole
// editor is emptied to "...". Both still hold three dots, which the test checks before saving.
void TestRemoteConfigNetwork::networkSaveRefusesBadAddresses_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("partial"); // else emptied
    QTest::newRow("partial address") << "edtIPAddress" << true;
    QTest::newRow("partial gateway") << "edtGateway" << true;
    QTest::newRow("empty DNS 2") << "edtDNS2" << false;
}

// A bad address shows one box naming it as not a complete IPv4 address, keeps the dialog open,
// puts focus back into that editor and sends none of the three network writes.
void TestRemoteConfigNetwork::networkSaveRefusesBadAddresses()
{
    QFETCH(QString, editor);
    QFETCH(bool, partial);
    auto dialog = open(Net, 1);
    QVERIFY(dialog);
    auto *edit = dialog->findChild<IPAddress *>(editor);
    if (partial)
        edit->findChild<QLineEdit *>("txtIP4")->clear();
    else
        edit->clear();
    QCOMPARE(edit->getIP().count('.'), 3);
    const int from = eventCount();
    const QStringList boxes = clickAnswering(dialog.get(), "btnSaveNetworkConfig");
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(QStringLiteral("不是完整的IPv4地址")), qPrintable(boxes.first()));
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->focusWidget() && edit->isAncestorOf(dialog->focusWidget()));
    for (const int property : {kDnsProperty, kAdaptiveProperty, kNetworkProperty})
        QVERIFY(writes("NET", property, from).isEmpty());
}

// Loopback, plus the first non-loopback IPv4 address of this computer if it has one; the break
// keeps that second row to one, so there are never two rows with the same name.
void TestRemoteConfigNetwork::networkSaveRefusesThisComputer_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("loopback") << "127.0.0.1";
    for (const QHostAddress &local : QNetworkInterface::allAddresses()) {
        if (local.protocol() == QAbstractSocket::IPv4Protocol && !local.isLoopback()) {
            QTest::newRow("an address of a network card") << local.toString();
            break;
        }
    }
}

void TestRemoteConfigNetwork::networkSaveRefusesThisComputer()
{
    // The computer would lose its address to the camera, and the camera could not be reached: refused with the
    // batch program's sentence before anything is written.
    QFETCH(QString, address);
    auto dialog = open(Net, 1);
    QVERIFY(dialog);
    auto *edit = child<IPAddress>(dialog.get(), "edtIPAddress");
    edit->setIPText(address);
    const int from = eventCount();
    const QStringList boxes = clickAnswering(dialog.get(), "btnSaveNetworkConfig");
    QCOMPARE(
        boxes,
        QStringList{QStringLiteral("%1 is an address of this computer and cannot be given to a camera.").arg(address)});
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->focusWidget() && edit->isAncestorOf(dialog->focusWidget()));
    for (const int property : {kDnsProperty, kAdaptiveProperty, kNetworkProperty})
        QVERIFY(writes("NET", property, from).isEmpty());
}

// A successful save writes DNS, then self-adaption, then the network record, each once, shows one
// box and closes the dialog. In the bodies DNS 1 sits at 8 and DNS 2 at 20, the adaption flag at
// 8, and in the network record the DHCP flag at 816, the address at 848, the mask at 860 and the
// gateway at 872.
void TestRemoteConfigNetwork::networkSaveMovesTheCamera()
{
    auto dialog = open(Move, 1);
    QVERIFY(dialog);
    QWidget *d = dialog.get();
    child<IPAddress>(d, "edtIPAddress")->setIPText(hostOf(Moved));
    child<IPAddress>(d, "edtNetMask")->setIPText("255.255.0.0");
    child<IPAddress>(d, "edtGateway")->setIPText("127.0.0.1");
    child<IPAddress>(d, "edtDNS1")->setIPText("203.0.113.7");
    child<QCheckBox>(d, "ckxNetIpAdaption")->setChecked(true);
    const int from = eventCount();
    const QStringList boxes = clickAnswering(d, "btnSaveNetworkConfig");
    QCOMPARE(boxes, QStringList{QStringLiteral("远程IPC的地址已经设置成功，配置程序需要重新登录，本窗口将自动关闭！")});
    QVERIFY(!dialog->isVisible());

    // DNS, then self-adaption, then the network record, each once.
    QList<int> order;
    const QList<QJsonObject> events = m_camsim.eventList();
    for (int i = from; i < events.size(); ++i)
        if (events.at(i).value("camera") == "MOVE" && events.at(i).value("method") == "PUT")
            order.append(events.at(i).value("property").toInt());
    QCOMPARE(order, (QList<int>{kDnsProperty, kAdaptiveProperty, kNetworkProperty}));
    const QByteArray dns = writes("MOVE", kDnsProperty, from).first();
    QCOMPARE(dns.mid(8, 4), addressBytes("203.0.113.7"));
    // DNS 2 was not edited, so it goes back as read from the camera.
    QCOMPARE(dns.mid(20, 4), addressBytes("198.51.100.54")); // DNS 2 as read
    QCOMPARE(wordAt(writes("MOVE", kAdaptiveProperty, from).first(), 8), 1u);
    const QByteArray network = writes("MOVE", kNetworkProperty, from).first();
    QCOMPARE(wordAt(network, 816), 0u);
    QCOMPARE(network.mid(848, 4), addressBytes(hostOf(Moved)));
    QCOMPARE(network.mid(860, 4), addressBytes("255.255.0.0"));
    QCOMPARE(network.mid(872, 4), addressBytes("127.0.0.1"));

    // The camera answers at its new address.
    QVERIFY(m_camsim.waitForEvent(
                [](const QJsonObject &e) { return e.value("camera") == "MOVE" && e.value("what") == "address"; }, from,
                10000) >= 0);
    auto moved = open(Moved, 0);
    QVERIFY(moved);
    QCOMPARE(child<QLineEdit>(moved.get(), "fixed_edtIPAddress")->text(), hostOf(Moved));
    QCOMPARE(child<QLineEdit>(moved.get(), "fixed_edtDNS1")->text(), QStringLiteral("203.0.113.7"));
}

// With DHCP checked, a partly cleared DNS 1 and an emptied address are not refused: the save goes
// through with one box, the dialog closes, and the fields that do not parse go back with the
// camera's values while the DHCP flag at 816 is 1.
void TestRemoteConfigNetwork::dhcpSaveSkipsTheAddresses()
{
    auto dialog = open(Dhcp, 1);
    QVERIFY(dialog);
    QWidget *d = dialog.get();
    child<QCheckBox>(d, "ckxDHCP")->setChecked(true);
    child<IPAddress>(d, "edtDNS1")->findChild<QLineEdit *>("txtIP3")->clear();
    child<IPAddress>(d, "edtIPAddress")->clear();
    const int from = eventCount();
    const QStringList boxes = clickAnswering(d, "btnSaveNetworkConfig");
    QCOMPARE(boxes.size(), 1);
    QVERIFY(!dialog->isVisible());
    // The addresses that do not parse keep the camera's values.
    QCOMPARE(writes("DHCP", kDnsProperty, from).first().mid(8, 4), addressBytes("198.51.100.53"));
    const QByteArray network = writes("DHCP", kNetworkProperty, from).first();
    QCOMPARE(wordAt(network, 816), 1u);
    QCOMPARE(network.mid(848, 4), addressBytes(hostOf(Dhcp)));
}

// Each row gives a page, its save button, the one failure box expected and the PUT properties that
// must reach the camera. The network row stops after the failed self-adaption write, so the
// network record is never sent.
void TestRemoteConfigNetwork::failedWriteIsShownAndStops_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QList<int>>("sent");
    QTest::newRow("network: self-adaption") << 1 << "btnSaveNetworkConfig"
                                            << "设置IP自适应失败" << QList<int>{kDnsProperty, kAdaptiveProperty};
    QTest::newRow("GB28181") << 4 << "btnSaveGB28181Config"
                             << "设置GB28181信息失败" << QList<int>{kGb28181Property};
    QTest::newRow("time") << 13 << "btnSaveSystemTimeConfig"
                          << "设置设备时间失败" << QList<int>{kTimeProperty};
    QTest::newRow("maintenance") << 14 << "btnSaveSystemMaintainConfig"
                                 << "设置定时维护配置失败" << QList<int>{kMaintainProperty};
}

// Nothing else may be written after a failed write, and the dialog stays open with exactly the
// failure box shown.
void TestRemoteConfigNetwork::failedWriteIsShownAndStops()
{
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(QString, failure);
    QFETCH(QList<int>, sent);
    auto dialog = open(Fail, page);
    QVERIFY(dialog);
    const int from = eventCount();
    const QStringList boxes = clickAnswering(dialog.get(), qPrintable(button));
    QCOMPARE(boxes, QStringList{failure});
    QVERIFY(dialog->isVisible());
    QList<int> properties;
    const QList<QJsonObject> events = m_camsim.eventList();
    for (int i = from; i < events.size(); ++i)
        if (events.at(i).value("camera") == "FAIL" && events.at(i).value("method") == "PUT")
            properties.append(events.at(i).value("property").toInt());
    QCOMPARE(properties, sent);
}

// The loaded values (host name, port, IDs, password) are the simulator's defaults for a camera
// that does not seed them. The save is checked field by field at its offset in the body: the
// enable flag at 8, the server host at 16, the ports at 48 and 224, the keep-alive values at 120
// and 124, the device name at 128, the password at 192, the stream index at 228 and the first
// video ID at 232.
void TestRemoteConfigNetwork::gb28181RoundTrip()
{
    auto dialog = open(Net, 4);
    QVERIFY(dialog);
    QWidget *d = dialog.get();
    QVERIFY(!child<QGroupBox>(d, "gbxEnableGB28181")->isChecked());
    // A host name survives the load (no address mask on the field).
    QCOMPARE(child<QLineEdit>(d, "edtServerHost")->text(), QStringLiteral("sip.example.net"));
    QCOMPARE(child<QSpinBox>(d, "spbServerPort")->value(), 5060);
    QCOMPARE(child<QLineEdit>(d, "edtServerID")->text(), QStringLiteral("34020000002000000001"));
    QCOMPARE(child<QSpinBox>(d, "spbKeepAliveNum")->value(), 3);
    QCOMPARE(child<QLineEdit>(d, "edtPasswd")->text(), QStringLiteral("gbsecret"));
    QCOMPARE(child<QLineEdit>(d, "edtPasswdConfirm")->text(), QStringLiteral("gbsecret"));
    QCOMPARE(child<QComboBox>(d, "cbxStreamIdx")->currentIndex(), 0);
    QCOMPARE(child<QLineEdit>(d, "edtAlarmID")->text(), QStringLiteral("34020000001340000001"));

    child<QGroupBox>(d, "gbxEnableGB28181")->setChecked(true);
    child<QLineEdit>(d, "edtServerHost")->setText("10.1.2.3");
    child<QSpinBox>(d, "spbKeepAlive")->setValue(30);
    child<QComboBox>(d, "cbxStreamIdx")->setCurrentIndex(1);
    child<QLineEdit>(d, "edtVideoID")->setText("VID-NEW");
    // Three characters of three UTF-8 bytes each: nine bytes, well inside the 32-byte field at
    // 128.
    child<QLineEdit>(d, "edtDevName")->setText(QStringLiteral("摄像机"));
    const int from = eventCount();
    QVERIFY(clickAnswering(d, "btnSaveGB28181Config").isEmpty());
    const QList<QByteArray> sent = writes("NET", kGb28181Property, from);
    QCOMPARE(sent.size(), 1);
    const QByteArray body = sent.first();
    QCOMPARE(wordAt(body, 8), 1u);
    QCOMPARE(textAt(body, 16), QStringLiteral("10.1.2.3"));
    QCOMPARE(wordAt(body, 48), 5060u);
    // Not on the page's changed fields; it goes back as loaded.
    QCOMPARE(wordAt(body, 116), 3600u);
    QCOMPARE(wordAt(body, 120), 30u);
    QCOMPARE(wordAt(body, 124), 3u);
    QCOMPARE(textAt(body, 128), QStringLiteral("摄像机"));
    QCOMPARE(textAt(body, 192), QStringLiteral("gbsecret"));
    QCOMPARE(wordAt(body, 224), 5060u);
    QCOMPARE(wordAt(body, 228), 1u);
    QCOMPARE(textAt(body, 232), QStringLiteral("VID-NEW"));
    // Channel IDs that the page does not show go back as the camera had them.
    QCOMPARE(textAt(body, 232 + 32), QStringLiteral("CH2-VIDEO"));
    QCOMPARE(textAt(body, 1256), QStringLiteral("34020000001370000001"));
    QCOMPARE(textAt(body, 1256 + 32 * 31), QStringLiteral("AUD-32"));
    QCOMPARE(textAt(body, 2280 + 32 * 5), QStringLiteral("ALM-6"));

    // Shown again as saved.
    auto *stack = d->findChild<QStackedWidget *>("stackedWidget");
    stack->setCurrentIndex(0);
    stack->setCurrentIndex(4);
    QVERIFY(child<QGroupBox>(d, "gbxEnableGB28181")->isChecked());
    QCOMPARE(child<QLineEdit>(d, "edtServerHost")->text(), QStringLiteral("10.1.2.3"));
    QCOMPARE(child<QComboBox>(d, "cbxStreamIdx")->currentIndex(), 1);
    QCOMPARE(child<QLineEdit>(d, "edtDevName")->text(), QStringLiteral("摄像机"));
}

// The password row puts its mismatching text into the confirmation box; the ID row is checked
// against the 31-byte limit in bytes, not characters.
void TestRemoteConfigNetwork::gb28181RefusedBeforeWriting_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("passwords differ") << "edtPasswdConfirm"
                                      << "other"
                                      << "两次密码输入不一致，请重新输入密码，确保一致！";
    // Eleven characters of three bytes: 33 bytes for a field of 31.
    QTest::newRow("ID of 33 bytes") << "edtVideoID" << QStringLiteral("视频通道视频通道视频通")
                                    << "视频通道编码ID最多31个字节，请缩短后再保存！";
}

// A refused save writes nothing. Focus goes to the field to correct: for differing passwords that
// is the first password box, not the confirmation box that was changed.
void TestRemoteConfigNetwork::gb28181RefusedBeforeWriting()
{
    QFETCH(QString, editor);
    QFETCH(QString, text);
    QFETCH(QString, message);
    auto dialog = open(Net, 4);
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>(editor)->setText(text);
    const int from = eventCount();
    QCOMPARE(clickAnswering(dialog.get(), "btnSaveGB28181Config"), QStringList{message});
    QVERIFY(writes("NET", kGb28181Property, from).isEmpty());
    QCOMPARE(dialog->focusWidget()->objectName(), editor == "edtPasswdConfirm" ? QStringLiteral("edtPasswd") : editor);
}

// NTP sync (index 0) shows the NTP rows and hides the manual time and the computer-clock label.
// The zone list has 35 entries, the table's 34 plus the camera's +03:15. In the manual save the
// body is 880 bytes, with the sync type at 8, the UTC seconds at 148 and the zone at 152, still
// 11700 since it was not changed.
void TestRemoteConfigNetwork::timeRoundTrip()
{
    auto dialog = open(Net, 13);
    QVERIFY(dialog);
    QWidget *d = dialog.get();
    QWidget *page = d->findChild<QWidget *>("page_15");
    auto *sync = child<QComboBox>(d, "cbxSystemTimeSyncType");
    auto *zone = child<QComboBox>(d, "cbxManualTimeZone");
    QCOMPARE(sync->currentIndex(), 0);
    QVERIFY(child<QWidget>(d, "edtNTPDomain")->isVisibleTo(page));
    QVERIFY(!child<QWidget>(d, "dteManualUTC")->isVisibleTo(page));
    QVERIFY(!child<QWidget>(d, "lblSyncByCompute")->isVisibleTo(page));
    QCOMPARE(child<QLineEdit>(d, "edtNTPDomain")->text(), QStringLiteral("ntp.example.com"));
    QCOMPARE(child<QSpinBox>(d, "spbNTPPort")->value(), 123);
    QCOMPARE(child<QSpinBox>(d, "spbNTPSyncCycle")->value(), 60);
    // The camera's zone is not in the table: an entry of its own.
    QCOMPARE(zone->count(), 35);
    QCOMPARE(zone->itemText(0), QStringLiteral("GMT -12:00"));
    QCOMPARE(zone->currentText(), QStringLiteral("GMT +03:15"));

    sync->setCurrentIndex(1);
    QVERIFY(!child<QWidget>(d, "edtNTPDomain")->isVisibleTo(page));
    QVERIFY(child<QWidget>(d, "dteManualUTC")->isVisibleTo(page));
    const QDateTime set(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC);
    // The editor is given the instant's local time, and the word at 148 must equal the same
    // instant's epoch seconds, so the value sent does not depend on this computer's zone.
    child<QDateTimeEdit>(d, "dteManualUTC")->setDateTime(set.toLocalTime());
    int from = eventCount();
    QVERIFY(clickAnswering(d, "btnSaveSystemTimeConfig").isEmpty());
    QByteArray body = writes("NET", kTimeProperty, from).value(0);
    QCOMPARE(body.size(), 880);
    QCOMPARE(wordAt(body, 8), 1u);
    QCOMPARE(wordAt(body, 148), quint32(set.toSecsSinceEpoch()));
    QCOMPARE(wordAt(body, 152), 11700u);

    // Back to NTP with another server: the manual fields are not sent, the cycle goes back unchanged.
    sync->setCurrentIndex(0);
    zone->setCurrentIndex(zone->findText("GMT +08:00"));
    child<QLineEdit>(d, "edtNTPDomain")->setText("pool.example.org");
    child<QSpinBox>(d, "spbNTPPort")->setValue(1234);
    from = eventCount();
    QVERIFY(clickAnswering(d, "btnSaveSystemTimeConfig").isEmpty());
    body = writes("NET", kTimeProperty, from).value(0);
    // The NTP save sends sync type 0 and leaves the manual seconds at 0; the NTP server is a
    // 129-byte field at 172, the port at 576 and the sync cycle at 732, unchanged at 60.
    QCOMPARE(wordAt(body, 8), 0u);
    QCOMPARE(wordAt(body, 148), 0u);
    QCOMPARE(wordAt(body, 156), 1u);
    QCOMPARE(textAt(body, 172, 129), QStringLiteral("pool.example.org"));
    QCOMPARE(wordAt(body, 576), 1234u);
    QCOMPARE(wordAt(body, 732), 60u);

    auto *stack = d->findChild<QStackedWidget *>("stackedWidget");
    stack->setCurrentIndex(14);
    stack->setCurrentIndex(13);
    QCOMPARE(child<QLineEdit>(d, "edtNTPDomain")->text(), QStringLiteral("pool.example.org"));
    QCOMPARE(child<QSpinBox>(d, "spbNTPPort")->value(), 1234);
    // The +08:00 picked before the NTP save comes back as +03:15, so that pick did not reach the
    // camera in NTP mode.
    QCOMPARE(zone->currentText(), QStringLiteral("GMT +03:15"));
}

// Checking the box switches to manual sync, selects the zone of this computer's offset (20700 s =
// 5 h 45 min, "GMT +05:45") and disables sync type, zone and time. The seconds sent lie between
// the clocks read just before and just after the save, not at the 2001 time put in the editor.
// Unchecking enables the three again but leaves manual sync selected.
void TestRemoteConfigNetwork::timeFromThisComputer()
{
    // main() runs this test at UTC+05:45.
    QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), 20700);
    auto dialog = open(Net, 13);
    QVERIFY(dialog);
    QWidget *d = dialog.get();
    auto *sync = child<QComboBox>(d, "cbxSystemTimeSyncType");
    sync->setCurrentIndex(0);
    child<QCheckBox>(d, "ckbSyncByCompute")->setChecked(true);
    QCOMPARE(sync->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(d, "cbxManualTimeZone")->currentText(), QStringLiteral("GMT +05:45"));
    for (const char *name : {"cbxSystemTimeSyncType", "cbxManualTimeZone", "dteManualUTC"})
        QVERIFY2(!child<QWidget>(d, name)->isEnabled(), name);
    // The clock is taken when saving, not when the box was checked.
    child<QDateTimeEdit>(d, "dteManualUTC")->setDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    const int from = eventCount();
    const quint32 before = quint32(QDateTime::currentSecsSinceEpoch());
    QVERIFY(clickAnswering(d, "btnSaveSystemTimeConfig").isEmpty());
    const quint32 after = quint32(QDateTime::currentSecsSinceEpoch());
    const QByteArray body = writes("NET", kTimeProperty, from).value(0);
    QCOMPARE(wordAt(body, 8), 1u);
    QVERIFY(wordAt(body, 148) >= before && wordAt(body, 148) <= after);
    QCOMPARE(wordAt(body, 152), 20700u);
    child<QCheckBox>(d, "ckbSyncByCompute")->setChecked(false);
    for (const char *name : {"cbxSystemTimeSyncType", "cbxManualTimeZone", "dteManualUTC"})
        QVERIFY2(child<QWidget>(d, name)->isEnabled(), name);
    QCOMPARE(sync->currentIndex(), 1);
}

// The hardware version comes from the identity, the serial number from the simulator, the ID from
// the identity's id. The seeded mask 6 shows as Tuesday because weekdayIndex(6) is 2.
void TestRemoteConfigNetwork::maintenanceRoundTrip()
{
    auto dialog = open(Net, 14);
    QVERIFY(dialog);
    QWidget *d = dialog.get();
    QCOMPARE(child<QLineEdit>(d, "hwVersionLineEdit")->text(), QStringLiteral("HW-NET-2"));
    QCOMPARE(child<QLineEdit>(d, "productSNLineEdit")->text(), QStringLiteral("SN0000000001"));
    QCOMPARE(child<QLineEdit>(d, "pIDLineEdit")->text(), QStringLiteral("NET"));
    QVERIFY(child<QGroupBox>(d, "gbxSystemMaintainEnable")->isChecked());
    auto *day = child<QComboBox>(d, "cbxSystemMaintainWeekDay");
    auto *time = child<QTimeEdit>(d, "tmdSystemMaintainRebootTime");
    QCOMPARE(day->currentText(), QStringLiteral("星期二"));
    QCOMPARE(time->time(), QTime(3, 0));

    // Saved as loaded: the two-day mask goes back whole.
    int from = eventCount();
    QVERIFY(clickAnswering(d, "btnSaveSystemMaintainConfig").isEmpty());
    QByteArray body = writes("NET", kMaintainProperty, from).value(0);
    // The untouched save sends the enable flag at 8, the whole mask 6 at 24 rather than Tuesday's
    // own mask 4, and 10800 s (03:00) at 164.
    QCOMPARE(wordAt(body, 8), 1u);
    QCOMPARE(wordAt(body, 24), 6u);
    QCOMPARE(wordAt(body, 164), 10800u);

    child<QGroupBox>(d, "gbxSystemMaintainEnable")->setChecked(false);
    // Index 7 is every day, so the mask sent is 128; 23:59:59 is sent as 86399.
    day->setCurrentIndex(7);
    time->setTime(QTime(23, 59, 59));
    from = eventCount();
    QVERIFY(clickAnswering(d, "btnSaveSystemMaintainConfig").isEmpty());
    body = writes("NET", kMaintainProperty, from).value(0);
    QCOMPARE(wordAt(body, 8), 0u);
    QCOMPARE(wordAt(body, 24), 128u);
    QCOMPARE(wordAt(body, 164), 86399u);

    auto *stack = d->findChild<QStackedWidget *>("stackedWidget");
    stack->setCurrentIndex(13);
    stack->setCurrentIndex(14);
    QCOMPARE(day->currentText(), QStringLiteral("每天"));
    QCOMPARE(time->time(), QTime(23, 59, 59));
    QVERIFY(!child<QGroupBox>(d, "gbxSystemMaintainEnable")->isChecked());
}

// BOOT seeds values that no combo box entry stands for: stream index 5, sync type 7 and a day mask
// of 0. Each page shows them as plain numbers and its save sends them back unchanged at their
// offsets (228, 8 and 24).
void TestRemoteConfigNetwork::unnamedValuesShownAndKept()
{
    auto dialog = open(Boot, 4);
    QVERIFY(dialog);
    QWidget *d = dialog.get();
    auto *stack = d->findChild<QStackedWidget *>("stackedWidget");
    QCOMPARE(child<QComboBox>(d, "cbxStreamIdx")->currentText(), QStringLiteral("5"));
    int from = eventCount();
    QVERIFY(clickAnswering(d, "btnSaveGB28181Config").isEmpty());
    QCOMPARE(wordAt(writes("BOOT", kGb28181Property, from).value(0), 228), 5u);
    stack->setCurrentIndex(13);
    QCOMPARE(child<QComboBox>(d, "cbxSystemTimeSyncType")->currentText(), QStringLiteral("7"));
    from = eventCount();
    QVERIFY(clickAnswering(d, "btnSaveSystemTimeConfig").isEmpty());
    QCOMPARE(wordAt(writes("BOOT", kTimeProperty, from).value(0), 8), 7u);
    stack->setCurrentIndex(14);
    QCOMPARE(child<QComboBox>(d, "cbxSystemMaintainWeekDay")->currentText(), QStringLiteral("0"));
    from = eventCount();
    QVERIFY(clickAnswering(d, "btnSaveSystemMaintainConfig").isEmpty());
    QCOMPARE(wordAt(writes("BOOT", kMaintainProperty, from).value(0), 24), 0u);
}

// The reboot raises one box; the factory reset first asks the Yes/No question, which
// clickAnswering confirms, and then raises the closing box.
void TestRemoteConfigNetwork::restartClosesTheDialog_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("reboot") << int(Boot) << "BOOT"
                            << "rebootPushButton"
                            << "/NetSDK/System/Reboot"
                            << QStringList{"远程IPC已经重启，配置程序需要重新登录，本窗口将自动关闭！"};
    QTest::newRow("factory reset") << int(Reset) << "RESET"
                                   << "recoveryPushButton"
                                   << "/NetSDK/System/DefaultFactory"
                                   << QStringList{"IPC的全部配置将恢复为出厂值，确定要恢复出厂设置吗？",
                                                  "远程IPC已经恢复出厂设置，配置程序需要重新登录，本窗口将自动关闭！"};
}

// The click must send one request to the row's path with an empty body and close the dialog. The
// simulator then reports the camera away for kAwayMs and back, after which a new login to the same
// host must succeed.
void TestRemoteConfigNetwork::restartClosesTheDialog()
{
    QFETCH(int, host);
    QFETCH(QString, camera);
    QFETCH(QString, button);
    QFETCH(QString, path);
    QFETCH(QStringList, boxes);
    auto dialog = open(Host(host), 14);
    QVERIFY(dialog);
    const int from = eventCount();
    QCOMPARE(clickAnswering(dialog.get(), qPrintable(button)), boxes);
    QVERIFY(!dialog->isVisible());
    // Builds an event test for this row's camera and one kind of event; camera is captured by
    // reference, which holds because every test built here is used before the slot returns.
    auto is = [&](const char *what) {
        return [&camera, what](const QJsonObject &e) { return e.value("camera") == camera && e.value("what") == what; };
    };
    const int request = m_camsim.waitForEvent(is("request"), from);
    QVERIFY(request >= 0);
    QCOMPARE(m_camsim.eventList().at(request).value("path").toString(), path);
    QCOMPARE(m_camsim.eventList().at(request).value("bodyLength").toInt(), 0);
    // Away for the scenario's time, then back at its address.
    const int away = m_camsim.waitForEvent(is("away"), from);
    QVERIFY(away >= 0);
    QCOMPARE(m_camsim.eventList().at(away).value("ms").toInt(), kAwayMs);
    // The wait for "back" starts at the away event's index, so only a return after this reboot
    // counts.
    QVERIFY(m_camsim.waitForEvent(is("back"), away, 10000) >= 0);
    QVERIFY(open(Host(host), 14));
}

void TestRemoteConfigNetwork::restartRefusedKeepsTheDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("failure");
    QTest::newRow("reboot") << "rebootPushButton"
                            << "设置重启失败";
    QTest::newRow("factory reset") << "recoveryPushButton"
                                   << "恢复出厂设置失败";
}

// A first simulator answers the login and is then stopped; a second one at the same host answers
// 500 to everything. The reboot or reset must then end with the row's failure box as the last box
// (for the factory reset the question comes first), keep the dialog open, and reach the refusing
// simulator as one HTTP request.
void TestRemoteConfigNetwork::restartRefusedKeepsTheDialog()
{
    QFETCH(QString, button);
    QFETCH(QString, failure);
    CamsimProcess answering;
    QString error;
    QVERIFY2(answering.start(QJsonObject{{"identities", QJsonArray{identity("REFUSE", Refuse)}}}, &error),
             qPrintable(error));
    auto dialog = open(Refuse, 14);
    QVERIFY(dialog);
    answering.stop();
    // The same camera again, now answering 500 to everything; the login handle keeps no connection.
    CamsimProcess refusing;
    const QJsonObject faulty =
        identity("REFUSE", Refuse, {{"faults", QJsonObject{{"http", QJsonObject{{"status", 500}}}}}});
    QVERIFY2(refusing.start(QJsonObject{{"identities", QJsonArray{faulty}}}, &error), qPrintable(error));
    const QStringList boxes = clickAnswering(dialog.get(), qPrintable(button));
    QVERIFY(!boxes.isEmpty());
    QCOMPARE(boxes.last(), failure);
    QVERIFY(dialog->isVisible());
    QCOMPARE(refusing.events().count({"http", "request", "REFUSE"}), 1);
}

// held is a QMessageBox button of the factory reset question, or NoButton when the page's own
// button is the one held. path is the request that must not be sent while the window is away.
void TestRemoteConfigNetwork::restartHeldWhileTheWindowWentIsGivenUp_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("held");         // the factory reset question's button held, else the page's button
    QTest::addColumn<bool>("releaseSeen"); // the real release reaches the window while it is away
    QTest::addColumn<QString>("path");
    const QString reboot = QStringLiteral("/NetSDK/System/Reboot");
    const QString reset = QStringLiteral("/NetSDK/System/DefaultFactory");
    QTest::newRow("reboot held, release lost") << "rebootPushButton" << int(QMessageBox::NoButton) << false << reboot;
    QTest::newRow("reboot held, release seen while hidden")
        << "rebootPushButton" << int(QMessageBox::NoButton) << true << reboot;
    QTest::newRow("factory reset's Yes held, release lost")
        << "recoveryPushButton" << int(QMessageBox::Yes) << false << reset;
    QTest::newRow("factory reset's Yes held, release seen while hidden")
        << "recoveryPushButton" << int(QMessageBox::Yes) << true << reset;
    QTest::newRow("factory reset's No held, release lost")
        << "recoveryPushButton" << int(QMessageBox::No) << false << reset;
}

// The button held down, then the dialog minimised (the question box, which holds the press then, unmapped with it as
// the window manager does with a transient window): nothing reaches the camera, and the button or the question is
// left as it was before the press. Given back, an ordinary click acts once.
void TestRemoteConfigNetwork::restartHeldWhileTheWindowWentIsGivenUp()
{
    using namespace window_away;
    QFETCH(QString, button);
    QFETCH(int, held);
    QFETCH(bool, releaseSeen);
    QFETCH(QString, path);
    // A reboot or reset of an earlier row (or of a failing run) is over first.
    const QList<QJsonObject> before = m_camsim.eventList();
    for (int i = before.size() - 1; i >= 0; --i) {
        if (before.at(i).value("camera") == "HOLD" && before.at(i).value("what") == "away") {
            QVERIFY(m_camsim.waitForEvent(
                        [](const QJsonObject &e) { return e.value("camera") == "HOLD" && e.value("what") == "back"; },
                        i, 10000) >= 0);
            break;
        }
    }
    auto dialog = open(Hold, 14);
    QVERIFY(dialog);
    auto *pageButton = child<QPushButton>(dialog.get(), qPrintable(button));
    // childAt at the button's centre must be the button itself, so the mouse events sent at that
    // point reach it and nothing lies on top.
    const QPoint middle = pageButton->rect().center();
    QCOMPARE(dialog->childAt(pageButton->mapTo(dialog.get(), middle)), pageButton);
    // The box that a reboot or reset ends with, answered so that a failing run goes on.
    QStringList told;
    // Answers only the boxes without a No button (the ones a reboot or reset ends with), records
    // their texts and clicks Ok; the factory reset question is left to questionAnswerer.
    ModalAnswerer toldAnswerer;
    toldAnswerer.answerEach<QMessageBox>([&told](QMessageBox *box) {
        if (box->button(QMessageBox::No))
            return;
        told.append(box->text());
        box->button(QMessageBox::Ok)->click();
    });
    // Taken after login, so the login's own requests are never counted against path.
    const int from = eventCount();

    // The page's button is pressed, the dialog minimised, and the press must end on its own: the
    // global mouse buttons clear, the button is up again, no request is sent and no box appears.
    // Back in view, an ordinary click must reboot once.
    if (held == QMessageBox::NoButton) {
        systemMouse(pageButton, QEvent::MouseButtonPress, middle, Qt::LeftButton);
        QVERIFY(pageButton->isDown());
        goAway(dialog.get(), Minimised);
        // The press is ended by going away, through endPressesOfHiddenWindows set up in
        // initTestCase; QTRY_COMPARE keeps processing events until the buttons read as released.
        QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
        // The release rows also deliver a release while the window is hidden; it must not count as
        // a click either.
        if (releaseSeen)
            systemMouse(pageButton, QEvent::MouseButtonRelease, middle, Qt::NoButton);
        // Leaves time for any late click to reach the camera before the count must still be zero.
        QTest::qWait(300);
        QCOMPARE(requestsTo("HOLD", path, from), 0);
        QVERIFY(!pageButton->isDown());
        QVERIFY(told.isEmpty());
        QVERIFY(comeBack(dialog.get(), Minimised));
        systemMouse(pageButton, QEvent::MouseButtonPress, middle, Qt::LeftButton);
        systemMouse(pageButton, QEvent::MouseButtonRelease, middle, Qt::NoButton);
        QCOMPARE(told, QStringList{"远程IPC已经重启，配置程序需要重新登录，本窗口将自动关闭！"});
        QVERIFY(!dialog->isVisible());
        QVERIFY(m_camsim.waitForEvent(
                    [](const QJsonObject &e) { return e.value("camera") == "HOLD" && e.value("what") == "back"; }, from,
                    10000) >= 0);
        // Exactly one request after coming back: the held press did not add a second one.
        QCOMPARE(requestsTo("HOLD", path, from), 1);
        return;
    }

    // Seen inside the question's own event loop, which the box's answer ends; the box is closed whatever happens, so
    // that a failing run goes on.
    bool asked = false, downWhenHeld = false, ended = false, downAfter = true, openWhileAway = false,
         closedByNo = false;
    int sentWhileAway = -1;
    ModalAnswerer questionAnswerer;
    // Called from inside the question's exec() loop, so the press, the going away and the coming
    // back all happen while the page's click is still waiting for the box.
    questionAnswerer.answerNext<QMessageBox>([&](QMessageBox *box) {
        asked = box->button(QMessageBox::Yes) && box->button(QMessageBox::No);
        // A box that is not the Yes/No question, or never shows, is rejected at once so the test
        // does not hang; asked then stays false.
        if (!asked || !QTest::qWaitForWindowExposed(box)) {
            box->reject();
            return;
        }
        bool finished = false;
        // Records whether the box closed at any moment from here on, so a box closed while away is
        // told apart from one still open.
        connect(box, &QDialog::finished, box, [&finished] { finished = true; });
        QAbstractButton *pressed = box->button(QMessageBox::StandardButton(held));
        const QPoint centre = pressed->rect().center();
        systemMouse(pressed, QEvent::MouseButtonPress, centre, Qt::LeftButton);
        downWhenHeld = pressed->isDown();
        goAway(dialog.get(), Minimised);
        // The box is unmapped on its own as well, as a window manager does with a transient window
        // of a minimised dialog.
        goAway(box, Unmapped);
        // The press must end within five seconds of the windows going; ended records whether it
        // did.
        ended = QTest::qWaitFor([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }, 5000);
        if (releaseSeen)
            systemMouse(pressed, QEvent::MouseButtonRelease, centre, Qt::NoButton);
        QTest::qWait(300);
        sentWhileAway = requestsTo("HOLD", path, from);
        downAfter = pressed->isDown();
        // The question must still be open and visible after the press ended: going away dismissed
        // neither Yes nor No.
        openWhileAway = !finished && box->isVisible();
        // Given back: the dialog shown and the box mapped again, then an ordinary click on No.
        dialog->showNormal();
        // The box is mapped again before the click on No, so it is exposed and its button can take
        // the press.
        setMapped(box->windowHandle(), true);
        if (!finished && QTest::qWaitForWindowExposed(box)) {
            QAbstractButton *no = box->button(QMessageBox::No);
            systemMouse(no, QEvent::MouseButtonPress, no->rect().center(), Qt::LeftButton);
            systemMouse(no, QEvent::MouseButtonRelease, no->rect().center(), Qt::NoButton);
            // Only a No result counts: a box closed by the held button would already have finished
            // with another result.
            closedByNo = finished && box->result() == QMessageBox::No;
        }
        // Closes the box in every case so that exec() returns and a failing run goes on.
        if (!finished)
            box->reject();
    });
    // This click opens the question; it returns only after questionAnswerer has closed the box.
    systemMouse(pageButton, QEvent::MouseButtonPress, middle, Qt::LeftButton);
    systemMouse(pageButton, QEvent::MouseButtonRelease, middle, Qt::NoButton);
    QVERIFY(asked);
    QVERIFY(downWhenHeld);
    QVERIFY(ended);
    QCOMPARE(sentWhileAway, 0);
    QVERIFY(!downAfter);
    QVERIFY(openWhileAway);
    QVERIFY(closedByNo);
    QTest::qWait(300);
    // Still no request after the question is answered No, no closing box, and the dialog stays
    // open.
    QCOMPARE(requestsTo("HOLD", path, from), 0);
    QVERIFY(told.isEmpty());
    QVERIFY(dialog->isVisible());
}

// Pages 0, 1, 4, 13 and 14 are checked, -13 standing for page 13 with manual sync chosen. Each
// grab must be 1214 by 827 pixels, and on each page every shown named control must lie whole
// inside the page and no two of them may overlap.
void TestRemoteConfigNetwork::pagesLayOutTheirControls()
{
    auto dialog = open(Net, 0);
    QVERIFY(dialog);
    auto *stack = dialog->findChild<QStackedWidget *>("stackedWidget");
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
    // The time page twice: with the NTP rows, then with the manual ones.
    for (const int index : {0, 1, 4, 13, -13, 14}) {
        stack->setCurrentIndex(qAbs(index));
        if (index == -13)
            dialog->findChild<QComboBox *>("cbxSystemTimeSyncType")->setCurrentIndex(1);
        // Lets the page switch and the sync change lay out before the grab and the geometry
        // checks.
        QCoreApplication::processEvents();
        QWidget *page = stack->currentWidget();
        const QImage image = dialog->grab().toImage();
        QCOMPARE(image.size(), QSize(1214, 827));
        if (!folder.isEmpty())
            QVERIFY(image.save(QStringLiteral("%1/remoteconfig-network-page%2.png").arg(folder).arg(index)));
        // Every shown control lies whole inside its page and no two named controls overlap.
        QList<QWidget *> shown;
        for (QWidget *w : page->findChildren<QWidget *>()) {
            // Skipped: hidden or unnamed widgets, Qt's own qt_ widgets and their children, the
            // boxes inside an IPAddress editor, and group boxes, which are containers that hold
            // other controls.
            if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith("qt_") ||
                w->parentWidget()->inherits("IPAddress") || qobject_cast<QGroupBox *>(w) ||
                w->parentWidget()->objectName().startsWith("qt_"))
                continue;
            const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
            QVERIFY2(page->rect().contains(r) && !r.isEmpty(), qPrintable(w->objectName()));
            // Plain frames are left out of the overlap check since they are containers, but line
            // edits, labels and scroll areas, which are frames too, are kept.
            if (!w->inherits("QFrame") || w->inherits("QLineEdit") || w->inherits("QLabel") ||
                w->inherits("QAbstractScrollArea"))
                shown.append(w);
        }
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j) {
                // A widget and one inside it overlap by design, so such pairs are not compared.
                if (shown.at(i)->isAncestorOf(shown.at(j)) || shown.at(j)->isAncestorOf(shown.at(i)))
                    continue;
                const QRect a(shown.at(i)->mapTo(page, QPoint(0, 0)), shown.at(i)->size());
                const QRect b(shown.at(j)->mapTo(page, QPoint(0, 0)), shown.at(j)->size());
                QVERIFY2(!a.intersects(b),
                         qPrintable(shown.at(i)->objectName() + " overlaps " + shown.at(j)->objectName()));
            }
    }
}

int main(int argc, char *argv[])
{
    // A zone with a quarter-hour offset and no daylight saving, for the "与本机一致" save.
    qputenv("TZ", "<+0545>-05:45");
    // Makes the C library read the new TZ before Qt reads the local time zone.
    tzset();
    // Offscreen platform, so windows are created and grabbed without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestRemoteConfigNetwork test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remoteconfig_network.moc"
