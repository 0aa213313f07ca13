#include "DecodeMp3.h"
#include "mp3_fixtures.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

class TestableDecodeMp3 : public DecodeMp3
{
public:
    bool answer = true;
    int questions = 0;
    QStringList errors;

protected:
    bool confirmLargeSource() override
    {
        ++questions;
        return answer;
    }
    void showError(const QString &text) override { errors << text; }
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString writeScript(const QString &path, const QByteArray &body)
{
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

class TestDecodeMp3 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void convertsWithFfmpeg();
    void outputNameAndLifetime();
    void largeSourceAsks_data();
    void largeSourceAsks();
    void standInConverters_data();
    void standInConverters();
    void damagedMp3Refused_data();
    void damagedMp3Refused();
    void lengthTheFileGives_data();
    void lengthTheFileGives();
    void missingSource();

private:
    QTemporaryDir m_dir;
    QString m_mp3;
};

void TestDecodeMp3::initTestCase()
{
    QCoreApplication::setApplicationName("Bastlane");
    QVERIFY(m_dir.isValid());
    m_mp3 = m_dir.filePath("tone.mp3");
    // Twenty seconds of tone: longer than the 12.8 s the camera takes.
    const int rc = QProcess::execute("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                "sine=frequency=440:duration=20", "-ac", "1", "-b:a", "32k", m_mp3});
    QCOMPARE(rc, 0);
}

void TestDecodeMp3::convertsWithFfmpeg()
{
    TestableDecodeMp3 decoder;
    decoder.setConverterPath(QString::fromLocal8Bit(qgetenv("KORVANE_BIN_DIR")) + "/ffmpeg/ffmpeg");
    decoder.setWaitMs(60000); // the real converter on a busy machine: the 3 s limit is not what this checks
    QVERIFY(decoder.setSource(m_mp3));
    QVERIFY(decoder.decode());
    QCOMPARE(decoder.questions, 1); // the MP3 is larger than 61440 bytes
    QFile pcm(decoder.output());
    QVERIFY(pcm.open(QIODevice::ReadOnly));
    const QByteArray samples = pcm.readAll();
    QCOMPARE(samples.size(), int(DecodeMp3::kMaxOutput));
    // 440 Hz at 8000 samples/s mono: about 18.2 samples per period, so sign changes every ~9 samples.
    const qint16 *s = reinterpret_cast<const qint16 *>(samples.constData()) + 8000; // one second in
    int crossings = 0;
    for (int i = 1; i < 8000; ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    QVERIFY2(crossings > 800 && crossings < 960, qPrintable(QString::number(crossings)));
}

void TestDecodeMp3::outputNameAndLifetime()
{
    QString first;
    {
        DecodeMp3 decoder;
        QVERIFY(decoder.setSource(m_mp3));
        first = decoder.output();
        const QFileInfo info(first);
        QVERIFY(QRegularExpression("^Bastlane_.{6}\\.pcm$").match(info.fileName()).hasMatch());
        // The folder is private to the user.
        QCOMPARE(QFileInfo(info.path()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
                 QFile::Permissions());
        writeFile(first, "pcm");
        DecodeMp3 second;
        QVERIFY(second.setSource(m_mp3));
        QVERIFY(second.output() != first);
    }
    QVERIFY(!QFile::exists(first));
}

void TestDecodeMp3::largeSourceAsks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("converted");
    QTest::newRow("exactly the limit") << 61440 << false << 0 << true;
    QTest::newRow("one byte more, yes") << 61441 << true << 1 << true;
    QTest::newRow("one byte more, no") << 61441 << false << 1 << false;
}

void TestDecodeMp3::largeSourceAsks()
{
    QFETCH(int, size);
    QFETCH(bool, answer);
    QFETCH(int, questions);
    QFETCH(bool, converted);
    const QString source = m_dir.filePath("sized.mp3");
    writeFile(source, QByteArray(size, 'x'));
    // A stand-in that writes its last argument.
    const QString converter = writeScript(m_dir.filePath("writer"), "for a; do out=$a; done; printf pcm > \"$out\"");
    TestableDecodeMp3 decoder;
    decoder.answer = answer;
    decoder.setConverterPath(converter);
    QVERIFY(decoder.setSource(source));
    QCOMPARE(decoder.decode(), converted);
    QCOMPARE(decoder.questions, questions);
    QCOMPARE(QFile::exists(decoder.output()), converted);
}

void TestDecodeMp3::standInConverters_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("converted");
    QTest::addColumn<int>("waitMs");   // generous where the converter ends by itself, so a busy machine does not count
    QTest::addColumn<QString>("told"); // the error shown, when it matters
    QTest::addColumn<int>("size");     // of the output, when converted
    // Writes n bytes of output after saying what ffmpeg says of a 10-second input.
    const auto writes = [](int bytes, const QByteArray &duration = "00:00:10.00") {
        return "echo '[info]   Duration: " + duration +
               ", start: 0.000000, bitrate: 32 kb/s' >&2; for a; do out=$a; done; head -c " +
               QByteArray::number(bytes) + " /dev/zero > \"$out\"";
    };
    // ... then stops at a damaged frame, as -xerror has it.
    const QByteArray damaged = "; echo '[mp3float @ 0x55d7] [error] Header missing' >&2; exit 1";
    QTest::newRow("missing") << QByteArray() << false << 60000 << "" << 0;
    QTest::newRow("fails after writing") << QByteArray("for a; do out=$a; done; printf x > \"$out\"; exit 1") << false
                                         << 60000
                                         << "The audio file could not be converted. The converter ended with "
                                            "exit status 1."
                                         << 0;
    QTest::newRow("succeeds without output") << QByteArray("exit 0") << false << 60000 << "" << 0;
    QTest::newRow("hangs") << QByteArray("exec sleep 30") << false << int(DecodeMp3::kWaitMs) << "" << 0;
    QTest::newRow("oversized output is cut")
        << QByteArray("for a; do out=$a; done; head -c 300000 /dev/zero > \"$out\"") << true << 60000 << ""
        << int(DecodeMp3::kMaxOutput);
    QTest::newRow("stops at the first error, telling it")
        << QByteArray("echo '[mp3float @ 0x55d7] [error] Header missing' >&2; echo '[info] Conversion failed!' >&2; "
                      "exit 1")
        << false << 60000 << "The audio file could not be converted. The converter reported: Header missing" << 0;
    // The duration that ffmpeg names is an estimate from the first frames' bit rate: without an error the output is
    // what the file holds.
    QTest::newRow("exit 0, far shorter than the estimate") << writes(2108) << true << 60000 << "" << 2108;
    QTest::newRow("the whole input") << writes(160000) << true << 60000 << "" << 160000;
    QTest::newRow("an error behind the whole input") << writes(159000) + damaged << true << 60000 << "" << 159000;
    QTest::newRow("an error a second before the end")
        << writes(144000) + damaged << false << 60000
        << "The audio file could not be converted. The converter reported: Header missing" << 0;
    QTest::newRow("a few frames short") << writes(155000) << true << 60000 << "" << 155000;
    QTest::newRow("long input, up to the camera's limit")
        << writes(205202, "00:01:00.50") << true << 60000 << "" << int(DecodeMp3::kMaxOutput);
    QTest::newRow("exit 0, short of the camera's limit")
        << writes(100000, "00:01:00.50") << true << 60000 << "" << 100000;
    // Stopped at an error after 5 s where the conversion that goes on finds 10 s: the estimate (5 s) would have
    // taken the error to lie behind the audio.
    const auto stopsEarly = [](const QByteArray &told) {
        return "for a; do out=$a; done; echo '[info]   Duration: 00:00:05.00, start: 0.000000, bitrate: 32 kb/s' >&2; "
               "case \" $* \" in *\" -xerror \"*) head -c 80000 /dev/zero > \"$out\"; " +
               told + " exit 1;; *) head -c 160000 /dev/zero > \"$out\";; esac";
    };
    QTest::newRow("an error with audio after it")
        << stopsEarly("echo '[mp3float @ 0x55d7] [error] Header missing' >&2;") << false << 60000
        << "The audio file could not be converted. The converter reported: Header missing" << 0;
    QTest::newRow("a silent stop with audio after it")
        << stopsEarly("") << false << 60000
        << "The audio file could not be converted. Only 5.00 s of its 10.00 s could be read: the file is damaged." << 0;
    // ffmpeg names the input it cannot open after the demuxer's own reason.
    QTest::newRow("not audio") << QByteArray("while [ $# -gt 0 ]; do [ \"$1\" = -i ] && in=$2; shift; done; "
                                             "echo '[mp3 @ 0x55d7] [error] Failed to read frame size: Could not "
                                             "seek to 1048.' >&2; echo \"[error] $in: Invalid argument\" >&2; exit 1")
                               << false << 60000
                               << "The audio file could not be converted. small.mp3 is not MP3 audio; the converter "
                                  "says: Failed to read frame size: Could not seek to 1048."
                               << 0;
}

void TestDecodeMp3::standInConverters()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, converted);
    QFETCH(int, waitMs);
    QFETCH(QString, told);
    QFETCH(int, size);
    const QString source = m_dir.filePath("small.mp3");
    writeFile(source, "ID3");
    TestableDecodeMp3 decoder;
    decoder.setConverterPath(script.isEmpty() ? m_dir.filePath("no-such-converter")
                                              : writeScript(m_dir.filePath(QTest::currentDataTag()), script));
    decoder.setWaitMs(waitMs);
    QVERIFY(decoder.setSource(source));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(decoder.decode(), converted);
    QVERIFY(timer.elapsed() < 20000); // a hanging converter is given up on
    QCOMPARE(decoder.errors.isEmpty(), converted);
    if (!told.isEmpty())
        QCOMPARE(decoder.errors, QStringList{told});
    QCOMPARE(QFile::exists(decoder.output()), converted);
    if (converted)
        QCOMPARE(QFileInfo(decoder.output()).size(), qint64(size));
}

