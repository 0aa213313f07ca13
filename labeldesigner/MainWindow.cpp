/*
 * The main window of a label editor. It owns the scene that holds the label's items, the view on
 * that scene, the printer set up for the label page, and three docked panels for geometry, fill
 * and outline. Actions made once in the constructor drive the file, edit, view and print slots,
 * and updateUi works out which of them are enabled from the label items, the selection, the
 * clipboard and the modified flag. Every path that adds items hands each new item to connectItem,
 * which wires it to the window and the panels through its declared properties and signals. The
 * editor's grid is an item group in the same scene, so documentItems leaves it out, and clear and
 * page-size changes rebuild it. Loading and saving record a digest of the file's bytes so that
 * Save can notice another writer, and printing, preview and export all go through LabelRenderer.
 */
#include "MainWindow.h"

#include "AppSettings.h"
#include "BoxItem.h"
#include "BrushWidget.h"
#include "GraphicsView.h"
#include "LabelDocument.h"
#include "LabelRenderer.h"
#include "PenWidget.h"
#include "Placeholder.h"
#include "PrinterSetting.h"
#include "QRCodeItem.h"
#include "TextItem.h"
#include "TextItemDialog.h"
#include "TransformWidget.h"
#include "common/SafeWrite.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QCursor>
#include <QDataStream>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsItemGroup>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <cmath>
#include <limits>

