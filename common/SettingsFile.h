// Settings files that the user or another program wrote. Qt loads a stored "@Variant(...)" or "@DateTime(...)"
// value by deserialising its data, and data that is truncated or announces more entries than it holds makes
// QSettings throw std::bad_alloc or crash; catching that around QSettings leaves its per-file cache broken. So a
// program checks its store before the first QSettings reads from it.
#pragma once

#include <QSettings>
#include <QString>

namespace korvane {

// Whether QSettings can load every value of the INI file at path (Qt's INI syntax, read byte by byte as QSettings
// reads it). False, with the key and the reason in *error, when a serialised value is truncated or corrupt,
// announces more data than it holds, nests more than 32 levels deep, holds a type that this check does not know, or
// would not survive being written back. A file that is absent or cannot be read passes: QSettings reads nothing from
// it either.
bool checkSettingsFile(const QString &path, QString *error);

// Moves the file aside to "<path>.damaged" or, where that name is taken, "<path>.damaged.1" ... "<path>.damaged.99",
// so that nothing in it is lost. Returns the new name, or an empty string with the reason in *error.
QString quarantineSettingsFile(const QString &path, QString *error);

// For the store of QSettings() in native format: call it once the application's organisation and name are set and
// before anything reads settings. A damaged file is moved aside with a warning that names it and the reason, and the
// program starts with default settings. Where it cannot be moved, this process's user settings go to an empty
// folder of the run, so that the damaged file is neither read nor overwritten.
void guardSettingsStore();

// The format in which the programs keep their settings: Qt's INI text, as the native format writes it, but a write
// whose data does not all reach the disk fails before the file is replaced (Qt's own writer then puts an empty or cut
// file in place of the earlier one and reports success). Values that cannot be loaded are left out when read.
QSettings::Format settingsFormat();

// The program's own user settings (the file that QSettings() names) in that format, owned by the caller.
QSettings *openUserSettings(QObject *parent = nullptr);

// Writes the changes that store holds. False, with the system's reason in *error and a warning in the log, when
// they could not be written: the file keeps what it held, and the changes stay in memory for a later try.
bool saveSettings(QSettings &store, QString *error = nullptr);

} // namespace korvane
