/*
 * Drives the label designer's main window through Qt Test: each private slot builds a MainWindow,
 * adds items to its scene or answers its dialogs, and then checks the title, the modified mark,
 * the files written and the messages shown. Modal dialogs and message boxes are answered by
 * ModalAnswerer objects set up before the call that opens them, because that call returns only
 * once they close. Helpers in the anonymous namespaces pick label items out of the scene, count
 * grid lines, lay pictures on white and read PDFs back through pdftoppm, pdfinfo and pdftotext.
 * initTestCase isolates the settings and the print server once for the run. init clears the
 * settings and the clipboard before every test, so no test sees another's recent file or
 * clipboard.
 */
#include "AppSettings.h"
#include "BoxItem.h"
#include "GraphicsView.h"
#include "LabelDocument.h"
#include "MainWindow.h"
#include "Placeholder.h"
#include "QRCodeItem.h"
#include "TextItem.h"
#include "TransformWidget.h"
#include "full_disk.h"
#include "modal_answerer.h"
#include "qr_reader.h"
#include "settings_home.h"

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGraphicsItemGroup>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTest>

#include <unistd.h>

// A step of a user in the window.
using WindowStep = std::function<void(MainWindow &)>;
// Registers the step type with Qt's meta-type system, which QTest::addColumn and QFETCH need in
// order to carry a std::function through the data rows.
Q_DECLARE_METATYPE(WindowStep)

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before all tests and init before each one. Every other
    // private slot is a test, and a slot whose name ends in _data fills the rows that its namesake
    // then runs once per row.
    void initTestCase();
    void init();
    void startupTitle();
    void actionStates_data();
    void actionStates();
    void saveAsSuffix_data();
    void saveAsSuffix();
    void saveAsProposesFileInExistingFolder();
    void saveAsAsksBeforeReplacing_data();
    void saveAsAsksBeforeReplacing();
    void failedSaveAsKeepsWindowFile_data();
    void failedSaveAsKeepsWindowFile();
    void secondWindowAsksBeforeReplacing_data();
    void secondWindowAsksBeforeReplacing();
    void closePrompt_data();
    void closePrompt();
    void refusedOpenKeepsDocument();
    void refusedStartupDocumentIsNotOverwritten();
    void cascadeAndPaste();
    void pasteTakesText_data();
    void pasteTakesText();
    void pasteWithoutItems_data();
    void pasteWithoutItems();
    void geometryPanelFollowsItem();
    void align_data();
    void align();
    void grid();
    void pageSize_data();
    void pageSize();
    void editSelectedItem_data();
    void editSelectedItem();
    void clearTransforms_data();
    void clearTransforms();
    void printPreview();
    void exportImageAndSvg();
    void exportSvgMatchesPicture();
    void exportWithoutAlpha_data();
    void exportWithoutAlpha();
    void exportRefused_data();
    void exportRefused();
    void printToPdf();
    void previewLeavesPrinterAsSet_data();
    void previewLeavesPrinterAsSet();
    void printAsksAboutItemsOutsidePage_data();
    void printAsksAboutItemsOutsidePage();
    void templateMadeToFitFourByTwo();
    void printKeepsPastedText();
    void printRefused_data();
    void printRefused();
    void editingKeepsBounds_data();
    void editingKeepsBounds();
    void boundedDocumentSavesAndOpens();
    void unencodableQrIsTold();
    void writeOnFullDisk_data();
    void writeOnFullDisk();
    void addedFromToolBarLandOnPage();
    void screenshot();

private:
    // Matches the exact action text, ampersand mnemonics included, so callers pass "&Copy" rather
    // than "Copy".
    QAction *action(MainWindow &window, const QString &text);
    // Temporary folder for the whole run, holding the isolated settings and the unreachable
    // print-server socket path; it is removed when the test object is destroyed.
    QTemporaryDir m_home;
};

namespace {

// Keeps only items whose type lies strictly above QGraphicsItem::UserType, which leaves out Qt's
// own line items and groups; many tests compare the count of what is left.
QList<QGraphicsItem *> labelItems(QGraphicsScene *scene)
{
    QList<QGraphicsItem *> items;
    for (QGraphicsItem *item : scene->items()) {
        if (item->type() > QGraphicsItem::UserType)
            items.append(item);
    }
    return items;
}

// A new, unmodified label holding one large QR code of the placeholder name, whose value is set.
QRCodeItem *placeholderLabel(MainWindow &window, Placeholder &placeholder, const QString &name, const QString &value)
{
    // The placeholder gets its value and is handed to the window before fileNew, so the code's
    // text {%name%} is filled in only at print or export time.
    placeholder.set(name, value);
    window.setPlaceholder(&placeholder);
    window.fileNew();
    auto *qr = new QRCodeItem(QPoint(40, 40), window.scene());
    qr->setPlainText("{%" + name + "%}");
    qr->setShear(200, 200);
    // Cleared last, so the label starts unmodified even though an item was just added.
    window.setDirty(false);
    return qr;
}

// Vertical and horizontal grid lines in the scene.
QPair<int, int> gridLines(QGraphicsScene *scene)
{
    // A line counts as vertical when its dx is 0 and as horizontal when its dy is 0, so a
    // zero-length line would count as both; only QGraphicsLineItem instances count, whatever group
    // holds them.
    int vertical = 0, horizontal = 0;
    for (QGraphicsItem *item : scene->items()) {
        if (auto *line = qgraphicsitem_cast<QGraphicsLineItem *>(item)) {
            vertical += line->line().dx() == 0;
            horizontal += line->line().dy() == 0;
        }
    }
    return {vertical, horizontal};
}

// The picture over white, as it would be printed.
QImage onPaper(const QImage &image)
{
    // Drawing onto an opaque RGB32 image filled with white turns every transparent pixel white, as
    // bare paper would be; the size stays that of the input.
    QImage paper(image.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, image);
    return paper;
}

void retype(QLineEdit *edit, const QString &text)
{
    // Clears the edit and then types key by key, so the edit's signals for user edits fire as they
    // would when a person types, unlike with setText.
    edit->clear();
    QTest::keyClicks(edit, text);
}

// With KORVANE_GRAB_DIR set, the screen as it is now (on a virtual X display: windows and boxes together).
void grabScreen(const QString &name)
{
    // Returns at once, without the wait, unless the grab-folder environment variable is set, so
    // ordinary runs lose no time.
    if (qEnvironmentVariableIsEmpty("KORVANE_GRAB_DIR"))
        return;
    // Time for the windows to be painted.
    QTest::qWait(500);
    // Window id 0 grabs the whole screen, so message boxes on top of the window are in the picture
    // too.
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("KORVANE_GRAB_DIR"), name));
}

// Selects item alone.
void selectOnly(QGraphicsItem *item)
{
    // Clearing first matters: setSelected alone adds to the existing selection, and the window's
    // actions act on every selected item.
    item->scene()->clearSelection();
    item->setSelected(true);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened, such as one never written, reads as an empty array; tests use
    // this to tell a missing file from an existing one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QAction *TestMainWindow::action(MainWindow &window, const QString &text)
{
    // Walks every QAction child of the window and returns the first whose text matches; with no
    // match it logs a warning and returns nullptr.
    for (QAction *candidate : window.findChildren<QAction *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    qWarning("no action %s", qPrintable(text));
    return nullptr;
}

void TestMainWindow::initTestCase()
{
    // The temporary folder must exist before the settings and the socket path are put in it.
    QVERIFY(m_home.isValid());
    // Called before the first AppSettings::instance() below, so the settings singleton is built
    // only after this isolation is in place.
    isolateSettings(m_home.path());
    // No print server: the window's printer is none (the PDF rows set their own output).
    qputenv("CUPS_SERVER", QFile::encodeName(m_home.filePath("no-cups.sock")));
    // Builds the settings singleton once, after the environment above is ready.
    AppSettings::instance();
}

void TestMainWindow::init()
{
    // Clears every stored value, including Ui/MostRecentFile, which closePrompt checks, so a
    // recent file left by one test is not opened by the next.
    QSettings("Korvane", "Tamsel").clear();
    // An empty clipboard keeps &Paste disabled in the empty row of actionStates and leaves each
    // paste test with only what it set.
    QApplication::clipboard()->clear();
}

void TestMainWindow::startupTitle()
{
    MainWindow window;
    // With no recent file stored, the start-up leaves a new unnamed document.
    window.openStartupDocument();
    // QTRY_COMPARE polls, so the title may be set from the event loop rather than within the call.
    QTRY_COMPARE(window.windowTitle(), QString("Tamsel - V1.0.1.2 (Unnamed)"));
    QVERIFY(!window.isWindowModified());
    // The window is built with exactly three dock widgets.
    QCOMPARE(window.findChildren<QDockWidget *>().count(), 3);
}

void TestMainWindow::actionStates_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    // Actions that stay enabled whatever the document holds; the empty and box rows check them
    // along with their own lists.
    const QStringList always{"New", "Open...", "Quit", "Page Size...", "Zoom In", "Show Grid"};
    // With no items and no change there is nothing to save, print, copy or align, and &Paste is
    // off because init emptied the clipboard.
    QTest::newRow("empty") << QStringList() << always
                           << QStringList{"Save",  "Save As...", "Export...", "Print", "Edit Selected Item...",
                                          "&Copy", "Alignment",  "&Paste"};
    // One selected box enables saving, editing, cutting and the geometry, brush and pen controls,
    // while Alignment stays off for a single item.
    QTest::newRow("box") << QStringList{"box"}
                         << (always + QStringList{"Save", "Save As...", "Print", "Edit Selected Item...", "&Copy",
                                                  "Cu&t", "Clear Transformations", "Geometry", "Brush (Fill)",
                                                  "Pen (Outline)"})
                         << QStringList{"Alignment"};
    // A selected text can be edited and copied, but its geometry, fill, outline and alignment
    // controls stay off.
    QTest::newRow("text") << QStringList{"text"} << QStringList{"Edit Selected Item...", "&Copy"}
                          << QStringList{"Geometry", "Brush (Fill)", "Pen (Outline)", "Alignment"};
    // With two items selected, Alignment and Geometry turn on while Edit Selected Item... turns
    // off.
    QTest::newRow("box and qr") << QStringList{"box", "qr"} << QStringList{"Alignment", "Geometry"}
                                << QStringList{"Edit Selected Item..."};
}

void TestMainWindow::actionStates()
{
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    MainWindow window;
    window.fileNew();
    QList<QGraphicsItem *> added;
    for (const QString &kind : kinds) {
        // Any kind other than box or qr makes a text item.
        if (kind == "box")
            added.append(new BoxItem(QRect(10, 10, 90, 30), window.scene()));
        else if (kind == "qr")
            added.append(new QRCodeItem(QPoint(120, 120), window.scene()));
        else
            added.append(new TextItem(QPoint(50, 150), window.scene()));
    }
    // Marks the window changed only when something was added, so the empty row keeps Save and Save
    // As off.
    if (!added.isEmpty())
        window.setDirty();
    // Selection comes after all items are added, so it covers every one of them.
    for (QGraphicsItem *item : added)
        item->setSelected(true);
    // A name is matched first against dock titles, where the enabled state of the dock's inner
    // widget counts, and only then against actions; a name found in neither counts as disabled.
    const auto isEnabled = [&](const QString &name) {
        for (QDockWidget *dock : window.findChildren<QDockWidget *>()) {
            if (dock->windowTitle() == name)
                return dock->widget()->isEnabled();
        }
        QAction *found = action(window, name);
        return found && found->isEnabled();
    };
    for (const QString &name : enabled)
        QVERIFY2(isEnabled(name), qPrintable(name));
    for (const QString &name : disabled)
        QVERIFY2(!isEnabled(name), qPrintable(name));
}

void TestMainWindow::saveAsSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // A bare name gets the .tmz suffix; a name already ending in .TMZ is kept as typed, so the
    // suffix check ignores case and nothing is doubled.
    QTest::newRow("bare") << "label"
                          << "label.tmz";
    QTest::newRow("upper case") << "label.TMZ"
                                << "label.TMZ";
}

