// A full disk on demand: the small file system that tests/small-disk.sh gives a test (SMALL_DISK in
// korvane_add_test), filled with a file of its own until writes fail with "No space left on device".
//
//     FullDisk disk;
//     if (!disk.isAvailable())
//         QSKIP("no small disk (not root)");
//     write the earlier file into disk.folder(), then QVERIFY(disk.fill()), then try the write under test
// The file system is the test's own (a mount namespace of its own), so that it can also be made read-only.
#pragma once

#include <QString>

class FullDisk
{
public:
    FullDisk();
    // Removes the filler, and with it the fullness.
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isAvailable() const { return !m_folder.isEmpty(); }
    // The small file system's folder; empty when the test runs without one.
    QString folder() const { return m_folder; }
    // Fills the file system, leaving room for pages more (of the system's page size; tmpfs gives space by the page).
    bool fill(int pages = 0);
    void release();
    // Mounts the small file system read-only, or writable again (it is writable again when the object goes).
    bool setReadOnly(bool on);

private:
    QString m_folder;
    QString m_filler;
    bool m_readOnly = false;
};
