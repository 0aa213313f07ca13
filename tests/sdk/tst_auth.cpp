/*
 * Checks the SDK's own MD5, base64 and HTTP Basic authorization helpers against fixed expected
 * outputs, with no camera or network involved. MD5 is checked against known vectors and, fed in
 * uneven pieces, against QCryptographicHash. Base64 is checked for encoding, round trip, lenient
 * decoding and a bounded output buffer. The Basic value is checked for its exact text, its length
 * result and its refusal past a size limit; each data-driven test reads its rows through QFETCH
 * from the matching _data function.
 */
#include "sdk/http_auth.h"

#include <QTest>

using namespace netsdk;

class TestAuth : public QObject
{
    Q_OBJECT

private slots:
    void md5_data();
    void md5();
    void md5Incremental();
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void decodeCapacity();
    void basicValue_data();
    void basicValue();
};

void TestAuth::md5_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("digest");
    // RFC 1321 appendix A.5
    QTest::newRow("empty") << QByteArray("") << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("a") << QByteArray("a") << QByteArray("0cc175b9c0f1b6a831c399e269772661");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
    QTest::newRow("message digest") << QByteArray("message digest") << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
    QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                              << QByteArray("c3fcd3d76192e4007dfb496cca67e13b");
    QTest::newRow("alphanumeric") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                                  << QByteArray("d174ab98d277d9f5a5611c2c9f419d9f");
    QTest::newRow("digits") << QByteArray(
                                   "12345678901234567890123456789012345678901234567890123456789012345678901234567890")
                            << QByteArray("57edf4a22be3c955ac49da2e2107b67a");
}

void TestAuth::md5()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, digest);
    // Init, one update and final is the plain whole-buffer path; the output is 16 raw bytes,
    // hex-encoded before it is compared with the digest column.
    Md5Context context;
    md5_init(&context);
    md5_update(&context, input.constData(), input.size());
    uint8_t out[16];
    md5_final(out, &context);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 16).toHex(), digest);
}

void TestAuth::md5Incremental()
{
    // Feeding in uneven pieces across block borders gives the digest of the whole.
    QByteArray data(1000, '\0');
    // i * 7 wraps through char, so the buffer holds a varied repeating pattern rather than 1000
    // equal bytes.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    Md5Context context;
    md5_init(&context);
    // Piece sizes run 1, 14, 27, 40 ... 105, then 105 % 97 + 13 = 21, so pieces both smaller and
    // larger than a 64-byte block occur and their ends fall at varying offsets; qMin clips the
    // last piece at the end of the data.
    for (int pos = 0, step = 1; pos < data.size(); pos += step, step = step % 97 + 13)
        md5_update(&context, data.constData() + pos, qMin(step, data.size() - pos));
    uint8_t out[16];
    md5_final(out, &context);
    // The reference digest comes from Qt over the whole buffer in one call, so any mistake in
    // carrying partial blocks between updates shows up as a mismatch.
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 16), QCryptographicHash::hash(data, QCryptographicHash::Md5));
}

void TestAuth::encode_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("text");
    // Rows cover one, two and three input bytes, giving two, one and no '=' characters of padding,
    // plus high-bit input bytes that map to '+' and '/'.
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("one byte") << QByteArray("f") << QByteArray("Zg==");
    QTest::newRow("two bytes") << QByteArray("fo") << QByteArray("Zm8=");
    QTest::newRow("three bytes") << QByteArray("foo") << QByteArray("Zm9v");
    QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
    QTest::newRow("high bytes") << QByteArray("\xfb\xff\xfe") << QByteArray("+//+");
}

void TestAuth::encode()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, text);
    // Zero-filled so that the check of out[n] can tell whether the encoder wrote anything past its
    // characters.
    char out[64] = {};
    int n = base64_encode(out, input.constData(), input.size());
    QCOMPARE(QByteArray(out, n), text);
    QCOMPARE(out[n], '\0'); // nothing written past the characters

    // Decoding the encoder's output must give back the original input, so both functions agree on
    // alphabet and padding.
    uint8_t back[64];
    int m = base64_decode(back, sizeof back, out, n);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(back), m), input);
}

