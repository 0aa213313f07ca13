// The translation sources of the four programs: every text is finished, keeps its placeholders and carries no
// markup; lupdate finds no text in a program's sources that its .ts lacks; the build's .qm files load under the
// names that the programs' start-up looks for and translate every text as the .ts does.
#include "common/Language.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// One message element of a .ts file, under the name of its enclosing context.
struct Message {
    QString context;
    QString source;
    QString comment;
    QString translation;
    QString type; // "unfinished", "obsolete", "vanished" or empty
};

// A parsed .ts file; error holds the reason when it could not be opened or read to the end, and
// messages then hold whatever came before.
struct Catalogue {
    QString language;
    QString sourceLanguage;
    QList<Message> messages;
    QString error;
};

// Streams the XML: each name element sets the context for the messages after it, a message element
// starts a fresh entry and its translation completes it. Source and comment therefore count only
// when they come before the translation, and a message without a translation element is never
// listed. The reader resolves entities, so the texts are as the program sees them.
Catalogue readCatalogue(const QString &path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("TS")) {
            catalogue.language = xml.attributes().value(QLatin1String("language")).toString();
            catalogue.sourceLanguage = xml.attributes().value(QLatin1String("sourcelanguage")).toString();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            message = Message();
            message.context = context;
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            message.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            catalogue.messages.append(message);
        }
    }
    if (xml.hasError())
        catalogue.error = QStringLiteral("%1: %2 at line %3").arg(path, xml.errorString()).arg(xml.lineNumber());
    return catalogue;
}

QString keyOf(const Message &m)
{
    // The unit separator keeps fields apart: context "a" with source "bc" differs from context
    // "ab" with source "c".
    return m.context + QLatin1Char('\x1f') + m.source + QLatin1Char('\x1f') + m.comment;
}

bool isActive(const Message &m)
{
    // Obsolete and vanished entries stay in the .ts file but are no longer in the sources.
    return m.type != QLatin1String("obsolete") && m.type != QLatin1String("vanished");
}

// The placeholders of a text, sorted, with QString::arg's forms (%1, %L2) and tr's count (%n, %Ln).
QStringList placeholders(const QString &text)
{
    // The greedy digits make "%12" one placeholder, not "%1" followed by a 2.
    static const QRegularExpression pattern(QStringLiteral("%L?(\\d+|n)"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.append(it.next().captured(0));
    // Sorting lets a translation reorder its placeholders ("%2 of %1" matches "%1 of %2"), while a
    // repeated one must appear as often in both.
    found.sort();
    return found;
}

QString describe(const Message &m)
{
    // Renders a message as [Context] "source", with the comment in parentheses when there is one.
    return QStringLiteral("[%1] \"%2\"%3")
        .arg(m.context, m.source, m.comment.isEmpty() ? QString() : " (" + m.comment + ")");
}

QString sourceDir()
{
    // The source tree and the build's output folder both come from the environment the test is run
    // in.
    return qEnvironmentVariable("KORVANE_SOURCE_DIR");
}

QString binDir()
{
    return qEnvironmentVariable("KORVANE_BIN_DIR");
}

} // namespace

// Each data-driven test runs once per row of programRows and reads
// translations/<program>_<locale>.ts under the source folder.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextFinished_data();
    void everyTextFinished();
    void lupdateFindsNothingMissing_data();
    void lupdateFindsNothingMissing();
    void compiledCatalogueLoads_data();
    void compiledCatalogueLoads();
    void qtCatalogueBeside();

private:
    void programRows();
};

void TestTranslations::initTestCase()
{
    // KORVANE_LUPDATE is a path fixed when the test is built; both checks fail once here rather
    // than in every row.
    QVERIFY2(QDir(sourceDir()).exists(QStringLiteral("translations")), qPrintable(sourceDir()));
    QVERIFY2(QFileInfo(QStringLiteral(KORVANE_LUPDATE)).isExecutable(), KORVANE_LUPDATE);
}