void TestMainWindow::saveAsSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir folder;
    MainWindow window;
    window.fileNew();
    new BoxItem(QRect(10, 10, 90, 30), window.scene());
    window.setDirty();
    // Set up before fileSaveAs, which opens the modal file dialog and returns only after the
    // dialog is answered with the typed path.
    ModalAnswerer answerer;
    answerer.answerFileDialog(folder.filePath(typed));
    QVERIFY(window.fileSaveAs());
    QCOMPARE(window.windowFilePath(), folder.filePath(written));
    QVERIFY(QFile::exists(folder.filePath(written)));
    QVERIFY(!window.isWindowModified());
    // The title shows the file name in brackets, without its folder.
    QVERIFY(window.windowTitle().endsWith("(" + written + ")"));
}

// Save As of a name whose ".tmz" file exists asks first: the file dialog for a name typed without a suffix, the
// window for one with another suffix. Only Yes replaces the file; No leaves it, and the window on its own file.
void TestMainWindow::saveAsAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("replace");
    // Both row pairs target an existing file: "keep" becomes keep.tmz, and "keep.v2" keeps its own
    // suffix and gets .tmz after it, giving keep.v2.tmz.
    QTest::newRow("no suffix, No") << "keep"
                                   << "keep.tmz" << false;
    QTest::newRow("no suffix, Yes") << "keep"
                                    << "keep.tmz" << true;
    QTest::newRow("other suffix, No") << "keep.v2"
                                      << "keep.v2.tmz" << false;
    QTest::newRow("other suffix, Yes") << "keep.v2"
                                       << "keep.v2.tmz" << true;
}

void TestMainWindow::saveAsAsksBeforeReplacing()
{
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(bool, replace);
    QTemporaryDir folder;
    // The file to be replaced is written from a separate scene holding a QR code, so its bytes
    // differ from the window's box label and a replacement can be seen.
    const QString path = folder.filePath(existing);
    QGraphicsScene other;
    new QRCodeItem(QPoint(10, 10), &other);
    QVERIFY(saveDocument(path, &other));
    const QByteArray before = readAll(path);
    MainWindow window;
    window.resize(1000, 700);
    // Shown and exposed, so the question appears over the window in the screen grab.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.fileNew();
    new BoxItem(QRect(10, 10, 90, 30), window.scene());
    window.setDirty();
    // Kept so the No rows can prove that a refused replacement leaves the title as it was.
    const QString title = window.windowTitle();

    ModalAnswerer answerer;
    QString question;
    // The callback runs when the question box is up and grabs the screen under a name built from
    // the row tag with spaces turned into dashes; the tag "no suffix, No" gives the ending
    // "no-suffix,-No".
    answerer.answerSaveAs(folder.filePath(typed), replace, &question, [](QMessageBox *) {
        grabScreen(QStringLiteral("tamsel-save-as-replace-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    });
    // fileSaveAs returns true only when it writes, that is only after Yes.
    QCOMPARE(window.fileSaveAs(), replace);
    answerer.stop();
    QCOMPARE(question, existing + " already exists.\nDo you want to replace it?");
    // Exactly one file is in the folder: neither answer leaves a second file beside the existing
    // one.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{existing});
    if (replace) {
        // Equal to documentBytes of the window's scene, so the box label replaced the QR code
        // file.
        QCOMPARE(readAll(path), documentBytes(window.scene()));
        QCOMPARE(window.windowFilePath(), path);
        QVERIFY(!window.isWindowModified());
    } else {
        QCOMPARE(readAll(path), before);
        // After No the window stays unnamed and still modified.
        QCOMPARE(window.windowFilePath(), QString());
        QCOMPARE(window.windowTitle(), title);
        QVERIFY(window.isWindowModified());
    }
}

// A Save As that fails leaves the window on its own file: the title names it, and Save writes it.
void TestMainWindow::failedSaveAsKeepsWindowFile_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    // The first row needs the small file system, made read-only after the window's own save; the
    // second puts a folder where the file would go, which a file write cannot replace.
    QTest::newRow("read-only file system") << true << "Read-only file system";
    QTest::newRow("a folder of the name") << false << "it is a folder";
}

void TestMainWindow::failedSaveAsKeepsWindowFile()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    FullDisk disk;
    // FullDisk is required only by the read-only row; the folder row runs anywhere.
    if (readOnly && !disk.isAvailable())
        QSKIP("no small file system (tests/small-disk.sh needs root)");
    QTemporaryDir folder;
    const QString own = folder.filePath("own.tmz");
    // Typed with another suffix: ".tmz" is appended after the dialog.
    const QString typed = readOnly ? disk.folder() + "/elsewhere" : folder.filePath("folder.v2");
    // The folder is made in both rows, but only the second row's typed name, folder.v2 plus .tmz,
    // lands on it.
    QVERIFY(QDir(folder.path()).mkdir("folder.v2.tmz"));
    MainWindow window;
    window.fileNew();
    new BoxItem(QRect(10, 10, 90, 30), window.scene());
    // The window first saves to its own file, which gives the name and title that the failure must
    // leave in place.
    window.setWindowFilePath(own);
    QVERIFY(window.fileSave());
    const QString title = window.windowTitle();
    // A second item and the modified mark give the later Save something new to write.
    new QRCodeItem(QPoint(100, 100), window.scene());
    window.setDirty();
    // Made read-only only after the own file is saved; the own file lies in the temporary folder,
    // not on the small disk, so the final Save can still write it.
    if (readOnly)
        QVERIFY(disk.setReadOnly(true));

    // Two answerers: one fills the file dialog, the other presses Ok on the failure message and
    // keeps its text.
    ModalAnswerer answerer;
    answerer.answerFileDialog(typed);
    ModalAnswerer told;
    QString message;
    told.pressNext(QMessageBox::Ok, &message);
    QVERIFY(!window.fileSaveAs());
    // The message names the path with .tmz appended and the system's reason, for example "Failed
    // to save <folder>/folder.v2.tmz: it is a folder".
    QCOMPARE(message, "Failed to save " + typed + ".tmz: " + reason);
    QCOMPARE(window.windowFilePath(), own);
    QCOMPARE(window.windowTitle(), title);
    QVERIFY(window.isWindowModified());
    // Save after the failure writes the own file with both items, which proves the window still
    // targets that file.
    QVERIFY(window.fileSave());
    QCOMPARE(readAll(own), documentBytes(window.scene()));
}

// Two windows on one file: the later Save asks before it replaces what the other wrote; Cancel leaves that file,
// Replace writes this window's label. A window's own saves, and a file that is gone, are written without a question.
void TestMainWindow::secondWindowAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("cancel") << false;
    QTest::newRow("replace") << true;
}

void TestMainWindow::secondWindowAsksBeforeReplacing()
{
    QFETCH(bool, replace);
    QTemporaryDir folder;
    const QString path = folder.filePath("shared.tmz");
    QGraphicsScene start;
    new BoxItem(QRect(10, 10, 90, 30), &start);
    QVERIFY(saveDocument(path, &start));
    MainWindow first;
    MainWindow second;
    // Both windows load the same file, so each starts from the same content on disk.
    for (MainWindow *window : {&first, &second}) {
        window->setWindowFilePath(path);
        QVERIFY(window->loadFile());
    }
    ModalAnswerer asked;
    QString question;
    // Set up with Cancel: if the first window's own saves asked anything, question would be filled
    // and the check below would fail.
    asked.pressNext(QMessageBox::Cancel, &question);
    new QRCodeItem(QPoint(150, 150), first.scene());
    first.setDirty();
    // Two saves in a row by the same window: its own earlier write must not count as a change made
    // by another writer.
    QVERIFY(first.fileSave());
    new BoxItem(QRect(50, 200, 20, 20), first.scene());
    first.setDirty();
    QVERIFY(first.fileSave());
    QVERIFY2(question.isEmpty(), qPrintable(question));
    // The bytes of the first window's second save, which a cancelled save by the second window
    // must leave in place.
    const QByteArray firsts = readAll(path);

    new TextItem(QPoint(20, 100), second.scene());
    second.setDirty();
    // Save answers the replace question with replace, and Cancel makes fileSave return false and
    // write nothing.
    asked.pressNext(replace ? QMessageBox::Save : QMessageBox::Cancel, &question);
    QCOMPARE(second.fileSave(), replace);
    QCOMPARE(question, path + " has changed since this window opened or last saved it: another window or program "
                              "wrote it.");
    QCOMPARE(readAll(path), replace ? documentBytes(second.scene()) : firsts);
    // The window stays modified only when its save was cancelled.
    QCOMPARE(second.isWindowModified(), !replace);
    QCOMPARE(second.windowFilePath(), path);
    // Closing with Save asks again, and Cancel keeps the window open.
    if (!replace) {
        QStringList questions;
        ModalAnswerer closing;
        // The first box, the close prompt, is answered Save, and the second, the replace question
        // again, Cancel; so close fails and the file keeps the first window's bytes.
        closing.answerEach<QMessageBox>([&](QMessageBox *box) {
            questions << box->text();
            box->button(questions.size() == 1 ? QMessageBox::Save : QMessageBox::Cancel)->click();
        });
        QVERIFY(!second.close());
        closing.stop();
        // Both questions in order show that Save on close went through the same replace check.
        QCOMPARE(questions, QStringList({"Save unsaved changes?", question}));
        QCOMPARE(readAll(path), firsts);
    }

    // With the file removed, a save by the first window is written without a question: a missing
    // file has nothing to protect.
    QVERIFY(QFile::remove(path));
    question.clear();
    asked.pressNext(QMessageBox::Cancel, &question);
    first.setDirty();
    QVERIFY(first.fileSave());
    QVERIFY2(question.isEmpty(), qPrintable(question));
    QCOMPARE(readAll(path), documentBytes(first.scene()));
    second.setDirty(false);
}

// Without a documents folder the dialog offers a file name in the home folder, not the missing folder's name.
void TestMainWindow::saveAsProposesFileInExistingFolder()
{
    QTemporaryDir home;
    // HOME points at an empty temporary folder, and the scope guard puts it back on every exit,
    // including the early return of a failing QVERIFY.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
    QVERIFY(!QFileInfo::exists(home.filePath("Documents")));
    MainWindow window;
    window.fileNew();
    new BoxItem(QRect(10, 10, 90, 30), window.scene());
    QString folder;
    QString name;
    ModalAnswerer answerer;
    // Reads the proposed folder and name from the dialog and then rejects it, so fileSaveAs
    // returns false and writes nothing.
    answerer.answerNext<QFileDialog>([&](QFileDialog *dialog) {
        folder = dialog->directory().absolutePath();
        // Finds the name field of the widget-based file dialog by its object name.
        name = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
        dialog->reject();
    });
    QVERIFY(!window.fileSaveAs());
    QCOMPARE(folder, QDir(home.path()).absolutePath());
    // The proposed name is that of the unnamed document with the .tmz suffix.
    QCOMPARE(name, QString("Unnamed.tmz"));
    // The home folder stays empty: no Documents folder is created so that it can be offered.
    QVERIFY(QDir(home.path()).isEmpty());
}

void TestMainWindow::closePrompt_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    // Cancel keeps the window open and writes nothing, Discard closes without a file, and Save
    // writes the file before closing.
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("discard") << int(QMessageBox::Discard) << true << false;
    QTest::newRow("save") << int(QMessageBox::Save) << true << true;
}

