#pragma once

#include <QAction>
#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QScopedPointer>

class BrushWidget;
class GraphicsView;
class PenWidget;
class Placeholder;
class QGraphicsItem;
class QGraphicsItemGroup;
class QGraphicsScene;
class QPrinter;
class TransformWidget;

namespace Ui {
class MainWindow;
}

// The label designer's window: the label view, its panels, the file, edit and view commands, printing and export.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The table that fills the placeholders while painting; not owned.
    void setPlaceholder(Placeholder *placeholder) { m_placeholder = placeholder; }
    // Queues loading the most recent document, or a new one; a document that cannot be loaded leaves a new, unnamed
    // one, so that Save never writes over the refused file.
    void openStartupDocument();
    // False when the file could not be written; a message says why.
    bool exportSvg(const QString &fileName);
    bool exportImage(const QString &fileName);
    QGraphicsScene *scene() const;
    GraphicsView *view() const;
    QPrinter *printer() const;

public slots:
    void setDirty(bool on = true);
    void fileNew();
    void fileOpen();
    bool fileSave();
    bool fileSaveAs();
    void fileExport();
    // Asks first when the page cuts items. False when that was cancelled or the label could not be printed. A window
    // made while the print service was down looks the default printer up again.
    bool filePrint();
    void editSelectedItem();
    void editAddItem();
    void editCopy();
    void editCut();
    void editPaste();
    void editAlign();
    void editClearTransforms();
    void updateUi();
    void viewShowGrid(bool on);
    void selectionChanged();
    bool loadFile();
    void printSetPageSize();
    void printPreview();

private slots:
    // The geometry panel follows the selected item, also when the item changes itself (keys, Shift-drag).
    void showSelectedGeometry();
    // What an item refused or cannot show.
    void showItemWarning(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *createAction(const QString &text, const QString &icon, const QVariant &data, const char *slot);
    void createActions();
    void createMenusAndToolBars();
    void createDocks();
    bool okToClearData(const QString &informative = QString());
    // Writes the document to path, which becomes the window's file; a failure is told and changes nothing.
    bool saveTo(const QString &path);
    // Whether Save may write path: asks when the file holds other bytes than this window last read or wrote there.
    bool okToReplaceChangedFile(const QString &path);
    void updateTitle();
    void connectItem(QObject *item);
    void clear();
    void buildGrid();
    QPoint position();
    void placeOnPage(QGraphicsItem *item);
    void findPrinter();
    // Prints the label on printer, asking first (over parent) when the page cuts items; failures are told there too.
    bool printLabel(QPrinter *printer, QWidget *parent);
    QList<QGraphicsItem *> documentItems() const;
    void showError(const QString &text);

    const QScopedPointer<Ui::MainWindow> m_ui;
    QScopedPointer<QPrinter> m_printer;
    QPointer<QGraphicsScene> m_scene;
    QPointer<GraphicsView> m_view;
    QGraphicsItemGroup *m_gridGroup = nullptr;
    QPoint m_lastPoint;
    int m_addOffset = 5;
    int m_pasteOffset = 5;
    Placeholder *m_placeholder = nullptr;
    // Of the bytes this window last read from or wrote to its file; empty for a new document.
    QByteArray m_fileDigest;

    QPointer<QAction> m_fileNewAction, m_fileOpenAction, m_fileSaveAction, m_fileSaveAsAction, m_fileExportAction,
        m_filePrintAction, m_fileQuitAction, m_printPreviewAction, m_pageSizeAction, m_editSelectedItemAction,
        m_addTextAction, m_addBoxAction, m_addQrAction, m_copyAction, m_cutAction, m_pasteAction, m_alignmentAction,
        m_alignLeftAction, m_alignRightAction, m_alignTopAction, m_alignBottomAction, m_clearTransformsAction,
        m_zoomInAction, m_zoomOutAction, m_zoomFitAction, m_showGridAction;
    QPointer<TransformWidget> m_transformWidget;
    QPointer<BrushWidget> m_brushWidget;
    QPointer<PenWidget> m_penWidget;
};
