// The writer of the user's files: on a disk that is full, fills in the middle of the write or is read-only, every kind
// of write fails with the system's reason, in the interface's language of each program, and leaves the earlier file
// whole with nothing beside it.
#include "common/Language.h"
#include "common/SafeWrite.h"
#include "full_disk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cerrno>
#include <functional>
#include <unistd.h>

namespace {

// Gives empty bytes when the file cannot be opened, so a file that does not exist compares equal
// to an empty one, which readOnlyFileSystem relies on for a new file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes that no file system compresses or shares.
QByteArray noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A 32-bit xorshift generator with a fixed seed, so the same size always gives the same bytes
    // and the final comparison with the written file is repeatable; each byte keeps the low eight
    // bits of the state.
    quint32 state = 2463534242u;
    for (char &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state);
    }
    return bytes;
}

// Runs check with program's catalogue for language installed, as the program's start-up installs it.
void inLanguage(const char *program, const QLocale &language, const std::function<void()> &check)
{
    // Installs the catalogues found for program under the folder named by KORVANE_BIN_DIR. The
    // guard removes and deletes them on every return, including an early return from a failed
    // comparison, so the next language starts with none installed.
    const QList<QTranslator *> installed =
        korvane::installTranslators(language, {QLatin1String(program)}, qEnvironmentVariable("KORVANE_BIN_DIR"));
    const auto cleanup = qScopeGuard([&] {
        for (QTranslator *translator : installed) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    });
    // Each program ships a Chinese catalogue; only the remote configuration program an English one.
    const bool chinese = language.language() == QLocale::Chinese;
    QCOMPARE(installed.size(), chinese || QByteArray(program) == "Fenwarp" ? 1 : 0);
    check();
}

const QLocale kChinese(QLocale::Chinese, QLocale::AnyCountry);
const QLocale kEnglish(QLocale::English, QLocale::AnyCountry);

} // namespace

class TestSafeWrite : public QObject
{
    Q_OBJECT

private slots:
    void reasonInEachProgram_data();
    void reasonInEachProgram();
    void writeOnFullDisk_data();
    void writeOnFullDisk();
    void readOnlyFileSystem_data();
    void readOnlyFileSystem();
    void openFailure_data();
    void openFailure();

private:
    // Holds the copy rows' source file on the ordinary temporary disk, so only the write onto the
    // small disk can run out of room.
    QTemporaryDir m_dir;
};

void TestSafeWrite::reasonInEachProgram_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    // Each row gives an errno code, then its expected English and Chinese text; the first five
    // have words of the programs' own.
    QTest::newRow("no space") << ENOSPC << "No space left on device" << QStringLiteral("磁盘空间不足");
    QTest::newRow("quota") << EDQUOT << "Disk quota exceeded" << QStringLiteral("超出磁盘配额");
    QTest::newRow("read-only file system") << EROFS << "Read-only file system" << QStringLiteral("文件系统为只读");
    QTest::newRow("permission denied") << EACCES << "Permission denied" << QStringLiteral("权限不足");
    QTest::newRow("a folder") << EISDIR << "it is a folder" << QStringLiteral("它是一个文件夹");
    // A reason without words of ours: the system's.
    QTest::newRow("another reason") << EXDEV << qt_error_string(EXDEV) << qt_error_string(EXDEV);
}

void TestSafeWrite::reasonInEachProgram()
{
    QFETCH(int, code);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    // Before any catalogue is installed, the reason already comes out as the English text.
    QCOMPARE(korvane::systemReason(code), english);
    // Every program installs only its own catalogue, so each one must carry these translations.
    for (const char *program : {"Bastlane", "Fenwarp", "Orlvue", "Tamsel"}) {
        inLanguage(program, kChinese, [&] { QCOMPARE(korvane::systemReason(code), chinese); });
        inLanguage(program, kEnglish, [&] { QCOMPARE(korvane::systemReason(code), english); });
    }
}

void TestSafeWrite::writeOnFullDisk_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pages");
    QTest::newRow("bytes, full") << "bytes" << 65536 << 0;
    QTest::newRow("image, full") << "image" << 65536 << 0;
    // Room for part of the file: the disk cuts a write short, which Qt tells without a reason.
    QTest::newRow("bytes, filling") << "bytes" << 65536 << 4;
    // Less than Qt's buffer: cut short when the buffer is handed over.
    QTest::newRow("bytes in Qt's buffer, filling") << "bytes" << 12288 << 1;
    QTest::newRow("image, filling") << "image" << 65536 << 4;
    QTest::newRow("copy, filling") << "copy" << 65536 << 4;
}

