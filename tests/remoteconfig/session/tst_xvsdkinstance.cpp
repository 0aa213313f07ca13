// The session object against camsim on loopback, logged in with NETSDK_Login as the dialog does: the record cache
// (proven by camsim's request log), the account table with camsim's refusals, IR-cut and prompt tone, and the JSON
// commands byte for byte with their replies (null on failure or an empty reply, never a stale one).
#include "camsim_process.h"
#include "session/WaitFor.h"
#include "session/XvSDKInstance.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <cstring>

using Account = remoteconfig::UserInfo; // ::UserInfo is the SDK's entry
using remoteconfig::UserList;

namespace {

const int kHttpPort = 18290;

// Builds one status-fault rule: requests of that method whose selector field (property or command)
// equals value get status 500 from the from-th matching request on. So the default from = 1 fails
// every one, and from = 2 lets the first through, as recordFailures and ircut rely on.
QJsonObject statusFault(const QString &method, const QString &selector, int value, int from = 1)
{
    return QJsonObject{{"method", method}, {selector, value}, {"status", 500}, {"from", from}};
}

// camsim with one camera, a login and the session object over it.
class Fixture
{
public:
    // Completes the identity with the id R1, the loopback address and the http port, and adds an
    // admin/admin account when the caller gave none. It then starts camsim and logs in with the
    // first listed account. On any failure it writes the reason into error and returns false with
    // handle still null.
    bool start(QJsonObject identity, QString *error)
    {
        identity.insert("id", "R1");
        identity.insert("address", CamsimProcess::loopbackAddress(1));
        identity.insert("ports", QJsonObject{{"http", kHttpPort}});
        if (!identity.contains("accounts"))
            identity.insert("accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", "admin"}}});
        if (!camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, error))
            return false;
        // The login always uses the first account, which is why accounts() puts admin first.
        const QJsonObject first = identity.value("accounts").toArray().at(0).toObject();
        handle = NETSDK_Login(CamsimProcess::loopbackAddress(1).toLatin1().constData(), kHttpPort, 1680,
                              first.value("user").toString().toUtf8().constData(),
                              first.value("password").toString().toUtf8().constData(), nullptr);
        if (!handle) {
            *error = QStringLiteral("login failed");
            return false;
        }
        // The session is given the address of the selector member, which lives as long as the
        // fixture; recordCache shows record reads going to stream 1 through it.
        session.setSession(handle, &selector);
        return true;
    }

    ~Fixture()
    {
        // Detaches the session before logging out so it never keeps a handle that has been logged
        // out; a fixture whose start stopped before the login skips the logout.
        session.setSession(nullptr, nullptr);
        if (handle)
            NETSDK_Logout(handle);
    }

    // Requests after the login, optionally only those of one method and property (and stream).
    QList<QJsonObject> requests(const QString &method = QString(), int property = -1, int stream = -1)
    {
        QList<QJsonObject> list;
        // Every http request camsim logged for R1, in order. A missing property or stream reads as
        // -1, so such an event passes only when that filter is left unset.
        const QList<QJsonObject> all = camsim.events().find({"http", "request", "R1"});
        for (int k = 1; k < all.size(); ++k) { // the first is the login's device information read
            const QJsonObject &e = all.at(k);
            if ((method.isEmpty() || e.value("method").toString() == method) &&
                (property < 0 || e.value("property").toInt(-1) == property) &&
                (stream < 0 || e.value("stream").toInt(-1) == stream))
                list.append(e);
        }
        return list;
    }

    // POST requests whose command field equals command; the JSON commands travel as POSTs with the
    // command in the event.
    QList<QJsonObject> commands(int command)
    {
        QList<QJsonObject> list;
        for (const QJsonObject &e : requests("POST"))
            if (e.value("command").toInt(-1) == command)
                list.append(e);
        return list;
    }

    CamsimProcess camsim;
    LoginHandle *handle = nullptr;
    StreamSelector selector{0, 1};
    XvSDKInstance session;
};

// START(fixture, identity members...)
#define START(fixture, ...)                                                                                            \
    do {                                                                                                               \
        QString startError;                                                                                            \
        QVERIFY2((fixture).start(QJsonObject(__VA_ARGS__), &startError), qPrintable(startError));                      \
    } while (0)

