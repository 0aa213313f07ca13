// A program's settings file written as raw bytes before each run of a fuzz target, and the checks around it.
#pragma once

#include <QByteArray>
#include <QString>

#include <ctime>

class SettingsFuzzInput
{
public:
    // path: the store's file, as QSettings().fileName() gives it; its folder is made.
    explicit SettingsFuzzInput(const QString &path);

    // The bytes as the whole file. Qt rereads a settings file only when its size or time changed: every write gets a
    // modification time of its own, as does touch() after the program wrote the file. Both abort when they fail.
    void write(const QByteArray &bytes);
    QString path() const { return m_path; }
    void touch();
    // A file that Qt cannot load is moved aside whole to "<path>.damaged" before anything reads it: when that file
    // exists it must hold bytes (aborts otherwise); it is removed for the next run.
    void checkSetAside(const QByteArray &bytes);

private:
    QString m_path;
    std::time_t m_stamp = 1000000000;
};