void TestTranslations::programRows()
{
    // folders are the source paths that lupdate scans for a program; qtCatalogues are the names of
    // Qt's catalogues, installed before the program's own.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("sourceLocale");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("qtCatalogues");
    // The remote configuration program loads only its own catalogue; the others Qt's as well.
    QTest::newRow("Bastlane") << "Bastlane"
                              << "zh_CN"
                              << "en" << QStringList{"batch", "common"} << QStringList{"qt"};
    // Fenwarp's catalogues name zh_CN as their source language, so it has one row for en and one
    // for zh_CN.
    QTest::newRow("Fenwarp") << "Fenwarp"
                             << "en"
                             << "zh_CN" << QStringList{"remoteconfig", "common"} << QStringList();
    // Its pages written in English.
    QTest::newRow("Fenwarp, Chinese") << "Fenwarp"
                                      << "zh_CN"
                                      << "zh_CN" << QStringList{"remoteconfig", "common"} << QStringList();
    QTest::newRow("Orlvue") << "Orlvue"
                            << "zh_CN"
                            << "en" << QStringList{"previewer", "common"} << QStringList{"qt"};
    // Tamsel scans a single file of common rather than the whole folder.
    QTest::newRow("Tamsel") << "Tamsel"
                            << "zh_CN"
                            << "en" << QStringList{"labeldesigner", "common/SafeWrite.cpp"} << QStringList{"qt"};
}

void TestTranslations::everyTextFinished_data()
{
    programRows();
}

void TestTranslations::everyTextFinished()
{
    QFETCH(QString, program);
    QFETCH(QString, locale);
    QFETCH(QString, sourceLocale);
    // The language and source language attributes of the TS element must match the row.
    const Catalogue catalogue =
        readCatalogue(QStringLiteral("%1/translations/%2_%3.ts").arg(sourceDir(), program, locale));
    QVERIFY2(catalogue.error.isEmpty(), qPrintable(catalogue.error));
    QCOMPARE(catalogue.language, locale);
    QCOMPARE(catalogue.sourceLanguage, sourceLocale);
    QVERIFY(!catalogue.messages.isEmpty());

    // Matches a tag, a named entity or the start of a numeric character reference in the decoded
    // text; a translation may carry one only where its source does.
    static const QRegularExpression markup(QStringLiteral("<\\s*/?\\s*[A-Za-z!][^>]*>|&[A-Za-z]+;|&#"));
    QStringList faults;
    QSet<QString> keys;
    for (const Message &m : catalogue.messages) {
        // Duplicates are counted over all entries, obsolete ones included, since each key is
        // recorded before the active check.
        if (keys.contains(keyOf(m)))
            faults.append(describe(m) + " appears twice");
        keys.insert(keyOf(m));
        if (!isActive(m))
            continue;
        // A text that reads the same in both languages is still finished, never left empty.
        if (!m.type.isEmpty() || m.translation.isEmpty())
            faults.append(describe(m) + " is unfinished");
        else if (placeholders(m.translation) != placeholders(m.source))
            faults.append(describe(m) + " has other placeholders: \"" + m.translation + "\"");
        else if (markup.match(m.translation).hasMatch() && !markup.match(m.source).hasMatch())
            faults.append(describe(m) + " has markup: \"" + m.translation + "\"");
    }
    // Each message adds at most one fault, the first of unfinished, placeholders and markup in
    // that order, and all faults are reported together.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTranslations::lupdateFindsNothingMissing_data()
{
    programRows();
}

void TestTranslations::lupdateFindsNothingMissing()
{
    QFETCH(QString, program);
    QFETCH(QString, locale);
    QFETCH(QStringList, folders);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString fresh = scratch.filePath(QStringLiteral("fresh.ts"));
    // With -locations none, file and line references stay out, so only context, source and comment
    // matter.
    QStringList arguments{QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-extensions"),
                          QStringLiteral("cpp,h,ui,qml")};
    for (const QString &folder : folders)
        arguments.append(QDir(sourceDir()).filePath(folder));
    arguments << QStringLiteral("-ts") << fresh;
    QProcess lupdate;
    // Merged channels put lupdate's warnings into the output that is scanned below.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(KORVANE_LUPDATE), arguments);
    // Two minutes for a full scan; a timeout or a failed start fails the row with Qt's reason.
    QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
    const QString output = QString::fromLocal8Bit(lupdate.readAll());
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, qPrintable(output));
    // A text that lupdate cannot give a context would reach no translator.
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        QVERIFY2(!line.contains(QLatin1String("cannot be called without context")) &&
                     !line.contains(QLatin1String("lacks Q_OBJECT macro")),
                 qPrintable(line));
    }

    // The check runs one way: every text that lupdate found must be active in the committed file,
    // while entries only the committed file holds still pass.
    const Catalogue found = readCatalogue(fresh);
    QVERIFY2(found.error.isEmpty(), qPrintable(found.error));
    QVERIFY(!found.messages.isEmpty());
    const Catalogue committed =
        readCatalogue(QStringLiteral("%1/translations/%2_%3.ts").arg(sourceDir(), program, locale));
    QVERIFY2(committed.error.isEmpty(), qPrintable(committed.error));
    QSet<QString> known;
    // An entry marked obsolete or vanished does not count, because lupdate finding its text again
    // means the source still uses it.
    for (const Message &m : committed.messages) {
        if (isActive(m))
            known.insert(keyOf(m));
    }
    QStringList missing;
    for (const Message &m : found.messages) {
        if (!known.contains(keyOf(m)))
            missing.append(describe(m));
    }
    QVERIFY2(
        missing.isEmpty(),
        qPrintable(QStringLiteral("not in translations/%1_%2.ts (run lupdate and translate):\n").arg(program, locale) +
                   missing.join(QLatin1Char('\n'))));
}