void TestMainWindow::closePrompt()
{
    QFETCH(int, button);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    QTemporaryDir folder;
    const QString path = folder.filePath("label.tmz");
    MainWindow window;
    window.fileNew();
    // A path set beforehand lets Save write without a file dialog.
    window.setWindowFilePath(path);
    window.show();
    new BoxItem(QRect(10, 10, 90, 30), window.scene());
    window.setDirty();
    ModalAnswerer answerer;
    QString question;
    answerer.pressNext(QMessageBox::StandardButton(button), &question);
    // close returns false when the prompt is cancelled.
    QCOMPARE(window.close(), closes);
    QCOMPARE(question, QString("Save unsaved changes?"));
    QCOMPARE(QFile::exists(path), saved);
    QSettings settings("Korvane", "Tamsel");
    // The recent file is recorded only when the window really closes, saved or not; init cleared
    // the key before the test.
    QCOMPARE(settings.contains("Ui/MostRecentFile"), closes);
    if (closes)
        QCOMPARE(AppSettings::instance()->mostRecentFile(), path);
}

void TestMainWindow::refusedOpenKeepsDocument()
{
    QTemporaryDir folder;
    const QString good = folder.filePath("good.tmz");
    const QString bad = folder.filePath("bad.tmz");
    {
        // The inner scope closes the bad file before the window reads it.
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a label");
    }
    MainWindow window;
    window.fileNew();
    new BoxItem(QRect(10, 10, 90, 30), window.scene());
    window.setWindowFilePath(good);
    QVERIFY(window.fileSave());

    ModalAnswerer answerer;
    // The file dialog is answered with the bad path, and the second answerer presses Ok on the
    // error and keeps its text.
    answerer.answerFileDialog(bad);
    ModalAnswerer errorAnswerer;
    QString error;
    errorAnswerer.pressNext(QMessageBox::Ok, &error);
    window.fileOpen();
    // The error names the refused file, and the window keeps the good file's path, its one box and
    // its title.
    QVERIFY(error.contains("bad.tmz"));
    QCOMPARE(window.windowFilePath(), good);
    QCOMPARE(labelItems(window.scene()).count(), 1);
    QVERIFY(window.windowTitle().endsWith("(good.tmz)"));
}

// A document that the start-up refuses leaves a new, unnamed one: Save asks for a name and the file stays whole.
void TestMainWindow::refusedStartupDocumentIsNotOverwritten()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("newer.tmz");
    // A version this program cannot read.
    const QByteArray bytes = QByteArray::fromHex("034A9F210003") + QByteArray(40, '\x07');
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Checks that the whole array was written, so the final byte comparison tests the real
        // content.
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    // Makes the unreadable file the one that openStartupDocument tries to open.
    AppSettings::instance()->setMostRecentFile(path);
    MainWindow window;
    window.show();
    // Waits for the window to be active, so the keyboard shortcut pressed later reaches it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ModalAnswerer errorAnswerer;
    QString error;
    errorAnswerer.pressNext(QMessageBox::Ok, &error);
    window.openStartupDocument();
    // The refused file leaves a new unnamed document, as the title shows.
    QTRY_COMPARE(window.windowTitle(), QString("Tamsel - V1.0.1.2 (Unnamed)"));
    QVERIFY2(error.contains("newer.tmz"), qPrintable(error));
    QVERIFY(window.windowFilePath().isEmpty());

    // Add Box changes the document, so Save has something to write.
    action(window, "Add Box")->trigger();
    QVERIFY(window.isWindowModified());
    // The error box had the focus.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    bool asked = false;
    ModalAnswerer answerer;
    // If Save still targeted the refused file, no dialog would open; being asked for a name proves
    // the window dropped that path, and rejecting writes nothing.
    answerer.answerNext<QFileDialog>([&](QFileDialog *dialog) {
        asked = true;
        dialog->reject();
    });
    // Sent as the platform's Save shortcut, as a user would press it.
    QTest::keySequence(&window, QKeySequence::Save);
    QVERIFY(asked);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file keeps every original byte.
    QCOMPARE(file.readAll(), bytes);
    window.setDirty(false);
}

void TestMainWindow::cascadeAndPaste()
{
    MainWindow window;
    window.fileNew();
    // At zoom 1 a step of 5 pixels is 5 points.
    window.view()->resetTransform();
    // Puts the pointer far from the view before boxes are added, so the test does not depend on
    // where the pointer happens to be.
    QCursor::setPos(-1000, -1000);
    QAction *addBox = action(window, "Add Box");
    addBox->trigger();
    addBox->trigger();
    QList<QGraphicsItem *> boxes = labelItems(window.scene());
    QCOMPARE(boxes.count(), 2);
    // Sorted by left edge, because the scene lists items by stacking order, not by when they were
    // added.
    std::sort(boxes.begin(), boxes.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
        return a->sceneBoundingRect().x() < b->sceneBoundingRect().x();
    });
    // The second box lands 5 points right of and 5 points below the first.
    QCOMPARE(boxes[1]->sceneBoundingRect().topLeft() - boxes[0]->sceneBoundingRect().topLeft(), QPointF(5, 5));
    QVERIFY(window.isWindowModified());

    window.scene()->clearSelection();
    boxes[0]->setSelected(true);
    // The copied box's position; every paste is compared against it.
    const QPointF origin = boxes[0]->pos();
    window.editCopy();
    QVERIFY(action(window, "&Paste")->isEnabled());
    // Each paste goes one step further: the first lands at origin + (5, 5), the third at origin +
    // (15, 15), and each leaves only the new item selected.
    for (int step = 1; step <= 3; ++step) {
        window.editPaste();
        const QList<QGraphicsItem *> selected = window.scene()->selectedItems();
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first()->pos(), origin + QPointF(5 * step, 5 * step));
    }
    // Cut removes the selected third paste: 2 added + 3 pasted − 1 = 4.
    window.editCut();
    QCOMPARE(labelItems(window.scene()).count(), 4);

    // Text from another program becomes a text item.
    QApplication::clipboard()->setText("{%code%}");
    window.editPaste();
    const QList<QGraphicsItem *> selected = window.scene()->selectedItems();
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first()->type(), int(TextItem::Type));
}

// Text from another program is taken as plain text, so that no rich-text layout can hang the window.
void TestMainWindow::pasteTakesText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pasted");
    // Twenty tables, each nested in the only cell of the one before, around the word "deep".
    QString nested;
    for (int i = 0; i < 20; ++i)
        nested += "<table><tr><td>";
    nested += "deep";
    for (int i = 0; i < 20; ++i)
        nested += "</td></tr></table>";
    // HTML only: the plain text "deep" is taken from it.
    QTest::newRow("nested tables, 20 levels") << nested << QString() << "deep";
    // HTML and text together: the text is taken and the styling dropped.
    QTest::newRow("HTML beside text") << "<b style='color:red'>bold</b>"
                                      << "plain"
                                      << "plain";
    QTest::newRow("text") << QString() << "{%code%}"
                          << "{%code%}";
}

void TestMainWindow::pasteTakesText()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QString, pasted);
    auto *mime = new QMimeData;
    if (!html.isEmpty())
        mime->setHtml(html);
    if (!text.isEmpty())
        mime->setText(text);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
    MainWindow window;
    window.fileNew();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The timer covers the paste, a layout through boundingRect and a paint through grab, so a
    // slow layout in any of these steps is caught.
    QElapsedTimer timer;
    timer.start();
    window.editPaste();
    const QList<QGraphicsItem *> items = labelItems(window.scene());
    QCOMPARE(items.size(), 1);
    auto *item = qgraphicsitem_cast<TextItem *>(items.first());
    QVERIFY(item);
    item->boundingRect();
    window.grab();
    // Generous for the sanitizers on a loaded machine: rich-text layout of such tables took 13 s.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString("%1 ms").arg(timer.elapsed())));
    // Compared after trimming, so surrounding whitespace does not count.
    QCOMPARE(item->toPlainText().trimmed(), pasted);
    QVERIFY(window.isWindowModified());
}

// Clipboard data of the private format that holds no readable item adds nothing and changes nothing.
void TestMainWindow::pasteWithoutItems_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<bool>("told");
    // An empty payload in the window's own format adds nothing and shows no message.
    QTest::newRow("no records") << QByteArray() << false;
    // A record whose type word is not known is refused with a message.
    QTest::newRow("unknown type word") << QByteArray::fromHex("00010009") << true;
    QByteArray many;
    // Each record holds a type word, a point, a double, two 32-bit integers, a double and a text,
    // written at kRecordVersion; i runs from 0 to kMaxItems, one record more than a label may
    // hold.
    QDataStream stream(&many, QIODevice::WriteOnly);
    stream.setVersion(kRecordVersion);
    for (int i = 0; i <= kMaxItems; ++i)
        stream << qint32(QRCodeItem::Type) << QPointF(i, 0) << 0.0 << qint32(10) << qint32(10) << 0.0 << QString("x");
    QTest::newRow("over the item budget") << many << true;
}

void TestMainWindow::pasteWithoutItems()
{
    QFETCH(QByteArray, records);
    QFETCH(bool, told);
    auto *mime = new QMimeData;
    // Set only under the window's private type, so no plain text is there to fall back on.
    mime->setData(kLabelMimeType, records);
    QApplication::clipboard()->setMimeData(mime);
    MainWindow window;
    window.fileNew();
    ModalAnswerer answerer;
    QString error;
    answerer.pressNext(QMessageBox::Ok, &error);
    window.editPaste();
    // A message appears exactly in the rows marked told.
    QCOMPARE(!error.isEmpty(), told);
    QVERIFY(labelItems(window.scene()).isEmpty());
    QVERIFY(!window.isWindowModified());
}

