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
    // True only when the converter left an output file as long as the input's duration says (up to kMaxOutput):
    // it stops at the first damaged frame, which is let pass only behind the audio (a tag or padding at the end).
    // Otherwise false, after showError with the reason: the converter's last error line, or how much of the input
    // could be read.
    bool decode();

    QString source() const { return m_source; }
    QString output() const { return m_output; }
    void setConverterPath(const QString &path) { m_converter = path; }
    QString converterPath() const { return m_converter; }
    // How long the converter may take to start and to finish (kWaitMs each unless set).
    void setWaitMs(int ms) { m_waitMs = ms; }

protected:
    // Asked before converting a large source; true continues.
    virtual bool confirmLargeSource();
    virtual void showError(const QString &text);

private:
    QString m_source;
    QString m_output;
    QString m_converter;
    int m_waitMs = kWaitMs;
    QTemporaryDir m_dir;
};
