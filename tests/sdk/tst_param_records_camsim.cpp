// Every writable parameter record through camsim: written with distinct values, read back, and the written fields
// compared; the read-only commands read from camsim's seeds.
#include "camsim_process.h"

#include "sdk/netsdk.h"
#include "sdk/param_codec.h"
#include "sdk/param_layouts.h"
#include <QJsonArray>
#include <QJsonDocument>

#include <QTest>

#include <cstring>
#include <vector>

using namespace netsdk;

namespace {

// Checks parameter records end to end against a running camsim through the SDK's login, get and
// set calls. For each command, writtenSpans walks the codec's field table, recursing into groups,
// to list the byte ranges a write carries. fill stamps distinct values into those ranges, and
// writeAndCompare reads the record, fills it, sets it and reads it back, comparing only those
// ranges. initTestCase starts camsim with two camera identities and logs into the first. The
// resulting m_handle is shared by roundTrip, encoderPerStream and readOnlySeeds, while
// networkMovesCamera logs into the second identity and changes its address.
const int kPort = 28085;
const char *const kCamera = "127.0.5.30";
// networkMovesCamera writes this address into MOVER's network record; a later login here shows
// that the move took effect.
const char *const kMoved = "127.0.5.31";

// Byte range within a record, counted from the record's start.
struct Span {
    uint32_t offset;
    uint32_t length;
};

// Record bytes that a write carries, from the codec's field tables (Period: the five current words).
void writtenSpans(const FieldTable &table, uint32_t base, std::vector<Span> *spans)
{
    for (int i = 0; i < table.count; ++i) {
        const Field &f = table.fields[i];
        // A repeat of 0 counts as one instance, so a field without a repeat count still yields a
        // span.
        const uint32_t repeat = f.repeat ? f.repeat : 1;
        // Groups are walked whatever their direction flag, with the sub-table's base shifted by
        // rec plus r times recStride for each repetition.
        if (f.kind == FieldKind::Group) {
            for (uint32_t r = 0; r < repeat; ++r)
                writtenSpans(*f.sub, base + f.rec + r * f.recStride, spans);
            continue;
        }
        // Fields without DirWrite add no span, so their bytes are never compared.
        if (!(f.dir & DirWrite))
            continue;
        const uint32_t at = base + f.rec;
        switch (f.kind) {
        case FieldKind::Item:
        case FieldKind::Range:
        case FieldKind::Choice: {
            // Item, Range and Choice entries are 16, 160 and 280 bytes, and only the 4-byte word
            // at offset 8 of each counts as written. A Range at rec 40 with repeat 3 gives spans
            // at 48, 208 and 368.
            const uint32_t size = f.kind == FieldKind::Item ? 16 : f.kind == FieldKind::Range ? 160 : 280;
            for (uint32_t r = 0; r < repeat; ++r)
                spans->push_back({at + r * size + 8, 4});
            break;
        }
        case FieldKind::Words:
            // Words: one span of n 32-bit words.
            spans->push_back({at, 4u * f.n});
            break;
        case FieldKind::Bytes:
            spans->push_back({at, f.n});
            break;
        case FieldKind::Text:
            // Text repetitions sit back to back, each n bytes long.
            for (uint32_t r = 0; r < repeat; ++r)
                spans->push_back({at + r * f.n, f.n});
            break;
        case FieldKind::Period:
            // Period entries are 656 bytes apart. A second repetition of a Period at rec 0 gives
            // spans at 664, 680, 840, 1000 and 1160.
            for (uint32_t r = 0; r < repeat; ++r)
                for (uint32_t word : {8u, 24u, 184u, 344u, 504u})
                    spans->push_back({at + r * 656 + word, 4});
            break;
        case FieldKind::Grid:
            // One span made of an 8-byte header (columns, then rows) and 24 rows of 32 bytes, 776
            // bytes in all.
            spans->push_back({at, 8 + 24 * 32});
            break;
        default:
            break;
        }
    }
}

// Looks only at this table's own fields, not at group sub-tables, and matches a span by its start
// offset equal to the field's rec.
bool isGrid(const FieldTable &table, uint32_t offset)
{
    for (int i = 0; i < table.count; ++i)
        if (table.fields[i].kind == FieldKind::Grid && table.fields[i].rec == offset)
            return true;
    return false;
}

// Distinct values in every written span: words count up from seed, texts say which span they are, a grid gets
// 7 columns by 5 rows with a pattern, an ROI point count stays in 0..8.
void fill(std::vector<uint8_t> &block, const std::vector<Span> &spans, const FieldTable &table, uint32_t seed)
{
    // k numbers the spans from 1 in table order, so neighbouring spans get different values.
    uint32_t k = 0;
    for (const Span &s : spans) {
        ++k;
        if (isGrid(table, s.offset)) {
            // The cell at row r, column c is the byte at 8 + 32*r + c. Cells alternate 0 and 1,
            // and the pattern flips with the seed's parity: with seed 100, cell (0,0) is 0 and
            // cell (0,1) is 1.
            const uint32_t columns = 7, rows = 5;
            std::memcpy(&block[s.offset], &columns, 4);
            std::memcpy(&block[s.offset + 4], &rows, 4);
            for (uint32_t r = 0; r < rows; ++r)
                for (uint32_t c = 0; c < columns; ++c)
                    block[s.offset + 8 + 32 * r + c] = uint8_t((r + c + seed) % 2);
        } else if (s.length == 4) {
            // Example: seed 100 and k 3 give 103 % 8 = 7. The values repeat every 8 spans.
            const uint32_t value = (seed + k) % 8; // small: fits point counts and flags alike
            std::memcpy(&block[s.offset], &value, 4);
        } else if (s.length % 4 == 0 && s.length <= 12) {
            for (uint32_t w = 0; w < s.length / 4; ++w) {
                const uint32_t value = seed + k * 16 + w;
                std::memcpy(&block[s.offset + 4 * w], &value, 4);
            }
        } else {
            // All other spans, Bytes fields included, are zeroed and get a label such as "t100-5".
            // The copy stops one byte short of the span so that a terminating zero remains.
            const QByteArray text = QByteArray("t") + QByteArray::number(seed) + "-" + QByteArray::number(k);
            std::memset(&block[s.offset], 0, s.length);
            std::memcpy(&block[s.offset], text.constData(), std::min<size_t>(text.size(), s.length - 1));
        }
    }
}

int recordSize(int command)
{
    // Size of the caller's buffer for this command, used for every GetParam and SetParam call on
    // untyped blocks.
    return param_command_info(command)->callerBytes;
}

} // namespace

class TestParamRecordsCamsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void roundTrip_data();
    void roundTrip();
    void encoderPerStream();
    void readOnlySeeds();
    void networkMovesCamera();

private:
    void writeAndCompare(LoginHandle *handle, int command, const StreamSelector &selector, uint32_t seed);

    CamsimProcess m_camsim;
    // Login to RECORDS, made once in initTestCase. It stays null if that login failed, and
    // cleanupTestCase checks for that.
    LoginHandle *m_handle = nullptr;
};

void TestParamRecordsCamsim::initTestCase()
{
    // Both identities share the HTTP and stream ports and differ by address. RECORDS's
    // hardwareVersion is the value readOnlySeeds expects to read back.
    const QJsonArray identities{
        QJsonObject{{"id", "RECORDS"},
                    {"address", kCamera},
                    {"ports", QJsonObject{{"http", kPort}, {"stream", 28686}}},
                    {"hardwareVersion", "HW-R"},
                    {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", "admin"}}}}},
        QJsonObject{{"id", "MOVER"},
                    {"address", "127.0.5.32"},
                    {"ports", QJsonObject{{"http", kPort}, {"stream", 28686}}},
                    {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", "admin"}}}}}};
    QString error;
    QVERIFY2(m_camsim.start(QJsonObject{{"identities", identities}}, &error), qPrintable(error));
    m_handle = NETSDK_Login(kCamera, kPort, 28686, "admin", "admin", nullptr);
    QVERIFY(m_handle);
}

void TestParamRecordsCamsim::cleanupTestCase()
{
    if (m_handle)
        NETSDK_Logout(m_handle);
}

void TestParamRecordsCamsim::writeAndCompare(LoginHandle *handle, int command, const StreamSelector &selector,
                                             uint32_t seed)
{
    const FieldTable *table = param_field_table(command);
    QVERIFY(table);
    std::vector<Span> spans;
    writtenSpans(*table, 0, &spans);
    // A table with no writable span would make the comparison prove nothing, so the test fails
    // here instead.
    QVERIFY(!spans.empty());
    // Copied because the SDK calls take a non-const selector pointer.
    StreamSelector s = selector;
    std::vector<uint8_t> block(size_t(recordSize(command)), 0);
    // Reading first means the fields outside the spans go back to the device as it reported them.
    QCOMPARE(NETSDK_GetParam(handle, &s, command, block.data(), int(block.size())), 0);
    fill(block, spans, *table, seed);
    QCOMPARE(NETSDK_SetParam(handle, &s, command, block.data(), int(block.size())), 0);
    // Prefilled with 0xee, so that bytes the read does not fill differ from the zeros and small
    // values that fill writes.
    std::vector<uint8_t> back(block.size(), 0xee);
    QCOMPARE(NETSDK_GetParam(handle, &s, command, back.data(), int(back.size())), 0);
    for (const Span &span : spans) {
        if (isGrid(*table, span.offset)) {
            // Only the cells inside columns x rows travel.
            QCOMPARE(std::memcmp(&block[span.offset], &back[span.offset], 8), 0);
            // Only rows 0 to 4 and their first 7 bytes are compared, which matches fill's 7 by 5
            // grid.
            for (uint32_t r = 0; r < 5; ++r)
                QCOMPARE(std::memcmp(&block[span.offset + 8 + 32 * r], &back[span.offset + 8 + 32 * r], 7), 0);
            continue;
        }
        QVERIFY2(std::memcmp(&block[span.offset], &back[span.offset], span.length) == 0,
                 qPrintable(QString("command %1, record offset %2").arg(command).arg(span.offset)));
    }
}

void TestParamRecordsCamsim::roundTrip_data()
{
    QTest::addColumn<int>("command");
    // 21 (sync-type dependent) and 42 (accounts) have their own tests; 32 is per stream, 37 moves the camera.
    for (int command : {22, 25, 26, 27, 28, 29, 30, 31, 33, 34, 35, 36, 38, 39, 40, 41, 43, 44})
        QTest::newRow(qPrintable(QString("command %1").arg(command))) << command;
}

void TestParamRecordsCamsim::roundTrip()
{
    QFETCH(int, command);
    writeAndCompare(m_handle, command, StreamSelector{0, 1}, 100);
    // A second write with other values proves that the first did not just match the seed.
    writeAndCompare(m_handle, command, StreamSelector{0, 1}, 203);
}

void TestParamRecordsCamsim::encoderPerStream()
{
    // Different seeds on the two selectors. Reading both back afterwards checks that the second
    // write did not replace the first stream's record.
    writeAndCompare(m_handle, PARAM_VIDEO_ENCODER, StreamSelector{0, 0}, 300);
    writeAndCompare(m_handle, PARAM_VIDEO_ENCODER, StreamSelector{0, 1}, 401);
    VideoEncoderConfig main, sub;
    StreamSelector s0{0, 0}, s1{0, 1};
    QCOMPARE(NETSDK_GetParam(m_handle, &s0, PARAM_VIDEO_ENCODER, &main, sizeof main), 0);
    QCOMPARE(NETSDK_GetParam(m_handle, &s1, PARAM_VIDEO_ENCODER, &sub, sizeof sub), 0);
    // The bitRate currents are compared bytewise; either they or the encoder currents must differ.
    QVERIFY(std::memcmp(&main.bitRate.item.current, &sub.bitRate.item.current, 4) != 0 ||
            main.encoder.item.current != sub.encoder.item.current);
    QVERIFY(main.resolution.values.count > 0); // value lists come with the read
}

void TestParamRecordsCamsim::readOnlySeeds()
{
    StreamSelector s{0, 1};
    DeviceInfoConfig info;
    QCOMPARE(NETSDK_GetParam(m_handle, &s, PARAM_DEVICE_INFO, &info, sizeof info), 0);
    QCOMPARE(QByteArray(info.hardwareVersion), QByteArray("HW-R"));
    // Read into a buffer of the command's caller size, then its leading bytes are copied into the
    // typed struct.
    std::vector<uint8_t> schedule(size_t(recordSize(PARAM_ARMING_SCHEDULE_STREAM)), 0);
    QCOMPARE(NETSDK_GetParam(m_handle, &s, PARAM_ARMING_SCHEDULE_STREAM, schedule.data(), int(schedule.size())), 0);
    ArmingScheduleConfig armed;
    std::memcpy(&armed, schedule.data(), sizeof armed);
    // Nonzero enabled and begin values show that camsim seeded the first schedule entry.
    QVERIFY(armed.entries[0].area.enabled.current != 0);
    QVERIFY(armed.entries[0].period.begin.item.current != 0);
    Property19Block words;
    QCOMPARE(NETSDK_GetParam(m_handle, &s, PARAM_PROPERTY_19, &words, sizeof words), 0);
    int32_t expected[12];
    for (int i = 0; i < 12; ++i)
        expected[i] = 100 + i; // camsim's seed of property 19
    // Compares the first 12 int32 words, 48 bytes, of the block.
    QCOMPARE(std::memcmp(&words, expected, sizeof expected), 0);
}

void TestParamRecordsCamsim::networkMovesCamera()
{
    // A separate login to MOVER, so that moving it leaves RECORDS and m_handle untouched.
    LoginHandle *handle = NETSDK_Login("127.0.5.32", kPort, 28686, "admin", "admin", nullptr);
    QVERIFY(handle);
    StreamSelector s{0, 1};
    NetworkConfig config;
    std::memset(&config, 0, sizeof config);
    QCOMPARE(NETSDK_GetParam(handle, &s, PARAM_NETWORK, &config, sizeof config), 0);
    // The same bytes as kMoved. The mask and a DHCP current of 0 are written too and checked after
    // the move.
    const uint8_t moved[4] = {127, 0, 5, 31};
    const uint8_t mask[4] = {255, 0, 0, 0};
    std::memcpy(&config.address.address, moved, 4);
    std::memcpy(&config.mask.address, mask, 4);
    config.dhcp.current = 0;
    QCOMPARE(NETSDK_SetParam(handle, &s, PARAM_NETWORK, &config, sizeof config), 0);
    // Waits until camsim reports an address event for MOVER; a negative result fails the test.
    QCOMPARE(m_camsim.waitForEvent([](const QJsonObject &e) {
        return e.value("camera").toString() == "MOVER" && e.value("what").toString() == "address";
    }) >= 0,
             true);
    NETSDK_Logout(handle);
    // Logging in at the new address shows that the camera now answers there.
    LoginHandle *there = NETSDK_Login(kMoved, kPort, 28686, "admin", "admin", nullptr);
    QVERIFY(there);
    NetworkConfig back;
    std::memset(&back, 0, sizeof back);
    QCOMPARE(NETSDK_GetParam(there, &s, PARAM_NETWORK, &back, sizeof back), 0);
    QCOMPARE(std::memcmp(&back.address.address, moved, 4), 0);
    QCOMPARE(std::memcmp(&back.mask.address, mask, 4), 0);
    QCOMPARE(back.dhcp.current, 0);
    NETSDK_Logout(there);
    QVERIFY(!NETSDK_Login("127.0.5.32", kPort, 28686, "admin", "admin", nullptr)); // the old address is gone
}

// QTEST_GUILESS_MAIN supplies main without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestParamRecordsCamsim)
#include "tst_param_records_camsim.moc"