// A box resized with the keyboard keeps its size when the geometry panel is edited next.
void TestMainWindow::geometryPanelFollowsItem()
{
    MainWindow window;
    window.fileNew();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    action(window, "Add Box")->trigger();
    auto *box = qgraphicsitem_cast<BoxItem *>(labelItems(window.scene()).value(0));
    QVERIFY(box);
    // A new box starts 90 wide.
    QCOMPARE(box->shearHorizontal(), 90);
    window.view()->setFocus();
    // Each Shift+Right press widens the box by one: five presses take it from 90 to 95.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(window.view()->viewport(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(box->shearHorizontal(), 95);
    // The panel's two spin boxes, width first and height second, as their values below show.
    const QList<QSpinBox *> sizes = window.findChild<TransformWidget *>()->findChildren<QSpinBox *>();
    QCOMPARE(sizes.size(), 2);
    QCOMPARE(sizes.at(0)->value(), 95);
    sizes.at(1)->setFocus();
    // Up on the height spin box makes 30 into 31 while the width stays 95, so the panel did not
    // push its old 90 back.
    QTest::keyClick(sizes.at(1), Qt::Key_Up);
    QCOMPARE(box->shearVertical(), 31);
    QCOMPARE(box->shearHorizontal(), 95);
}

void TestMainWindow::align_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("edge");
    QTest::newRow("left") << "Left" << int(Qt::AlignLeft);
    QTest::newRow("right") << "Right" << int(Qt::AlignRight);
    QTest::newRow("bottom") << "Bottom" << int(Qt::AlignBottom);
}

void TestMainWindow::align()
{
    QFETCH(QString, choice);
    QFETCH(int, edge);
    MainWindow window;
    window.fileNew();
    auto *box = new BoxItem(QRect(20, 20, 90, 30), window.scene());
    auto *qr = new QRCodeItem(QPoint(150, 120), window.scene());
    box->setSelected(true);
    qr->setSelected(true);
    // Picks the left, right or bottom scene edge for the row's alignment flag.
    const auto edgeOf = [edge](QGraphicsItem *item) {
        const QRectF rect = item->sceneBoundingRect();
        return edge == Qt::AlignLeft ? rect.left() : edge == Qt::AlignRight ? rect.right() : rect.bottom();
    };
    action(window, choice)->trigger();
    // Polls for up to 10 seconds until the box's edge meets the QR code's.
    QTRY_COMPARE_WITH_TIMEOUT(edgeOf(box), edgeOf(qr), 10000);
    QAction *alignment = action(window, "Alignment");
    // The Alignment action keeps the last chosen edge as its data.
    QCOMPARE(alignment->data().toInt(), edge);
    QVERIFY(window.isWindowModified());
}

void TestMainWindow::grid()
{
    MainWindow window;
    // Even before fileNew the scene spans 288 by 288 points, 4 by 4 inches.
    QCOMPARE(window.scene()->sceneRect(), QRectF(0, 0, 288, 288));
    window.fileNew();
    // A new document has 9 vertical and 9 horizontal grid lines.
    QCOMPARE(gridLines(window.scene()), qMakePair(9, 9));
    action(window, "Show Grid")->setChecked(true);
    action(window, "Show Grid")->setChecked(false);
    // Showing and then hiding the grid must leave every item group hidden; the test adds no group
    // of its own.
    for (QGraphicsItem *item : window.scene()->items()) {
        if (item->type() == QGraphicsItemGroup::Type)
            QVERIFY(!item->isVisible());
    }
}

void TestMainWindow::pageSize_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("widthMM");
    QTest::addColumn<QString>("heightMM");
    QTest::addColumn<QRectF>("sceneRect");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<int>("horizontal");
    // Millimetres turn into points at 72 per inch: 50 mm is 50 / 25.4 × 72 ≈ 141.7, rounded to
    // 142, and 30 mm ≈ 85.0, rounded to 85.
    QTest::newRow("50 x 30 mm") << true << "50"
                                << "30" << QRectF(0, 0, 142, 85) << 4 << 3;
    // 101.6 by 50.8 mm is 4 by 2 inches, 288 by 144 points.
    QTest::newRow("4 x 2 in") << true << "101.6"
                              << "50.8" << QRectF(0, 0, 288, 144) << 9 << 5;
    // Cancelling keeps the default 288 by 288 page and its grid.
    QTest::newRow("cancelled") << false << "50"
                               << "30" << QRectF(0, 0, 288, 288) << 9 << 9;
    // 1000 mm is about 2834.6 points, rounded to 2835, and the grid grows to 79 lines each way.
    QTest::newRow("1 m a side") << true << "1000"
                                << "1000" << QRectF(0, 0, 2835, 2835) << 79 << 79;
}

void TestMainWindow::pageSize()
{
    QFETCH(bool, accept);
    QFETCH(QString, widthMM);
    QFETCH(QString, heightMM);
    QFETCH(QRectF, sceneRect);
    QFETCH(int, vertical);
    QFETCH(int, horizontal);
    MainWindow window;
    window.fileNew();
    auto *box = new BoxItem(QRect(20, 20, 90, 30), window.scene());
    const QPointF boxPos = box->scenePos();
    ModalAnswerer answerer;
    // Retypes width and height into the dialog's named line edits, then calls accept or reject by
    // name.
    answerer.answerNext<QDialog>([&](QDialog *dialog) {
        retype(dialog->findChild<QLineEdit *>("widthLineEdit"), widthMM);
        retype(dialog->findChild<QLineEdit *>("heightLineEdit"), heightMM);
        QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
    });
    action(window, "Page Size...")->trigger();
    QCOMPARE(window.scene()->sceneRect(), sceneRect);
    // The printer's page matches the scene in points.
    QCOMPARE(window.printer()->pageLayout().pageSize().sizePoints(), sceneRect.size().toSize());
    QCOMPARE(gridLines(window.scene()), qMakePair(vertical, horizontal));
    // Changing the page size moves no item.
    QCOMPARE(box->scenePos(), boxPos);
    // The window still fits a small screen, whatever the page.
    const QSize least = window.minimumSizeHint();
    QVERIFY2(least.width() <= 1366 && least.height() <= 768,
             qPrintable(QString("%1 x %2").arg(least.width()).arg(least.height())));
}

void TestMainWindow::editSelectedItem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("after");
    QTest::newRow("qr ok") << "qr" << true << "XYZ789";
    QTest::newRow("qr cancel") << "qr" << false << "ABC123";
    QTest::newRow("text ok") << "text" << true << "XYZ789";
}

void TestMainWindow::editSelectedItem()
{
    QFETCH(QString, kind);
    QFETCH(bool, accept);
    QFETCH(QString, after);
    MainWindow window;
    window.fileNew();
    QGraphicsItem *made = nullptr;
    if (kind == "qr")
        made = new QRCodeItem(QPoint(40, 40), window.scene());
    else
        made = new TextItem(QPoint(40, 40), window.scene());
    // Both item kinds are QObjects with a plainText property, so one call sets either.
    dynamic_cast<QObject *>(made)->setProperty("plainText", "ABC123");
    // Cut and paste: the window connects the pasted item as it does every item it adds or loads.
    made->setSelected(true);
    window.editCut();
    window.editPaste();
    const QList<QGraphicsItem *> pasted = window.scene()->selectedItems();
    QCOMPARE(pasted.count(), 1);
    QObject *object = dynamic_cast<QObject *>(pasted.first());
    QVERIFY(object);
    // Cleared, so that only the edit can set the modified mark.
    window.setDirty(false);

    QString shown;
    bool opened = false;
    ModalAnswerer answerer;
    answerer.answerNext<QDialog>([&](QDialog *dialog) {
        opened = true;
        // A text's dialog holds a plain-text editor and a QR code's a line edit; each shows the
        // current text, which is then replaced with XYZ789.
        if (auto *plain = dialog->findChild<QPlainTextEdit *>()) {
            shown = plain->toPlainText();
            plain->setPlainText("XYZ789");
        } else if (auto *line = dialog->findChild<QLineEdit *>()) {
            shown = line->text();
            line->setText("XYZ789");
        }
        QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
    });
    action(window, "Edit Selected Item...")->trigger();
    QVERIFY(opened);
    QCOMPARE(shown, QString("ABC123"));
    // Only accept changes the text and marks the window modified; reject leaves ABC123.
    QCOMPARE(object->property("plainText").toString(), after);
    QCOMPARE(window.isWindowModified(), accept);
}

void TestMainWindow::clearTransforms_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("selected");
    QTest::newRow("box") << "box" << true;
    QTest::newRow("qr") << "qr" << true;
    QTest::newRow("box not selected") << "box" << false;
}

void TestMainWindow::clearTransforms()
{
    QFETCH(QString, kind);
    QFETCH(bool, selected);
    MainWindow window;
    window.fileNew();
    QGraphicsItem *item = nullptr;
    QObject *object = nullptr;
    if (kind == "box") {
        auto *box = new BoxItem(QRect(40, 40, 90, 30), window.scene());
        item = box;
        object = box;
    } else {
        auto *qr = new QRCodeItem(QPoint(40, 40), window.scene());
        item = qr;
        object = qr;
    }
    item->setSelected(true);
    // An angle of 30 gives the item a transform that is not the identity, so there is something to
    // clear.
    object->setProperty("angle", 30.0);
    QVERIFY(!item->transform().isIdentity());
    // Size before clearing: clearing changes the transform, never the item's own rectangle.
    const QSizeF size = item->boundingRect().size();
    // In the third row the item is deselected before clearing.
    item->setSelected(selected);
    window.setDirty(false);

    window.editClearTransforms();
    // Only a selected item goes back to the identity transform and angle 0; an unselected one
    // keeps 30.
    QCOMPARE(item->transform().isIdentity(), selected);
    QCOMPARE(object->property("angle").toDouble(), selected ? 0.0 : 30.0);
    QCOMPARE(item->boundingRect().size(), size);
    QVERIFY(window.isWindowModified());
}

void TestMainWindow::printPreview()
{
    MainWindow window;
    Placeholder placeholder;
    QRCodeItem *qr = placeholderLabel(window, placeholder, "code", "ABC123");
    qr->setSelected(true);
    int paints = 0;
    int pages = 0;
    QImage shot;
    ModalAnswerer answerer;
    // Runs inside the open preview: counts paint requests from here on, lays the page out at a
    // fixed size and grabs the preview widget.
    answerer.answerNext<QPrintPreviewDialog>([&](QPrintPreviewDialog *dialog) {
        connect(dialog, &QPrintPreviewDialog::paintRequested, [&] { ++paints; });
        dialog->resize(900, 900);
        auto *preview = dialog->findChild<QPrintPreviewWidget *>();
        preview->fitInView();
        // updatePreview asks for one paint, and the page count is read after it.
        preview->updatePreview();
        pages = preview->pageCount();
        // Lets the preview widget paint before it is grabbed.
        QApplication::processEvents();
        shot = preview->grab().toImage();
        dialog->reject();
    });
    action(window, "Print Preview...")->trigger();
    // Exactly one paint request after connecting, the one from updatePreview.
    QCOMPARE(paints, 1);
    QCOMPARE(pages, 1);
    // The preview shows the placeholder's value, without the selection outline.
    QByteArray text;
    QString error;
    // The grabbed preview decodes to the placeholder's value, while the item itself keeps its
    // {%code%} text and its selection.
    QVERIFY2(readQrSymbol(shot, &text, &error), qPrintable(error));
    QCOMPARE(text, QByteArray("ABC123"));
    QCOMPARE(qr->plainText(), QString("{%code%}"));
    QVERIFY(qr->isSelected());
    QVERIFY(!window.isWindowModified());
}

