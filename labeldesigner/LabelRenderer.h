#pragma once

#include <QCoreApplication>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>

class Placeholder;
class QGraphicsScene;
class QPainter;
class QPrinter;

// The label page of sizeMM (millimetres) as printers are given it.
QPageSize labelPageSize(const QSizeF &sizeMM);
// The scene rectangle of that page: (0, 0) and the page's size in whole points, one scene unit per point.
QRectF labelSceneRect(const QSizeF &sizeMM);
// Sets printer to the page at true size, without margins, and to dpi.
void setupLabelPrinter(QPrinter *printer, const QSizeF &sizeMM, int dpi);
// Whether printer has somewhere to print: a printer of the system, or a file. Qt gives a printer made while no printer
// could be found (the print service down) neither.
bool hasPrintDestination(const QPrinter &printer);

// Paints the label that a scene holds, its scene rectangle being the page: print, preview, SVG and raster export all
// go through it. While it paints, the placeholders of texts and QR codes are filled, the selection and every item that
// is not part of the label (the editor's grid) are hidden, and the items' signals are blocked; afterwards every item
// is as it was. A QR code that cannot be made from its filled text refuses the output before anything is painted.
class LabelRenderer
{
    Q_DECLARE_TR_FUNCTIONS(LabelRenderer)

public:
    // Neither is owned; placeholder may be null (texts are painted as they stand).
    LabelRenderer(QGraphicsScene *scene, const Placeholder *placeholder);

    // Whether the label can be painted: false, with the reason in *error, when a QR code cannot be made.
    bool check(QString *error = nullptr);
    // The label items that the page cuts (wholly or partly outside it, with their placeholders filled in), each
    // named for the user by its kind, its text and its place, topmost first.
    QStringList outsidePage();
    // A text as messages quote it: its start and its length when it is long.
    static QString quoted(const QString &text);
    // Paints the page into target on an open painter (a null target is the whole paint device). False, painting
    // nothing, with the reason in *error.
    bool paint(QPainter *painter, const QRectF &target, QString *error = nullptr);
    // One page on printer as set up by setupLabelPrinter. False with what failed: no printer set up, the print
    // service not reached, the job not started, or the printer's own refusal.
    bool print(QPrinter *printer, QString *error = nullptr);
    // An SVG drawing whose size and viewBox are the page; the file is replaced only when all was written.
    bool exportSvg(const QString &fileName, QString *error = nullptr);
    // A picture of the page, dpi / 72 (integer, at least 1) pixels per point, in the format that the file name's
    // suffix names. Formats that keep transparency get a transparent background, the others white.
    bool exportImage(const QString &fileName, int dpi, QString *error = nullptr);

private:
    class Filled;

    QGraphicsScene *m_scene;
    const Placeholder *m_placeholder;
};
