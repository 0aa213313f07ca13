#include "TextItem.h"

#include "BoxItem.h"
#include "TextItemDialog.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QTextDocument>
#include <QTextOption>

// The resolution that Qt's text layout takes for the screen; exported by Qt's GUI library.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace {

// What Qt's document layout gives a plain text by default at the screen's resolution: margin and tab stop distance.
constexpr qreal kDocumentMargin = 4;
constexpr qreal kTabStopDistance = 80;

// A paint device of kTextLayoutDpi that the layout resolves fonts against.
QPaintDevice *layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(kTextLayoutDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// Fonts resolve against the layout device, but the layout scales margins and tab stops by the device's resolution
// over the screen's: they are given in screen units, so that they come out as at kTextLayoutDpi.
void useLayoutResolution(QTextDocument *document)
{
    document->documentLayout()->setPaintDevice(layoutDevice());
    const int screenDpi = qt_defaultDpiY();
    document->setDocumentMargin(kDocumentMargin * screenDpi / kTextLayoutDpi);
    // Tab stops are scaled in 26.6 fixed point by the ratio truncated to it: the distance that comes out whole.
    const int scale = int(qreal(kTextLayoutDpi) / screenDpi * 64);
    if (scale > 0) {
        QTextOption option = document->defaultTextOption();
        option.setTabStopDistance(qRound(kTabStopDistance * 64 * 64 / scale) / 64.0);
        document->setDefaultTextOption(option);
    }
}

} // namespace

TextItem::TextItem(const QPoint &pos, QGraphicsScene *scene)
{
    useLayoutResolution(document());
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(3);
    setFont(font);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setPos(pos);
    setPlainText(QString());
    scene->clearSelection();
    scene->addItem(this);
    setSelected(true);
}

void TextItem::edit()
{
    QWidget *parent = nullptr;
    if (QGraphicsScene *owner = scene()) {
        const QList<QGraphicsView *> views = owner->views();
        if (!views.isEmpty())
            parent = views.first()->window();
    }
    TextItemDialog dialog(this, QPoint(0, 0), scene(), parent);
    if (dialog.exec() == QDialog::Accepted)
        emit dirty();
}

QVariant TextItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (isDirtyChange(change))
        emit dirty();
    return QGraphicsTextItem::itemChange(change, value);
}

void TextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *)
{
    edit();
}
