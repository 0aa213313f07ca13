#pragma once

#include <QString>
#include <QTemporaryDir>

struct Mp3Layout;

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
    // True when all of the audio was converted (up to kMaxOutput). Where the file gives its duration (a Xing/Info or
    // VBRI header), the output must match it: a file cut short converts without an error. The converter stops at the
    // first damaged frame, which is let pass only behind the audio: no audio follows it (a second conversion that
    // goes on past errors counts none) and, where the file gives no duration, what follows the frames is tags or
    // padding, or the file is not much larger than its audio at its bit rate. Otherwise false, after showError with
    // the reason: that the file is not MP3 audio, the converter's last error line, or how much of the audio could be
    // read of how much there is.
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
    // The bytes of output that a conversion going on past errors gives for the audio between the file's tags; -1
    // when it did not run or failed.
    qint64 countAudio(const QString &input, const Mp3Layout &layout);

    QString m_source;
    QString m_output;
    QString m_converter;
    int m_waitMs;
    QTemporaryDir m_dir;
};
