/*
 * Exercises AppSettings through Qt Test, checking what each fresh instance reads from or writes to
 * the QSettings store under the Korvane/Tamsel names, and what it builds from mime type tables
 * written into a temporary directory. initTestCase runs once and hands that directory's path to
 * isolateSettings. init clears the store before every slot so no slot sees another's values. Each
 * data-driven slot pairs with a _data slot that adds rows, and the slot runs once per row.
 * writeMimeFile creates the table files passed to the AppSettings constructor.
 */
#include "AppSettings.h"
#include "settings_home.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QSettings>
#include <QTest>

class TestLabelSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void defaults();
    void settersPersist();
    void windowState();
    void damagedStoreMovedAside();
    void storedOutOfBounds_data();
    void storedOutOfBounds();
    void fileFilter_data();
    void fileFilter();
    void mimeSources();

private:
    QString writeMimeFile(const QString &name, const QByteArray &content);

    // Lives as long as the test object, so files written by writeMimeFile stay for the whole run;
    // QTemporaryDir deletes the directory when it is destroyed.
    QTemporaryDir m_home;
};

void TestLabelSettings::initTestCase()
{
    // Every later slot writes into this directory, so the run stops here if it could not be
    // created.
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
}

void TestLabelSettings::init()
{
    // Clearing before each slot lets defaults() start from an empty store and lets each
    // storedOutOfBounds row see only its own key.
    QSettings("Korvane", "Tamsel").clear();
}

// Returns the written file's path, or an empty string when the file cannot be opened; callers
// check for empty with QVERIFY.
QString TestLabelSettings::writeMimeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_home.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return path;
}

// Checks the values a fresh AppSettings returns from an empty store, and the application
// organization, name and version set once it exists.
void TestLabelSettings::defaults()
{
    AppSettings settings;
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Korvane"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tamsel"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0.1.2"));
    QCOMPARE(settings.language(), QLocale(QLocale::Chinese, QLocale::AnyCountry));
    QCOMPARE(settings.showGrid(), true);
    QCOMPARE(settings.pageSizeMM(), QSizeF(101.6, 101.6));
    QCOMPARE(settings.printDPI(), 300);
    // An unnamed document has no path.
    QCOMPARE(settings.mostRecentFile(), QString());
    // Reading never writes: the store stays empty.
    QVERIFY(QSettings().allKeys().isEmpty());
}

void TestLabelSettings::settersPersist()
{
    {
        // The inner scope destroys this instance before a second QSettings opens the same file, so
        // the checks read what the setters left on disk.
        AppSettings settings;
        settings.setShowGrid(false);
        settings.setPageSizeMM(QSizeF(50.8, 25.4));
        settings.setPrintDPI(203);
        settings.setMostRecentFile("/labels/4x2.tmz");
    }
    // Another reader of the file sees the values at once.
    QSettings store(QSettings().fileName(), QSettings::IniFormat);
    QCOMPARE(store.value("Ui/ShowGrid").toBool(), false);
    QCOMPARE(store.value("Printer/PageSizeMM").toSizeF(), QSizeF(50.8, 25.4));
    QCOMPARE(store.value("Printer/PrintDPI").toInt(), 203);
    QCOMPARE(store.value("Ui/MostRecentFile").toString(), QStringLiteral("/labels/4x2.tmz"));

    // The language comes from the store as another program left it.
    store.setValue("Ui/Language", QLocale(QLocale::English, QLocale::AnyCountry));
    // sync puts the value on disk before the next AppSettings reads the file.
    store.sync();
    AppSettings settings;
    QCOMPARE(settings.language(), QLocale(QLocale::English, QLocale::AnyCountry));
    QCOMPARE(settings.showGrid(), false);
    QCOMPARE(settings.pageSizeMM(), QSizeF(50.8, 25.4));
    QCOMPARE(settings.printDPI(), 203);
    QCOMPARE(settings.mostRecentFile(), QStringLiteral("/labels/4x2.tmz"));
}