void TestAuth::decode_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Per these rows the decoder is lenient: '-' and '_' decode like '+' and '/', a missing '='
    // tail still decodes, a character outside the alphabet adds zero bits instead of failing, and
    // a group starting with '=' ends the decode so later text is ignored.
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("padded pair") << QByteArray("Zm8=") << QByteArray("fo");
    QTest::newRow("padded single") << QByteArray("Zg==") << QByteArray("f");
    QTest::newRow("url-safe") << QByteArray("-__-") << QByteArray("\xfb\xff\xfe");
    QTest::newRow("unpadded tail") << QByteArray("Zm8") << QByteArray("fo");
    QTest::newRow("junk counts as zero") << QByteArray("Zm*v") << QByteArray("f\x60/");
    QTest::newRow("stops at '=' group") << QByteArray("Zm9v=Zm9v") << QByteArray("foo");
    QTest::newRow("one character") << QByteArray("Z") << QByteArray("\x64", 1);
}

void TestAuth::decode()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    // 64 bytes exceed every row's output, so capacity never limits these cases.
    uint8_t out[64];
    int n = base64_decode(out, sizeof out, text.constData(), text.size());
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), n), bytes);
}

void TestAuth::decodeCapacity()
{
    // "YWJjZGVmZ2hpams=" is "abcdefghijk": only the first five bytes may be written.
    uint8_t out[8];
    // 0xAA fills the buffer as a marker, so any byte the decoder writes past the 5-byte capacity
    // shows up in out[5].
    memset(out, 0xAA, sizeof out);
    QByteArray text("YWJjZGVmZ2hpams=");
    // The text decodes to 11 bytes but only 5 fit; the result counts the bytes actually written,
    // not the full decoded length.
    int n = base64_decode(out, 5, text.constData(), text.size());
    QCOMPARE(n, 5);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 5), QByteArray("abcde"));
    QCOMPARE(out[5], uint8_t(0xAA));
    // With zero capacity nothing may be written and the result is 0.
    QCOMPARE(base64_decode(out, 0, text.constData(), text.size()), 0);
}

void TestAuth::basicValue_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("value");
    // The result is the length of the written value: "admin:12345" is 11 bytes, base64 makes 16
    // characters, plus 6 for "Basic " gives 22; empty credentials leave only ":", 4 characters
    // plus 6 gives 10.
    QTest::newRow("admin") << QByteArray("admin") << QByteArray("12345") << 22 << QByteArray("Basic YWRtaW46MTIzNDU=");
    QTest::newRow("empty credentials") << QByteArray() << QByteArray() << 10 << QByteArray("Basic Og==");
    // 100 + ':' + 88 = 189 bytes encode to 252 characters, so a 258-character value is accepted;
    // one more password byte makes 190 and the call returns -7, so the limit lies between those
    // two lengths.
    QTest::newRow("189 characters") << QByteArray(100, 'u') << QByteArray(88, 'p') << 6 + 252 << QByteArray();
    QTest::newRow("190 characters") << QByteArray(100, 'u') << QByteArray(89, 'p') << -7 << QByteArray();
}

void TestAuth::basicValue()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(int, result);
    QFETCH(QByteArray, value);
    // Zero-initialized so fields other than scheme and user hold zeros; qstrncpy stays within the
    // user field and terminates it.
    HttpAuthRequest request = {};
    request.scheme = HTTP_AUTH_BASIC;
    qstrncpy(request.user, user.constData(), sizeof request.user);
    char out[1024] = {};
    int n = http_auth_make_value(&request, password.constData(), "GET", nullptr, 0, out, sizeof out);
    QCOMPARE(n, result);
    // Rows past the limit carry an empty expected value, so only the result is compared for them.
    if (!value.isEmpty())
        QCOMPARE(QByteArray(out), value);
    // For any success the returned count must equal the string length, and the base64 after the
    // 6-character "Basic " prefix must decode back to user, ':' and password.
    if (n > 0) {
        QCOMPARE(int(strlen(out)), n);
        QByteArray decoded = QByteArray::fromBase64(QByteArray(out + 6));
        QCOMPARE(decoded, user + ':' + password);
    }
}

// No application object is created, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestAuth)
#include "tst_auth.moc"