QJsonObject faults(const QJsonArray &rules)
{
    // Puts the rules where camsim reads them, under http.statusFaults.
    return QJsonObject{{"http", QJsonObject{{"statusFaults", rules}}}};
}

// Maps a command to its cached-record getter; any command but cover or motion detection, including
// PARAM_VIDEO_CAPTURE, reads the image settings. The pointer is only compared for identity, never
// dereferenced.
const void *record(XvSDKInstance &session, int command, bool refresh)
{
    switch (command) {
    case PARAM_COVER_DETECTION:
        return session.coverDetection(refresh);
    case PARAM_MOTION_DETECTION:
        return session.motionDetection(refresh);
    default:
        return session.videoCapture(refresh);
    }
}

// Same mapping as record(), for the save that writes the cached record back.
bool save(XvSDKInstance &session, int command)
{
    switch (command) {
    case PARAM_COVER_DETECTION:
        return session.saveCoverDetection();
    case PARAM_MOTION_DETECTION:
        return session.saveMotionDetection();
    default:
        return session.saveVideoCapture();
    }
}

// The cached records and the properties camsim serves them as.
void recordRows()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("property");
    QTest::newRow("cover detection") << int(PARAM_COVER_DETECTION) << 25;
    QTest::newRow("motion detection") << int(PARAM_MOTION_DETECTION) << 13;
    QTest::newRow("image settings") << int(PARAM_VIDEO_CAPTURE) << 21;
}

QJsonArray accounts(int count)
{
    // Builds count accounts: admin first, then user1, user2 and so on, with passwords pw0, pw1 and
    // so on. accounts(9) leaves one free slot in the ten-entry table that userWrites fills.
    QJsonArray list;
    for (int k = 0; k < count; ++k)
        list.append(QJsonObject{{"user", k ? QStringLiteral("user%1").arg(k) : QStringLiteral("admin")},
                                {"password", QStringLiteral("pw%1").arg(k)}});
    return list;
}

Account user(const QString &name, const QString &password = QStringLiteral("secret"), int level = 1,
             bool enabled = true)
{
    // An account with the given fields; the defaults give level 1, enabled, password secret.
    Account u;
    u.name = name;
    u.password = password;
    u.level = level;
    u.enabled = enabled;
    return u;
}

} // namespace

class TestXvSDKInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordCache_data();
    void recordCache();
    void recordFailures_data();
    void recordFailures();
    void streamResolution();
    void ircut();
    void audition();
    void users_data();
    void users();
    void userWrites();
    void userFieldLimits();
    void queries_data();
    void queries();
    void sends_data();
    void sends();
    void staleReplyCleared();
    void capabilities();
};

void TestXvSDKInstance::initTestCase()
{
    // Scales every wait the session makes to one hundredth of its time.
    WaitFor::setTimeScale(0.01);
}

void TestXvSDKInstance::recordCache_data()
{
    recordRows();
}

void TestXvSDKInstance::recordCache()
{
    QFETCH(int, command);
    QFETCH(int, property);
    Fixture f;
    START(f, QJsonObject());
    // The first call reads from camsim; the second must return the same pointer without another
    // GET.
    const void *first = record(f.session, command, false);
    QVERIFY(first);
    QCOMPARE(record(f.session, command, false), first);
    QCOMPARE(f.requests("GET", property).size(), 1);
    QCOMPARE(record(f.session, command, true), first); // read again into the same record
    QCOMPARE(f.requests("GET", property).size(), 2);
    QCOMPARE(f.requests("GET", property).last().value("stream").toInt(), 1); // the dialog's selector

    // The save sends the cached record back as exactly one PUT, which camsim answers with 200.
    QVERIFY(save(f.session, command));
    const QList<QJsonObject> writes = f.requests("PUT", property);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().value("status").toInt(), 200);
}

void TestXvSDKInstance::recordFailures_data()
{
    recordRows();
}

