/*
 * Tests the settings store's guard. checkSettingsFile looks through Qt's INI text for encoded
 * values that are malformed, such as counts that would make Qt ask for gigabytes, and names the
 * key it finds. guardSettingsStore moves such a file to a .damaged backup, numbered when that name
 * is taken, and leaves passing or unreadable stores where they are. Other cases check that the
 * programs' own format writes Qt's INI bytes exactly, and that a save on a full disk fails with
 * the system's reason while keeping both the old file and the pending change. init gives each case
 * a fresh application name and store path.
 */
#include "common/SettingsFile.h"
#include "full_disk.h"
#include "settings_home.h"

#include <QBitArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <QUuid>

// Every case has an application name of its own, so its store is a file that no QSettings has read before.
class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void writtenByQtPasses();
    void storedValues_data();
    void storedValues();
    void unreadableFileLeftAlone();
    void numberedBackup();
    void writesAsQtDoes();
    void fullDisk_data();
    void fullDisk();
    void fileThatCannotBeMoved(); // last: it sends the process's settings elsewhere

private:
    QString m_path; // the store of QSettings()
    QTemporaryDir m_home;
    // Numbers the application names: the first case runs as Case1, the next as Case2.
    int m_case = 0;
};

namespace {

// The batch program's value after each row's own, readable by Qt.
const char ValidLocale[] = R"(@Variant(\0\0\0\x12\0\0\0\n\0\x65\0n\0_\0U\0S))";
// A list of byte arrays whose count reaches into the closing parenthesis: Qt asks for gigabytes.
const char TruncatedList[] = R"(@Variant(\0\0\0\x31\x30\x30S))";

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A short write counts as failure, because every byte of content must be written.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Every value through Qt, and a write, which makes Qt load them all (a line that Qt cannot parse leaves the status at
// FormatError).
QSettings::Status qtReadsAndWrites()
{
    QSettings store;
    for (const QString &key : store.allKeys())
        store.value(key);
    // Setting a value marks the store as changed, so sync really writes the file and any failure
    // shows in status.
    store.setValue(QStringLiteral("Check/written"), 1);
    store.sync();
    return store.status();
}

// Values of every kind that settings hold, keys that need escapes.
void storeValues(QSettings &store)
{
    store.setValue("Ui/Language", QLocale(QLocale::English, QLocale::AnyCountry));
    store.setValue("MainWindow/geometry", QByteArray("\x01\xd9\xd0\xcb\0\x03)(\\\",;\xff", 14));
    store.setValue("Text/quotes", QStringLiteral("say \"hi\", then \\ leave; a=b\n\ttab"));
    store.setValue("Text/list", QStringList{"a, b", " c ", "@Variant(", "\\x40", ""});
    store.setValue("Text/one", QStringList{"alone"});
    store.setValue("Text/none", QStringList());
    // A plain string that carries the damaged list's text; the file Qt writes from it must still
    // pass the check in writtenByQtPasses.
    store.setValue("Text/at", QString::fromLatin1(TruncatedList));
    store.setValue("Text/wide", QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87 \xc3\xa9"));
    store.setValue("Text/blanks", QStringLiteral(" both ends "));
    // The literal is split in two so that the NUL escape is not read together with the following 1
    // as a longer octal escape; the string is four characters with a NUL inside.
    store.setValue("Text/null", QString::fromLatin1("a\0"
                                                    "1b",
                                                    4));
    store.setValue("Text/empty", QString());
    // A key with a non-ASCII character, blanks and a percent sign, all of which Qt escapes in the
    // file.
    store.setValue(QString::fromUtf8("Wide \xe4\xb8\xad/key with blanks %/and more"), 1);
    store.setValue("General/key", true);
    store.setValue("top", -7);
    store.setValue("Values/double", 0.1);
    store.setValue("Values/size", QSizeF(101.6, 50.8));
    store.setValue("Values/rect", QRect(1, -2, 3, 4));
    store.setValue("Values/point", QPoint(5, 6));
    store.setValue("Values/invalid", QVariant());
    store.setValue("Values/local", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7)));
    store.setValue("Values/utc", QDateTime(QDate(2024, 2, 29), QTime(1, 2), Qt::UTC));
    store.setValue("Values/offset", QDateTime(QDate(1999, 12, 31), QTime(12, 0), Qt::OffsetFromUTC, -3600));
    store.setValue("Values/date", QDate(1970, 1, 1));
    store.setValue("Values/time", QTime(8, 30));
    store.setValue(
        "Values/mixed",
        QVariantList{QLocale(QLocale::German, QLocale::Germany), 1.5, QByteArray("\0)", 2),
                     QVariantMap{{"id", QUuid::fromString(QStringLiteral("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"))},
                                 {"at", QDateTime(QDate(2000, 1, 1), QTime(0, 0))}},
                     QUrl("http://192.0.2.1/a b"), QBitArray(10, true), QVariantList{QStringList{"x"}}});
    store.setValue("Values/numbers", QVariantList{1.5f, QChar(0x4e2d), qlonglong(-1), QVariant::fromValue(short(3))});
}

// Every value of the file at path as a reader of format sees it, read from a copy that no QSettings has cached.
QVariantMap readBack(const QString &path, QSettings::Format format)
{
    // QFile::copy does not overwrite an existing file, so every call needs a copy name of its own;
    // the counter also keeps any read from landing on a file an earlier QSettings has cached.
    static int copies = 0;
    const QString copy = QStringLiteral("%1.copy%2").arg(path).arg(++copies);
    QFile::copy(path, copy);
    QSettings store(copy, format);
    QVariantMap values;
    for (const QString &key : store.allKeys())
        values.insert(key, store.value(key));
    return values;
}

} // namespace

