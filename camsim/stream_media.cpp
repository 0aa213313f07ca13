/*
 * Loads the stream fixtures of a folder. It reads manifest.json for the frame rate and picture
 * sizes, cuts each of the four video files into access units through readFile, splitNalUnits and
 * groupAccessUnits, and reads the A-law audio whole. Results are kept in a process-wide cache
 * keyed by the absolute folder path, so every camera naming the same folder shares one immutable
 * StreamMedia.
 */
#include "stream_media.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace camsim {

namespace {

// Fails when the file cannot be read or when its first access unit is not a key frame, so a live
// stream that loops back to frame 0 restarts on a key frame.
bool loadTrack(const QString &path, VideoCodec codec, VideoTrack *track, QString *error)
{
    std::vector<uint8_t> data;
    std::string why;
    if (!readFile(path.toStdString(), &data, &why)) {
        *error = QString::fromStdString(why);
        return false;
    }
    track->frames = groupAccessUnits(splitNalUnits(data.data(), data.size(), codec), codec);
    if (track->frames.empty() || !track->frames.front().key) {
        *error = path + QStringLiteral(": no frames, or the first frame is not a key frame");
        return false;
    }
    return true;
}

} // namespace

QString defaultFixtureFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/camsim-fixtures");
}

std::shared_ptr<const StreamMedia> loadStreamMedia(const QString &folder, QString *error)
{
    // Only successful loads are stored, so a folder that failed once is tried again on the next
    // request.
    static QHash<QString, std::shared_ptr<const StreamMedia>> cache;
    const QString dir = QDir(folder).absolutePath();
    if (auto hit = cache.value(dir))
        return hit;

    auto media = std::make_shared<StreamMedia>();
    QFile manifestFile(dir + QStringLiteral("/manifest.json"));
    if (!manifestFile.open(QIODevice::ReadOnly)) {
        *error = manifestFile.fileName() + QStringLiteral(": ") + manifestFile.errorString();
        return nullptr;
    }
    // A missing or malformed manifest yields an empty object: fps falls back to 25, and widths and
    // heights fall back to 0.
    const QJsonObject manifest = QJsonDocument::fromJson(manifestFile.readAll()).object();
    media->fps = qBound(1, manifest.value(QStringLiteral("fps")).toInt(25), 120);
    const char *streams[2] = {"main", "sub"};
    const char *suffixes[2] = {"h264", "h265"};
    for (int c = 0; c < 2; ++c) {
        for (int s = 0; s < 2; ++s) {
            VideoTrack &track = media->video[c][s];
            const QJsonObject size = manifest.value(QLatin1String(streams[s])).toObject();
            track.width = size.value(QStringLiteral("width")).toInt();
            track.height = size.value(QStringLiteral("height")).toInt();
            const QString path =
                dir + QLatin1Char('/') + QLatin1String(streams[s]) + QLatin1Char('.') + QLatin1String(suffixes[c]);
            if (!loadTrack(path, c == 0 ? VideoCodec::H264 : VideoCodec::H265, &track, error))
                return nullptr;
        }
    }
    QFile audio(dir + QStringLiteral("/audio.g711a"));
    if (!audio.open(QIODevice::ReadOnly)) {
        *error = audio.fileName() + QStringLiteral(": ") + audio.errorString();
        return nullptr;
    }
    media->audio = audio.readAll();
    cache.insert(dir, media);
    return media;
}

} // namespace camsim