namespace {

// Milliseconds that the loaded, printed and exported messages stay in the status bar.
constexpr int kStatusTimeout = 10000;
// Grid spacing in scene units; since the scene has one unit per point, this is 36 points.
constexpr int kGridSpacing = 36;

// True only for a non-null object whose meta-object declares the property; indexOfProperty does
// not see dynamic properties added with setProperty.
bool hasProperty(const QObject *object, const char *name)
{
    return object && object->metaObject()->indexOfProperty(name) >= 0;
}

// Boxes and QR codes are QObjects beside their graphics item base, not QGraphicsObjects.
QObject *objectOf(QGraphicsItem *item)
{
    // Null for items that are not QObjects, such as the grid's lines and group, so callers that
    // may meet those items test the result.
    return dynamic_cast<QObject *>(item);
}

// The documents folder, or the home folder where there is none: a dialog given a missing folder offers its name as
// the file's.
QString documentsFolder()
{
    // writableLocation may give an empty or missing path; QFileInfo of either is not a folder, and
    // then the home folder is used.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// What the window knows of its file's bytes, to tell whether another window or program wrote it since.
QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The items that the page cuts, one a line; a long list ends with how many more there are.
QString itemList(const QStringList &names)
{
    // For example, 13 names give the first 10, one per line, followed by "and 3 more".
    constexpr int shown = 10;
    QStringList lines = names.mid(0, shown);
    if (names.size() > shown)
        lines << MainWindow::tr("and %1 more").arg(names.size() - shown);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Order matters here: the view must exist before createActions connects the zoom actions to it,
// and the docks must exist before updateUi enables them.
MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), m_ui(new Ui::MainWindow)
{
    m_ui->setupUi(this);
    AppSettings *settings = AppSettings::instance();
    // The printer is made before the scene, and both take their size from the same settings, so
    // the page and the scene rectangle agree.
    m_printer.reset(new QPrinter(QPrinter::HighResolution));
    setupLabelPrinter(m_printer.data(), settings->pageSizeMM(), settings->printDPI());

    m_scene = new QGraphicsScene(labelSceneRect(settings->pageSizeMM()), this);
    m_view = new GraphicsView(m_scene, this);
    setCentralWidget(m_view);

    createActions();
    createMenusAndToolBars();
    createDocks();
    // Paste's enabled state follows whatever the clipboard holds, including data copied in other
    // programs.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::updateUi);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &MainWindow::selectionChanged);

    settings->restoreWindowState(this);
    statusBar()->showMessage(tr("Ready", "main"));
    updateUi();
}

MainWindow::~MainWindow()
{
    // Deleting an item also removes it from its scene, so the group is not deleted a second time
    // when the child scene is destroyed.
    delete m_gridGroup;
    m_gridGroup = nullptr;
}

QGraphicsScene *MainWindow::scene() const
{
    return m_scene;
}

GraphicsView *MainWindow::view() const
{
    return m_view;
}

QPrinter *MainWindow::printer() const
{
    return m_printer.data();
}

// The data value is read back through sender() by slots shared by several actions, such as the
// item type in editAddItem and the side in editAlign. A null slot leaves the connection to the
// caller. SIGNAL/SLOT connections are checked only at run time.
QAction *MainWindow::createAction(const QString &text, const QString &icon, const QVariant &data, const char *slot)
{
    auto *action = new QAction(QIcon(icon), text, this);
    action->setData(data);
    if (slot)
        connect(action, SIGNAL(triggered()), this, slot);
    return action;
}

void MainWindow::createActions()
{
    m_fileNewAction = createAction(tr("New"), ":/filenew.png", {}, SLOT(fileNew()));
    m_fileNewAction->setShortcuts(QKeySequence::New);
    m_fileOpenAction = createAction(tr("Open..."), ":/fileopen.png", {}, SLOT(fileOpen()));
    m_fileOpenAction->setShortcuts(QKeySequence::Open);
    m_fileSaveAction = createAction(tr("Save"), ":/filesave.png", {}, SLOT(fileSave()));
    m_fileSaveAction->setShortcuts(QKeySequence::Save);
    m_fileSaveAsAction = createAction(tr("Save As..."), ":/filesave.png", {}, SLOT(fileSaveAs()));
    m_fileSaveAsAction->setShortcuts(QKeySequence::SaveAs);
    m_fileExportAction = createAction(tr("Export..."), ":/fileexport.png", {}, SLOT(fileExport()));
    m_filePrintAction = createAction(tr("Print"), ":/fileprint.png", {}, SLOT(filePrint()));
    m_fileQuitAction = createAction(tr("Quit"), ":/filequit.png", {}, SLOT(close()));
    m_fileQuitAction->setShortcuts(QKeySequence::Quit);
    m_printPreviewAction = createAction(tr("Print Preview..."), ":/print-preview.png", {}, SLOT(printPreview()));
    m_pageSizeAction = createAction(tr("Page Size..."), ":/print-pagesize.png", {}, SLOT(printSetPageSize()));
    m_editSelectedItemAction =
        createAction(tr("Edit Selected Item..."), ":/editselecteditem.png", {}, SLOT(editSelectedItem()));
    // The three add actions share one slot, and their data is the graphics item type that
    // editAddItem switches on.
    m_addTextAction = createAction(tr("Add Text..."), ":/editaddtext.png", int(TextItem::Type), SLOT(editAddItem()));
    m_addBoxAction = createAction(tr("Add Box"), ":/editaddbox.png", int(BoxItem::Type), SLOT(editAddItem()));
    m_addQrAction = createAction(tr("Add QR Code"), ":/editaddsmiley.png", int(QRCodeItem::Type), SLOT(editAddItem()));
    m_copyAction = createAction(tr("&Copy"), ":/editcopy.png", {}, SLOT(editCopy()));
    m_copyAction->setShortcuts(QKeySequence::Copy);
    m_cutAction = createAction(tr("Cu&t"), ":/editcut.png", {}, SLOT(editCut()));
    // Cut also takes Delete, so Delete removes the selection through editCut and puts it on the
    // clipboard as well.
    m_cutAction->setShortcuts({QKeySequence::keyBindings(QKeySequence::Cut).value(0), QKeySequence(Qt::Key_Delete)});
    m_pasteAction = createAction(tr("&Paste"), ":/editpaste.png", {}, SLOT(editPaste()));
    m_pasteAction->setShortcuts(QKeySequence::Paste);
    // A tool button with the Align menu attached. editAlign copies the last chosen side's data and
    // icon onto it, so triggering it repeats the last alignment.
    m_alignmentAction = createAction(tr("Alignment"), ":/align-left.png", int(Qt::AlignLeft), SLOT(editAlign()));
    m_alignLeftAction = createAction(tr("Left"), ":/align-left.png", int(Qt::AlignLeft), SLOT(editAlign()));
    m_alignRightAction = createAction(tr("Right"), ":/align-right.png", int(Qt::AlignRight), SLOT(editAlign()));
    m_alignTopAction = createAction(tr("Top"), ":/align-top.png", int(Qt::AlignTop), SLOT(editAlign()));
    m_alignBottomAction = createAction(tr("Bottom"), ":/align-bottom.png", int(Qt::AlignBottom), SLOT(editAlign()));
    m_clearTransformsAction =
        createAction(tr("Clear Transformations"), ":/editcleartransforms.png", {}, SLOT(editClearTransforms()));
    m_zoomInAction = createAction(tr("Zoom In"), ":/zoom-in.png", {}, nullptr);
    m_zoomInAction->setShortcut(QKeySequence(tr("+")));
    connect(m_zoomInAction, &QAction::triggered, m_view, &GraphicsView::zoomIn);
    m_zoomOutAction = createAction(tr("Zoom Out"), ":/zoom-out.png", {}, nullptr);
    m_zoomOutAction->setShortcut(QKeySequence(tr("-")));
    connect(m_zoomOutAction, &QAction::triggered, m_view, &GraphicsView::zoomOut);
    m_zoomFitAction = createAction(tr("Zoom Fit"), ":/zoom-fit.png", {}, nullptr);
    m_zoomFitAction->setShortcut(QKeySequence(tr("*")));
    connect(m_zoomFitAction, &QAction::triggered, m_view, &GraphicsView::zoomFitView);
    m_showGridAction = createAction(tr("Show Grid"), ":/showgrid.png", {}, nullptr);
    m_showGridAction->setCheckable(true);
    // Checked before the toggled connection exists, so no grid is built here; clear builds it
    // later through viewShowGrid.
    m_showGridAction->setChecked(AppSettings::instance()->showGrid());
    connect(m_showGridAction, &QAction::toggled, this, &MainWindow::viewShowGrid);
}

void MainWindow::createMenusAndToolBars()
{
    // A null entry in the list becomes a separator in both the menu and the tool bar.
    const auto fill = [](QMenu *menu, QToolBar *bar, const QList<QAction *> &actions) {
        for (QAction *action : actions) {
            if (action) {
                menu->addAction(action);
                bar->addAction(action);
            } else {
                menu->addSeparator();
                bar->addSeparator();
            }
        }
    };
    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    fill(fileMenu, addToolBar(tr("File")),
         {m_fileNewAction, m_fileOpenAction, m_fileSaveAction, m_fileExportAction, nullptr, m_filePrintAction,
          m_printPreviewAction, m_pageSizeAction});
    // Save As and Quit are added to the File menu only and stay off the tool bar. Save As goes
    // just before Export.
    fileMenu->insertAction(m_fileExportAction, m_fileSaveAsAction);
    fileMenu->addSeparator();
    fileMenu->addAction(m_fileQuitAction);

    auto *alignMenu = new QMenu(tr("Align"), this);
    alignMenu->addActions({m_alignLeftAction, m_alignRightAction, m_alignTopAction, m_alignBottomAction});
    m_alignmentAction->setMenu(alignMenu);
    fill(menuBar()->addMenu(tr("&Edit")), addToolBar(tr("Edit")),
         {m_editSelectedItemAction, nullptr, m_addTextAction, m_addBoxAction, m_addQrAction, nullptr, m_copyAction,
          m_cutAction, m_pasteAction, nullptr, m_alignmentAction, m_clearTransformsAction});
    fill(menuBar()->addMenu(tr("&View")), addToolBar(tr("View")),
         {m_zoomInAction, m_zoomOutAction, m_zoomFitAction, nullptr, m_showGridAction});
    setUnifiedTitleAndToolBarOnMac(true);
}

void MainWindow::createDocks()
{
    setDockOptions(QMainWindow::AnimatedDocks);
    // The docks can be moved and floated but have no close feature, so their panels stay
    // reachable.
    const auto dock = [this](const QString &title, QWidget *widget) {
        auto *dockWidget = new QDockWidget(title, this);
        dockWidget->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        dockWidget->setWidget(widget);
        addDockWidget(Qt::RightDockWidgetArea, dockWidget);
    };
    m_transformWidget = new TransformWidget;
    dock(tr("Geometry"), m_transformWidget);
    m_brushWidget = new BrushWidget;
    dock(tr("Brush (Fill)"), m_brushWidget);
    m_penWidget = new PenWidget;
    dock(tr("Pen (Outline)"), m_penWidget);
}

// Marks the title's modified flag. updateUi then enables Save, because Save follows
// isWindowModified alone.
void MainWindow::setDirty(bool on)
{
    setWindowModified(on);
    updateUi();
}

// Both branches are queued, so they run only once control is back in the event loop. The path is
// set first because loadFile reads it from windowFilePath. If loading fails, fileNew empties the
// path again.
void MainWindow::openStartupDocument()
{
    const QString path = AppSettings::instance()->mostRecentFile();
    if (path.isEmpty()) {
        QMetaObject::invokeMethod(this, "fileNew", Qt::QueuedConnection);
        return;
    }
    setWindowFilePath(path);
    updateTitle();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!loadFile())
                fileNew();
        },
        Qt::QueuedConnection);
}