void TestSettingsFile::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
}

void TestSettingsFile::init()
{
    QCoreApplication::setApplicationName(QStringLiteral("Case%1").arg(++m_case));
    // QSettings resolves its file from the organisation and application names, so each case gets a
    // path that no earlier case used.
    m_path = QSettings().fileName();
    // Creates the folder, so that cases can write the store directly with writeFile.
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
}

void TestSettingsFile::writtenByQtPasses()
{
    {
        QSettings store;
        store.setValue("Ui/Language", QLocale(QLocale::English, QLocale::AnyCountry));
        store.setValue("MainWindow/geometry", QByteArray("\x01\xd9\xd0\xcb\0\x03)(\\\",;\xff", 14));
        store.setValue("Text/quotes", QStringLiteral("say \"hi\", then \\ leave; a=b\n\ttab"));
        store.setValue("Text/list", QStringList{"a, b", " c ", "@Variant(", "\\x40", ""});
        store.setValue("Text/at", QString::fromLatin1(TruncatedList));
        store.setValue("Text/wide", QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87 \xc3\xa9"));
        store.setValue("Values/local", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7)));
        store.setValue("Values/utc", QDateTime(QDate(2024, 2, 29), QTime(1, 2), Qt::UTC));
        store.setValue("Values/offset", QDateTime(QDate(1999, 12, 31), QTime(12, 0), Qt::OffsetFromUTC, -3600));
        store.setValue("Values/date", QDate(1970, 1, 1));
        store.setValue("Values/time", QTime(8, 30));
        store.setValue("Values/mixed",
                       QVariantList{QLocale(QLocale::German, QLocale::Germany), 1.5, QByteArray("\0)", 2),
                                    QVariantMap{{"id", QUuid::fromString(
                                                           QStringLiteral("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"))},
                                                {"at", QDateTime(QDate(2000, 1, 1), QTime(0, 0))}},
                                    QUrl("http://192.0.2.1/a b"), QBitArray(10, true), QVariantList{QStringList{"x"}}});
        store.setValue("Values/numbers",
                       QVariantList{1.5f, QChar(0x4e2d), qlonglong(-1), QVariant::fromValue(short(3))});
    }
    const QByteArray content = readFile(m_path);
    // Confirms that the file uses Qt's variant and date-time encodings, so the check has those
    // forms to parse.
    QVERIFY(content.contains("@Variant(") && content.contains("@DateTime("));
    QString error;
    // A file written by Qt itself must pass the check.
    QVERIFY2(korvane::checkSettingsFile(m_path, &error), qPrintable(error));

    korvane::guardSettingsStore();
    // A passing store is left byte for byte, and no backup is made.
    QCOMPARE(readFile(m_path), content);
    QVERIFY(!QFileInfo::exists(m_path + ".damaged"));
    QCOMPARE(QSettings().value("Ui/Language").toLocale(), QLocale(QLocale::English, QLocale::AnyCountry));
    // The value reads back with its offset of -3600 seconds, one hour west of UTC.
    QCOMPARE(QSettings().value("Values/offset").toDateTime().offsetFromUtc(), -3600);
}