void TestLabelSettings::windowState()
{
    AppSettings settings;
    QMainWindow window;
    window.setObjectName("MainWindow");
    window.resize(640, 480);
    // The keys checked below carry the same MainWindow prefix as the object name set above.
    settings.saveWindowState(&window);
    QSettings store;
    QVERIFY(!store.value("MainWindow/geometry").toByteArray().isEmpty());
    QVERIFY(!store.value("MainWindow/windowState").toByteArray().isEmpty());

    QMainWindow restored;
    restored.setObjectName("MainWindow");
    settings.restoreWindowState(&restored);
    // A fresh window with the same object name gets back the 640 by 480 size from the stored
    // geometry.
    QCOMPARE(restored.size(), QSize(640, 480));

    // A damaged state (a tool bar line count of 1.5 thousand million) is not given to Qt, which would loop on it.
    store.setValue(
        "MainWindow/windowState",
        QByteArray::fromHex("000000ff00000000fd00000000000000000000000000000004000000040000000800000008fc5b30000000"));
    store.sync();
    QMainWindow damaged;
    damaged.setObjectName("MainWindow");
    // Bounds the restore at 30 seconds; a restore that runs longer fails, with the elapsed
    // milliseconds printed.
    QElapsedTimer timer;
    timer.start();
    settings.restoreWindowState(&damaged);
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
    // The geometry is still restored, so only the damaged state is passed over, not the whole
    // restore.
    QCOMPARE(damaged.size(), QSize(640, 480));
}

void TestLabelSettings::damagedStoreMovedAside()
{
    const QString path = QSettings("Korvane", "Tamsel").fileName();
    // The store's folder may not exist yet, so it is created before the file is written by hand.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // A list that announces more entries than it holds: QSettings would fail on loading it.
    const QByteArray content = "[Printer]\nPageSizeMM=@Variant(\\0\\0\\0\\x31\\x30\\x30S)\n[Ui]\nShowGrid=false\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    AppSettings settings;
    // Both keys fall back to their defaults, even ShowGrid, which is readable by itself, so the
    // whole file is set aside rather than read key by key.
    QCOMPARE(settings.pageSizeMM(), QSizeF(101.6, 101.6));
    QCOMPARE(settings.showGrid(), true);
    // The original bytes are kept beside the store under a .damaged suffix; removing that copy
    // keeps later runs from finding it.
    QFile kept(path + ".damaged");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    kept.remove();
}

// Each row names a key, the value put in the store and the value AppSettings returns; where read
// differs from stored, the default replaced it.
void TestLabelSettings::storedOutOfBounds_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("read");
    const QSizeF page(101.6, 101.6);
    // 1000 mm a side is kept while 1000.5 mm is not, so 1000 mm is the largest side accepted; a
    // zero side or NaN gives back the 101.6 mm square.
    QTest::newRow("page of 1 m a side") << "Printer/PageSizeMM" << QVariant(QSizeF(1000, 1000))
                                        << QVariant(QSizeF(1000, 1000));
    QTest::newRow("page of 10 m a side") << "Printer/PageSizeMM" << QVariant(QSizeF(10000, 10000)) << QVariant(page);
    QTest::newRow("page too high") << "Printer/PageSizeMM" << QVariant(QSizeF(50, 1000.5)) << QVariant(page);
    QTest::newRow("page without area") << "Printer/PageSizeMM" << QVariant(QSizeF(50, 0)) << QVariant(page);
    QTest::newRow("page not a number") << "Printer/PageSizeMM" << QVariant(QSizeF(qQNaN(), 30)) << QVariant(page);
    // 4000 dpi is kept; 40000 and 0 both fall back to 300.
    QTest::newRow("4000 dpi") << "Printer/PrintDPI" << QVariant(4000) << QVariant(4000);
    QTest::newRow("40000 dpi") << "Printer/PrintDPI" << QVariant(40000) << QVariant(300);
    QTest::newRow("0 dpi") << "Printer/PrintDPI" << QVariant(0) << QVariant(300);
    // What earlier versions stored for an unnamed document, in each language.
    QTest::newRow("Unnamed") << "Ui/MostRecentFile" << QVariant("Unnamed") << QVariant(QString());
    QTest::newRow("Unnamed in Chinese") << "Ui/MostRecentFile" << QVariant(QStringLiteral("\u672a\u547d\u540d"))
                                        << QVariant(QString());
    // Only the bare unnamed strings are dropped; a path whose file name contains Unnamed is kept.
    QTest::newRow("a document") << "Ui/MostRecentFile" << QVariant("/labels/Unnamed.tmz")
                                << QVariant("/labels/Unnamed.tmz");
}

