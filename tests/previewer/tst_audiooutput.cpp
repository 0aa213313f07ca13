// The audio output on SDL's disk driver (written to /dev/null): paused at start, sound dropped while paused, the
// backlog limit, and no device at all. The device's lock is held while the queue is measured, so that SDL's audio
// thread takes nothing from it meanwhile.
#include "AudioOutput.h"

#include <QRegularExpression>
#include <QTest>

#include <SDL.h>

namespace {

class DeviceLock
{
public:
    explicit DeviceLock(uint32_t device) : m_device(device) { SDL_LockAudioDevice(m_device); }
    ~DeviceLock() { SDL_UnlockAudioDevice(m_device); }

private:
    uint32_t m_device;
};

const QByteArray kSound(32768, '\x11');

} // namespace

class TestAudioOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pausedAtStart();
    void dropsWhilePaused();
    void backlog_data();
    void backlog();
    void withoutDevice();
};

void TestAudioOutput::initTestCase()
{
    QCOMPARE(qgetenv("SDL_AUDIODRIVER"), QByteArray("disk"));
    QVERIFY2(SDL_Init(SDL_INIT_AUDIO) == 0, SDL_GetError());
}

void TestAudioOutput::cleanupTestCase()
{
    SDL_Quit();
}

void TestAudioOutput::pausedAtStart()
{
    AudioOutput output;
    QVERIFY(output.deviceId() != 0);
    QVERIFY(output.isPaused());
    output.setPaused(false);
    QVERIFY(!output.isPaused());
}

// Muted sound is not stored: unmuting starts with an empty queue.
void TestAudioOutput::dropsWhilePaused()
{
    AudioOutput output;
    const auto *data = reinterpret_cast<const uint8_t *>(kSound.constData());
    DeviceLock lock(output.deviceId());
    output.queueAudio(data, 640);
    QCOMPARE(SDL_GetQueuedAudioSize(output.deviceId()), Uint32(0));
    output.setPaused(false);
    output.queueAudio(data, 640);
    QCOMPARE(SDL_GetQueuedAudioSize(output.deviceId()), Uint32(640));
    output.setPaused(true);
    QVERIFY(output.isPaused());
    output.queueAudio(data, 640);
    QCOMPARE(SDL_GetQueuedAudioSize(output.deviceId()), Uint32(640));
}

void TestAudioOutput::backlog_data()
{
    QTest::addColumn<QVector<int>>("blocks");
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("clears");
    QTest::newRow("just below the limit") << QVector<int>{32766} << 32766 << 0;
    QTest::newRow("at the limit") << QVector<int>{32768} << 0 << 1;
    QTest::newRow("reached by a later block") << QVector<int>{16384, 16382, 2} << 0 << 1;
    QTest::newRow("camera blocks past the limit") << QVector<int>(53, 640) << 640 << 1;
    QTest::newRow("filling again after a clear") << QVector<int>{32768, 640} << 640 << 1;
    QTest::newRow("empty and negative lengths") << QVector<int>{640, 0, -2} << 640 << 0;
}

void TestAudioOutput::backlog()
{
    QFETCH(QVector<int>, blocks);
    QFETCH(int, queued);
    QFETCH(int, clears);
    AudioOutput output;
    output.setPaused(false);
    DeviceLock lock(output.deviceId());
    for (int i = 0; i < clears; ++i)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^音频队列堆积 +3[0-9]{4} +现在清空$")));
    for (int length : blocks)
        output.queueAudio(reinterpret_cast<const uint8_t *>(kSound.constData()), length);
    QCOMPARE(int(SDL_GetQueuedAudioSize(output.deviceId())), queued);
}

// No device (SDL's audio not initialised): silent, reported as paused, every call harmless.
void TestAudioOutput::withoutDevice()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Open Audio device failed by ")));
        AudioOutput output;
        QCOMPARE(output.deviceId(), uint32_t(0));
        QVERIFY(output.isPaused());
        output.setPaused(false);
        QVERIFY(output.isPaused());
        output.queueAudio(reinterpret_cast<const uint8_t *>(kSound.constData()), 640);
    }
    QVERIFY2(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0, SDL_GetError());
}

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "tst_audiooutput.moc"