void TestTranslations::compiledCatalogueLoads_data()
{
    programRows();
}

void TestTranslations::compiledCatalogueLoads()
{
    QFETCH(QString, program);
    QFETCH(QString, locale);
    QFETCH(QStringList, qtCatalogues);
    // As the programs' start-up loads them, for the language that the batch program stores.
    const QLocale language = locale == QLatin1String("en") ? QLocale(QLocale::English, QLocale::AnyCountry)
                                                           : QLocale(QLocale::Chinese, QLocale::AnyCountry);
    // The test expects one translator per requested name, the program's last, and its file name
    // shows which .qm was found.
    const QList<QTranslator *> installed =
        korvane::installTranslators(language, qtCatalogues + QStringList{program}, binDir());
    // The guard removes and deletes the translators even when a check below returns early, so
    // later rows and qtCatalogueBeside start without them.
    const auto cleanup = qScopeGuard([&] {
        for (QTranslator *translator : installed) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    });
    QCOMPARE(installed.size(), qtCatalogues.size() + 1);
    QCOMPARE(QFileInfo(installed.last()->filePath()).fileName(), QStringLiteral("%1_%2.qm").arg(program, locale));

    const Catalogue catalogue =
        readCatalogue(QStringLiteral("%1/translations/%2_%3.ts").arg(sourceDir(), program, locale));
    QVERIFY2(catalogue.error.isEmpty(), qPrintable(catalogue.error));
    QStringList stale;
    for (const Message &m : catalogue.messages) {
        // Only finished, active entries are compared, since only their translation must show
        // exactly as written.
        if (!isActive(m) || !m.type.isEmpty())
            continue;
        // The comment is the disambiguation argument and is null when empty; a missing or
        // out-of-date .qm shows the source or an older text instead.
        const QString shown =
            QCoreApplication::translate(qPrintable(m.context), m.source.toUtf8().constData(),
                                        m.comment.isEmpty() ? nullptr : m.comment.toUtf8().constData());
        if (shown != m.translation)
            stale.append(describe(m) + " shows \"" + shown + "\"");
    }
    QVERIFY2(stale.isEmpty(), qPrintable(stale.join(QLatin1Char('\n'))));
}

void TestTranslations::qtCatalogueBeside()
{
    // Qt's own texts (standard buttons and dialogs) follow the chosen language too.
    const QList<QTranslator *> installed =
        korvane::installTranslators(QLocale(QLocale::Chinese, QLocale::AnyCountry), {QStringLiteral("qt")}, binDir());
    // With Qt's Chinese catalogue installed, the standard Cancel text is translated; once it is
    // removed, the source text comes back, which holds only while no other test left a translator
    // installed.
    QCOMPARE(installed.size(), 1);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    QCoreApplication::removeTranslator(installed.first());
    delete installed.first();
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // English has an empty catalogue of Qt's, which still loads.
    const QList<QTranslator *> english =
        korvane::installTranslators(QLocale(QLocale::English, QLocale::AnyCountry), {QStringLiteral("qt")}, binDir());
    // Loading counts even when the catalogue holds nothing.
    QCOMPARE(english.size(), 1);
    QCoreApplication::removeTranslator(english.first());
    delete english.first();
}

// translate needs a QCoreApplication, and no GUI is needed for these checks.
QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