void TestMainWindow::exportImageAndSvg()
{
    QTemporaryDir folder;
    MainWindow window;
    Placeholder placeholder;
    QRCodeItem *qr = placeholderLabel(window, placeholder, "code", "ABC123");

    const QString png = folder.filePath("label.png");
    QVERIFY(window.exportImage(png));
    QImage image(png);
    // The PNG is 1152 pixels a side, with a transparent corner.
    QCOMPARE(image.size(), QSize(1152, 1152));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    // The reader wants the symbol on paper.
    image = onPaper(image);
    QByteArray text;
    QString error;
    QVERIFY2(readQrSymbol(image, &text, &error), qPrintable(error));
    QCOMPARE(text, QByteArray("ABC123"));
    // The placeholder is filled in only in the output: the item keeps its text and its selection,
    // and the document stays unmodified.
    QCOMPARE(qr->plainText(), QString("{%code%}"));
    QVERIFY(!window.isWindowModified());
    QVERIFY(qr->isSelected());

    // An upper-case .SVG suffix is taken as SVG.
    const QString svg = folder.filePath("label.SVG");
    QVERIFY(window.exportSvg(svg));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray svgText = file.readAll();
    // 101.6 mm is 4 inches, and the viewBox gives 288 units to that side, one unit per point.
    QVERIFY(svgText.contains("width=\"101.6mm\" height=\"101.6mm\""));
    QVERIFY(svgText.contains("viewBox=\"0 0 288 288\""));
}

// The SVG drawing is the label: drawn at the picture's size it matches the picture, text included.
void TestMainWindow::exportSvgMatchesPicture()
{
    QTemporaryDir folder;
    MainWindow window;
    Placeholder placeholder;
    placeholderLabel(window, placeholder, "serial", "SN-4711");
    // Beside the large code: a text that uses the placeholder twice, and a box frame with a
    // 3-point pen.
    auto *text = new TextItem(QPoint(30, 240), window.scene());
    text->setPlainText("{%serial%} {%serial%}");
    QFont font("DejaVu Sans");
    font.setPointSizeF(12);
    text->setFont(font);
    auto *box = new BoxItem(QRect(20, 20, 248, 248), window.scene());
    box->setPen(QPen(Qt::black, 3));
    // Changes the picture's resolution; the SVG is then drawn at the picture's pixel size,
    // whatever it is.
    AppSettings::instance()->setPrintDPI(144);

    const QString png = folder.filePath("label.png");
    const QString svg = folder.filePath("label.svg");
    QVERIFY(window.exportImage(png));
    QVERIFY(window.exportSvg(svg));
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    // The SVG keeps the page in points, whatever the picture's resolution.
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 288, 288));
    const QImage picture = onPaper(QImage(png));
    // Draws the SVG onto white at the PNG's pixel size, antialiased like the picture.
    QImage drawn(picture.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        renderer.render(&painter);
    }
    if (!qEnvironmentVariableIsEmpty("KORVANE_GRAB_DIR")) {
        picture.save(qEnvironmentVariable("KORVANE_GRAB_DIR") + "/tamsel-export-png.png");
        drawn.save(qEnvironmentVariable("KORVANE_GRAB_DIR") + "/tamsel-export-svg.png");
    }
    // Edges are smoothed differently; a drawing at another scale or place differs in thousands of pixels.
    int differing = 0;
    // A pixel counts only when its grey levels differ by more than 128, so soft edges rarely
    // count.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            differing += qAbs(qGray(picture.pixel(x, y)) - qGray(drawn.pixel(x, y))) > 128;
    }
    // At most one pixel in 500 may differ; a 576 by 576 picture would have to differ in fewer than
    // 663.
    QVERIFY2(differing < picture.width() * picture.height() / 500, qPrintable(QString::number(differing)));
}

// Formats without alpha get a white background: the symbol reads, as it does on paper.
void TestMainWindow::exportWithoutAlpha_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("JPEG") << "label.jpg";
    QTest::newRow("BMP") << "label.bmp";
    QTest::newRow("PPM") << "label.ppm";
}

void TestMainWindow::exportWithoutAlpha()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    MainWindow window;
    Placeholder placeholder;
    placeholderLabel(window, placeholder, "code", "ABC123");
    const QString path = folder.filePath(name);
    QVERIFY(window.exportImage(path));
    const QImage image(path);
    // The top-left pixel, outside the code, is opaque white.
    QCOMPARE(image.size(), QSize(1152, 1152));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    // With the grab folder set, each row's picture is saved under its tag for inspection.
    if (!qEnvironmentVariableIsEmpty("KORVANE_GRAB_DIR"))
        image.save(qEnvironmentVariable("KORVANE_GRAB_DIR") + "/tamsel-export-" + QTest::currentDataTag() + ".png");
    QByteArray text;
    QString error;
    // Read straight from the file, with no onPaper step, since the picture already has a white
    // ground.
    QVERIFY2(readQrSymbol(path, &text, &error), qPrintable(error));
    QCOMPARE(text, QByteArray("ABC123"));
}

void TestMainWindow::exportRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("reason");
    // With no suffix, or an unknown one, no picture format follows from the name, so the export
    // fails before writing.
    QTest::newRow("no suffix") << "label"
                               << "ABC123"
                               << "needs a suffix that tells the picture's format";
    QTest::newRow("unknown suffix") << "label.xyz"
                                    << "ABC123"
                                    << "pictures of the format \"xyz\" cannot be written";
    // A path into a folder that does not exist fails at the write.
    QTest::newRow("missing folder") << "missing/label.png"
                                    << "ABC123"
                                    << "Failed to export";
    // An empty placeholder value leaves the code with nothing to encode, refused for pictures and
    // SVG alike.
    QTest::newRow("empty code") << "label.png" << QString() << "has nothing to encode";
    QTest::newRow("empty code, SVG") << "label.svg" << QString() << "has nothing to encode";
}

void TestMainWindow::exportRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    MainWindow window;
    Placeholder placeholder;
    // The code column becomes the placeholder value; the empty string gives the empty-code rows.
    placeholderLabel(window, placeholder, "code", code);
    ModalAnswerer answerer;
    QString failure;
    answerer.pressNext(QMessageBox::Ok, &failure);
    const QString path = folder.filePath(name);
    // Calls exportSvg for names ending in .svg and exportImage otherwise; each must return false
    // here.
    QVERIFY(!(name.endsWith(".svg") ? window.exportSvg(path) : window.exportImage(path)));
    QVERIFY2(failure.contains(reason), qPrintable(failure));
    // No file, not even a partial one, is left in the folder.
    QVERIFY(!QFile::exists(path));
    QVERIFY(QDir(folder.path()).isEmpty());
}

void TestMainWindow::printToPdf()
{
    // Needs pdftoppm to turn the PDF back into a picture.
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        QSKIP("pdftoppm (poppler-utils) is missing");
    QTemporaryDir folder;
    MainWindow window;
    Placeholder placeholder;
    QRCodeItem *qr = placeholderLabel(window, placeholder, "serial", "SER42");
    const QString pdf = folder.filePath("label.pdf");
    // PDF output to a file takes the place of the unreachable print server set in initTestCase.
    window.printer()->setOutputFormat(QPrinter::PdfFormat);
    window.printer()->setOutputFileName(pdf);
    QVERIFY(window.filePrint());

    QProcess render;
    // At 72 dpi one pixel is one point, so the 288-point page comes out as 288 pixels; with
    // -singlefile the output is named page.png.
    render.start("pdftoppm", {"-png", "-r", "72", "-singlefile", pdf, folder.filePath("page")});
    QVERIFY(render.waitForFinished(60000));
    const QImage page(folder.filePath("page.png"));
    QCOMPARE(page.size(), QSize(288, 288));
    QByteArray text;
    QString error;
    QVERIFY2(readQrSymbol(folder.filePath("page.png"), &text, &error), qPrintable(error));
    QCOMPARE(text, QByteArray("SER42"));
    // The printed code reads SER42, but the item keeps {%serial%}.
    QCOMPARE(qr->plainText(), QString("{%serial%}"));
}

namespace {

// The first page of a PDF at 72 dpi (one pixel per point), and its size as pdfinfo gives it.
QImage pdfPage(const QString &pdf, QString *size)
{
    QProcess info;
    info.start("pdfinfo", {pdf});
    // Output is read after waiting up to a minute; if no line starts with "Page size:", size stays
    // as the caller set it.
    info.waitForFinished(60000);
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
        // "Page size:" is 10 characters long, so mid(10) keeps the rest, for example "288 x 144
        // pts".
        if (line.startsWith("Page size:"))
            *size = line.mid(10).trimmed();
    }
    QProcess render;
    // With -singlefile pdftoppm adds .png to the given prefix, which gives the file read back; if
    // rendering failed, the image is null.
    render.start("pdftoppm", {"-png", "-r", "72", "-singlefile", pdf, pdf + "-page"});
    render.waitForFinished(60000);
    return QImage(pdf + "-page.png");
}

// The bounds of the dark pixels of a picture.
QRect darkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A pixel with a grey level below 128 counts as dark; the union of 1 by 1 rectangles
            // grows to span all of them, and a picture without dark pixels gives a null rectangle.
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

// A 4 x 2 in label comes out on its page at its size: printed after Landscape was pressed in the preview (which
// changes neither the page nor the label's size of the next Print), and printed by the preview's own Print, which
// prints at once as Print does (its print dialog put the printer's default paper in place of the label's page).
void TestMainWindow::previewLeavesPrinterAsSet_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<bool>("fromPreview");
    QTest::newRow("Landscape in the preview, then Print") << "Landscape" << false;
    QTest::newRow("Print in the preview") << "Print" << true;
}