void MainWindow::updateTitle()
{
    // An unnamed document has no path: a translated word stored as one would name a file after a language switch.
    const QString name = windowFilePath().isEmpty() ? tr("Unnamed") : QFileInfo(windowFilePath()).fileName();
    // The name is empty only when the path has no file part or when the translation of Unnamed is
    // empty; the title then shows the application and its version alone.
    if (name.isEmpty())
        setWindowTitle(QStringLiteral("%1 - V%2").arg(tr("Tamsel"), QApplication::applicationVersion()));
    else
        setWindowTitle(QStringLiteral("%1 - V%2 (%3)").arg(tr("Tamsel"), QApplication::applicationVersion(), name));
}

// Every scene item except the grid group and its direct children, which are the grid's lines. The
// result decides which actions are enabled and supplies the load that a paste is checked against.
QList<QGraphicsItem *> MainWindow::documentItems() const
{
    QList<QGraphicsItem *> items;
    for (QGraphicsItem *item : m_scene->items()) {
        if (item != m_gridGroup && !(m_gridGroup && item->parentItem() == m_gridGroup))
            items.append(item);
    }
    return items;
}

void MainWindow::updateUi()
{
    // Save follows only the modified flag. Save As, Export, Print and Preview need at least one
    // label item. Edit needs exactly one selected item, and Align needs at least two.
    const bool hasItems = !documentItems().isEmpty();
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    m_fileSaveAction->setEnabled(isWindowModified());
    for (QAction *action : {m_fileSaveAsAction, m_fileExportAction, m_filePrintAction, m_printPreviewAction})
        action->setEnabled(hasItems);
    m_editSelectedItemAction->setEnabled(selected.count() == 1);
    for (QAction *action : {m_copyAction, m_cutAction, m_clearTransformsAction})
        action->setEnabled(!selected.isEmpty());
    m_alignmentAction->setEnabled(selected.count() >= 2);
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    // Matches the branches of editPaste: the editor's own records, or any HTML or text.
    m_pasteAction->setEnabled(mime && (mime->hasFormat(kLabelMimeType) || mime->hasHtml() || mime->hasText()));

    // A panel is enabled when at least one selected item declares its property.
    bool angle = false, brush = false, pen = false;
    for (QGraphicsItem *item : selected) {
        const QObject *object = objectOf(item);
        angle = angle || hasProperty(object, "angle");
        brush = brush || hasProperty(object, "brush");
        pen = pen || hasProperty(object, "pen");
    }
    m_transformWidget->setEnabled(angle);
    m_brushWidget->setEnabled(brush);
    m_penWidget->setEnabled(pen);
}

