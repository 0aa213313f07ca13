/*
 * Paints the label scene onto a printer, into an SVG file or into a raster picture, or onto any
 * given painter. Each path builds a Filled object first. It hides top-level items that are not
 * label items (such as the grid), clears the selection and writes placeholder values into item
 * texts with signals blocked, and its destructor undoes all of this. Each path then refuses a
 * label whose visible QR codes lack a symbol and renders the scene rect keeping its aspect ratio.
 * Printing tells a missing CUPS scheduler apart from a missing printer, while exports draw into
 * memory and write the file only from the finished result.
 */
#include "LabelRenderer.h"

#include "BoxItem.h"
#include "LabelDocument.h"
#include "Placeholder.h"
#include "QRCodeItem.h"
#include "TextItem.h"
#include "common/SafeWrite.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSvgGenerator>
#include <QTextDocument>

#include <cups/cups.h>

namespace {

// A larger picture (1 GiB in ARGB32) is refused before it is allocated.
constexpr qint64 kMaxExportPixels = qint64(1) << 28;

// Stores text in *error when one is given and returns false, so that each failure is a single
// return statement.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The three item types that documents carry; anything else in the scene is hidden while painting.
bool isLabelItem(const QGraphicsItem *item)
{
    const int type = item->type();
    return type == BoxItem::Type || type == QRCodeItem::Type || type == TextItem::Type;
}

// Whether the CUPS scheduler answers at all: without it Qt finds no printer, although one may be set up.
bool printServiceReachable()
{
    // A blocking connection with a 5000 ms timeout; it only proves that the scheduler answers, so
    // it is closed at once.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

QString printServiceUnreachable()
{
    return LabelRenderer::tr("The print service cannot be reached at %1: start it (the CUPS scheduler), or check "
                             "the printer settings.")
        .arg(QString::fromUtf8(cupsServer()));
}

// Formats whose writers keep an alpha channel; the others would turn transparent pixels black.
bool keepsTransparency(const QString &suffix)
{
    // Compared against a suffix that exportImage has already lowercased.
    static const QStringList formats{QStringLiteral("png"), QStringLiteral("tif"), QStringLiteral("tiff"),
                                     QStringLiteral("webp"), QStringLiteral("ico")};
    return formats.contains(suffix);
}

} // namespace

QPageSize labelPageSize(const QSizeF &sizeMM)
{
    // A neutral name: the page is not one of the printer's own.
    return QPageSize(sizeMM, QPageSize::Millimeter, LabelRenderer::tr("Label"), QPageSize::FuzzyMatch);
}

QRectF labelSceneRect(const QSizeF &sizeMM)
{
    // The scene rect starts at the origin and is measured in whole points. For example, 50 x 25 mm
    // gives 142 x 71 points (141.7 and 70.9, rounded).
    return QRectF(QPointF(0, 0), labelPageSize(sizeMM).sizePoints());
}

void setupLabelPrinter(QPrinter *printer, const QSizeF &sizeMM, int dpi)
{
    printer->setPageSize(labelPageSize(sizeMM));
    printer->setResolution(dpi);
    // The label is printed at its true size.
    printer->setFullPage(true);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool hasPrintDestination(const QPrinter &printer)
{
    // Native output needs a printer name and file output needs a file name; an empty name means
    // there is nowhere to send the job.
    return printer.outputFormat() == QPrinter::NativeFormat ? !printer.printerName().isEmpty()
                                                            : !printer.outputFileName().isEmpty();
}

// The label as it is painted, for the lifetime of the object.
class LabelRenderer::Filled
{
public:
    // The selection is copied before it is cleared so that the destructor can restore it.
    Filled(QGraphicsScene *scene, const Placeholder *placeholder) : m_selected(scene->selectedItems())
    {
        scene->clearSelection();
        // Only visible top-level items are hidden, so children follow their parent and show() in
        // the destructor touches only items hidden here.
        for (QGraphicsItem *item : scene->items()) {
            if (!item->parentItem() && !isLabelItem(item) && item->isVisible()) {
                item->hide();
                m_hidden.append(item);
            }
        }
        // Topmost first, so outside() names items in stacking order. Items without a QObject or a
        // plainText property are never filled.
        for (QGraphicsItem *item : scene->items(Qt::DescendingOrder)) {
            auto *object = dynamic_cast<QObject *>(item);
            if (!object || !isLabelItem(item))
                continue;
            m_items.append(item);
            if (auto *qr = qgraphicsitem_cast<QRCodeItem *>(item))
                m_codes.append(qr);
            const QVariant text = object->property("plainText");
            if (!placeholder || !text.isValid())
                continue;
            bool changed = false;
            const QString filled = placeholder->replace(text.toString(), &changed);
            // Only changed items are saved, so the destructor restores exactly those, and
            // textBefore can quote the text as written rather than as filled.
            if (changed) {
                // Filling in is no edit of the document.
                const QSignalBlocker blocker(object);
                object->setProperty("plainText", filled);
                m_saved.append({object, text.toString()});
            }
        }
    }

    // Undoes the constructor: texts first (again without signals), then hidden items, then the
    // earlier selection.
    ~Filled()
    {
        for (const auto &saved : qAsConst(m_saved)) {
            const QSignalBlocker blocker(saved.first);
            saved.first->setProperty("plainText", saved.second);
        }
        for (QGraphicsItem *item : qAsConst(m_hidden))
            item->show();
        for (QGraphicsItem *item : qAsConst(m_selected))
            item->setSelected(true);
    }

    // A copy would restore texts, visibility and selection a second time from its own destructor.
    Filled(const Filled &) = delete;
    Filled &operator=(const Filled &) = delete;

    // Whether every QR code has a symbol to show; a blank area where one belongs is no label.
    bool check(QString *error) const
    {
        for (const QRCodeItem *qr : m_codes) {
            if (!qr->isVisible() || !qr->pixmap().isNull())
                continue;
            const QString text = textBefore(qr, qr->plainText());
            const QPoint at = qr->scenePos().toPoint();
            if (qr->plainText().isEmpty())
                return fail(error, LabelRenderer::tr("The QR code at (%1, %2) has nothing to encode: its text %3 "
                                                     "is empty once filled in.")
                                       .arg(at.x())
                                       .arg(at.y())
                                       .arg(LabelRenderer::quoted(text)));
            return fail(error, LabelRenderer::tr("The QR code at (%1, %2) cannot be made from %3.")
                                   .arg(at.x())
                                   .arg(at.y())
                                   .arg(LabelRenderer::quoted(qr->plainText())));
        }
        return true;
    }

    QStringList outside(const QRectF &page) const
    {
        // Half a point for the rounding of the page to whole points.
        const QRectF bounds = page.adjusted(-0.5, -0.5, 0.5, 0.5);
        QStringList names;
        for (QGraphicsItem *item : m_items) {
            if (!item->isVisible())
                continue;
            // Taken in item coordinates and mapped to the scene below, so item transforms count.
            QRectF drawn = item->boundingRect();
            if (auto *text = qgraphicsitem_cast<TextItem *>(item)) {
                // The layout's margin is blank.
                const qreal margin = text->document()->documentMargin();
                // For example, a margin of 4 shrinks a 100 x 20 text box to the 92 x 12 area where
                // glyphs are drawn.
                drawn.adjust(margin, margin, -margin, -margin);
            }
            // A QR code that cannot be made draws nothing; printing refuses it anyway.
            if (drawn.isEmpty() || bounds.contains(item->mapRectToScene(drawn)))
                continue;
            const QPoint at = item->scenePos().toPoint();
            if (item->type() == QRCodeItem::Type)
                names << LabelRenderer::tr("the QR code at (%1, %2)").arg(at.x()).arg(at.y());
            else if (item->type() == TextItem::Type)
                names << LabelRenderer::tr("the text %1 at (%2, %3)")
                             .arg(LabelRenderer::quoted(textBefore(dynamic_cast<QObject *>(item),
                                                                   static_cast<TextItem *>(item)->toPlainText())))
                             .arg(at.x())
                             .arg(at.y());
            else
                names << LabelRenderer::tr("the box at (%1, %2)").arg(at.x()).arg(at.y());
        }
        return names;
    }

private:
    // Returns the saved original when filling changed the item, otherwise current.
    QString textBefore(const QObject *item, const QString &current) const
    {
        for (const auto &saved : m_saved) {
            if (saved.first == item)
                return saved.second;
        }
        return current;
    }

    const QList<QGraphicsItem *> m_selected;
    QList<QGraphicsItem *> m_items;
    QList<QGraphicsItem *> m_hidden;
    // The QR items among m_items, kept apart for check().
    QList<const QRCodeItem *> m_codes;
    QList<QPair<QObject *, QString>> m_saved;
};

// Keeps both pointers without owning them; placeholder may be null, and then no text is filled.
LabelRenderer::LabelRenderer(QGraphicsScene *scene, const Placeholder *placeholder)
    : m_scene(scene), m_placeholder(placeholder)
{}

bool LabelRenderer::check(QString *error)
{
    // The temporary Filled restores the scene before this returns.
    return Filled(m_scene, m_placeholder).check(error);
}

QStringList LabelRenderer::outsidePage()
{
    return Filled(m_scene, m_placeholder).outside(m_scene->sceneRect());
}

// A 100-character text shows as its first 40 characters, with newlines turned into spaces,
// followed by "(100 characters)"; 40 characters or fewer are quoted whole.
QString LabelRenderer::quoted(const QString &text)
{
    // A long code would make a message box taller than the screen.
    constexpr int shown = 40;
    QString start = text.left(shown);
    start.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (text.size() <= shown)
        return QStringLiteral("\"%1\"").arg(start);
    return tr("\"%1...\" (%2 characters)").arg(start).arg(text.size());
}

bool LabelRenderer::paint(QPainter *painter, const QRectF &target, QString *error)
{
    const Filled filled(m_scene, m_placeholder);
    if (!filled.check(error))
        return false;
    // The whole scene rect is fitted into target with its aspect ratio kept.
    m_scene->render(painter, target, m_scene->sceneRect(), Qt::KeepAspectRatio);
    return true;
}

bool LabelRenderer::print(QPrinter *printer, QString *error)
{
    const bool native = printer->outputFormat() == QPrinter::NativeFormat;
    const QString name = native ? printer->printerName() : QDir::toNativeSeparators(printer->outputFileName());
    // The scheduler is asked only when there is no destination: then an unreachable scheduler
    // explains the missing printer better than the setup message does.
    if (!hasPrintDestination(*printer) && !printServiceReachable())
        return fail(error, printServiceUnreachable());
    if (!hasPrintDestination(*printer))
        return fail(error, tr("No printer is set up: add one in the system's printer settings and make it the "
                              "default printer."));
    // Built before the painter starts, so the job carries filled texts; the scene is restored on
    // every return below.
    const Filled filled(m_scene, m_placeholder);
    if (!filled.check(error))
        return false;
    QPainter painter;
    if (!painter.begin(printer))
        return fail(error, tr("The printer %1 could not start the job.").arg(name));
    // A null target rect makes the scene fill the printer's whole page.
    m_scene->render(&painter, QRectF(), m_scene->sceneRect(), Qt::KeepAspectRatio);
    if (!painter.end() || printer->printerState() == QPrinter::Error)
        return fail(error, tr("The printer %1 could not finish the job.").arg(name));
    // Qt hands the job to CUPS last and does not look at the answer: the scheduler's refusal is CUPS's last error.
    if (native && cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        return fail(error, printServiceUnreachable());
    // Statuses above IPP_STATUS_OK_EVENTS_COMPLETE are errors. File output does not go through
    // CUPS, so only native jobs are checked.
    if (native && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return fail(error,
                    tr("The printer %1 refused the job: %2").arg(name, QString::fromUtf8(cupsLastErrorString())));
    return true;
}

bool LabelRenderer::exportSvg(const QString &fileName, QString *error)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    const Filled filled(m_scene, m_placeholder);
    if (!filled.check(error))
        return false;
    // Drawn into memory first: the generator's text stream drops the result of a write that the disk refused, so the
    // file is written only when the drawing is whole.
    QBuffer drawing;
    drawing.open(QIODevice::WriteOnly);
    const QSizeF page = m_scene->sceneRect().size();
    QSvgGenerator generator;
    generator.setOutputDevice(&drawing);
    // The generator writes font sizes at its resolution: the text layout's, so that texts keep the proportions they
    // print with. The drawing is in points, the viewBox's units.
    generator.setResolution(kTextLayoutDpi);
    // Pixels are points times the resolution over 72; at a resolution of 144, a 142 x 71 point
    // page would be 284 x 142 pixels.
    generator.setSize((page * kTextLayoutDpi / 72).toSize());
    generator.setViewBox(QRectF(QPointF(0, 0), page));
    QPainter painter;
    if (!painter.begin(&generator))
        return fail(error, tr("Failed to export %1: %2").arg(shown, drawing.errorString()));
    m_scene->render(&painter, QRectF(QPointF(0, 0), page), m_scene->sceneRect(), Qt::KeepAspectRatio);
    // Ending the painter completes the drawing; only then is the buffer written out.
    painter.end();
    QString reason;
    if (!korvane::writeFileAtomically(fileName, drawing.data(), &reason))
        return fail(error, tr("Failed to export %1: %2").arg(shown, reason));
    return true;
}

bool LabelRenderer::exportImage(const QString &fileName, int dpi, QString *error)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    // Lowercased so that "Picture.PNG" matches the writer's lowercase format names.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.isEmpty())
        return fail(error, tr("Failed to export %1: the name needs a suffix that tells the picture's format, such as "
                              ".png, .jpg or .svg.")
                               .arg(shown));
    if (!QImageWriter::supportedImageFormats().contains(suffix.toLatin1()))
        return fail(error,
                    tr("Failed to export %1: pictures of the format \"%2\" cannot be written.").arg(shown, suffix));
    // The scale is a whole multiple of 72 dpi and at least 1. For example, 300 dpi gives 300 / 72
    // = 4, so a 142 x 71 page becomes 568 x 284 pixels, and 100 dpi gives a scale of 1.
    const QSize size = m_scene->sceneRect().size().toSize() * qreal(qMax(1, dpi / 72));
    // The product is formed in 64 bits so that the size check itself cannot overflow; the limit is
    // 2^28 pixels.
    if (size.isEmpty() || qint64(size.width()) * size.height() > kMaxExportPixels)
        return fail(error, tr("Failed to export %1: a picture of %2 x %3 pixels is too large; choose a lower print "
                              "quality.")
                               .arg(shown)
                               .arg(size.width())
                               .arg(size.height()));
    QImage image(size, QImage::Format_ARGB32);
    // QImage is null when its pixel memory could not be allocated.
    if (image.isNull())
        return fail(error, tr("Failed to export %1: there is not enough memory for a picture of %2 x %3 pixels.")
                               .arg(shown)
                               .arg(size.width())
                               .arg(size.height()));
    // The background goes in before painting: transparent where the format keeps alpha, and white
    // where transparent pixels would otherwise turn black.
    image.fill(keepsTransparency(suffix) ? Qt::transparent : Qt::white);
    {
        // Scoped so that the scene is restored before the file is written.
        const Filled filled(m_scene, m_placeholder);
        if (!filled.check(error))
            return false;
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        m_scene->render(&painter, QRectF(), m_scene->sceneRect(), Qt::KeepAspectRatio);
    }
    QString reason;
    // The suffix names the writer's format, so the bytes match the file's name.
    if (!korvane::writeImageAtomically(fileName, image, suffix.toLatin1(), &reason))
        return fail(error, tr("Failed to export %1: %2").arg(shown, reason));
    return true;
}