void TestLabelSettings::storedOutOfBounds()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, read);
    // The temporary QSettings is destroyed at the end of the statement, before AppSettings reads
    // the store.
    QSettings("Korvane", "Tamsel").setValue(key, stored);
    AppSettings settings;
    // The key picks the getter to compare; any other key is taken as Ui/MostRecentFile.
    if (key == "Printer/PageSizeMM")
        QCOMPARE(QVariant(settings.pageSizeMM()), read);
    else if (key == "Printer/PrintDPI")
        QCOMPARE(QVariant(settings.printDPI()), read);
    else
        QCOMPARE(QVariant(settings.mostRecentFile()), read);
}

void TestLabelSettings::fileFilter_data()
{
    QTest::addColumn<QList<QByteArray>>("keys");
    QTest::addColumn<QString>("expected");

    // Extensions from all keys are merged and sorted: image/png and image/bmp give *.bmp *.png.
    QTest::newRow("two types, sorted") << QList<QByteArray>{"image/png", "image/bmp"} << "Bitmap image (*.bmp *.png)";
    // image/bmp and image/x-ms-bmp both list bmp, which appears once.
    QTest::newRow("shared extension once")
        << QList<QByteArray>{"image/bmp", "image/x-ms-bmp", "image/jpeg"} << "Bitmap image (*.bmp *.jpe *.jpeg *.jpg)";
    // TIF sorts before tif because the comparison puts upper case letters first.
    QTest::newRow("upper case sorts first") << QList<QByteArray>{"image/x-test"} << "Bitmap image (*.TIF *.tif)";
    QTest::newRow("absent key adds nothing") << QList<QByteArray>{"image/png", "image/none"} << "Bitmap image (*.png)";
    // When no key yields an extension the filter becomes *.*; bare format names such as png are
    // not keys in the table.
    QTest::newRow("writer format names miss") << QList<QByteArray>{"png", "bmp"} << "Bitmap image (*.*)";
    QTest::newRow("no keys") << QList<QByteArray>{} << "Bitmap image (*.*)";
}

void TestLabelSettings::fileFilter()
{
    QFETCH(QList<QByteArray>, keys);
    // The table mixes tabs and spaces and has a trailing space, a comment and a blank line, so
    // every row also checks that parsing copes with these.
    const QString path = writeMimeFile("filter.types", "# comment line\n"
                                                       "image/bmp\tbmp\n"
                                                       "image/x-ms-bmp  bmp \n"
                                                       "image/jpeg\tjpeg jpg jpe\n"
                                                       "image/png\tpng\n"
                                                       "image/x-test\ttif TIF\n"
                                                       "\n");
    QVERIFY(!path.isEmpty());
    AppSettings settings({path});
    QTEST(settings.fileFilter("Bitmap image", keys), "expected");
}

void TestLabelSettings::mimeSources()
{
    const QString first = writeMimeFile("first.types", "image/png\tpng\ntext/x-mine\tmine\n");
    const QString second = writeMimeFile("second.types", "image/png\tpng apng\nimage/empty\n");
    // The missing file is passed over, and types from both readable files end up in one table.
    AppSettings settings({m_home.filePath("missing.types"), first, second});
    const QHash<QString, QSet<QString>> &table = settings.mimeTypes();
    QCOMPARE(table.value("image/png"), (QSet<QString>{"png", "apng"}));
    QCOMPARE(table.value("text/x-mine"), QSet<QString>{"mine"});
    // A type line with no extensions still makes an entry, holding an empty set.
    QVERIFY(table.contains("image/empty"));
    QVERIFY(table.value("image/empty").isEmpty());

    // The table compiled in, alone when the system has no table.
    AppSettings builtIn({m_home.filePath("missing.types"), ":/mime.types"});
    QCOMPARE(builtIn.fileFilter("Images", {"image/jpeg", "image/svg+xml", "image/tiff"}),
             QStringLiteral("Images (*.jpe *.jpeg *.jpg *.svg *.svgz *.tif *.tiff)"));
    // By default the system table is listed first, then the built-in one.
    QCOMPARE(AppSettings::defaultMimeSources(), (QStringList{"/etc/mime.types", ":/mime.types"}));
}

QTEST_MAIN(TestLabelSettings)
#include "tst_labelsettings.moc"