void MainWindow::selectionChanged()
{
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    // With exactly one item selected, the panels load its brush and pen. With several selected,
    // the panels keep their last values.
    if (selected.count() == 1) {
        if (QObject *object = objectOf(selected.first())) {
            const QVariant brush = object->property("brush");
            if (brush.isValid())
                m_brushWidget->setBrush(brush.value<QBrush>());
            const QVariant pen = object->property("pen");
            if (pen.isValid())
                m_penWidget->setPen(pen.value<QPen>());
        }
    }
    showSelectedGeometry();
    updateUi();
}

void MainWindow::showSelectedGeometry()
{
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    // Nothing changes unless exactly one QObject item is selected. Shear is shown only for items
    // that have an angle, and it is read as two integers.
    QObject *object = selected.count() == 1 ? objectOf(selected.first()) : nullptr;
    if (!object)
        return;
    const QVariant angle = object->property("angle");
    if (angle.isValid()) {
        m_transformWidget->setAngle(angle.toDouble());
        m_transformWidget->setShear(object->property("shearHorizontal").toInt(),
                                    object->property("shearVertical").toInt());
    }
}

// Items are wired by name, so any item class that declares the matching property and slot takes
// part. Connections are not made unique, so each item must be passed only once or every connection
// would be doubled.
void MainWindow::connectItem(QObject *item)
{
    connect(item, SIGNAL(dirty()), this, SLOT(setDirty()));
    // Otherwise the next panel edit would set the size the panel still shows.
    connect(item, SIGNAL(dirty()), this, SLOT(showSelectedGeometry()));
    if (hasProperty(item, "brush"))
        connect(m_brushWidget, SIGNAL(brushChanged(QBrush)), item, SLOT(setBrush(QBrush)));
    if (hasProperty(item, "pen"))
        connect(m_penWidget, SIGNAL(penChanged(QPen)), item, SLOT(setPen(QPen)));
    if (hasProperty(item, "angle")) {
        connect(m_transformWidget, SIGNAL(angleChanged(double)), item, SLOT(setAngle(double)));
        connect(m_transformWidget, SIGNAL(shearChanged(int, int)), item, SLOT(setShear(int, int)));
    }
    // Checked first so that items without a warning signal do not trigger a failed run-time
    // connect.
    if (item->metaObject()->indexOfSignal("warning(QString)") >= 0)
        connect(item, SIGNAL(warning(QString)), this, SLOT(showItemWarning(QString)));
}

void MainWindow::showItemWarning(const QString &text)
{
    // A refused size leaves the panel showing what the item did not take.
    showSelectedGeometry();
    showError(text);
}

// True when there is nothing unsaved, when the user picks Discard, or when the user picks Save and
// the save succeeds. Cancel, or a cancelled Save As, returns false and keeps the document.
bool MainWindow::okToClearData(const QString &informative)
{
    if (!isWindowModified())
        return true;
    // Created on the heap and owned by the scoped pointer, so the box is deleted on every return.
    QScopedPointer<QMessageBox> box(new QMessageBox(this));
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(QStringLiteral("%1 - %2").arg(QApplication::applicationName(), tr("Unsaved changes")));
    box->setText(tr("Save unsaved changes?"));
    if (!informative.isEmpty())
        box->setInformativeText(informative);
    box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Save);
    box->exec();
    const auto *clicked = box->clickedButton();
    if (clicked == box->button(QMessageBox::Save))
        return fileSave();
    return clicked == box->button(QMessageBox::Discard);
}

void MainWindow::fileNew()
{
    if (!okToClearData())
        return;
    clear();
    setWindowFilePath(QString());
    // The new document has no file, so no file bytes are recorded for it.
    m_fileDigest.clear();
    updateTitle();
    setWindowModified(false);
    updateUi();
}

void MainWindow::fileOpen()
{
    if (!okToClearData())
        return;
    const QString name = QFileDialog::getOpenFileName(this, tr("%1 - Open").arg(QApplication::applicationName()),
                                                      documentsFolder(), tr("Tamsel (*.tmz)"));
    if (name.isEmpty())
        return;
    // A refused file must not become the target of a later Save.
    const QString previous = windowFilePath();
    // loadFile reads the path from windowFilePath, so the path is set first and restored if
    // loading fails.
    setWindowFilePath(name);
    updateTitle();
    if (!loadFile()) {
        setWindowFilePath(previous);
        updateTitle();
    }
}

bool MainWindow::loadFile()
{
    const QString path = windowFilePath();
    // Read into a scene of its own, so that a refused file leaves the document as it was.
    QGraphicsScene loaded;
    QString error;
    QByteArray read;
    // The read bytes come back so that their digest describes exactly what was loaded.
    if (!loadDocument(path, &loaded, nullptr, &error, &read)) {
        showError(error);
        return false;
    }
    // The current document is cleared only after the new file has loaded, and this also resets the
    // grid and the zoom.
    m_fileDigest = digestOf(read);
    clear();
    // Bottom first: the stacking order stays as it was read.
    for (QGraphicsItem *item : loaded.items(Qt::AscendingOrder)) {
        // Children move together with their top-level parent, so only top-level items are moved
        // one by one.
        if (item->parentItem())
            continue;
        // An item can belong to only one scene, so it leaves the temporary scene before joining
        // this one. Items that have been moved are not deleted when the temporary scene goes out
        // of scope.
        loaded.removeItem(item);
        m_scene->addItem(item);
        // Items arrive deselected whatever state they were read in.
        item->setSelected(false);
        if (QObject *object = objectOf(item))
            connectItem(object);
    }
    statusBar()->showMessage(tr("Loaded %1").arg(path), kStatusTimeout);
    setWindowModified(false);
    updateUi();
    return true;
}