void TestMainWindow::previewLeavesPrinterAsSet()
{
    QFETCH(QString, pressed);
    QFETCH(bool, fromPreview);
    // Skips when either PDF tool is missing.
    for (const char *tool : {"pdftoppm", "pdfinfo"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP("poppler-utils is missing");
    }
    QTemporaryDir folder;
    // The page is 101.6 by 50.8 mm, 288 by 144 points, set before the window is built.
    AppSettings::instance()->setPageSizeMM(QSizeF(101.6, 50.8));
    MainWindow window;
    Placeholder placeholder;
    QRCodeItem *qr = placeholderLabel(window, placeholder, "code", "ABC123");
    // A 120-point code at (12, 12), which the printed page must show at that place and size.
    qr->setShear(120, 120);
    qr->setPos(12, 12);
    const QString pdf = folder.filePath("label.pdf");
    window.printer()->setOutputFormat(QPrinter::PdfFormat);
    window.printer()->setOutputFileName(pdf);
    // Before the mend the preview's Print opened a print dialog; accepted, it printed on that dialog's paper.
    ModalAnswerer dialogAnswerer;
    // Every print dialog that opens is accepted, so none can block the test.
    dialogAnswerer.answerEach<QPrintDialog>([](QPrintDialog *dialog) { dialog->accept(); });
    bool triggered = false;
    ModalAnswerer answerer;
    // Triggers the first preview action whose text is the row's button; the flag keeps a second
    // action with the same text from firing.
    answerer.answerNext<QPrintPreviewDialog>([&](QPrintPreviewDialog *dialog) {
        for (QAction *candidate : dialog->findChildren<QAction *>()) {
            if (candidate->text() == pressed && !triggered) {
                candidate->trigger();
                triggered = true;
            }
        }
        // Lets the triggered action run, then closes the preview if it is still open.
        QApplication::processEvents();
        if (dialog->isVisible())
            dialog->reject();
    });
    action(window, "Print Preview...")->trigger();
    QVERIFY(triggered);
    // While the preview is open, only its own Print writes the PDF.
    QCOMPARE(QFile::exists(pdf), fromPreview);
    // The Landscape row prints afterward with the window's own Print.
    if (!fromPreview)
        QVERIFY(window.filePrint());

    QString size;
    const QImage page = pdfPage(pdf, &size);
    // 4 by 2 inches, which is 288 by 144 points, and one pixel per point.
    QCOMPARE(size, QString("288 x 144 pts"));
    QCOMPARE(page.size(), QSize(288, 144));
    const QRect symbol = darkBounds(page);
    // The symbol's corner may lie within 2 pixels of (12, 12), counting the x and y distances
    // together, and each side must be 120 ± 2 pixels.
    QVERIFY2(
        (symbol.topLeft() - QPoint(12, 12)).manhattanLength() <= 2 && qAbs(symbol.width() - 120) <= 2 &&
            qAbs(symbol.height() - 120) <= 2,
        qPrintable(QString("%1,%2 %3 x %4").arg(symbol.x()).arg(symbol.y()).arg(symbol.width()).arg(symbol.height())));
    QByteArray text;
    QString error;
    // Reads the page picture that pdfPage left beside the PDF.
    QVERIFY2(readQrSymbol(pdf + "-page.png", &text, &error), qPrintable(error));
    QCOMPARE(text, QByteArray("ABC123"));
}

// The template laid out for the 4 x 4 in page, on a 4 x 2 in page: the window names what the page cuts and prints
// only when told to.
void TestMainWindow::printAsksAboutItemsOutsidePage_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("printed");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    QTest::newRow("print") << int(QMessageBox::Ok) << true;
}

void TestMainWindow::printAsksAboutItemsOutsidePage()
{
    QFETCH(int, button);
    QFETCH(bool, printed);
    QTemporaryDir folder;
    // A 4 by 2 inch page, and the template from the build folder as the document opened at
    // start-up.
    AppSettings::instance()->setPageSizeMM(QSizeF(101.6, 50.8));
    AppSettings::instance()->setMostRecentFile(qEnvironmentVariable("KORVANE_BIN_DIR") + "/4x2.tmz");
    MainWindow window;
    window.openStartupDocument();
    // Waits until the template's three items are in the scene.
    QTRY_COMPARE(labelItems(window.scene()).size(), 3);
    // A box from x 200 to 240 and y 10 to 30 lies inside the 288 by 144 page and must not be
    // named.
    auto *inside = new BoxItem(QRect(200, 10, 40, 20), window.scene());
    const QString pdf = folder.filePath("label.pdf");
    window.printer()->setOutputFormat(QPrinter::PdfFormat);
    window.printer()->setOutputFileName(pdf);
    QString question;
    QString items;
    QString printText;
    ModalAnswerer answerer;
    // Keeps the question, the list of items and the Ok button's text, then presses the row's
    // button.
    answerer.answerNext<QMessageBox>([&](QMessageBox *box) {
        question = box->text();
        items = box->informativeText();
        printText = box->button(QMessageBox::Ok)->text();
        if (!qEnvironmentVariableIsEmpty("KORVANE_GRAB_DIR"))
            box->grab().save(qEnvironmentVariable("KORVANE_GRAB_DIR") + "/tamsel-outside-page.png");
        box->button(QMessageBox::StandardButton(button))->click();
    });
    QCOMPARE(window.filePrint(), printed);
    QCOMPARE(question, QString("These items lie outside the page, wholly or in part, and would be cut:"));
    // Sorted, so the comparison does not depend on the order in which the window lists the items.
    QStringList named = items.split('\n');
    named.sort();
    QCOMPARE(named, QStringList({"the QR code at (64, 24)", "the text \"{%date%}\" at (60, 228)",
                                 "the text \"{%serial%}\" at (60, 196)"}));
    // The Ok button is labelled Print.
    QCOMPARE(printText, QString("Print"));
    // Asking hides nothing: the inside box stays visible.
    QVERIFY(inside->isVisible());
    // The PDF exists only when Print was pressed.
    QCOMPARE(QFile::exists(pdf), printed);
}

// The README's steps for 4 x 2 in labels: the QR code made 120 points in the geometry panel and moved to the top left
// corner, the texts to the right of it from the grid line 2 in from the left; nothing is cut and the code reads back.
void TestMainWindow::templateMadeToFitFourByTwo()
{
    for (const char *tool : {"pdftoppm", "pdfinfo", "pdftotext"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP("poppler-utils is missing");
    }
    QTemporaryDir folder;
    AppSettings::instance()->setPageSizeMM(QSizeF(101.6, 50.8));
    AppSettings::instance()->setMostRecentFile(qEnvironmentVariable("KORVANE_BIN_DIR") + "/4x2.tmz");
    MainWindow window;
    Placeholder placeholder;
    // Values for the template's code and serial placeholders, set before the template is opened.
    placeholder.set("code", "KV-0042");
    placeholder.set("serial", "SN0123456789");
    window.setPlaceholder(&placeholder);
    window.openStartupDocument();
    QTRY_COMPARE(labelItems(window.scene()).size(), 3);
    QRCodeItem *qr = nullptr;
    QList<TextItem *> texts;
    // Splits the three items into the one QR code and the texts.
    for (QGraphicsItem *item : labelItems(window.scene())) {
        if (auto *code = qgraphicsitem_cast<QRCodeItem *>(item))
            qr = code;
        else if (auto *text = qgraphicsitem_cast<TextItem *>(item))
            texts.append(text);
    }
    QVERIFY(qr);
    QCOMPARE(texts.size(), 2);
    qr->setSelected(true);
    const QList<QSpinBox *> sizes = window.findChild<TransformWidget *>()->findChildren<QSpinBox *>();
    QCOMPARE(sizes.size(), 2);
    // Setting both spin boxes to 120 makes the code's picture 120 by 120.
    sizes.at(0)->setValue(120);
    sizes.at(1)->setValue(120);
    QCOMPARE(qr->pixmap().size(), QSize(120, 120));
    qr->setPos(12, 12);
    // The texts are ordered top to bottom, then moved to x 144, 2 inches in, at y 36 and y 72.
    std::sort(texts.begin(), texts.end(), [](TextItem *a, TextItem *b) { return a->y() < b->y(); });
    texts.at(0)->setPos(144, 36);
    texts.at(1)->setPos(144, 72);

    const QString pdf = folder.filePath("label.pdf");
    window.printer()->setOutputFormat(QPrinter::PdfFormat);
    window.printer()->setOutputFileName(pdf);
    // Nothing is cut: no question.
    ModalAnswerer answerer;
    QString asked;
    // Cancel would stop the print; the empty question proves that none was asked.
    answerer.pressNext(QMessageBox::Cancel, &asked);
    QVERIFY(window.filePrint());
    QVERIFY2(asked.isEmpty(), qPrintable(asked));
    QString size;
    // Only the size and the page picture left beside the PDF are used.
    pdfPage(pdf, &size);
    QCOMPARE(size, QString("288 x 144 pts"));
    QByteArray text;
    QString error;
    QVERIFY2(readQrSymbol(pdf + "-page.png", &text, &error), qPrintable(error));
    QCOMPARE(text, QByteArray("KV-0042"));
    QProcess words;
    words.start("pdftotext", {pdf, "-"});
    QVERIFY(words.waitForFinished(60000));
    const QByteArray printed = words.readAllStandardOutput();
    // The printed text holds the serial value and the current year.
    QVERIFY2(printed.contains("SN0123456789") && printed.contains(QDate::currentDate().toString("yyyy").toUtf8()),
             printed.constData());
}

// Printing leaves every item as it was: a text pasted from rich text keeps its text, font and colour.
void TestMainWindow::printKeepsPastedText()
{
    QTemporaryDir folder;
    auto *mime = new QMimeData;
    // 28-point bold red rich text around the placeholder.
    mime->setHtml("<span style='font-size:28pt; font-weight:bold; color:#ff0000'>{%serial%}</span>");
    QApplication::clipboard()->setMimeData(mime);
    MainWindow window;
    Placeholder placeholder;
    placeholder.set("serial", "SER42");
    window.setPlaceholder(&placeholder);
    window.fileNew();
    window.editPaste();
    auto *item = qgraphicsitem_cast<TextItem *>(labelItems(window.scene()).value(0));
    QVERIFY(item);
    // The item's plain text is the placeholder marker, without tags.
    QCOMPARE(item->toPlainText(), QString("{%serial%}"));
    // On the page: an item the page cuts is asked about first.
    item->setPos(20, 20);
    // Text, font and colour are recorded after the move, so printing alone must leave them as they
    // are.
    const QString html = item->toHtml();
    const QFont font = item->font();
    const QColor colour = item->defaultTextColor();
    // Cleared before printing, so any change made by printing would show as a modified mark.
    window.setDirty(false);
    window.printer()->setOutputFormat(QPrinter::PdfFormat);
    window.printer()->setOutputFileName(folder.filePath("label.pdf"));
    QVERIFY(window.filePrint());
    QCOMPARE(item->toPlainText(), QString("{%serial%}"));
    QCOMPARE(item->toHtml(), html);
    QCOMPARE(item->font(), font);
    QCOMPARE(item->defaultTextColor(), colour);
    QVERIFY(!window.isWindowModified());
}

void TestMainWindow::printRefused_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("reason");
    // Uses the window's own printer, with the print server made unreachable in initTestCase.
    QTest::newRow("no print service") << false << "ABC123"
                                      << "The print service cannot be reached at ";
    // The other rows print to PDF, so only the code's text can refuse them.
    QTest::newRow("empty code") << true << QString() << "has nothing to encode";
    // Quoted by its start and length: the whole code would make the box taller than the screen.
    QTest::newRow("3900-character code") << true << QString(3900, 'x')
                                         << "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" (3900 characters)";
}

