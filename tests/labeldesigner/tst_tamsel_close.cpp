// The label designer started in-process as the batch program starts it (--config), ended by SIGTERM as the batch
// program ends it: the window's close runs, asking about an unsaved label, and the program stays while it asks.
#include "AppSettings.h"
#include "BoxItem.h"
#include "LabelDocument.h"
#include "MainWindow.h"
#include "TamselMain.h"
#include "modal_answerer.h"
#include "settings_home.h"
#include "window_watcher.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QSettings>
#include <QTest>

#include <csignal>

#include <unistd.h>

class TestTamselClose : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void terminateIsACloseRequest_data();
    void terminateIsACloseRequest();

private:
    QTemporaryDir m_home;
};

namespace {

int labelItems(const QString &path)
{
    QGraphicsScene scene;
    QList<QGraphicsItem *> items;
    return loadDocument(path, &scene, &items) ? items.size() : -1;
}

QByteArray content(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestTamselClose::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
}

void TestTamselClose::terminateIsACloseRequest_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QList<int>>("answers"); // one SIGTERM for each
    QTest::addColumn<bool>("saved");

    QTest::newRow("unmodified: closes without a question") << false << QList<int>{} << false;
    QTest::newRow("cancel keeps it open, discard then closes")
        << true << QList<int>{QMessageBox::Cancel, QMessageBox::Discard} << false;
    QTest::newRow("save: the label is written, then closes") << true << QList<int>{QMessageBox::Save} << true;
}

void TestTamselClose::terminateIsACloseRequest()
{
    QFETCH(bool, modified);
    QFETCH(QList<int>, answers);
    QFETCH(bool, saved);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("4x2.tmz"));
    QVERIFY(QFile::copy(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/4x2.tmz"), path));
    const QByteArray before = content(path);
    const int items = labelItems(path);
    QVERIFY(items > 0);

    ModalAnswerer answerer;
    QStringList questions;
    QList<bool> openAfter;
    WindowWatcher watcher;
    watcher.onShown<MainWindow>([&](MainWindow *window) {
        // The template is loaded by a queued call.
        QTRY_VERIFY(!window->isWindowModified() && window->windowTitle().contains(QLatin1String("4x2.tmz")));
        if (modified) {
            new BoxItem(QRect(10, 10, 40, 20), window->scene());
            window->setDirty();
        }
        if (answers.isEmpty()) {
            ::kill(::getpid(), SIGTERM);
            return;
        }
        for (const int answer : answers) {
            QString question;
            answerer.pressNext(QMessageBox::StandardButton(answer), &question);
            ::kill(::getpid(), SIGTERM);
            QTRY_VERIFY_WITH_TIMEOUT(!question.isEmpty(), 30000);
            questions << question;
            // Shown for a moment longer than the batch program used to give before it killed.
            if (answer == QMessageBox::Cancel)
                QTest::qWait(2500);
            openAfter << window->isVisible();
        }
    });
    QCOMPARE(runTamsel(*qApp, {QStringLiteral("Tamsel"), QStringLiteral("--config"), path}), 0);

    QStringList expectedQuestions;
    QList<bool> expectedOpen;
    for (const int answer : answers) {
        expectedQuestions << QStringLiteral("Save unsaved changes?");
        expectedOpen << (answer == QMessageBox::Cancel);
    }
    QCOMPARE(questions, expectedQuestions);
    QCOMPARE(openAfter, expectedOpen);
    if (saved)
        QCOMPARE(labelItems(path), items + 1);
    else
        QCOMPARE(content(path), before);
    // The window's own close path ran: it stores the document it showed.
    QCOMPARE(QSettings(QStringLiteral("Korvane"), QStringLiteral("Tamsel")).value("Ui/MostRecentFile").toString(),
             path);
}

QTEST_MAIN(TestTamselClose)
#include "tst_tamsel_close.moc"