// An unnamed document goes to Save As. A named one is first checked for changes that another
// writer made since the file was loaded or saved.
bool MainWindow::fileSave()
{
    const QString path = windowFilePath();
    if (path.isEmpty())
        return fileSaveAs();
    if (!okToReplaceChangedFile(path))
        return false;
    return saveTo(path);
}

bool MainWindow::saveTo(const QString &path)
{
    QString error;
    QByteArray written;
    if (!saveDocument(path, m_scene, &error, &written)) {
        showError(error);
        return false;
    }
    // Only a written file becomes the window's: after a failed Save As, Save and Quit still reach the user's own.
    m_fileDigest = digestOf(written);
    if (path != windowFilePath()) {
        setWindowFilePath(path);
        updateTitle();
    }
    setWindowModified(false);
    updateUi();
    return true;
}

// Returns true when the file cannot be opened, when reading it fails, or when its bytes hash to
// the recorded digest. Otherwise it asks, with Cancel as the default so that Enter does not
// overwrite.
bool MainWindow::okToReplaceChangedFile(const QString &path)
{
    QFile file(path);
    // A file that is gone holds nothing to lose; one that cannot be read is told by the write.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // The read is bounded to one byte more than the document size limit.
    const QByteArray now = file.read(kMaxDocumentFileBytes + 1);
    if (file.error() != QFileDevice::NoError || digestOf(now) == m_fileDigest)
        return true;
    QMessageBox box(QMessageBox::Warning,
                    QStringLiteral("%1 - %2").arg(QApplication::applicationName(), tr("File changed")),
                    tr("%1 has changed since this window opened or last saved it: another window or program wrote "
                       "it.")
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Save | QMessageBox::Cancel, this);
    box.setWindowModality(Qt::WindowModal);
    box.setInformativeText(tr("Replace it with this label? What the file holds now is lost."));
    box.button(QMessageBox::Save)->setText(tr("Replace"));
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Save;
}

bool MainWindow::fileSaveAs()
{
    // A file name in a folder that exists: the document's own, or a new one in the documents folder.
    const QFileInfo current(windowFilePath());
    // For example, when the window's file is in a folder that still exists, that same path is
    // proposed. When the document is unnamed or its folder is gone, Unnamed.tmz in the documents
    // folder is proposed.
    const QString proposed = !windowFilePath().isEmpty() && current.absoluteDir().exists()
                                 ? current.absoluteFilePath()
                                 : QDir(documentsFolder()).filePath(tr("Unnamed") + QLatin1String(".tmz"));
    const QString name = korvane::askSaveFileName(this, tr("%1 - Save As").arg(QApplication::applicationName()),
                                                  proposed, tr("Tamsel (*.tmz)"), QStringLiteral("tmz"));
    // The dialog asked before a file of that name is replaced.
    return !name.isEmpty() && saveTo(name);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Settings are stored only when the close goes ahead. An empty recent path makes
    // openStartupDocument start a new document next time.
    if (!okToClearData()) {
        event->ignore();
        return;
    }
    AppSettings *settings = AppSettings::instance();
    settings->setShowGrid(m_showGridAction->isChecked());
    settings->setMostRecentFile(windowFilePath());
    settings->saveWindowState(this);
    event->accept();
}

void MainWindow::showError(const QString &text)
{
    QMessageBox::warning(this, tr("Error"), text, QMessageBox::Ok);
}

// Editing

QPoint MainWindow::position()
{
    // The cursor position in window coordinates.
    QPoint p = mapFromGlobal(QCursor::pos());
    if (!m_view->geometry().contains(p)) {
        // The pointer is elsewhere (on a tool bar): 10 pixels inside the page's visible top-left corner.
        const QPoint corner = m_view->mapFromScene(m_scene->sceneRect().topLeft());
        // The first time, this is the view's origin plus the page's top-left corner clamped to
        // zero, plus 10 pixels each way. Later, the last point is reused so that adds made from
        // the tool bar cascade.
        p = m_lastPoint.isNull() ? m_view->pos() + QPoint(qMax(corner.x(), 0), qMax(corner.y(), 0)) + QPoint(10, 10)
                                 : m_lastPoint;
    }
    // A new point restarts the offset. Repeating the same point steps away from it diagonally: the
    // first call gives p, the second p+(5,5), the third p+(10,10). A point at (0,0) counts as
    // unset, because QPoint::isNull tests for zero.
    if (m_lastPoint.isNull() || p != m_lastPoint) {
        m_addOffset = 5;
        m_lastPoint = p;
    } else {
        p = m_lastPoint + QPoint(m_addOffset, m_addOffset);
        m_addOffset += 5;
    }
    // The window point is made relative to the view before mapping, and the scene point is rounded
    // to whole units.
    return m_view->mapToScene(p - m_view->pos()).toPoint();
}

