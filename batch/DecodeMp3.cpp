#include "DecodeMp3.h"

#include "Mp3Layout.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <atomic>

namespace {

constexpr int kMaxLine = 1024;
constexpr double kBytesPerSecond = 8000 * 2;
constexpr double kErrorSlack = 0.5; // seconds
// What a conversion that stops at an error may lack against one that goes on: the frame being decoded and the
// resampler's tail.
constexpr qint64 kStopSlackBytes = 1600;

} // namespace

// What the converter says on its standard error, kept bounded: the input's duration (its first "Duration:" line),
// its last line and last error line, and why it could not take the input as audio. Lines carry level tags
// ("[error]") as -loglevel level+... asks.
class DecodeMp3::ConverterReport
{
public:
    // The input argument as given, which the converter's line about an input it cannot open begins with.
    explicit ConverterReport(const QString &input = QString()) : m_input(input) {}

    void add(const QByteArray &bytes)
    {
        for (const char c : bytes) {
            if (c == '\n' || c == '\r') {
                takeLine();
            } else if (m_pending.size() < kMaxLine) {
                m_pending.append(c);
            }
        }
    }
    void finish() { takeLine(); }

    // Seconds, or a negative number when the converter named no duration.
    double duration() const { return m_duration; }
    QString lastError() const { return m_lastError; }
    QString lastLine() const { return m_lastLine; }
    // The converter's line that tells why the input is no audio that it can read; empty when it read audio.
    QString notAudio() const
    {
        if (!m_openFailure.isEmpty())
            return m_openFailure;
        if (m_noStream)
            return m_firstStream.isEmpty() ? m_lastError : m_firstStream;
        return QString();
    }

private:
    void takeLine()
    {
        const QString line = QString::fromUtf8(m_pending).trimmed();
        m_pending.clear();
        if (line.isEmpty())
            return;
        // "[mp3float @ 0x55d7] [error] Header missing": the tags go, the words stay.
        static const QRegularExpression tags(QStringLiteral("^(\\[[^\\]]*\\]\\s*)+"));
        const QRegularExpressionMatch tagged = tags.match(line);
        const QString text = line.mid(tagged.capturedLength()).trimmed();
        if (text.isEmpty())
            return;
        const QString prefix = tagged.captured(0);
        if (prefix.contains(QLatin1String("[error]")) || prefix.contains(QLatin1String("[fatal]")) ||
            prefix.contains(QLatin1String("[panic]")))
            takeError(text);
        m_lastLine = text;
        static const QRegularExpression duration(QStringLiteral("^Duration: (\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?),"));
        const QRegularExpressionMatch found = duration.match(text);
        if (m_duration < 0 && found.hasMatch())
            m_duration =
                found.captured(1).toInt() * 3600.0 + found.captured(2).toInt() * 60.0 + found.captured(3).toDouble();
        // The input's streams are listed before the output's.
        if (m_firstStream.isEmpty() && text.startsWith(QLatin1String("Stream #")))
            m_firstStream = text;
    }

    void takeError(const QString &text)
    {
        // "file:/home/a/b.mp3: Invalid argument" follows the demuxer's own reason, when it gave one.
        const QString inputPrefix = m_input + QLatin1String(": ");
        if (!m_input.isEmpty() && m_openFailure.isEmpty() && text.startsWith(inputPrefix))
            m_openFailure = m_lastError.isEmpty() ? text.mid(inputPrefix.size()) : m_lastError;
        if (text.contains(QLatin1String("does not contain any stream")))
            m_noStream = true;
        m_lastError = text;
    }

    QString m_input;
    QByteArray m_pending;
    double m_duration = -1;
    QString m_lastError;
    QString m_lastLine;
    QString m_openFailure;
    QString m_firstStream;
    bool m_noStream = false;
};

namespace {

QString seconds(double value)
{
    return QString::number(value, 'f', 2);
}

// The size of a file, or -1 when there is none.
qint64 fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : -1;
}

std::atomic<int> defaultWaitMs{DecodeMp3::kWaitMs};

// What the file's bytes say of its audio; nothing, when they cannot be read (the conversion's checks then stand alone).
Mp3Layout layoutOf(const QString &path)
{
    Mp3Layout layout;
    QString error;
    if (!Mp3Layout::readFile(path, &layout, &error))
        qWarning("The layout of %s could not be read: %s", qPrintable(path), qPrintable(error));
    return layout;
}

QString onlyPartRead(qint64 written, double whole)
{
    return QObject::tr("Only %1 s of its %2 s could be read: the file is damaged.")
        .arg(seconds(written / kBytesPerSecond), seconds(whole));
}

QString exitFailure(int exitCode, const QString &lastLine)
{
    return lastLine.isEmpty() ? QObject::tr("The converter ended with exit status %1.").arg(exitCode)
                              : QObject::tr("The converter ended with exit status %1: %2").arg(exitCode).arg(lastLine);
}