void TestXvSDKInstance::recordFailures()
{
    QFETCH(int, command);
    QFETCH(int, property);
    {
        // A read that fails caches nothing: the next call asks again, and a save has nothing to send.
        Fixture f;
        // from defaults to 1, so every GET of this property fails.
        START(f, QJsonObject({{"faults", faults({statusFault("GET", "property", property)})}}));
        QVERIFY(!record(f.session, command, false));
        QVERIFY(!record(f.session, command, false));
        QCOMPARE(f.requests("GET", property).size(), 2);
        QVERIFY(!save(f.session, command));
        QCOMPARE(f.requests("PUT", property).size(), 0);
    }
    {
        // A refresh that fails keeps the record a page holds; a refused save is false.
        Fixture f;
        // Only the second and later GETs and every PUT fail: the first read fills the cache and
        // the refresh is refused.
        START(f, QJsonObject({{"faults", faults({statusFault("GET", "property", property, 2),
                                                 statusFault("PUT", "property", property)})}}));
        const void *first = record(f.session, command, false);
        QVERIFY(first);
        QVERIFY(!record(f.session, command, true));
        // The refused refresh left the first record in place, and this call answers from the cache
        // without a third GET.
        QCOMPARE(record(f.session, command, false), first);
        QCOMPARE(f.requests("GET", property).size(), 2);
        QVERIFY(!save(f.session, command));
        QCOMPARE(f.requests("PUT", property).size(), 1);
    }
}

void TestXvSDKInstance::streamResolution()
{
    // Each stream's value sits at the same offset; the comparisons below expect 19201080 to read
    // as 1920x1080 and 7040576 as 704x576.
    const QJsonArray binary{QJsonObject{{"command", 32}, {"stream", 0}, {"offset", 296}, {"current", 19201080}},
                            QJsonObject{{"command", 32}, {"stream", 1}, {"offset", 296}, {"current", 7040576}}};
    Fixture f;
    // Only stream 1's reads of property 3 fail, from its second read on, so cached values serve
    // until the forced refresh.
    START(f, QJsonObject(
                 {{"params", QJsonObject{{"binary", binary}}},
                  {"faults", faults({QJsonObject{
                                 {"method", "GET"}, {"property", 3}, {"stream", 1}, {"status", 500}, {"from", 2}}})}}));
    QCOMPARE(f.session.streamResolution(1), QSize(704, 576));
    QCOMPARE(f.session.streamResolution(0), QSize(1920, 1080));
    QCOMPARE(f.session.streamResolution(1), QSize(704, 576));
    QCOMPARE(f.session.streamResolution(0), QSize(1920, 1080));
    QCOMPARE(f.requests("GET", 3, 1).size(), 1); // cached per stream
    QCOMPARE(f.requests("GET", 3, 0).size(), 1);
    QVERIFY(!f.session.streamResolution(1, true).isValid()); // the second read of stream 1 fails
    QCOMPARE(f.session.streamResolution(1), QSize(704, 576));
    QCOMPARE(f.session.streamResolution(0, true), QSize(1920, 1080));
    // Stream 2 has no served value, so its read gives an invalid size and nothing is cached for
    // it.
    QVERIFY(!f.session.streamResolution(2).isValid());
    QVERIFY(!f.session.streamResolution(2).isValid()); // nothing cached: asked again
    QCOMPARE(f.requests("GET", 3, 2).size(), 2);
}

void TestXvSDKInstance::ircut()
{
    Fixture f;
    // The camera reports mode 1 in the word at offset 8. Reads of property 24 fail from the third
    // and writes from the second, so the sequence below gets two good reads and one good write,
    // then one failure of each.
    START(f, QJsonObject(
                 {{"params",
                   QJsonObject{{"binary", QJsonArray{QJsonObject{{"command", 43}, {"offset", 8}, {"word", 1}}}}}},
                  {"faults", faults({statusFault("GET", "property", 24, 3), statusFault("PUT", "property", 24, 2)})}}));
    int defaultMode = 7;
    QCOMPARE(f.session.ircut(&defaultMode), 1);
    QCOMPARE(defaultMode, 0); // only the current mode travels
    QVERIFY(f.session.setIrcut(0));
    const QList<QJsonObject> writes = f.requests("PUT", 24);
    QCOMPARE(writes.size(), 1);
    // The new mode 0 goes out as four zero bytes at the end of the body.
    QVERIFY(writes.first().value("bodyHex").toString().endsWith(QLatin1String("00000000")));
    QCOMPARE(f.session.ircut(), 0);
    defaultMode = 7;
    QCOMPARE(f.session.ircut(&defaultMode), -1); // reads of property 24 fail from the third on
    // A failed read leaves defaultMode untouched.
    QCOMPARE(defaultMode, 7);
    // The second PUT of property 24 is refused, so setIrcut returns false.
    QVERIFY(!f.session.setIrcut(1));
}