void MainWindow::editAddItem()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const int type = action->data().toInt();
    // A text is checked by its dialog, once it is known.
    QString over;
    // QR codes and boxes are checked against the label's limits before anything is made, using the
    // load that a new item of that kind adds, so a refusal leaves the scene untouched.
    if ((type == QRCodeItem::Type &&
         !boundsAllow(m_scene, qrLoad(kNewQrSide, kNewQrSide, QLatin1String(kNewQrText)), nullptr, &over)) ||
        (type == BoxItem::Type && !boundsAllow(m_scene, LabelLoad{1, 0, 0, 0}, nullptr, &over))) {
        showError(tr("Nothing was added: %1.").arg(over));
        return;
    }
    QGraphicsItem *item = nullptr;
    switch (type) {
    case TextItem::Type: {
        TextItemDialog dialog(nullptr, position(), m_scene, this);
        // A cancelled dialog or one that made no item adds nothing, and the document stays
        // unmodified.
        if (dialog.exec() != QDialog::Accepted || !dialog.item())
            return;
        item = dialog.item();
        break;
    }
    case QRCodeItem::Type:
        item = new QRCodeItem(position(), m_scene);
        break;
    case BoxItem::Type:
        // A new box is 90 by 30 scene units, with its top-left corner at the insertion point.
        item = new BoxItem(QRect(position(), QSize(90, 30)), m_scene);
        break;
    default:
        return;
    }
    placeOnPage(item);
    connectItem(objectOf(item));
    setDirty();
}

void MainWindow::placeOnPage(QGraphicsItem *item)
{
    // The insertion point may lie beside the page (the pointer over a tool bar, the view scrolled); an item that fits
    // is moved just inside, so that printing does not cut it.
    const QRectF page = m_scene->sceneRect();
    const QRectF drawn = item->sceneBoundingRect();
    // Example with a page from 0 to 200. An item at 190..230 moves by max(-30, -190) = -30 to
    // 160..200. An item at -20..50 moves +20. An item wider than the page, at -10..250, moves by
    // max(-50, 10) = +10, so its low edge lands on the page.
    const auto shift = [](qreal low, qreal high, qreal pageLow, qreal pageHigh) {
        if (high > pageHigh)
            return qMax(pageHigh - high, pageLow - low);
        return low < pageLow ? pageLow - low : 0.0;
    };
    item->moveBy(shift(drawn.left(), drawn.right(), page.left(), page.right()),
                 shift(drawn.top(), drawn.bottom(), page.top(), page.bottom()));
}

void MainWindow::editSelectedItem()
{
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    if (selected.count() != 1)
        return;
    // The item's invokable edit is called by name. If the item has no such method, invokeMethod
    // returns false and nothing is edited.
    if (QObject *object = objectOf(selected.first()))
        QMetaObject::invokeMethod(object, "edit", Qt::DirectConnection);
}

void MainWindow::editCopy()
{
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    if (selected.isEmpty())
        return;
    // A fresh copy restarts the paste offset, so its first paste lands 5 units from the originals.
    m_pasteOffset = 5;
    copyItems(selected);
    updateUi();
}

void MainWindow::editCut()
{
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    if (selected.isEmpty())
        return;
    copyItems(selected);
    for (QGraphicsItem *item : selected) {
        // Items are copied first and only then removed and deleted, so the clipboard already holds
        // them.
        m_scene->removeItem(item);
        delete item;
    }
    setDirty();
}

void MainWindow::editPaste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime)
        return;
    if (mime->hasFormat(kLabelMimeType)) {
        QByteArray bytes = mime->data(kLabelMimeType);
        QDataStream stream(&bytes, QIODevice::ReadOnly);
        // The stream version must match the one the records were written with.
        stream.setVersion(kRecordVersion);
        QList<QGraphicsItem *> items;
        QString error;
        // The paste is checked against the load of the label items already on the page. Each
        // pasted record set is shifted by the current offset, so repeated pastes land at +5, +10,
        // and so on.
        if (!readItems(stream, m_scene, m_pasteOffset, true, &items, &error, labelLoad(documentItems()))) {
            showError(tr("Nothing was pasted: %1").arg(error));
            return;
        }
        // Records of another kind, or none at all, add nothing: the document stays as it was.
        if (items.isEmpty())
            return;
        for (QGraphicsItem *item : items) {
            if (QObject *object = objectOf(item))
                connectItem(object);
        }
        m_pasteOffset += 5;
    } else if (mime->hasHtml() || mime->hasText()) {
        QString text;
        QString error;
        if (!pastedText(mime, &text, &error)) {
            showError(error);
            return;
        }
        if (!boundsAllow(m_scene, textLoad(text), nullptr, &error)) {
            showError(tr("Nothing was pasted: %1.").arg(error));
            return;
        }
        // The text's load was checked before the item is made.
        auto *item = new TextItem(position(), m_scene);
        connectItem(item);
        item->setPlainText(text);
        // Placed after the text is set, because the item's bounding rectangle depends on its text.
        placeOnPage(item);
    } else {
        return;
    }
    setDirty();
}