// Where the file gives its duration, the audio read must match it, up to the camera's limit: a conversion that
// stopped at an error behind the audio may lack its last frame and the resampler's tail, and without the encoder's
// tag the count includes the samples it added.
QString shortOfItsLength(qint64 written, const Mp3Layout &layout)
{
    if (layout.declaredSeconds < 0)
        return QString();
    const double expected = qMin(layout.declaredSeconds, DecodeMp3::kMaxOutput / kBytesPerSecond);
    const double slack = 2 * layout.frameSeconds + kStopSlackBytes / kBytesPerSecond;
    if (written / kBytesPerSecond >= expected - slack)
        return QString();
    return onlyPartRead(written, layout.declaredSeconds);
}

// Whether the converter's estimate of the duration, from the bit rate and the file's size, leaves room for no more
// than a tag or padding behind what was read.
bool closeToEstimate(qint64 written, double estimate)
{
    return estimate >= 0 &&
           qMin(estimate, DecodeMp3::kMaxOutput / kBytesPerSecond) - written / kBytesPerSecond <= kErrorSlack;
}

} // namespace

void DecodeMp3::setDefaultWaitMs(int ms)
{
    defaultWaitMs = ms;
}

DecodeMp3::DecodeMp3()
    : m_converter(QCoreApplication::applicationDirPath() + QStringLiteral("/ffmpeg/ffmpeg")), m_waitMs(defaultWaitMs),
      m_dir(QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("_XXXXXX"))
{}

DecodeMp3::~DecodeMp3()
{
    if (!m_output.isEmpty() && QFile::exists(m_output))
        QFile::remove(m_output);
}

bool DecodeMp3::setSource(const QString &path)
{
    m_source.clear();
    m_output.clear();
    if (!QFileInfo(path).isFile())
        return false;
    m_source = path;
    if (!m_dir.isValid())
        return false;
    // Reserve a unique name inside the private folder; the converter creates the file itself.
    QTemporaryFile file(m_dir.path() + QLatin1Char('/') + QCoreApplication::applicationName() +
                        QStringLiteral("_XXXXXX.pcm"));
    if (!file.open())
        return false;
    m_output = file.fileName();
    qDebug().noquote() << "音频临时文件名: " + m_output;
    return true;
}

bool DecodeMp3::decode()
{
    if (m_source.isEmpty() || m_output.isEmpty())
        return false;
    if (QFileInfo(m_source).size() > kLargeSource && !confirmLargeSource())
        return false;
    if (!QFileInfo(m_converter).isExecutable()) {
        showError(QObject::tr("The audio decoder is not installed correctly. Please reinstall the program."));
        return false;
    }
    // An input that the converter cannot open is then one whose content it does not take for audio.
    QFile readable(m_source);
    if (!readable.open(QIODevice::ReadOnly)) {
        showError(QObject::tr("The audio file could not be read: %1").arg(readable.errorString()));
        return false;
    }
    readable.close();
    QFile::remove(m_output);
    // "file:" keeps a name with a colon a file.
    const QString input = QStringLiteral("file:") + QFileInfo(m_source).absoluteFilePath();
    ConverterReport report(input);
    int exitCode = 0;
    QString startError;
    switch (runConverter(input, m_output, true, &report, &exitCode, &startError)) {
    case NotStarted:
        showError(QObject::tr("The audio decoder could not be started: %1").arg(startError));
        return false;
    case TimedOut:
        QFile::remove(m_output);
        showError(QObject::tr("The audio conversion did not finish in time."));
        return false;
    case Crashed:
        QFile::remove(m_output);
        showError(QObject::tr("The audio file could not be converted.") + QLatin1Char(' ') +
                  QObject::tr("The converter crashed."));
        return false;
    case Finished:
        break;
    }

    const qint64 written = fileSize(m_output);
    const bool clean = exitCode == 0 && report.lastError().isEmpty();
    const QString converterError = QObject::tr("The converter reported: %1").arg(report.lastError());
    QString reason;
    if (!report.notAudio().isEmpty()) {
        reason = QObject::tr("%1 is not MP3 audio; the converter says: %2")
                     .arg(QFileInfo(m_source).fileName(), report.notAudio());
    } else if (written < 0) {
        reason = clean                           ? QObject::tr("The converter wrote nothing.")
                 : !report.lastError().isEmpty() ? converterError
                                                 : exitFailure(exitCode, report.lastLine());
    } else if (written >= kMaxOutput) {
        // The camera takes no more: whatever follows is not uploaded.
    } else if (clean) {
        // A file cut short converts without an error: only a header that says how long it is tells.
        reason = shortOfItsLength(written, layoutOf(m_source));
    } else {
        // Stopped at a damaged frame: let pass only behind all of the audio.
        const Mp3Layout layout = layoutOf(m_source);
        const qint64 counted = countAudio(input, layout);
        if (counted < 0) {
            reason = !report.lastError().isEmpty() ? converterError : exitFailure(exitCode, report.lastLine());
        } else if (counted > written + kStopSlackBytes) {
            reason = !report.lastError().isEmpty() ? converterError : onlyPartRead(written, counted / kBytesPerSecond);
        } else if (layout.declaredSeconds >= 0) {
            reason = shortOfItsLength(written, layout);
            if (!reason.isEmpty() && !report.lastError().isEmpty())
                reason += QLatin1Char(' ') + converterError;
        } else if (!layout.framesReachTheEnd() && !closeToEstimate(written, report.duration())) {
            // Behind the frames lies more than tags and padding, and more than the bit rate leaves room for.
            reason = !report.lastError().isEmpty() ? converterError
                     : report.duration() >= 0      ? onlyPartRead(written, report.duration())
                                                   : exitFailure(exitCode, report.lastLine());
        }
        if (reason.isEmpty())
            qInfo("The converter stopped behind the audio of %s: %s", qPrintable(m_source),
                  qPrintable(report.lastError().isEmpty() ? QStringLiteral("exit status %1").arg(exitCode)
                                                          : report.lastError()));
    }
    if (!reason.isEmpty()) {
        QFile::remove(m_output);
        showError(QObject::tr("The audio file could not be converted.") + QLatin1Char(' ') + reason);
        return false;
    }
    // ffmpeg's size limit is checked per packet, so the file may end a little past it: the camera takes no more.
    if (written > kMaxOutput)
        QFile::resize(m_output, kMaxOutput);
    return true;
}