void TestXvSDKInstance::audition()
{
    Fixture f;
    START(f, QJsonObject());
    // The tone index 11 goes out as Type12, in a single PUT that is the only request after the
    // login.
    f.session.audition(11);
    const QList<QJsonObject> tones = f.requests("PUT");
    QCOMPARE(tones.size(), 1);
    QCOMPARE(tones.first().value("path").toString(), QStringLiteral("/NetSDK/System/AlarmTone"));
    QCOMPARE(tones.first().value("action").toString(), QStringLiteral("Play"));
    QCOMPARE(tones.first().value("type").toString(), QStringLiteral("Type12"));
}

void TestXvSDKInstance::users_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("readFails");
    QTest::newRow("read fails") << 1 << true;
    QTest::newRow("one account") << 1 << false;
    QTest::newRow("ten accounts") << 10 << false;
}

void TestXvSDKInstance::users()
{
    QFETCH(int, count);
    QFETCH(bool, readFails);
    Fixture f;
    QJsonObject identity{{"accounts", accounts(count)}};
    // Every read of property 14 fails, so users() returns an empty list rather than a partial one.
    if (readFails)
        identity.insert("faults", faults({statusFault("GET", "property", 14)}));
    START(f, identity);
    const UserList list = f.session.users();
    QCOMPARE(list.size(), readFails ? 0 : count);
    for (int k = 0; k < list.size(); ++k) {
        QCOMPARE(list.at(k).name, accounts(count).at(k).toObject().value("user").toString());
        QCOMPARE(list.at(k).password, QString()); // the camera never sends passwords
        QVERIFY(list.at(k).enabled);
    }
}

void TestXvSDKInstance::userWrites()
{
    Fixture f;
    START(f, QJsonObject({{"accounts", accounts(9)}}));
    // Adds a tenth entry, disabled at level 2, which appears at the end of the list.
    QVERIFY(f.session.addUser(user("guest", "pw", 2, false)));
    UserList list = f.session.users();
    QCOMPARE(list.size(), 10);
    QCOMPARE(list.last().name, QStringLiteral("guest"));
    QCOMPARE(list.last().level, 2);
    QVERIFY(!list.last().enabled);
    QVERIFY(!f.session.addUser(user("eleventh"))); // full table
    QVERIFY(f.session.deleteUser(user("user3")));
    QVERIFY(!f.session.addUser(user("guest")));     // duplicate
    QVERIFY(!f.session.modifyUser(user("nobody"))); // unknown name
    QVERIFY(!f.session.deleteUser(user("nobody")));
    // After user3 was deleted the table holds nine entries, and guest is changed in place at the
    // end.
    QVERIFY(f.session.modifyUser(user("guest", "pw2", 1, true)));
    list = f.session.users();
    QCOMPARE(list.size(), 9);
    QCOMPARE(list.last().name, QStringLiteral("guest"));
    QCOMPARE(list.last().level, 1);
    QVERIFY(list.last().enabled);

    // The operation word and the first entry, as sent.
    const QList<QJsonObject> writes = f.requests("PUT", 14);
    // Each of the seven add, delete and modify calls sent a PUT, including the four camsim
    // refused.
    QCOMPARE(writes.size(), 7);
    const QByteArray body = QByteArray::fromHex(writes.last().value("bodyHex").toString().toLatin1());
    // 16 leading bytes, then a 4-byte word and ten 72-byte entries (32-byte name, 32-byte
    // password, then level and enabled words): 4 + 10 * 72 = 724.
    QCOMPARE(body.size(), 16 + 724);
    const QByteArray entry = body.mid(16);
    QCOMPARE(entry.left(4), QByteArray::fromHex("01000000"));
    QCOMPARE(entry.mid(4, 32), QByteArray("guest").leftJustified(32, '\0'));
    QCOMPARE(entry.mid(36, 32), QByteArray("pw2").leftJustified(32, '\0'));
    QCOMPARE(entry.mid(68, 8), QByteArray::fromHex("0100000001000000"));
    // Only the first entry is filled; the other nine are zeros.
    QCOMPARE(entry.mid(76), QByteArray(9 * 72, '\0'));
}