void MainWindow::editAlign()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const int alignment = action->data().toInt();
    // Choosing a side from the menu makes it the button's side, so the button repeats it.
    if (action != m_alignmentAction) {
        m_alignmentAction->setData(action->data());
        m_alignmentAction->setIcon(action->icon());
    }
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    QVector<double> edges;
    // Each selected item appends exactly one edge, and an unknown side returns before the loop
    // ends, so edges[i] belongs to selected[i].
    for (QGraphicsItem *item : selected) {
        const QRectF rect = item->sceneBoundingRect();
        switch (alignment) {
        case Qt::AlignLeft:
            edges.append(rect.x());
            break;
        case Qt::AlignRight:
            edges.append(rect.x() + rect.width());
            break;
        case Qt::AlignTop:
            edges.append(rect.y());
            break;
        case Qt::AlignBottom:
            edges.append(rect.y() + rect.height());
            break;
        default:
            return;
        }
    }
    if (edges.isEmpty())
        return;
    const bool smallest = alignment == Qt::AlignLeft || alignment == Qt::AlignTop;
    // For example, aligning left items whose left edges are at 10, 40 and 25 gives a target of 10
    // and shifts of 0, -30 and -15.
    const double target =
        smallest ? *std::min_element(edges.begin(), edges.end()) : *std::max_element(edges.begin(), edges.end());
    const bool horizontal = alignment == Qt::AlignLeft || alignment == Qt::AlignRight;
    // Holding Shift slows the move from 1 to 5 seconds.
    const int duration = (QApplication::keyboardModifiers() & Qt::ShiftModifier) ? 5000 : 1000;
    auto *group = new QParallelAnimationGroup;
    for (int i = 0; i < selected.count(); ++i) {
        QObject *object = objectOf(selected.at(i));
        // Only QObject items can be animated through their pos property; the others stay where
        // they are.
        if (!object)
            continue;
        const QPointF from = selected.at(i)->pos();
        const double shift = target - edges.at(i);
        const QPointF to = horizontal ? from + QPointF(shift, 0) : from + QPointF(0, shift);
        auto *animation = new QPropertyAnimation(object, "pos", group);
        animation->setDuration(duration);
        animation->setStartValue(from);
        animation->setEndValue(to);
        animation->setEasingCurve(QEasingCurve::InOutBack);
        group->addAnimation(animation);
    }
    // The group deletes itself when it stops. The document is marked modified as soon as the move
    // starts.
    group->start(QAbstractAnimation::DeleteWhenStopped);
    setDirty();
}

void MainWindow::editClearTransforms()
{
    for (QGraphicsItem *item : m_scene->selectedItems()) {
        QObject *object = objectOf(item);
        // Only the angle property is set, and only on items that declare it; the panel is then
        // shown an angle of 0 to match.
        if (object && object->property("angle").isValid())
            object->setProperty("angle", 0.0);
    }
    m_transformWidget->setAngle(0.0);
    setDirty();
}

void MainWindow::buildGrid()
{
    const QRectF rect = m_scene->sceneRect();
    // Each extent is rounded down to a whole number of grid steps. For example, a width of 283.5
    // gives ceil 284, then 284 / 36 = 7, then 252, so vertical lines stand at 0, 36, ... 252,
    // eight in all.
    const int maxX = int(std::ceil(rect.width())) / kGridSpacing * kGridSpacing;
    const int maxY = int(std::ceil(rect.height())) / kGridSpacing * kGridSpacing;
    const QPen pen(QColor(175, 175, 175, 255));
    m_gridGroup = new QGraphicsItemGroup;
    for (int x = 0; x <= maxX; x += kGridSpacing) {
        auto *line = new QGraphicsLineItem(x, 0, x, maxY);
        line->setPen(pen);
        // Very low z-values keep the grid lines beneath the label items.
        line->setZValue(std::numeric_limits<int>::min());
        m_gridGroup->addToGroup(line);
    }
    for (int y = 0; y <= maxY; y += kGridSpacing) {
        auto *line = new QGraphicsLineItem(0, y, maxX, y);
        line->setPen(pen);
        line->setZValue(-1000);
        m_gridGroup->addToGroup(line);
    }
    // One group holds all the lines, so documentItems, clear and viewShowGrid can each find the
    // grid through m_gridGroup.
    m_scene->addItem(m_gridGroup);
}

void MainWindow::viewShowGrid(bool on)
{
    // The grid is built the first time it is needed, and again after clear or a change of page
    // size has deleted it.
    if (!m_gridGroup)
        buildGrid();
    m_gridGroup->setVisible(on);
}

void MainWindow::clear()
{
    // QGraphicsScene::clear deletes every item, grid included, so the pointer is deleted and reset
    // first to keep it from dangling.
    delete m_gridGroup;
    m_gridGroup = nullptr;
    m_scene->clear();
    viewShowGrid(m_showGridAction->isChecked());
    // The view fits the page and then zooms out one step, which leaves room around it.
    m_view->fitInView(m_scene->sceneRect(), Qt::KeepAspectRatio);
    m_view->zoomOut();
}

// Printing and export

void MainWindow::findPrinter()
{
    // Looked up when the window was made, the default printer is none while the print service is down; it is asked
    // for again, so that Print works once the service is back.
    if (hasPrintDestination(*m_printer))
        return;
    AppSettings *settings = AppSettings::instance();
    // The new printer is given the page and resolution from the settings, just as the
    // constructor's printer was.
    m_printer.reset(new QPrinter(QPrinter::HighResolution));
    setupLabelPrinter(m_printer.data(), settings->pageSizeMM(), settings->printDPI());
}

bool MainWindow::filePrint()
{
    findPrinter();
    return printLabel(m_printer.data(), this);
}

