#include "DecodeMp3.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryFile>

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
    // Its output is not needed; collecting it could grow without bound.
    converter.setStandardOutputFile(QProcess::nullDevice());
    converter.setStandardErrorFile(QProcess::nullDevice());
    converter.start(m_converter,
                    {QStringLiteral("-y"), QStringLiteral("-i"), m_source, QStringLiteral("-acodec"),
                     QStringLiteral("pcm_s16le"), QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"),
                     QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("8000"), QStringLiteral("-fs"),
                     QString::number(kMaxOutput), m_output});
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
    if (converter.exitStatus() != QProcess::NormalExit || converter.exitCode() != 0 || !QFileInfo(m_output).isFile()) {
        QFile::remove(m_output);
        showError(QObject::tr("The audio file could not be converted."));
        return false;
    }
    // ffmpeg's size limit is checked per packet, so the file may end a little past it: the camera takes no more.
    if (QFileInfo(m_output).size() > kMaxOutput)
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
