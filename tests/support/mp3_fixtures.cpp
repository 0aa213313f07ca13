/*
 * Makes MP3 test files with the system's ffmpeg and its lavfi generators, builds an APEv2 tag in
 * memory to append behind such a file, and produces the raw PCM conversion that the tests compare
 * against. Every ffmpeg run goes through runFfmpeg, so a missing ffmpeg and a failed encode both
 * give false or an empty array.
 */
#include "mp3_fixtures.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Only exit code 0 counts; QProcess::execute gives a negative value when ffmpeg could not start or
// crashed.
bool runFfmpeg(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("ffmpeg"),
                             QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                         QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-y")} +
                                 arguments) == 0;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// One APEv2 item: the value's length and the flags as little-endian 32-bit words, then the key, a
// NUL and the value; ("Title", "hello") makes 4 + 4 + 5 + 1 + 5 = 19 bytes.
QByteArray apeItem(const QByteArray &key, const QByteArray &value, quint32 flags)
{
    return le32(quint32(value.size())) + le32(flags) + key + '\0' + value;
}

} // namespace

bool makeToneMp3(const QString &path, int seconds)
{
    return runFfmpeg({"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), "-ac", "1",
                      "-b:a", "32k", path});
}

bool makeTone(const QString &path, int sampleRate, bool variable, bool header, double seconds)
{
    return runFfmpeg({"-f", "lavfi", "-i",
                      QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(sampleRate).arg(seconds),
                      "-ac", "1", "-c:a", "libmp3lame", variable ? "-q:a" : "-b:a", variable ? "4" : "32k",
                      "-write_xing", header ? "1" : "0", path});
}

bool makeVbrMp3WithoutHeader(const QString &path)
{
    return runFfmpeg({"-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono:d=1", "-f", "lavfi", "-i",
                      "sine=frequency=440:duration=4", "-filter_complex", "[0][1]concat=n=2:v=0:a=1", "-ac", "1",
                      "-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0", path});
}

QByteArray apeTag(int pictureBytes)
{
    QByteArray picture = QByteArrayLiteral("cover.jpg") + '\0';
    // Compressed picture data looks random; now and then it holds a frame sync.
    quint32 seed = 7;
    // Each step keeps the top 8 bits of a 32-bit linear congruential step; the fixed seed gives
    // the same bytes on every run.
    for (int i = 0; i < pictureBytes; ++i) {
        seed = seed * 1103515245u + 12345u;
        picture.append(char(seed >> 24));
    }
    // Item flag 2: binary.
    const QByteArray items = apeItem("Title", "hello", 0) + apeItem("Cover Art (Front)", picture, 2);
    const quint32 size = quint32(items.size() + 32); // the items and the footer
    // Header and footer share this 32-byte layout: an 8-byte preamble, four 32-bit words and 8
    // zero bytes.
    const auto frame = [size](quint32 flags) {
        return QByteArrayLiteral("APETAGEX") + le32(2000) + le32(size) + le32(2) + le32(flags) + QByteArray(8, '\0');
    };
    // Both carry "has a header"; the header also "is the header".
    return frame(0xa0000000u) + items + frame(0x80000000u);
}

QByteArray plainConversion(const QString &mp3)
{
    // The folder and the PCM file in it are removed when this function returns, so the content is
    // read here.
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("plain.pcm"));
    if (!folder.isValid() || !runFfmpeg({"-i", mp3, "-acodec", "pcm_s16le", "-f", "s16le", "-ac", "1", "-ar", "8000",
                                         "-fs", "204800", output}))
        return QByteArray();
    QFile file(output);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