DecodeMp3::Run DecodeMp3::runConverter(const QString &input, const QString &output, bool stopAtError,
                                       ConverterReport *report, int *exitCode, QString *startError)
{
    QProcess converter;
    converter.setStandardInputFile(QProcess::nullDevice());
    converter.setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(&converter, &QProcess::readyReadStandardError,
                     [&converter, report] { report->add(converter.readAllStandardError()); });
    QStringList arguments =
        QStringLiteral("-hide_banner -nostdin -nostats -loglevel level+info").split(QLatin1Char(' '));
    // Stop at the first damaged frame rather than convert around it.
    if (stopAtError)
        arguments << QStringLiteral("-xerror");
    arguments << QStringLiteral("-y") << QStringLiteral("-i") << input;
    arguments << QStringLiteral("-acodec pcm_s16le -f s16le -ac 1 -ar 8000 -fs").split(QLatin1Char(' '));
    arguments << QString::number(kMaxOutput) << output;
    converter.start(m_converter, arguments);
    if (!converter.waitForStarted(m_waitMs)) {
        *startError = converter.errorString();
        return NotStarted;
    }
    if (!converter.waitForFinished(m_waitMs)) {
        converter.kill();
        converter.waitForFinished(m_waitMs);
        return TimedOut;
    }
    report->add(converter.readAllStandardError());
    report->finish();
    *exitCode = converter.exitCode();
    return converter.exitStatus() == QProcess::NormalExit ? Finished : Crashed;
}

qint64 DecodeMp3::countAudio(const QString &input, const Mp3Layout &layout)
{
    // Tags and padding behind the audio are left out: a binary tag item can hold what decodes as a frame or two.
    QString countInput = input;
    const QString audioOnly = m_dir.filePath(QStringLiteral("audio.mp3"));
    if (layout.audioEnd > 0 && layout.audioEnd < QFileInfo(m_source).size() && QFile::copy(m_source, audioOnly) &&
        QFile::resize(audioOnly, layout.audioEnd))
        countInput = QStringLiteral("file:") + audioOnly;
    // A conversion that goes on past errors counts the audio there is; it says nothing new of its own.
    const QString countOutput = m_dir.filePath(QStringLiteral("count.pcm"));
    ConverterReport ignored;
    int exitCode = 0;
    QString startError;
    qint64 counted = -1;
    if (runConverter(countInput, countOutput, false, &ignored, &exitCode, &startError) == Finished)
        counted = qMin(fileSize(countOutput), kMaxOutput);
    QFile::remove(countOutput);
    QFile::remove(audioOnly);
    return counted;
}

bool DecodeMp3::confirmLargeSource()
{
    return QMessageBox::warning(QApplication::activeWindow(), QCoreApplication::applicationName(),
                                QObject::tr("Your file is relatively large, due to IPC capacity limitation, only the "
                                            "first ten seconds of audio will be uploaded. Do you want to continue?"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

void DecodeMp3::showError(const QString &text)
{
    QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), text, QMessageBox::Ok);
}