void TestSafeWrite::writeOnFullDisk()
{
    QFETCH(QString, writer);
    QFETCH(int, size);
    QFETCH(int, pages);
    FullDisk disk;
    if (!disk.isAvailable())
        QSKIP("no small file system (tests/small-disk.sh needs root)");
    // Removes files that an earlier run left on the shared small disk, because the checks below
    // expect target to be its only file.
    for (const QString &left : QDir(disk.folder()).entryList(QDir::Files))
        QVERIFY(QFile::remove(disk.folder() + "/" + left));
    const QString path = disk.folder() + "/target";
    // Written while there is still room, so every failing write below has these bytes to keep
    // intact.
    QVERIFY(korvane::writeFileAtomically(path, "the earlier file", nullptr));
    const QByteArray bytes = noise(size);
    // An uncompressed picture of about size bytes.
    QImage image(64, size / 256, QImage::Format_ARGB32);
    // At 4 bytes a pixel, a 64-pixel row is 256 bytes, so size / 256 rows make about size bytes:
    // 65536 gives 256 rows and 12288 gives 48.
    image.fill(Qt::transparent);
    const QString source = m_dir.filePath("source");
    QVERIFY(korvane::writeFileAtomically(source, bytes, nullptr));
    // Chooses the row's writer; all three write the same target, so the checks below apply to each
    // of them.
    const auto write = [&](QString *error) {
        if (writer == "image")
            return korvane::writeImageAtomically(path, image, "bmp", error);
        if (writer == "copy")
            return korvane::copyFileAtomically(source, path, size, error);
        return korvane::writeFileAtomically(path, bytes, error);
    };
    QVERIFY(disk.fill(pages));
    // The room left must be smaller than the file, or the write would succeed: with 4096-byte
    // pages, 4 pages are 16384 bytes, under 65536.
    QVERIFY(qint64(pages) * sysconf(_SC_PAGESIZE) < size);

    // While the disk stays full, the same write is repeated for each program and language; each
    // failure must report the reason through the catalogue installed for that run.
    for (const char *program : {"Bastlane", "Tamsel"}) {
        for (const QLocale &language : {kEnglish, kChinese}) {
            inLanguage(program, language, [&] {
                QString error;
                QVERIFY(!write(&error));
                // Even the filling rows, where the disk cuts the write short, must report that
                // there is no space.
                QCOMPARE(error, language == kChinese ? QStringLiteral("磁盘空间不足") : "No space left on device");
                QCOMPARE(readAll(path), QByteArray("the earlier file"));
                // Nothing may remain beside the target after a failure, such as a temporary file.
                QCOMPARE(QDir(disk.folder()).entryList(QDir::Files), QStringList{"target"});
            });
        }
    }
    disk.release();
    // Once there is room, the same write succeeds. Image rows are not compared, since their file
    // holds the BMP encoding rather than the noise bytes.
    QVERIFY(write(nullptr));
    if (writer != "image")
        QCOMPARE(readAll(path), bytes);
}

void TestSafeWrite::readOnlyFileSystem_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("replacing a file") << true;
    QTest::newRow("a new file") << false;
}

void TestSafeWrite::readOnlyFileSystem()
{
    QFETCH(bool, earlier);
    FullDisk disk;
    if (!disk.isAvailable())
        QSKIP("no small file system (tests/small-disk.sh needs root)");
    const QString path = disk.folder() + (earlier ? "/earlier" : "/new");
    // Written only when absent, because the small disk may still hold this file from an earlier
    // run.
    if (earlier && !QFile::exists(path))
        QVERIFY(korvane::writeFileAtomically(path, "the earlier file", nullptr));
    QVERIFY(disk.setReadOnly(true));
    for (const QLocale &language : {kEnglish, kChinese}) {
        inLanguage("Tamsel", language, [&] {
            QString error;
            QVERIFY(!korvane::writeFileAtomically(path, "new", &error));
            QCOMPARE(error, language == kChinese ? QStringLiteral("文件系统为只读") : "Read-only file system");
            // The image writer is tried in the same state and must give the same reason.
            QVERIFY(!korvane::writeImageAtomically(path, QImage(8, 8, QImage::Format_RGB32), "png", &error));
            QCOMPARE(error, language == kChinese ? QStringLiteral("文件系统为只读") : "Read-only file system");
        });
    }
    // A new file must not appear at all; readAll gives empty bytes for a file that does not exist.
    QCOMPARE(readAll(path), earlier ? QByteArray("the earlier file") : QByteArray());
}

void TestSafeWrite::openFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    // Wherever %1 appears in the expected text, it is replaced by the temporary folder in native
    // separators.
    QTest::newRow("a folder in its place") << "folder"
                                           << "it is a folder" << QStringLiteral("它是一个文件夹");
    QTest::newRow("a missing folder") << "missing/file"
                                      << "the folder %1/missing does not exist"
                                      << QStringLiteral("文件夹 %1/missing 不存在");
}

void TestSafeWrite::openFailure()
{
    QFETCH(QString, name);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    // mkpath succeeds even when the folder already exists, so each row finds it in place.
    QVERIFY(QDir(m_dir.path()).mkpath("folder"));
    const QString path = m_dir.filePath(name);
    for (const QLocale &language : {kEnglish, kChinese}) {
        inLanguage("Bastlane", language, [&] {
            QString error;
            QVERIFY(!korvane::writeFileAtomically(path, "new", &error));
            // The folder's path is written with native separators, as the expected message holds
            // it.
            QCOMPARE(error, (language == kChinese ? chinese : english).arg(QDir::toNativeSeparators(m_dir.path())));
        });
    }
    // The refused write must leave the folder that stands at the target's place.
    QVERIFY(QFileInfo(m_dir.filePath("folder")).isDir());
}

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
