#pragma once

#include <QtGlobal>

class QString;

// What an MP3 file's own bytes say about its audio, read without decoding: where the frames lie between the tags at
// either end, and how long the audio is where the file says so. Works on bytes only; any input is safe.
struct Mp3Layout {
    // Before the audio: ID3v2 tags. After it: ID3v1 (and its extension), APEv1/v2, Lyrics3 v1/v2, an appended ID3v2
    // tag, and zero bytes, in any order. [audioBegin, audioEnd) is what remains.
    qint64 audioBegin = 0;
    qint64 audioEnd = 0;
    // Where the chain of frames that starts at the first frame breaks off: at a tag or padding behind the audio, at
    // damage, or at the end. -1 when no frame was found.
    qint64 framesEnd = -1;
    // The duration that a Xing/Info or VBRI header gives (its frame count, less the encoder delay and padding of a
    // LAME tag); negative when the file says none.
    double declaredSeconds = -1;
    // The length of one frame's audio, in seconds; 0 when no frame was found.
    double frameSeconds = 0;

    // Whether everything after the chain of frames holds no audio: tags and padding only.
    bool framesReachTheEnd() const { return framesEnd >= 0 && framesEnd >= audioEnd; }

    static Mp3Layout read(const uchar *data, qint64 size);
    // The file read through a mapping; false with a reason when it cannot be read.
    static bool readFile(const QString &path, Mp3Layout *layout, QString *error);
};
