#pragma once

#include <QString>
#include <QTemporaryDir>

// Converts an MP3 file to raw 8 kHz mono signed 16-bit little-endian PCM (at most 204800 bytes) by running ffmpeg
// from "<program folder>/ffmpeg/ffmpeg". The output lives in a private temporary folder and is removed with the
// object, so the caller keeps the object until every upload of the file has finished.
class DecodeMp3
{
public:
    static constexpr qint64 kLargeSource = 61440;
    static constexpr qint64 kMaxOutput = 204800;
    static constexpr int kWaitMs = 3000;

    DecodeMp3();
    virtual ~DecodeMp3();

    // True when the file exists and an output name was reserved.
    bool setSource(const QString &path);
    // True when the converter read the input to its end without an error (up to kMaxOutput), whatever duration it
    // estimated for it. It stops at the first damaged frame, which is let pass only behind the audio: no audio
    // follows it (a second conversion that goes on past errors counts none) and the file is not much larger than its
    // audio at its bit rate (a tag or padding at the end). Otherwise false, after showError with the reason: that
    // the file is not MP3 audio, the converter's last error line, or how much of the input could be read.
    bool decode();

    QString source() const { return m_source; }
    QString output() const { return m_output; }
    void setConverterPath(const QString &path) { m_converter = path; }
    QString converterPath() const { return m_converter; }
    // How long the converter may take to start and to finish (kWaitMs each unless set).
    void setWaitMs(int ms) { m_waitMs = ms; }
    // The same for every converter made from now on: for tests that run the real converter through the main window on
    // a loaded machine, where the limit is not what they check.
    static void setDefaultWaitMs(int ms);

protected:
    // Asked before converting a large source; true continues.
    virtual bool confirmLargeSource();
    virtual void showError(const QString &text);

private:
    class ConverterReport;
    enum Run { NotStarted, TimedOut, Crashed, Finished };

    Run runConverter(const QString &input, const QString &output, bool stopAtError, ConverterReport *report,
                     int *exitCode, QString *startError);
    // After the converter stopped at an error, having written `written` bytes (-1: no output): whether that error
    // lies behind all of the audio. counted: what the second conversion wrote, -1 when it did not run or failed.
    bool stoppedBehindTheAudio(const QString &input, qint64 written, double estimate, qint64 *counted);

    QString m_source;
    QString m_output;
    QString m_converter;
    int m_waitMs;
    QTemporaryDir m_dir;
};