void TestDecodeMp3::damagedMp3Refused_data()
{
    QTest::addColumn<QString>("source");  // the good MP3 it starts from: "tone" (4 s) or "vbr" (5 s), or none
    QTest::addColumn<int>("kept");        // bytes of it kept at the start; -1 all
    QTest::addColumn<QByteArray>("tail"); // what follows them
    QTest::addColumn<QString>("told");    // how the reason begins; empty: converted
    QTest::addColumn<double>("seconds");  // of the output, when converted

    QByteArray garbage(30000, '\0');
    quint32 seed = 62;
    for (char &c : garbage) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    // The file says it holds 4 s.
    QTest::newRow("a good start, then garbage")
        << "tone" << 2000 << garbage << "The audio file could not be converted. Only 0." << 0.0;
    QTest::newRow("a good start, then zeros")
        << "tone" << 2000 << QByteArray(30000, '\0') << "The audio file could not be converted. Only 0." << 0.0;
    QTest::newRow("the whole of a short file") << "tone" << -1 << QByteArray() << "" << 4.0;
    // Behind the audio: what taggers and players leave at the end of a file.
    QByteArray ape("\x05\0\0\0\0\0\0\0Title\0hello", 19);
    ape += "APETAGEX" +
           QByteArray::fromHex("d0070000"
                               "33000000"
                               "01000000"
                               "00000000") +
           QByteArray(8, '\0');
    QTest::newRow("the whole file, then an APE tag") << "tone" << -1 << ape << "" << 4.0;
    QTest::newRow("the whole file, then zero padding") << "tone" << -1 << QByteArray(500, '\0') << "" << 4.0;
    // ffmpeg estimates their durations from the bit rate, at 11.6 s and 7.6 s, and decodes them whole without an
    // error.
    QTest::newRow("the whole file, then a large APE tag with a picture") << "tone" << -1 << apeTag(30000) << "" << 4.0;
    QTest::newRow("a variable bit rate without a frame count, silence first")
        << "vbr" << -1 << QByteArray() << "" << 5.0;
    // Not audio at all: the converter's reason, not its line about the path.
    QTest::newRow("a text file") << "" << 0 << QByteArray("hello, this is no audio\n") << "is not MP3 audio" << 0.0;
    QByteArray picture;
    QBuffer buffer(&picture);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(QImage(48, 48, QImage::Format_RGB32).save(&buffer, "PNG"));
    QTest::newRow("a picture") << "" << 0 << picture << "is not MP3 audio" << 0.0;
}