void TestSettingsFile::storedValues_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("damagedKey"); // empty: the file passes

    const QByteArray bad(TruncatedList);
    // Builds a file with a single Ui section whose Language line holds value.
    const auto language = [](const QByteArray &value) { return "[Ui]\nLanguage=" + value + "\n"; };
    // What follows a passing row's own line: the value that the row's file must still give.
    const QByteArray end = "\n" + language(ValidLocale);
    // Forty copies of the same escaped header, followed by a closing part, make the value used by
    // the forty-deep row.
    QByteArray nested = "@Variant(";
    for (int i = 0; i < 40; ++i)
        nested += R"(\0\0\0\t\0\0\0\x1)";
    nested += R"(\0\0\0\x1\x1))";

    // Rows that name a key must fail the check with that key. The damaging value is hidden in
    // forms an INI reader still decodes to the variant prefix, such as escapes, quotes, list
    // elements and line continuations.
    QTest::newRow("truncated list") << language(bad) << "Ui/Language";
    QTest::newRow("string list of 2^31 entries") << language(R"(@Variant(\0\0\0\v\x7f\xff\xff\xff))") << "Ui/Language";
    QTest::newRow("prefix as hex escape") << language(R"(\x40Variant(\0\0\0\x31\x30\x30S))") << "Ui/Language";
    QTest::newRow("prefix as octal escape") << language(R"(\100Variant(\0\0\0\x31\x30\x30S))") << "Ui/Language";
    QTest::newRow("prefix split by quotes") << language(R"("@Var"iant(\0\0\0\x31\x30\x30S))") << "Ui/Language";
    QTest::newRow("line continued inside the prefix")
        << language("@Vari\\\r\nant(\\0\\0\\0\\x31\\x30\\x30S)") << "Ui/Language";
    QTest::newRow("closing parenthesis escaped") << language(R"(@Variant(\0\0\0\x31\x30\x30S\x29)") << "Ui/Language";
    QTest::newRow("element of a list") << language("en, \"x,y\", " + bad) << "Ui/Language";
    QTest::newRow("list after a doubled @") << language("@@x, " + bad) << "Ui/Language";
    QTest::newRow("quoted over two lines") << language("\"@Variant(\\0\\0\\0\\x31\\x30\\x30S\n)\"") << "Ui/Language";
    QTest::newRow("date and time announcing gigabytes")
        << language(R"(@DateTime(\0\0\0\x31\0\x30\x30S))") << "Ui/Language";
    QTest::newRow("date and time that Qt cannot write back")
        << language(R"(@DateTime(\0\0\0\x10\0\0\0\0\0\0%\x84\xe3\0\x38\xce\xf8\xff))") << "Ui/Language";
    QTest::newRow("unknown type name") << language(R"(@Variant(\0\0\0\x7f\0\0\0\x5Nope\0))") << "Ui/Language";
    QTest::newRow("lists nested 40 deep") << language(nested) << "Ui/Language";
    // The damaged value is caught even when a later line with the same key is readable.
    QTest::newRow("key repeated, the later one readable")
        << language(bad + "\nLanguage=" + ValidLocale) << "Ui/Language";
    // The file opens with a UTF-8 byte order mark, and the damage sits in another section, so it
    // is reported under that section's key.
    QTest::newRow("UTF-8 file, another section")
        << "\xef\xbb\xbf[Other]\nKey=" + bad + "\n" + language(ValidLocale) << "Other/Key";
    QTest::newRow("after comments, blank lines and a loose header")
        << "; edited by hand\r\n\r\n[Ui] see below\r\n  Language = " + bad + "  \r\n"
        << "Ui/Language";

    // Rows with an empty key must pass, because their bytes sit where an INI reader does not take
    // them for a variant. The end part adds a readable Language line, so the file still gives a
    // value.
    QTest::newRow("doubled @") << "[Ui]\nOther=@" + bad + end << QString();
    QTest::newRow("text after the parenthesis") << "[Ui]\nOther=" + bad + "x" + end << QString();
    QTest::newRow("quoted with a blank after it") << "[Ui]\nOther=\"" + bad + " \"" + end << QString();
    QTest::newRow("commented out") << ";Other=" + bad + end << QString();
    QTest::newRow("after a semicolon") << "[Ui]\nOther=en ;" + bad + end << QString();
    // A line without = and a section header hold no value, so the bytes there are not checked.
    QTest::newRow("line without =") << "[Ui]\n" + bad + end << QString();
    QTest::newRow("section header") << "[" + bad + "]\nKey=1" + end << QString();
    QTest::newRow("escaped @") << "[Ui]\nOther=\\" + bad + end << QString();
    QTest::newRow("escaped backslash before x40")
        << "[Ui]\nOther=" + QByteArray(R"(\\x40Variant(\0\0\0\x31\x30\x30S))") + end << QString();
    QTest::newRow("escaped quote") << "[Ui]\nOther=\\\"" + bad + end << QString();
    QTest::newRow("no closing parenthesis") << "[Ui]\nOther=" + QByteArray(R"(@Variant(\0\0\0)") + end << QString();
}

