/*
 * Tests NETSDK_UploadFile and CORE_HTTP_UploadFile against one camsim camera that is started and
 * logged into once for the whole case. uploadRequests keeps camsim's HTTP request events under
 * /System/. Each test counts them before its call and takes the last one afterwards, which relies
 * on the tests running one after another. goldenBody fixes the multipart body byte for byte, and
 * upload checks the fields camsim parsed from it. refused and nullHandle check that bad input
 * fails with a log line and sends nothing, and cameraRefuses checks that a 401 from the camera
 * becomes -1.
 */
#include "sdk/client_upload.h"
#include "sdk/netsdk.h"
#include "sdk/param_session.h"
#include "stdout_capture.h"

#include "camsim_process.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTest>

namespace {

const int httpPort = 18085;
// Must match the boundary the SDK writes, because both the golden body and the Content-Type header
// are compared against it.
const QByteArray boundary = "----------------------XvPostUpload";

// Upper-case hex, the form in which the SDK sends its sums; camsim's own sums are compared in
// lower case.
QByteArray md5Upper(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toUpper();
}

QByteArray fileOf(int size)
{
    QByteArray file(size, '\0');
    // Byte i is i * 7 + i / 512, truncated; for example, i = 513 gives 3592, whose low byte is 8.
    for (int i = 0; i < size; ++i)
        file[i] = char(i * 7 + (i >> 9));
    return file;
}

// Value of the first header of that name in a camsim request event.
QString headerOf(const QJsonObject &event, const QString &name, int *position = nullptr)
{
    // Headers arrive as [name, value] pairs in request order; the index lets goldenBody check that
    // order.
    const QJsonArray headers = event.value("headers").toArray();
    for (int i = 0; i < headers.size(); ++i) {
        const QJsonArray h = headers.at(i).toArray();
        if (h.at(0).toString().compare(name, Qt::CaseInsensitive) == 0) {
            if (position)
                *position = i;
            return h.at(1).toString();
        }
    }
    return QString();
}

} // namespace

class TestUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void goldenBody();
    void upload_data();
    void upload();
    void refused_data();
    void refused();
    void cameraRefuses_data();
    void cameraRefuses();
    void nullHandle();

private:
    QList<QJsonObject> uploadRequests();
    QByteArray m_address;
    CamsimProcess m_camsim;
    LoginHandle *m_handle = nullptr;
};

void TestUpload::initTestCase()
{
    m_address = CamsimProcess::loopbackAddress(85).toLatin1();
    const QJsonObject identity{{"id", "C1"},
                               {"address", QString::fromLatin1(m_address)},
                               {"ports", QJsonObject{{"http", httpPort}, {"stream", 18086}}}};
    QString error;
    QVERIFY2(m_camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, &error), qPrintable(error));
    // The single handle serves every test and is released in cleanupTestCase.
    m_handle = NETSDK_Login(m_address.constData(), httpPort, 18086, "admin", "admin", nullptr);
    QVERIFY(m_handle);
}

void TestUpload::cleanupTestCase()
{
    if (m_handle)
        NETSDK_Logout(m_handle);
}

QList<QJsonObject> TestUpload::uploadRequests()
{
    QList<QJsonObject> out;
    // Only /System/ paths count, so login and other requests do not shift the before and after
    // counts.
    for (const QJsonObject &event : m_camsim.events().find({"http", "request", "C1"})) {
        if (event.value("path").toString().startsWith("/System/"))
            out.append(event);
    }
    return out;
}

