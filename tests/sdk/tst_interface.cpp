/*
 * Checks entry points of the C interface that need no device. Init and Cleanup both succeed. A set
 * of calls returns 0, leaves its arguments untouched and prints nothing. Calls given null pointers
 * return -1 and print one line. Each function travels as a plain function pointer in a data column
 * registered with Q_DECLARE_METATYPE, and StdoutCapture collects what is printed during the call.
 */
#include "sdk/netsdk.h"
#include "stdout_capture.h"

#include <QTest>

using NoopOperation = int (*)(void *, void *, void *, void *);
Q_DECLARE_METATYPE(NoopOperation)

class TestInterface : public QObject
{
    Q_OBJECT

private slots:
    void initCleanup();
    void noop_data();
    void noop();
    void nullArguments_data();
    void nullArguments();
};

void TestInterface::initCleanup()
{
    QCOMPARE(NETSDK_Init(), 0);
    QCOMPARE(NETSDK_Cleanup(), 0);
}

void TestInterface::noop_data()
{
    QTest::addColumn<NoopOperation>("operation");
// Each function is cast to the four-pointer signature so that one column type holds them all.
#define ROW(name) QTest::newRow(#name) << NoopOperation(name)
    ROW(NETSDK_CloseLog);
    ROW(NETSDK_OpenLog);
    ROW(NETSDK_SetLogFile);
    ROW(NETSDK_GetSdkVersion);
    ROW(NETSDK_GetBuildVersion);
    ROW(NETSDK_GetAudioParam);
    ROW(NETSDK_GetVideoParam);
    ROW(NETSDK_PTZControl);
    ROW(NETSDK_PTZPreset);
    ROW(NETSDK_SetAutoReconnect);
    ROW(NETSDK_SetReconnect);
#undef ROW
}

void TestInterface::noop()
{
    QFETCH(NoopOperation, operation);
    int dummy = 7;
    StdoutCapture capture;
    // Called once with null pointers and once with pointers to a sentinel of 7, which must stay as
    // it was.
    QCOMPARE(operation(nullptr, nullptr, nullptr, nullptr), 0);
    QCOMPARE(operation(&dummy, &dummy, &dummy, &dummy), 0);
    QCOMPARE(dummy, 7);
    QCOMPARE(capture.text(), QByteArray()); // nothing logged
}

using NullCall = int (*)();
Q_DECLARE_METATYPE(NullCall)

void TestInterface::nullArguments_data()
{
    QTest::addColumn<NullCall>("call");
    QTest::addColumn<QByteArray>("line");
    // A handle that cannot be dereferenced: the selector check must come first.
    static LoginHandle *const notAHandle = reinterpret_cast<LoginHandle *>(uintptr_t(16));
    // notAHandle has static storage, so these lambdas use it without capturing and still convert
    // to NullCall.
    QTest::newRow("GetParam, null selector") << NullCall([] {
        char block[16];
        return NETSDK_GetParam(notAHandle, nullptr, PARAM_IRCUT, block, sizeof block);
    }) << QByteArray("[NETSDK_GetParam] The pointer is null!");
    // With a valid selector, the null handle itself is what gets refused.
    QTest::newRow("GetParam, null handle") << NullCall([] {
        StreamSelector selector{0, 1};
        char block[16];
        return NETSDK_GetParam(nullptr, &selector, PARAM_IRCUT, block, sizeof block);
    }) << QByteArray("[NETSDK_GetParam] The pointer is null!");
    QTest::newRow("SetParam, null selector") << NullCall([] {
        char block[16] = {0};
        return NETSDK_SetParam(notAHandle, nullptr, PARAM_IRCUT, block, sizeof block);
    }) << QByteArray("[NETSDK_SetParam] The pointer is null!");
    QTest::newRow("Snapshot, null selector")
        << NullCall([] { return NETSDK_Snapshot(notAHandle, nullptr, nullptr, nullptr); })
        << QByteArray("[NETSDK_Snapshot] The pointer is null!");
    QTest::newRow("ProductTest, null handle")
        << NullCall([] { return NETSDK_ProductTest(nullptr, 120, nullptr, nullptr, nullptr); })
        << QByteArray("[NETSDK_ProductTest] The pointer is null!");
    QTest::newRow("Logout, null handle") << NullCall([] { return NETSDK_Logout(nullptr); })
                                         << QByteArray("[NETSDK_Logout] The pointer is null!");
}

void TestInterface::nullArguments()
{
    QFETCH(NullCall, call);
    QFETCH(QByteArray, line);
    StdoutCapture capture;
    // The refusal prints a line tagged with the function's name and ending in CR LF.
    QCOMPARE(call(), -1);
    const QByteArray text = capture.text();
    QVERIFY2(text.contains(line), text.constData());
    QVERIFY(text.endsWith("\r\n"));
}

QTEST_APPLESS_MAIN(TestInterface)
#include "tst_interface.moc"