void TestSettingsFile::storedValues()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, damagedKey);
    QVERIFY(writeFile(m_path, content));

    QString error;
    // The check returns true exactly when the row names no key.
    QCOMPARE(korvane::checkSettingsFile(m_path, &error), damagedKey.isEmpty());
    if (damagedKey.isEmpty()) {
        // A passing file is left as written, and the Language line from end reads as en_US.
        korvane::guardSettingsStore();
        QCOMPARE(readFile(m_path), content);
        // A FormatError is tolerated here; only an AccessError, meaning the file could not be
        // reached, fails the row.
        QVERIFY(qtReadsAndWrites() != QSettings::AccessError);
        QCOMPARE(QSettings().value("Ui/Language").toLocale(), QLocale(QLocale::English, QLocale::UnitedStates));
        return;
    }
    // The error names the key in double quotes.
    QVERIFY2(error.contains('"' + damagedKey + '"'), qPrintable(error));
    const QString backup = m_path + ".damaged";
    // Declares the warning the guard must log, naming the store, the key and the backup path.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(m_path) + ".*" +
                                                          QRegularExpression::escape(damagedKey) + ".*moved to " +
                                                          QRegularExpression::escape(backup)));
    korvane::guardSettingsStore();
    // The store is moved, not copied: nothing remains at its path, and the backup holds the
    // original bytes.
    QVERIFY(!QFileInfo::exists(m_path));
    QCOMPARE(readFile(backup), content);
    // With the file gone, QSettings sees no keys.
    QVERIFY(QSettings().allKeys().isEmpty());
    // Qt then starts from an empty store and writes a new file, leaving the backup unchanged.
    QCOMPARE(qtReadsAndWrites(), QSettings::NoError);
    QCOMPARE(readFile(backup), content);
}

void TestSettingsFile::unreadableFileLeftAlone()
{
    // A folder at the store's path cannot be read as a file; the check passes it, and the guard
    // leaves it in place without a backup.
    QVERIFY(QDir().mkpath(m_path));
    QString error;
    QVERIFY(korvane::checkSettingsFile(m_path, &error));
    korvane::guardSettingsStore();
    QVERIFY(QFileInfo(m_path).isDir());
    QVERIFY(!QFileInfo::exists(m_path + ".damaged"));
    QVERIFY(QSettings().allKeys().isEmpty());
}

void TestSettingsFile::numberedBackup()
{
    const QByteArray content = QByteArray("[Ui]\nLanguage=") + TruncatedList + "\n";
    // With .damaged already taken, the guard must choose .damaged.1 and keep the older backup.
    QVERIFY(writeFile(m_path + ".damaged", "older"));
    QVERIFY(writeFile(m_path, content));
    // The space after .1 in the pattern keeps a name such as .damaged.10 from matching.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("moved to " + QRegularExpression::escape(m_path) + "\\.damaged\\.1 "));
    korvane::guardSettingsStore();
    QCOMPARE(readFile(m_path + ".damaged"), QByteArray("older"));
    QCOMPARE(readFile(m_path + ".damaged.1"), content);
    QVERIFY(QSettings().allKeys().isEmpty());
}