void TestDecodeMp3::damagedMp3Refused()
{
    QFETCH(QString, source);
    QFETCH(int, kept);
    QFETCH(QByteArray, tail);
    QFETCH(QString, told);
    QFETCH(double, seconds);

    // Small enough to be converted without the question.
    QByteArray mp3;
    if (!source.isEmpty()) {
        const QString good = m_dir.filePath(source == "vbr" ? "vbr.mp3" : "four.mp3");
        if (!QFile::exists(good))
            QVERIFY(source == "vbr" ? makeVbrMp3WithoutHeader(good) : makeToneMp3(good, 4));
        QFile file(good);
        QVERIFY(file.open(QIODevice::ReadOnly));
        mp3 = file.readAll();
    }
    const QString path = m_dir.filePath("damaged.mp3");
    writeFile(path, (kept < 0 ? mp3 : mp3.left(kept)) + tail);
    QVERIFY(QFileInfo(path).size() <= DecodeMp3::kLargeSource);

    TestableDecodeMp3 decoder;
    decoder.setConverterPath(QString::fromLocal8Bit(qgetenv("KORVANE_BIN_DIR")) + "/ffmpeg/ffmpeg");
    decoder.setWaitMs(60000);
    QVERIFY(decoder.setSource(path));
    QCOMPARE(decoder.decode(), told.isEmpty());
    QCOMPARE(decoder.questions, 0);
    QCOMPARE(QFile::exists(decoder.output()), told.isEmpty());
    if (told.isEmpty()) {
        QVERIFY(decoder.errors.isEmpty());
        QFile pcm(decoder.output());
        QVERIFY(pcm.open(QIODevice::ReadOnly));
        const QByteArray converted = pcm.readAll();
        // All of the audio: what a conversion around every error gives, less at most the last frame when it stopped
        // at an error behind the audio.
        const QByteArray whole = plainConversion(path);
        QVERIFY2(qAbs(converted.size() - seconds * 16000) < 1000, qPrintable(QString::number(converted.size())));
        QVERIFY(whole.startsWith(converted));
        QVERIFY2(whole.size() - converted.size() <= 1600, qPrintable(QString::number(whole.size())));
        return;
    }
    QCOMPARE(decoder.errors.size(), 1);
    QVERIFY2(decoder.errors.first().startsWith(told) ||
                 decoder.errors.first().startsWith("The audio file could not be converted. damaged.mp3 " + told +
                                                   "; the converter says: "),
             qPrintable(decoder.errors.first()));
    // A reason follows the sentence, and it is the converter's, not its line about the path.
    QVERIFY2(!decoder.errors.first().endsWith(told) && !decoder.errors.first().endsWith(": "),
             qPrintable(decoder.errors.first()));
    QVERIFY2(!decoder.errors.first().contains(path), qPrintable(decoder.errors.first()));
}