// parent owns the message boxes; the preview passes its own dialog so that they appear over it.
// Items that the page would cut must be confirmed, with Cancel as the default.
bool MainWindow::printLabel(QPrinter *printer, QWidget *parent)
{
    LabelRenderer renderer(m_scene, m_placeholder);
    const QStringList outside = renderer.outsidePage();
    if (!outside.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, tr("Print"),
                        tr("These items lie outside the page, wholly or in part, and would be cut:"),
                        QMessageBox::Ok | QMessageBox::Cancel, parent);
        box.setInformativeText(itemList(outside));
        box.button(QMessageBox::Ok)->setText(tr("Print"));
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Ok)
            return false;
    }
    QString error;
    if (!renderer.print(printer, &error)) {
        QMessageBox::warning(parent, tr("Error"), tr("Failed to print: %1").arg(error), QMessageBox::Ok);
        return false;
    }
    // The status bar names the file path, or Unnamed when there is none.
    const QString name = windowFilePath().isEmpty() ? tr("Unnamed") : windowFilePath();
    statusBar()->showMessage(tr("Printed %1").arg(name), kStatusTimeout);
    return true;
}

void MainWindow::printPreview()
{
    LabelRenderer renderer(m_scene, m_placeholder);
    QString error;
    // Checked before the dialog opens, so a QR code that cannot be made is reported instead of a
    // preview being shown.
    if (!renderer.check(&error)) {
        showError(error);
        return;
    }
    findPrinter();
    // A printer of its own: what is changed in the preview (the orientation) must not change the next Print.
    QPrinter printer(QPrinter::HighResolution);
    // The temporary printer copies only the destination of the window's printer and takes its page
    // and resolution from the settings.
    printer.setPrinterName(m_printer->printerName());
    printer.setOutputFormat(m_printer->outputFormat());
    printer.setOutputFileName(m_printer->outputFileName());
    AppSettings *settings = AppSettings::instance();
    setupLabelPrinter(&printer, settings->pageSizeMM(), settings->printDPI());
    QPrintPreviewDialog dialog(&printer, this);
    // renderer is captured by reference; this is valid because exec below runs the dialog inside
    // this scope. The painted result is not checked, since check already passed.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&renderer](QPrinter *printer) {
        QPainter painter;
        if (painter.begin(printer))
            renderer.paint(&painter, QRectF());
    });
    // The dialog's own Print goes through a print dialog that puts the printer's default paper in place of the
    // label's page; it prints as Print does instead, on the page the preview shows. The action is the one whose
    // connection to the dialog's print slot comes undone.
    for (QAction *action : dialog.findChildren<QAction *>()) {
        // disconnect returns true only for the action that had this connection to the dialog's
        // private print slot, so only that action is rewired.
        if (!disconnect(action, SIGNAL(triggered(bool)), &dialog, SLOT(_q_print())))
            continue;
        connect(action, &QAction::triggered, &dialog, [this, &printer, &dialog] {
            // The dialog closes only when printing succeeds; after a failure or a cancel it stays
            // open.
            if (printLabel(&printer, &dialog))
                dialog.accept();
        });
    }
    dialog.exec();
}

void MainWindow::printSetPageSize()
{
    PrinterSetting dialog(this);
    // Page size and resolution are read back from the settings once the dialog is accepted.
    if (dialog.exec() != QDialog::Accepted)
        return;
    AppSettings *settings = AppSettings::instance();
    setupLabelPrinter(m_printer.data(), settings->pageSizeMM(), settings->printDPI());
    // The printer and the scene take the new page together, and the grid is then rebuilt to its
    // size.
    m_scene->setSceneRect(labelSceneRect(settings->pageSizeMM()));
    delete m_gridGroup;
    m_gridGroup = nullptr;
    viewShowGrid(m_showGridAction->isChecked());
}

void MainWindow::fileExport()
{
    const QString filter =
        tr("PNG image (*.png)") +
        AppSettings::instance()->fileFilter(tr(";;Bitmap image"), QImageWriter::supportedImageFormats()) +
        tr(";;Vector image (*.svg)");
    const QString name = QFileDialog::getSaveFileName(this, tr("%1 - Export").arg(QApplication::applicationName()),
                                                      documentsFolder(), filter);
    if (name.isEmpty())
        return;
    // An .svg suffix, in any case, selects the vector export. Every other name goes to the image
    // export, which picks its format from the suffix.
    if (name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        exportSvg(name);
    else
        exportImage(name);
}

bool MainWindow::exportSvg(const QString &fileName)
{
    LabelRenderer renderer(m_scene, m_placeholder);
    QString error;
    if (!renderer.exportSvg(fileName, &error)) {
        showError(error);
        return false;
    }
    statusBar()->showMessage(tr("Exported %1").arg(fileName), kStatusTimeout);
    return true;
}

bool MainWindow::exportImage(const QString &fileName)
{
    LabelRenderer renderer(m_scene, m_placeholder);
    QString error;
    // The print resolution sets the pixels per point. For example, 300 dpi gives 300 / 72 = 4
    // pixels per point.
    if (!renderer.exportImage(fileName, AppSettings::instance()->printDPI(), &error)) {
        showError(error);
        return false;
    }
    statusBar()->showMessage(tr("Exported %1").arg(fileName), kStatusTimeout);
    return true;
}
