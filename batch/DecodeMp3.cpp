#include "DecodeMp3.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {

constexpr int kMaxLine = 1024;
constexpr double kBytesPerSecond = 8000 * 2;
constexpr double kErrorSlack = 0.5; // seconds

// What the converter says on its standard error, kept bounded: the input's duration (its first "Duration:" line)
// and its last line, and last error line. Lines carry level tags ("[error]") as -loglevel level+... asks.
class ConverterReport
{
public:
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
            m_lastError = text;
        m_lastLine = text;
        static const QRegularExpression duration(QStringLiteral("^Duration: (\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?),"));
        const QRegularExpressionMatch found = duration.match(text);
        if (m_duration < 0 && found.hasMatch())
            m_duration =
                found.captured(1).toInt() * 3600.0 + found.captured(2).toInt() * 60.0 + found.captured(3).toDouble();
    }

    QByteArray m_pending;
    double m_duration = -1;
    QString m_lastError;
    QString m_lastLine;
};

QString seconds(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

DecodeMp3::DecodeMp3()
    : m_converter(QCoreApplication::applicationDirPath() + QStringLiteral("/ffmpeg/ffmpeg")),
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
    QFile::remove(m_output);
    QProcess converter;
    converter.setStandardInputFile(QProcess::nullDevice());
    converter.setStandardOutputFile(QProcess::nullDevice());
    ConverterReport report;
    QObject::connect(&converter, &QProcess::readyReadStandardError,
                     [&converter, &report] { report.add(converter.readAllStandardError()); });
    // Stop at the first damaged frame rather than convert around it; "file:" keeps a name with a colon a file.
    QStringList arguments =
        QStringLiteral("-hide_banner -nostdin -nostats -loglevel level+info -xerror -y -i").split(QLatin1Char(' '));
    arguments << QStringLiteral("file:") + QFileInfo(m_source).absoluteFilePath();
    arguments << QStringLiteral("-acodec pcm_s16le -f s16le -ac 1 -ar 8000 -fs").split(QLatin1Char(' '));
    arguments << QString::number(kMaxOutput) << m_output;
    converter.start(m_converter, arguments);
    if (!converter.waitForStarted(m_waitMs)) {
        showError(QObject::tr("The audio decoder could not be started: %1").arg(converter.errorString()));
        return false;
    }
    if (!converter.waitForFinished(m_waitMs)) {
        converter.kill();
        converter.waitForFinished(m_waitMs);
        QFile::remove(m_output);
        showError(QObject::tr("The audio conversion did not finish in time."));
        return false;
    }
    report.add(converter.readAllStandardError());
    report.finish();

    const bool crashed = converter.exitStatus() != QProcess::NormalExit;
    const bool failed = crashed || converter.exitCode() != 0;
    const qint64 written = QFileInfo(m_output).isFile() ? QFileInfo(m_output).size() : -1;
    // The camera takes at most kMaxOutput; the converter stops there, so only a shorter input gives less.
    const double expected = qMin(report.duration(), kMaxOutput / kBytesPerSecond);
    const double converted = qMax<qint64>(written, 0) / kBytesPerSecond;
    // A duration estimated from the bit rate may be a little off. After an error only the last frames may be
    // missing: then the error lay behind the audio (a tag or padding at the end of the file).
    const double slack = failed ? kErrorSlack : qMax(kErrorSlack, expected / 10);
    const bool whole = report.duration() >= 0 && written >= 0 && expected - converted <= slack;
    QString reason;
    if (crashed)
        reason = QObject::tr("The converter crashed.");
    else if (failed && !whole && !report.lastError().isEmpty())
        reason = QObject::tr("The converter reported: %1").arg(report.lastError());
    else if (!whole && report.duration() >= 0)
        reason = QObject::tr("Only %1 s of its %2 s could be read: the file is damaged.")
                     .arg(seconds(converted), seconds(report.duration()));
    else if (failed && !whole)
        reason = report.lastLine().isEmpty()
                     ? QObject::tr("The converter ended with exit status %1.").arg(converter.exitCode())
                     : QObject::tr("The converter ended with exit status %1: %2")
                           .arg(converter.exitCode())
                           .arg(report.lastLine());
    else if (written < 0)
        reason = QObject::tr("The converter wrote nothing.");
    else if (failed)
        qInfo("The converter stopped behind the audio of %s: %s", qPrintable(m_source), qPrintable(report.lastError()));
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