void TestMainWindow::printRefused()
{
    QFETCH(bool, pdf);
    QFETCH(QString, code);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    MainWindow window;
    Placeholder placeholder;
    QRCodeItem *qr = placeholderLabel(window, placeholder, "code", code);
    if (pdf) {
        window.printer()->setOutputFormat(QPrinter::PdfFormat);
        window.printer()->setOutputFileName(folder.filePath("label.pdf"));
    }
    ModalAnswerer answerer;
    QString failure;
    answerer.pressNext(QMessageBox::Ok, &failure);
    QVERIFY(!window.filePrint());
    // The message starts with "Failed to print: " and names the reason; no PDF is written, the
    // item keeps its marker text and its picture, and nothing is marked modified.
    QVERIFY2(failure.startsWith("Failed to print: ") && failure.contains(reason), qPrintable(failure));
    QVERIFY2(failure.size() < 300, qPrintable(failure));
    QVERIFY(QDir(folder.path()).isEmpty());
    QCOMPARE(qr->plainText(), QString("{%code%}"));
    QVERIFY(!qr->pixmap().isNull());
    QVERIFY(!window.isWindowModified());
}

// Each way the window let a label past a bound that Open refuses: refused with a message naming the bound, the
// document as it was.
void TestMainWindow::editingKeepsBounds_data()
{
    QTest::addColumn<WindowStep>("prepare");
    QTest::addColumn<WindowStep>("act");
    QTest::addColumn<QString>("message");

    QTest::newRow("a 70,000-character text in the Add Text dialog")
        << WindowStep([](MainWindow &) {}) << WindowStep([this](MainWindow &window) {
               // 70,000 characters, more than the 65,536 a text may hold, pasted into the Add Text
               // dialog; Ok is clicked, the dialog stays open with the text, and the step then
               // rejects it.
               QApplication::clipboard()->setText(QString(70000, 'T'));
               ModalAnswerer answerer;
               answerer.answerNext<QDialog>([](QDialog *dialog) {
                   auto *edit = dialog->findChild<QPlainTextEdit *>();
                   edit->selectAll();
                   edit->paste();
                   dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                   // Still open, with the text, so that it can be shortened.
                   if (dialog->isVisible() && edit->toPlainText().size() == 70000)
                       dialog->reject();
               });
               action(window, "Add Text...")->trigger();
           })
        << "The text is not taken: a text holds at most 65536 characters; this one has 70000.";
    QTest::newRow("a 30,000-character QR text in its dialog, beside 120,000 characters of text")
        << WindowStep([this](MainWindow &window) {
               // Two pastes of 60,000 make 120,000 characters; a 30,000-character QR text would
               // bring the total to 150,000, above the 131,072 allowed.
               for (int i = 0; i < 2; ++i) {
                   QApplication::clipboard()->setText(QString(60000, 'T'));
                   window.editPaste();
               }
               action(window, "Add QR Code")->trigger();
           })
        << WindowStep([this](MainWindow &window) {
               ModalAnswerer answerer;
               bool keptOpen = false;
               answerer.answerNext<QInputDialog>([&keptOpen](QInputDialog *dialog) {
                   dialog->setTextValue(QString(30000, '7'));
                   dialog->accept();
                   // Still open, with the text, so that it can be shortened.
                   keptOpen = dialog->isVisible() && dialog->textValue() == QString(30000, '7');
                   dialog->reject();
               });
               action(window, "Edit Selected Item...")->trigger();
               QVERIFY(keptOpen);
           })
        << "The QR code keeps its text: the texts of a label hold at most 131072 characters; these would hold "
           "150000.";
    QTest::newRow("a 60,000-character paste copied and pasted twice")
        << WindowStep([](MainWindow &window) {
               // 60,000 pasted, copied and pasted again makes 120,000; one more paste would make
               // 180,000, so its single record is refused.
               QApplication::clipboard()->setText(QString(60000, 'P'));
               window.editPaste();
               window.editCopy();
               window.editPaste();
           })
        << WindowStep([](MainWindow &window) { window.editPaste(); })
        << "Nothing was pasted: Record 1 at byte 0 is refused: the texts of a label hold at most 131072 characters; "
           "these would hold 180000.";
    QTest::newRow("a QR code resized past the pixels of 16 of the largest")
        << WindowStep([this](MainWindow &window) {
               // The bound is 16 codes of 999 by 999 pixels, 16 × 998001 = 15968016. Fifteen codes
               // are 999 square and the sixteenth is made 999 wide here and 999 high in act;
               // 15970516 − 16 × 998001 = 2500 comes from the seventeenth, left as added.
               for (int i = 0; i < 17; ++i)
                   action(window, "Add QR Code")->trigger();
               const QList<QGraphicsItem *> codes = labelItems(window.scene());
               for (int i = 0; i < 15; ++i) {
                   selectOnly(codes.at(i));
                   static_cast<QRCodeItem *>(codes.at(i))->setShear(999, 999);
               }
               selectOnly(codes.at(15));
               // The sixteenth code is widened through the geometry panel, the way a user would do
               // it.
               window.findChild<TransformWidget *>()->findChildren<QSpinBox *>().at(0)->setValue(999);
           })
        << WindowStep([](MainWindow &window) {
               window.findChild<TransformWidget *>()->findChildren<QSpinBox *>().at(1)->setValue(999);
           })
        << "The QR code keeps its size: the QR codes of a label take at most 15968016 pixels; these would take "
           "15970516.";
    // One 30,000-digit code copied and pasted three times gives four codes and 120,000 characters;
    // a fifth would make 150,000.
    QTest::newRow("a 30,000-digit QR code pasted 4 times")
        << WindowStep([this](MainWindow &window) {
               action(window, "Add QR Code")->trigger();
               ModalAnswerer answerer;
               answerer.answerNext<QInputDialog>([](QInputDialog *dialog) {
                   dialog->setTextValue(QString(30000, '7'));
                   dialog->accept();
               });
               ModalAnswerer told;
               // Ready to press Ok on a message box if editing the code raises one.
               told.pressNext(QMessageBox::Ok);
               action(window, "Edit Selected Item...")->trigger();
               window.editCopy();
               for (int i = 0; i < 3; ++i)
                   window.editPaste();
           })
        << WindowStep([](MainWindow &window) { window.editPaste(); })
        << "Nothing was pasted: Record 1 at byte 0 is refused: the texts of a label hold at most 131072 characters; "
           "these would hold 150000.";
    QTest::newRow("1,024 boxes by selecting all, copying and pasting")
        << WindowStep([](MainWindow &window) {
               // 512 boxes are copied together; pasting them is refused at record 489, the one
               // that would make 512 + 489 = 1001 items, and nothing of the paste is kept.
               for (int i = 0; i < 512; ++i)
                   new BoxItem(QRect(i % 200, i % 100, 20, 10), window.scene());
               for (QGraphicsItem *item : labelItems(window.scene()))
                   item->setSelected(true);
               window.editCopy();
           })
        << WindowStep([](MainWindow &window) { window.editPaste(); })
        << "Nothing was pasted: Record 489 at byte 134688 is refused: a label holds at most 1000 items; this one "
           "would hold 1001.";
    QTest::newRow("a box added to 1000 items") << WindowStep([](MainWindow &window) {
        // kMaxItems boxes, so one more Add Box would make 1001.
        for (int i = 0; i < kMaxItems; ++i)
            new BoxItem(QRect(i % 200, i % 100, 20, 10), window.scene());
    }) << WindowStep([this](MainWindow &window) {
        action(window, "Add Box")->trigger();
    }) << "Nothing was added: a label holds at most 1000 items; this one would hold 1001.";
}

void TestMainWindow::editingKeepsBounds()
{
    QFETCH(WindowStep, prepare);
    QFETCH(WindowStep, act);
    QFETCH(QString, message);
    MainWindow window;
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.fileNew();
    // prepare works on a new document, and clearing the modified mark after it means only act
    // could set the mark.
    prepare(window);
    window.setDirty(false);
    // The bytes and item count before act, which a refusal must leave as they are; the prepared
    // label itself must be within bounds.
    const QByteArray before = documentBytes(window.scene());
    const int items = labelItems(window.scene()).size();
    QVERIFY(withinBounds(labelLoad(window.scene()->items())));

    ModalAnswerer answerer;
    QString told;
    // Keeps the message text, grabs the screen under the row's tag, then presses Ok.
    answerer.answerNext<QMessageBox>([&](QMessageBox *box) {
        told = box->text();
        grabScreen(QStringLiteral("tamsel-bounds-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        box->button(QMessageBox::Ok)->click();
    });
    act(window);
    QCOMPARE(told, message);
    QCOMPARE(labelItems(window.scene()).size(), items);
    QCOMPARE(documentBytes(window.scene()), before);
    QVERIFY(!window.isWindowModified());
    // The geometry panel shows what the selected item holds, not the refused size.
    const QList<QGraphicsItem *> selected = window.scene()->selectedItems();
    // Checked only for a single selected QR code: its height spin box must match the code's
    // vertical size, not the refused 999.
    if (selected.size() == 1 && selected.first()->type() == QRCodeItem::Type)
        QCOMPARE(window.findChild<TransformWidget *>()->findChildren<QSpinBox *>().at(1)->value(),
                 static_cast<QRCodeItem *>(selected.first())->shearVertical());
}

// A label at every bound at once, made in the window, saves and opens again with all its items.
void TestMainWindow::boundedDocumentSavesAndOpens()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("bounds.tmz");
    MainWindow window;
    window.fileNew();
    // Sixteen codes at the largest side fill the QR pixel bound exactly.
    for (int i = 0; i < 16; ++i) {
        auto *qr = new QRCodeItem(QPoint(0, 0), window.scene());
        qr->setShear(kMaxQrPixmapSide, kMaxQrPixmapSide);
    }
    // Two pastes: the largest allowed paste, then what is left of the text bound less 16 × 8, the
    // characters the sixteen codes already count, so the total lands on kMaxTextChars.
    QApplication::clipboard()->setText(QString(kMaxPastedChars, 'L'));
    window.editPaste();
    QApplication::clipboard()->setText(QString(kMaxTextChars - kMaxPastedChars - 16 * 8, 'S'));
    window.editPaste();
    // Adds boxes until the item count, the two texts and sixteen codes included, reaches
    // kMaxItems.
    while (labelItems(window.scene()).size() < kMaxItems)
        action(window, "Add Box")->trigger();
    const LabelLoad load = labelLoad(window.scene()->items());
    QCOMPARE(load.items, kMaxItems);
    QCOMPARE(load.qrPixels, kMaxQrPixels);
    QCOMPARE(load.textChars, kMaxTextChars);
    // Bytes taken before saving, to compare with those of the reopened document.
    const QByteArray bytes = documentBytes(window.scene());
    window.setWindowFilePath(path);
    QVERIFY(window.fileSave());

    MainWindow opened;
    opened.setWindowFilePath(path);
    // A second window opens the file with every item and the same bytes, so Open accepts a label
    // at every bound.
    QVERIFY(opened.loadFile());
    QCOMPARE(labelItems(opened.scene()).size(), kMaxItems);
    QCOMPARE(documentBytes(opened.scene()), bytes);
}

// A QR text that no symbol holds is kept, told in the window at once, and logged by its start and length.
void TestMainWindow::unencodableQrIsTold()
{
    MainWindow window;
    window.fileNew();
    action(window, "Add QR Code")->trigger();
    auto *qr = qgraphicsitem_cast<QRCodeItem *>(labelItems(window.scene()).value(0));
    QVERIFY(qr);
    QStringList logged;
    // A message handler must be a plain function pointer, so the lambda captures nothing and
    // reaches the list through a static pointer; it collects every message logged while the edit
    // runs.
    static QStringList *log = nullptr;
    log = &logged;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { log->append(text); });
    ModalAnswerer answerer;
    answerer.answerNext<QInputDialog>([](QInputDialog *dialog) {
        dialog->setTextValue(QString(3000, 'q'));
        dialog->accept();
    });
    ModalAnswerer told;
    QString message;
    told.pressNext(QMessageBox::Ok, &message);
    action(window, "Edit Selected Item...")->trigger();
    // Put back right after the edit, so only the edit's messages are collected.
    qInstallMessageHandler(previous);
    // The 3000-character text is kept, and the code has no picture.
    QCOMPARE(qr->plainText(), QString(3000, 'q'));
    QVERIFY(qr->pixmap().isNull());
    QCOMPARE(message,
             QString("No QR code can hold \"qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq...\" (3000 characters): the "
                     "code stays blank, and the label cannot be printed, until the text is shorter."));
    QVERIFY(!logged.isEmpty());
    // Every logged line stays under 200 characters, so the text is never logged whole.
    for (const QString &line : logged)
        QVERIFY2(line.size() < 200, qPrintable(line.left(200)));
}

