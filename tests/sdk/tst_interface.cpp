#include "netsdk.h"
#include "stdout_capture.h"

#include <QtTest>

using NoopOperation = int (*)(void *, void *, void *, void *);
Q_DECLARE_METATYPE(NoopOperation)

class TestInterface : public QObject
{
    Q_OBJECT

private slots:
    void initCleanup();
    void noop_data();
    void noop();
};

void TestInterface::initCleanup()
{
    QCOMPARE(NETSDK_Init(), 0);
    QCOMPARE(NETSDK_Cleanup(), 0);
}

void TestInterface::noop_data()
{
    QTest::addColumn<NoopOperation>("operation");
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
    QCOMPARE(operation(nullptr, nullptr, nullptr, nullptr), 0);
    QCOMPARE(operation(&dummy, &dummy, &dummy, &dummy), 0);
    QCOMPARE(dummy, 7);
    QCOMPARE(capture.text(), QByteArray()); // nothing logged
}

QTEST_APPLESS_MAIN(TestInterface)
#include "tst_interface.moc"