void TestXvSDKInstance::userFieldLimits()
{
    Fixture f;
    START(f, QJsonObject());
    const QString fits = QString::fromUtf8("门").repeated(10) + QLatin1Char('a'); // 31 bytes
    const QString tooLong = QString::fromUtf8("门").repeated(11);                 // 33 bytes
    // 31 bytes fit and leave one zero byte in the 32-byte field; 33 bytes are refused, in the name
    // or the password, as is a name holding an embedded NUL.
    QVERIFY(!f.session.addUser(user(tooLong)));
    QVERIFY(!f.session.addUser(user("short", tooLong)));
    QVERIFY(!f.session.addUser(user(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"))));
    QCOMPARE(f.requests("PUT", 14).size(), 0); // refused before any device call
    QVERIFY(f.session.addUser(user(fits, fits)));
    const QByteArray body =
        QByteArray::fromHex(f.requests("PUT", 14).first().value("bodyHex").toString().toLatin1()).mid(16);
    // The 31 UTF-8 bytes plus one zero fill the 32-byte field exactly.
    QCOMPARE(body.mid(4, 32), fits.toUtf8() + '\0');
    QCOMPARE(body.mid(36, 32), fits.toUtf8() + '\0');
    // Read back from camsim, the multi-byte name decodes to the same string.
    QCOMPARE(f.session.users().last().name, fits);
}

void TestXvSDKInstance::queries_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("storageInfo") << 50;
    QTest::newRow("recordConfig") << 52;
    QTest::newRow("recordConfig defaults") << 54;
    QTest::newRow("recordSchedule") << 55;
    QTest::newRow("recordSchedule defaults") << 57;
    QTest::newRow("jt808Config") << 130;
}

void TestXvSDKInstance::queries()
{
    QFETCH(int, command);
    QJsonObject replies;
    // Each query command gets a reply holding its own number, so a call that sent the wrong
    // command would fail the comparison.
    for (int c : {50, 52, 54, 55, 57, 130})
        replies.insert(QString::number(c), QJsonObject{{"command", c}, {"name", QString::fromUtf8("录像")}});
    Fixture f;
    START(f, QJsonObject({{"params", QJsonObject{{"productTest", replies}}}}));
    QJsonDocument reply;
    switch (command) {
    case 50:
        reply = f.session.storageInfo();
        break;
    case 52:
    case 54:
        // Commands 54 and 57 are the defaults variants, chosen by the bool argument.
        reply = f.session.recordConfig(command == 54);
        break;
    case 55:
    case 57:
        reply = f.session.recordSchedule(command == 57);
        break;
    default:
        reply = f.session.jt808Config();
    }
    QCOMPARE(reply.object(), replies.value(QString::number(command)).toObject());
    const QList<QJsonObject> sent = f.requests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().value("command").toInt(), command);
    // The command goes into the query string in hex without padding, e.g. 130 as Cmd=82 and 50 as
    // Cmd=32.
    QCOMPARE(sent.first().value("query").toString(), QStringLiteral("Cmd=%1").arg(command, 0, 16));
    QCOMPARE(sent.first().value("bodyLength").toInt(), 0);
}

void TestXvSDKInstance::sends_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("answeredBy");
    QTest::addColumn<bool>("refused");
    QTest::newRow("setRecordConfig") << 53 << 52 << false;
    QTest::newRow("setRecordSchedule") << 56 << 55 << false;
    QTest::newRow("setJt808Config") << 131 << 130 << false;
    QTest::newRow("setRecordConfig refused") << 53 << 52 << true;
    QTest::newRow("setRecordSchedule refused") << 56 << 55 << true;
    QTest::newRow("setJt808Config refused") << 131 << 130 << true;
}