// Save, Save As and every kind of export on a disk that is full, or fills in the middle of the write: false, the
// system's reason on screen, the earlier file whole and no cut file beside it; the document stays unsaved, and a failed
// Save As leaves the window on its own file. Qt gave "Unknown error" for a write that the disk cut short, and the SVG
// export wrote a cut file and told nothing.
void TestMainWindow::writeOnFullDisk_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<bool>("filling");
    QTest::addColumn<bool>("earlier");
    // Columns: the file name, Save As rather than Save, a write the disk cuts short rather than
    // one with no room at all, and whether an earlier file is at the path.
    QTest::newRow("Save, full") << "label.tmz" << false << false << true;
    QTest::newRow("Save As, full") << "label.tmz" << true << false << true;
    QTest::newRow("png, full") << "label.png" << false << false << true;
    QTest::newRow("svg, full") << "label.svg" << false << false << true;
    QTest::newRow("Save, filling") << "label.tmz" << false << true << true;
    QTest::newRow("Save As, filling") << "label.tmz" << true << true << true;
    // Save As onto a path with no earlier file: nothing may be left there afterward.
    QTest::newRow("Save As, filling, new file") << "label.tmz" << true << true << false;
    QTest::newRow("png, filling") << "label.png" << false << true << true;
    QTest::newRow("bmp, filling") << "label.bmp" << false << true << true;
    QTest::newRow("jpg, filling") << "label.jpg" << false << true << true;
    QTest::newRow("svg, filling") << "label.svg" << false << true << true;
    QTest::newRow("svg, filling, new file") << "label.svg" << false << true << false;
}

void TestMainWindow::writeOnFullDisk()
{
    QFETCH(QString, name);
    QFETCH(bool, saveAs);
    QFETCH(bool, filling);
    QFETCH(bool, earlier);
    FullDisk disk;
    if (!disk.isAvailable())
        QSKIP("no small file system (tests/small-disk.sh needs root)");
    const QString path = disk.folder() + "/" + name;
    // What the rows before left.
    for (const QString &left : QDir(disk.folder()).entryList(QDir::Files))
        QVERIFY(QFile::remove(disk.folder() + "/" + left));
    // Only .tmz names are saves; all others are exports.
    const bool document = name.endsWith(".tmz");
    MainWindow window;
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Placeholder placeholder;
    placeholderLabel(window, placeholder, "code", "ABC123");
    // Pictures at 96 dpi for this test; the guard sets 300 on every exit.
    AppSettings::instance()->setPrintDPI(96);
    const auto restore = qScopeGuard([] { AppSettings::instance()->setPrintDPI(300); });
    const auto exported = [&](const QString &target) {
        return target.endsWith(".svg") ? window.exportSvg(target) : window.exportImage(target);
    };
    // The earlier file: for Save, the window's own saved file; for Save As, another document
    // written at the path; for exports, an export of the label.
    if (earlier && document && !saveAs) {
        // The window's own file.
        window.setWindowFilePath(path);
        QVERIFY(window.fileSave());
    } else if (earlier && document) {
        QGraphicsScene other;
        new BoxItem(QRect(10, 10, 90, 30), &other);
        QVERIFY(saveDocument(path, &other));
    } else if (earlier) {
        QVERIFY(exported(path));
    }
    const QByteArray before = readAll(path);
    // An empty read means that no earlier file exists, matching the row.
    QCOMPARE(before.isEmpty(), !earlier);
    const QString title = window.windowTitle();
    const QString own = window.windowFilePath();

    // Long texts: every kind of file is larger than the room that the disk keeps.
    for (int i = 0; i < 12; ++i) {
        auto *text = new TextItem(QPoint(4, 4 + 22 * i), window.scene());
        QString line;
        // Each line grows to at least 2000 characters of pieces such as "3-919 ", built from n ×
        // 7919 % 1000 (n = 1 gives 919, n = 2 gives 838).
        for (int n = 0; line.size() < 2000; ++n)
            line += QStringLiteral("%1-%2 ").arg(i).arg(n * 7919 % 1000);
        text->setPlainText(line);
    }
    window.setDirty();
    int pages = 0;
    // Writes a probe file to learn the real size, removes it, and passes half of that size in
    // pages to fill: a 40960-byte probe with 4096-byte pages gives 40960 / 2 / 4096 = 5.
    if (filling) {
        const QString probe = disk.folder() + "/probe." + QFileInfo(name).suffix();
        QVERIFY(document ? saveDocument(probe, window.scene()) : exported(probe));
        const qint64 size = QFileInfo(probe).size();
        QVERIFY(QFile::remove(probe));
        // Room for part of it: the write starts, and the disk cuts it short.
        QVERIFY2(size > 2 * sysconf(_SC_PAGESIZE), qPrintable(QString::number(size)));
        pages = int(qMax<qint64>(1, size / 2 / sysconf(_SC_PAGESIZE)));
    }
    // Rows without filling pass 0 pages.
    QVERIFY(disk.fill(pages));

    ModalAnswerer answerer;
    if (saveAs)
        answerer.answerFileDialog(path);
    ModalAnswerer told;
    QString message;
    // Presses Ok on every message box, grabbing the screen first.
    told.pressOkOnEach(&message, [](QMessageBox *) {
        grabScreen(QStringLiteral("tamsel-full-disk-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    });
    QVERIFY(!(document ? (saveAs ? window.fileSaveAs() : window.fileSave()) : exported(path)));
    told.stop();
    // The message names the path and the system's reason, for example "Failed to save <path>: No
    // space left on device".
    QCOMPARE(message, QString("Failed to %1 %2: No space left on device").arg(document ? "save" : "export", path));
    // The earlier file keeps its bytes, and the folder holds only that file, or nothing when there
    // was no earlier file.
    QCOMPARE(readAll(path), before);
    QCOMPARE(QDir(disk.folder()).entryList(QDir::Files), earlier ? QStringList{name} : QStringList());
    if (!document)
        return;
    QVERIFY(window.isWindowModified());
    QVERIFY(action(window, "Save")->isEnabled());
    QCOMPARE(window.windowFilePath(), own);
    QCOMPARE(window.windowTitle(), title);

    // With the disk released, the same save succeeds, writes the whole document, and the window
    // takes the path as its own.
    disk.release();
    if (saveAs)
        answerer.answerFileDialog(path);
    told.pressOkOnEach(&message);
    QVERIFY(saveAs ? window.fileSaveAs() : window.fileSave());
    told.stop();
    QCOMPARE(readAll(path), documentBytes(window.scene()));
    QCOMPARE(window.windowFilePath(), path);
}

// Items added from the tool bar, the pointer away from the view, land on the page: Print has nothing to ask.
void TestMainWindow::addedFromToolBarLandOnPage()
{
    QTemporaryDir folder;
    MainWindow window;
    window.resize(900, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.fileNew();
    // The pointer sits over the window's top-left corner, where the view shows area beside the
    // page.
    QCursor::setPos(window.mapToGlobal(QPoint(5, 5)));
    // The view shows more than the page: its top-left corner lies beside it.
    QVERIFY(!window.scene()->sceneRect().contains(window.view()->mapToScene(QPoint(10, 10))));
    ModalAnswerer answerer;
    // Accepts the Add Text dialog when it opens.
    answerer.answerNext<QDialog>([](QDialog *dialog) { QMetaObject::invokeMethod(dialog, "accept"); });
    for (const QString &name : {"Add Box", "Add QR Code", "Add Text...", "Add Box"})
        action(window, name)->trigger();
    const QList<QGraphicsItem *> items = labelItems(window.scene());
    QCOMPARE(items.size(), 4);
    // Each item's whole bounding rectangle lies within the page.
    for (QGraphicsItem *item : items)
        QVERIFY2(window.scene()->sceneRect().contains(item->sceneBoundingRect()),
                 qPrintable(QString("%1 at %2, %3").arg(item->type()).arg(item->x()).arg(item->y())));
    window.printer()->setOutputFormat(QPrinter::PdfFormat);
    window.printer()->setOutputFileName(folder.filePath("label.pdf"));
    ModalAnswerer asked;
    QString question;
    // Cancel would stop the print; an empty question proves nothing was asked.
    asked.pressNext(QMessageBox::Cancel, &question);
    QVERIFY(window.filePrint());
    QVERIFY2(question.isEmpty(), qPrintable(question));
}

void TestMainWindow::screenshot()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first start, at the form's size: the layout grows the window to fit its panels and tool bars.
    QVERIFY(window.grab().save(QDir(QDir::tempPath()).filePath("tamsel-mainwindow-first.png")));
    // Resized and filled with a selected box and a QR code, then saved to the temporary folder
    // with its path logged.
    window.resize(900, 640);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.fileNew();
    auto *box = new BoxItem(QRect(20, 20, 90, 30), window.scene());
    box->setSelected(true);
    new QRCodeItem(QPoint(150, 120), window.scene());
    const QString path = QDir(QDir::tempPath()).filePath("tamsel-mainwindow.png");
    QVERIFY(window.grab().save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

// Creates the QApplication the widgets need and runs every test slot in turn.
QTEST_MAIN(TestMainWindow)
#include "tst_designerwindow.moc"