void TestDecodeMp3::lengthTheFileGives_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("variable"); // bit rate
    QTest::addColumn<bool>("header");   // that gives the frame count
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("told"); // part of the reason; empty: converted

    const QString shortOfIt = QStringLiteral("s of its 8.05 s could be read: the file is damaged.");
    // A file cut short converts without an error: refused where its header tells, as it is where nothing does.
    for (int rate : {8000, 44100}) {
        for (bool variable : {false, true}) {
            const char *kind = variable ? "VBR" : "CBR";
            QTest::addRow("%d Hz %s cut to 90 %%", rate, kind)
                << rate << variable << true << "cut to 90 %" << shortOfIt;
            QTest::addRow("%d Hz %s without a header, cut to 90 %%", rate, kind)
                << rate << variable << false << "cut to 90 %" << QString();
        }
    }
    for (bool variable : {false, true}) {
        const char *kind = variable ? "VBR" : "CBR";
        QTest::addRow("16000 Hz %s cut to half", kind) << 16000 << variable << true << "cut to half" << shortOfIt;
        QTest::addRow("16000 Hz %s without a header, cut to half", kind)
            << 16000 << variable << false << "cut to half" << QString();
    }
    // What follows the audio and holds none passes, whatever its size against the bit rate.
    for (int rate : {8000, 16000}) {
        for (bool variable : {false, true}) {
            const char *kind = variable ? "VBR" : "CBR";
            QTest::addRow("%d Hz %s, then 2 KiB of zeros", rate, kind)
                << rate << variable << true << "2 KiB of zeros" << QString();
            QTest::addRow("%d Hz %s, then a 40 kB binary APE item", rate, kind)
                << rate << variable << true << "40 kB APE item" << QString();
        }
    }
    QTest::newRow("8000 Hz CBR without a header, then 2 KiB of zeros")
        << 8000 << false << false << "2 KiB of zeros" << QString();
    QTest::newRow("16000 Hz VBR without a header, then a 40 kB binary APE item")
        << 16000 << true << false << "40 kB APE item" << QString();
    QTest::newRow("8000 Hz CBR, then Lyrics3 and ID3v1 tags")
        << 8000 << false << true << "lyrics and ID3v1" << QString();
    QTest::newRow("8000 Hz CBR, whole") << 8000 << false << true << "whole" << QString();
    QTest::newRow("44100 Hz VBR, whole") << 44100 << true << true << "whole" << QString();
    // Lost in the middle: refused, with or without a header.
    QTest::newRow("8000 Hz CBR, middle third out") << 8000 << false << true << "middle third out"
                                                   << "The converter reported: Header missing";
    QTest::newRow("16000 Hz VBR without a header, middle third out") << 16000 << true << false << "middle third out"
                                                                     << "The converter reported: Header missing";
}