// The exact bytes of a 3-byte OEM upload, written out by hand.
void TestUpload::goldenBody()
{
    // clang-format off
    const QByteArray head = QByteArray::fromHex("4d56574b" "01000000" + QByteArray(96, '0') + // magic, 1, 48 zeros
                                                "03000000" "01000000" "03010000" +            // length, 1, action
                                                "746f6e65" + QByteArray(56, '0')) +           // "tone", NUL padding
                            "900150983CD24FB0D6963F7D28E17F72" +                              // MD5("abc")
                            QByteArray::fromHex("90000000" "03000000" "01030000");            // 144, length, 769
    // The expected body: a Filename field, then a Filedata part holding the 144-byte head followed
    // by the data, then the closing boundary.
    const QByteArray golden = "--" + boundary + "\r\n"
                              "Content-Disposition: form-data; name=Filename\r\n\r\n"
                              "tone\r\n"
                              "--" + boundary + "\r\n"
                              "Content-Disposition: form-data; name=Filedata\r\n"
                              "Content-Type: application/octet-stream\r\n\r\n" +
                              head + "abc"
                              "\r\n--" + boundary + "--\r\n";
    // clang-format on
    QCOMPARE(head.size(), 144);

    const int before = uploadRequests().size();
    // File type 769 selects the OEM target with Action=103, as the upload_data rows show too.
    QCOMPARE(NETSDK_UploadFile(m_handle, "tone", "abc", 3, 769), 0);
    const QList<QJsonObject> requests = uploadRequests();
    QCOMPARE(requests.size(), before + 1);
    const QJsonObject request = requests.last();
    QCOMPARE(request.value("method").toString(), QString("POST"));
    QCOMPARE(request.value("target").toString(), QString("/System/OEM/UploadFile?Action=103"));
    QCOMPARE(QByteArray::fromHex(request.value("bodyHex").toString().toLatin1()), golden);
    int authorization = -1, contentType = -1, checkSum = -1;
    QCOMPARE(headerOf(request, "Authorization", &authorization), QString("Basic user=admin"));
    QCOMPARE(headerOf(request, "Content-Type", &contentType), "multipart/form-data; boundary=" + boundary);
    // X-CheckSum covers the head plus the data, not the data alone.
    QCOMPARE(headerOf(request, "X-CheckSum", &checkSum), QString::fromLatin1(md5Upper(head + "abc")));
    // The three headers must appear in this order.
    QVERIFY(authorization < contentType && contentType < checkSum);
    QCOMPARE(request.value("upload").toString(), QString("ok"));
}

void TestUpload::upload_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("target");

    // The target depends on the file type: 514 goes to the ISP configuration path with Action=101,
    // while 769, 770 and 771 go to the OEM path with Action=103.
    QTest::newRow("OEM audio file") << 8000 << 769 << QByteArray("alarm") << "/System/OEM/UploadFile?Action=103";
    QTest::newRow("ISP configuration file")
        << 1000 << 514 << QByteArray("isp.cfg") << "/System/ISP/UploadConfigFile?Action=101";
    // 1047552 is 1023 * 1024 bytes; refused_data shows that one byte more is rejected.
    QTest::newRow("largest accepted file")
        << 1047552 << 771 << QByteArray("big") << "/System/OEM/UploadFile?Action=103";
    QTest::newRow("empty file") << 0 << 770 << QByteArray("empty") << "/System/OEM/UploadFile?Action=103";
    QTest::newRow("40-character name") << 10 << 769 << QByteArray("abcdefghijklmnopqrstuvwxyz0123456789ABCD")
                                       << "/System/OEM/UploadFile?Action=103";
}

void TestUpload::upload()
{
    QFETCH(int, size);
    QFETCH(int, fileType);
    QFETCH(QByteArray, name);
    QFETCH(QString, target);
    const QByteArray file = fileOf(size);

    const int before = uploadRequests().size();
    QCOMPARE(NETSDK_UploadFile(m_handle, name.constData(), file.constData(), file.size(), fileType), 0);
    const QList<QJsonObject> requests = uploadRequests();
    QCOMPARE(requests.size(), before + 1);
    const QJsonObject request = requests.last();
    QCOMPARE(request.value("target").toString(), target);
    // camsim checked the head and both sums itself; the two sums cover different bytes.
    QCOMPARE(request.value("upload").toString(), QString("ok"));
    // fileMd5 is camsim's lower-case sum of the data it received, and sentFileMd5 is the
    // upper-case sum the SDK put in the head.
    QCOMPARE(request.value("fileMd5").toString().toLatin1(), md5Upper(file).toLower());
    QCOMPARE(request.value("sentFileMd5").toString().toLatin1(), md5Upper(file));
    QCOMPARE(request.value("sentCheckSum").toString().toLower(), request.value("checkSumMd5").toString());
    // The checksum also covers the head, so it never equals the data's own sum.
    QVERIFY(request.value("checkSumMd5").toString() != request.value("fileMd5").toString());
    QCOMPARE(request.value("length").toInt(), size);
    QCOMPARE(request.value("fileType").toInt(), fileType);
    QCOMPARE(request.value("name").toString().toLatin1(), name);
    // The head keeps only the first 31 characters of the name, while the form field carries all
    // 40.
    QCOMPARE(request.value("headName").toString().toLatin1(), name.left(31));
}