// The programs' format is Qt's INI text byte for byte, and each reads what the other wrote.
void TestSettingsFile::writesAsQtDoes()
{
    const QString native = m_path;
    // Both files sit in the same folder: Qt's native store and a store written through the
    // programs' format.
    const QString own = QFileInfo(m_path).absolutePath() + "/own.conf";
    {
        QSettings qt;
        storeValues(qt);
        QSettings store(own, korvane::settingsFormat());
        storeValues(store);
        // The save must report success before the two files are compared.
        QVERIFY(korvane::saveSettings(store));
    }
    const QByteArray content = readFile(native);
    // Confirms that the content uses the General section escape, the variant encoding and a \x
    // escape for a wide character.
    QVERIFY(content.contains("[%General]") && content.contains("@Variant(") && content.contains("\\x4e2d"));
    QCOMPARE(readFile(own), content);
    const QVariantMap values = readBack(native, QSettings::NativeFormat);
    // Twenty-six keys, one for each value storeValues sets, the invalid one included.
    QCOMPARE(values.size(), 26);
    // Each reader must read each writer's file to the same values.
    QCOMPARE(readBack(own, QSettings::NativeFormat), values);
    QCOMPARE(readBack(native, korvane::settingsFormat()), values);
    // Values are compared through fresh copies, so nothing cached in the writing QSettings can
    // hide a difference.
    QCOMPARE(values.value("Values/size").toSizeF(), QSizeF(101.6, 50.8));
    QCOMPARE(values.value("Text/list").toStringList(), QStringList({"a, b", " c ", "@Variant(", "\\x40", ""}));
}

// On a full disk a write of the settings fails, says why and leaves the file as it was; the changes are kept and
// written once there is room. Qt's own writer, given room for its lock file alone, put a cut file in place and
// reported success.
void TestSettingsFile::fullDisk_data()
{
    QTest::addColumn<int>("room");
    QTest::newRow("no room") << 0;
    QTest::newRow("room for the lock file only") << 1;
    // The disk fills in the middle of the write: Qt's short write carries no reason of its own.
    QTest::newRow("room for the lock file and part of the settings") << 3;
}

void TestSettingsFile::fullDisk()
{
    QFETCH(int, room);
    FullDisk disk;
    if (!disk.isAvailable())
        QSKIP("no small file system (tests/small-disk.sh needs root)");
    // Sends the native user store into the small disk's folder; from here on, the guard restores
    // the isolated home on any exit.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, disk.folder());
    const auto restore = qScopeGuard([this] { isolateSettings(m_home.path()); });
    const QString path = QSettings().fileName();
    QVERIFY(path.startsWith(disk.folder()));
    QScopedPointer<QSettings> store(korvane::openUserSettings());
    store->setValue("Ui/ShowGrid", false);
    QVERIFY(korvane::saveSettings(*store));
    // The first save, made while there is room, gives the bytes that the failed save must leave
    // unchanged.
    const QByteArray before = readFile(path);
    QVERIFY(before.contains("ShowGrid=false"));

    // Takes effect only after the first save, so that save had room.
    QVERIFY(disk.fill(room));
    // More than the page that the lock file leaves.
    const QString recent = QString(20000, 'r');
    store->setValue("Ui/MostRecentFile", recent);
    QString error;
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("Settings could not be saved to " + QRegularExpression::escape(path) +
                                            " \\(No space left on device\\)"));
    QVERIFY(!korvane::saveSettings(*store, &error));
    QCOMPARE(error, QString("No space left on device"));
    QCOMPARE(readFile(path), before);
    // The change stays in the store, so a later save can still write it.
    QCOMPARE(store->value("Ui/MostRecentFile").toString(), recent);

    disk.release();
    // With room again, the same store saves both the earlier value and the pending one.
    QVERIFY(korvane::saveSettings(*store, &error));
    const QVariantMap stored = readBack(path, QSettings::NativeFormat);
    QCOMPARE(stored.value("Ui/MostRecentFile").toString(), recent);
    QCOMPARE(stored.value("Ui/ShowGrid").toBool(), false);
}

void TestSettingsFile::fileThatCannotBeMoved()
{
    // Every backup name from .damaged up to .damaged.99 is already taken, so the guard has nowhere
    // to move the file.
    const QByteArray content = QByteArray("[Ui]\nLanguage=") + TruncatedList + "\n";
    QVERIFY(writeFile(m_path, content));
    QVERIFY(writeFile(m_path + ".damaged", "older"));
    for (int n = 1; n < 100; ++n)
        QVERIFY(writeFile(QStringLiteral("%1.damaged.%2").arg(m_path).arg(n), "older"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QRegularExpression::escape(m_path) + ".*cannot be moved aside"));
    korvane::guardSettingsStore();
    // The process's settings now come from another file, which is empty.
    QVERIFY(QSettings().fileName() != m_path);
    QVERIFY(QSettings().allKeys().isEmpty());
    // That other file can be read and written without error, while the damaged file keeps its
    // bytes.
    QCOMPARE(qtReadsAndWrites(), QSettings::NoError);
    QCOMPARE(readFile(m_path), content);
    // Puts the isolated home back for anything that runs after this case.
    isolateSettings(m_home.path());
}

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