void TestDecodeMp3::lengthTheFileGives()
{
    QFETCH(int, rate);
    QFETCH(bool, variable);
    QFETCH(bool, header);
    QFETCH(QString, edit);
    QFETCH(QString, told);

    const QString good =
        m_dir.filePath(QStringLiteral("tone-%1-%2-%3.mp3").arg(rate).arg(variable ? "vbr" : "cbr").arg(header));
    if (!QFile::exists(good))
        QVERIFY(makeTone(good, rate, variable, header, 8.05));
    QFile file(good);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray mp3 = file.readAll();
    const int size = mp3.size();
    if (edit == "cut to 90 %")
        mp3.truncate(size * 9 / 10);
    else if (edit == "cut to half")
        mp3.truncate(size / 2);
    else if (edit == "2 KiB of zeros")
        mp3 += QByteArray(2048, '\0');
    else if (edit == "40 kB APE item")
        mp3 += apeTag(40000);
    else if (edit == "lyrics and ID3v1")
        mp3 += "LYRICSBEGININD00005hello000024LYRICS200" + QByteArray("TAG").leftJustified(128, '\0');
    else if (edit == "middle third out")
        mp3.remove(size / 3, size / 3);
    const QString path = m_dir.filePath("edited.mp3");
    writeFile(path, mp3);

    TestableDecodeMp3 decoder;
    decoder.setConverterPath(QString::fromLocal8Bit(qgetenv("KORVANE_BIN_DIR")) + "/ffmpeg/ffmpeg");
    decoder.setWaitMs(60000);
    QVERIFY(decoder.setSource(path));
    QCOMPARE(decoder.decode(), told.isEmpty());
    QCOMPARE(QFile::exists(decoder.output()), told.isEmpty());
    if (!told.isEmpty()) {
        QCOMPARE(decoder.errors.size(), 1);
        QVERIFY2(decoder.errors.first().contains(told), qPrintable(decoder.errors.first()));
        return;
    }
    QVERIFY2(decoder.errors.isEmpty(), qPrintable(decoder.errors.join(" | ")));
    if (edit.startsWith("cut"))
        return;
    // All of the audio, and nothing of what follows it: what the untouched file converts to (8.05 s; without the
    // encoder's tag also the samples that it added).
    const qint64 bytes = QFileInfo(decoder.output()).size();
    const qint64 whole = plainConversion(good).size();
    QVERIFY2(whole >= 128800, qPrintable(QString::number(whole)));
    QVERIFY2(qAbs(bytes - whole) <= 1600, qPrintable(QStringLiteral("%1 of %2").arg(bytes).arg(whole)));
}

void TestDecodeMp3::missingSource()
{
    TestableDecodeMp3 decoder;
    QVERIFY(!decoder.setSource(m_dir.filePath("absent.mp3")));
    QVERIFY(decoder.output().isEmpty());
    QVERIFY(!decoder.decode());
}

QTEST_MAIN(TestDecodeMp3)
#include "tst_decodemp3.moc"
