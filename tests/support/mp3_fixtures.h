// MP3 files for the audio tests, made at test time with the system's ffmpeg, and the conversion they are checked
// against.
#pragma once

#include <QByteArray>
#include <QString>

// Writes `seconds` of a 440 Hz tone, mono at a constant 32 kbit/s (4 s take about 16 KB). False when ffmpeg failed.
bool makeToneMp3(const QString &path, int seconds);
// Writes 1 s of silence, then 4 s of tone, at a variable bit rate and without the header that gives the frame count,
// as some encoders write them: ffmpeg can only estimate the duration from the first (silent, thin) frames, and
// estimates about half as much again. About 42 KB. False when ffmpeg failed.
bool makeVbrMp3WithoutHeader(const QString &path);
// Writes `seconds` of a 440 Hz tone, mono at `sampleRate`, at a constant 32 kbit/s or a variable bit rate, with or
// without the header that gives its frame count (with the encoder's delay and padding behind it). False when ffmpeg
// failed.
bool makeTone(const QString &path, int sampleRate, bool variable, bool header, double seconds);
// An APEv2 tag as taggers append it behind the audio: header, a title, a cover picture of pictureBytes (random
// bytes, as compressed data looks), footer.
QByteArray apeTag(int pictureBytes);
// Converts the whole file with the converter's plain arguments (raw 8 kHz mono signed 16-bit, at most 204800 bytes,
// converting around any damage); empty when ffmpeg failed.
QByteArray plainConversion(const QString &mp3);