void TestXvSDKInstance::sends()
{
    QFETCH(int, command);
    QFETCH(int, answeredBy);
    QFETCH(bool, refused);
    const QJsonObject before{{"enable", false}};
    const QJsonObject written{{"enable", true}, {"server", QString::fromUtf8("平台")}, {"days", QJsonArray{1, 127}}};
    // camsim answers answeredBy with before until an accepted POST of command replaces that reply.
    QJsonObject identity{{"params", QJsonObject{{"productTest", QJsonObject{{QString::number(answeredBy), before}}}}}};
    if (refused)
        identity.insert("faults", faults({statusFault("POST", "command", command)}));
    Fixture f;
    START(f, identity);
    bool accepted = false;
    switch (command) {
    case 53:
        accepted = f.session.setRecordConfig(QJsonDocument(written));
        break;
    case 56:
        accepted = f.session.setRecordSchedule(QJsonDocument(written));
        break;
    default:
        accepted = f.session.setJt808Config(QJsonDocument(written));
    }
    QCOMPARE(accepted, !refused);
    const QList<QJsonObject> sent = f.commands(command);
    QCOMPARE(sent.size(), 1);
    const QByteArray compact = QJsonDocument(written).toJson(QJsonDocument::Compact);
    // The body must match Qt's own compact serialisation of written byte for byte, compared
    // through hex.
    QCOMPARE(sent.first().value("bodyHex").toString().toLatin1(), compact.toHex());
    QCOMPARE(sent.first().value("contentType").toString(), QStringLiteral("application/json"));
    // A refused write leaves camsim's reply at before; an accepted one makes the read return
    // written.
    QCOMPARE(f.session.query(answeredBy).object(), refused ? before : written);
}

void TestXvSDKInstance::staleReplyCleared()
{
    // 52 holds a valid object, 55 an empty reply and 57 text that does not parse as JSON.
    const QJsonObject replies{{"52", QJsonObject{{"record", 1}}}, {"55", QString()}, {"57", QStringLiteral("{not")}};
    Fixture f;
    const QJsonObject identity{{"params", QJsonObject{{"productTest", replies}}},
                               {"faults", faults({statusFault("POST", "command", 130)})}};
    START(f, identity);
    // The interleaved calls check that a refused, empty or unparsable reply gives a null document,
    // never the previous recordConfig result.
    QCOMPARE(f.session.recordConfig().object(), replies.value("52").toObject());
    QVERIFY(f.session.jt808Config().isNull()); // refused
    QVERIFY(!f.session.recordConfig().isNull());
    QVERIFY(f.session.recordSchedule().isNull()); // empty reply
    QVERIFY(!f.session.recordConfig().isNull());
    QVERIFY(f.session.recordSchedule(true).isNull()); // does not parse
    // The refused jt808Config was sent once, so its null result comes from camsim's refusal, not a
    // skipped request.
    QCOMPARE(f.commands(130).size(), 1);
}

void TestXvSDKInstance::capabilities()
{
    const QJsonObject caps{{"capabilities", QJsonObject{{"808", true}, {"ptz", false}}}};
    {
        Fixture f;
        START(f, QJsonObject({{"params", QJsonObject{{"productTest", QJsonObject{{"120", caps}}}}}}));
        QCOMPARE(f.session.capabilities().object(), caps);
        QCOMPARE(f.session.capabilities().object(), caps); // kept
        const QList<QJsonObject> sent = f.commands(120);
        // Two calls, one POST: the first successful reply is stored.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().value("bodyLength").toInt(), 0);
        f.session.setSession(nullptr, nullptr); // logging out keeps it
        QCOMPARE(f.session.capabilities().object(), caps);
    }
    {
        Fixture f;
        START(f, QJsonObject({{"faults", faults({statusFault("POST", "command", 120)})}}));
        // A failed request stores nothing.
        QVERIFY(f.session.capabilities().isNull());
        QVERIFY(f.session.capabilities().isNull());
        QCOMPARE(f.commands(120).size(), 2); // asked again while none is stored
    }
}

QTEST_MAIN(TestXvSDKInstance)
#include "tst_xvsdkinstance.moc"