void TestUpload::refused_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("nullData");

    QTest::newRow("one byte more than the largest") << 1047553 << 769 << QByteArray("big") << false;
    QTest::newRow("negative length") << -1 << 769 << QByteArray("neg") << false;
    QTest::newRow("most negative length") << int(0x80000000) << 769 << QByteArray("neg") << false;
    QTest::newRow("file type without a path") << 10 << 600 << QByteArray("x") << false;
    QTest::newRow("line break in the name") << 10 << 769 << QByteArray("a\r\n--x") << false;
    QTest::newRow("null data") << 10 << 769 << QByteArray("x") << true;
    // A near-limit length combined with a 1200-byte name must be rejected for the body's size even
    // though the length alone is accepted.
    QTest::newRow("name too long for the body buffer") << 1047000 << 769 << QByteArray(1200, 'n') << false;
}

void TestUpload::refused()
{
    QFETCH(int, length);
    QFETCH(int, fileType);
    QFETCH(QByteArray, name);
    QFETCH(bool, nullData);
    // Always 1047553 bytes, so every non-negative length in the rows points into valid memory.
    const QByteArray file = fileOf(1047553);

    const int before = uploadRequests().size();
    StdoutCapture capture;
    const int result =
        NETSDK_UploadFile(m_handle, name.constData(), nullData ? nullptr : file.constData(), length, fileType);
    const QByteArray log = capture.text();
    QCOMPARE(result, -1);
    // The prefix shows the refusal came from the HTTP upload layer, below NETSDK_UploadFile.
    QVERIFY2(log.startsWith("[CORE_HTTP_UploadFile]-"), log.constData());
    // Nothing was sent: a request that reached camsim would be in its log by now (the SDK waits for the reply).
    QCOMPARE(uploadRequests().size(), before);
}

void TestUpload::cameraRefuses_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("wrong password: 401") << QByteArray("wrong");
}

void TestUpload::cameraRefuses()
{
    QFETCH(QByteArray, password);
    // A session of its own with other credentials: the log-in would already fail with them.
    netsdk::HttpParamSession *session =
        netsdk::CORE_HTTP_CreateParamClient(m_address.constData(), httpPort, "admin", password.constData());
    QVERIFY(session);
    const int before = uploadRequests().size();
    StdoutCapture capture;
    const int result = netsdk::CORE_HTTP_UploadFile(session, "tone", "abc", 3, 769);
    // The log is read but not checked here.
    capture.text();
    // Destroyed before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the session behind.
    netsdk::CORE_HTTP_Destory(session);
    QCOMPARE(result, -1);
    const QList<QJsonObject> requests = uploadRequests();
    QCOMPARE(requests.size(), before + 1);
    // The request reached camsim, which answered 401; the SDK turned that into -1.
    QCOMPARE(requests.last().value("status").toInt(), 401);
}

void TestUpload::nullHandle()
{
    StdoutCapture capture;
    const int result = NETSDK_UploadFile(nullptr, "tone", "abc", 3, 769);
    const QByteArray log = capture.text();
    QCOMPARE(result, -1);
    QVERIFY(log.startsWith("[NETSDK_UploadFile]-1: [NETSDK_UploadFile] The pointer is null!"));
}

QTEST_GUILESS_MAIN(TestUpload)
#include "tst_upload.moc"
