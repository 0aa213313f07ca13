/*
 * A QR code item on the label: it keeps its text and pixel size and shows them as a pixmap from
 * renderQrPixmap, which gives a null pixmap for sizes that are out of range or zero and for a text
 * the encoder cannot take. Text and size changes end in updatePixmap, and the item changes that
 * isDirtyChange picks out pass through itemChange; both emit dirty, so the window learns the
 * document changed. Sizes arrive through the shear setters and are checked against
 * kMaxQrPixmapSide and boundsAllow before they take effect. Text from edit is checked the same way
 * while its dialog is still open, through QrTextDialog. Refusals reach the window as warning
 * signals.
 */
#include "QRCodeItem.h"

#include "BoxItem.h"
#include "LabelDocument.h"
#include "LabelRenderer.h"
#include "common/QrSymbol.h"

#include <QApplication>
#include <QDebug>
#include <QGraphicsScene>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <functional>
#include <utility>

// A new item's text, in the "{%name%}" form of a placeholder key.
const char *const kNewQrText = "{%code%}";

QPixmap renderQrPixmap(const QString &text, int w, int h)
{
    // Checked before anything is allocated: a document may ask for any size.
    if (w < 0 || h < 0 || w > kMaxQrPixmapSide || h > kMaxQrPixmapSide) {
        qDebug().noquote()
            << QStringLiteral("QR code size %1 x %2 is out of range 0..%3").arg(w).arg(h).arg(kMaxQrPixmapSide);
        return QPixmap();
    }
    // A zero side is within range but leaves nothing to draw, so the null pixmap comes back
    // without a log line.
    if (w == 0 || h == 0)
        return QPixmap();
    const QImage image = korvane::drawQrSymbol(text, w, h);
    if (image.isNull()) {
        // Its start and length: the whole of a long text would make one line of many kilobytes.
        qDebug().noquote() << QStringLiteral("Encoder %1 to QR code error!").arg(LabelRenderer::quoted(text));
        return QPixmap();
    }
    return QPixmap::fromImage(image);
}

namespace {

// QInputDialog's text dialog that stays open on a text refused, with the reason over it.
class QrTextDialog : public QInputDialog
{
public:
    // refusal gives the reason a text is refused, or an empty string.
    QrTextDialog(std::function<QString(const QString &)> refusal, QWidget *parent)
        : QInputDialog(parent), m_refusal(std::move(refusal))
    {}

    void done(int result) override
    {
        // Only an accepted text is checked; Cancel and closing the window pass straight to
        // QInputDialog::done, while returning without calling it keeps the dialog open with the
        // typed text.
        const QString refused = result == Accepted ? m_refusal(textValue()) : QString();
        if (!refused.isEmpty()) {
            QMessageBox::warning(this, QRCodeItem::tr("Error"), refused);
            return;
        }
        QInputDialog::done(result);
    }

private:
    const std::function<QString(const QString &)> m_refusal;
};

} // namespace

QRCodeItem::QRCodeItem(const QPoint &pos, QGraphicsScene *scene) : m_text(QLatin1String(kNewQrText))
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setPos(pos);
    setPixmap(renderQrPixmap(m_text, m_width, m_height));
    // Selection is cleared first, so the new item ends up the only one selected.
    scene->clearSelection();
    scene->addItem(this);
    setSelected(true);
}

void QRCodeItem::setPlainText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updatePixmap();
}

void QRCodeItem::updatePixmap()
{
    setPixmap(renderQrPixmap(m_text, m_width, m_height));
    update();
    emit dirty();
}

void QRCodeItem::setAngle(double angle)
{
    rotateItem(this, &m_angle, angle);
}

void QRCodeItem::setShearHorizontal(int shearHorizontal)
{
    // A horizontal value replaces the width and keeps the height; setShearVertical does the
    // reverse.
    setShear(shearHorizontal, m_height);
}

void QRCodeItem::setShearVertical(int shearVertical)
{
    setShear(m_width, shearVertical);
}

void QRCodeItem::setShear(int shearHorizontal, int shearVertical)
{
    // Only a selected item takes the values; an unchanged size returns before any check or
    // warning.
    if (!isSelected() || (shearHorizontal == m_width && shearVertical == m_height))
        return;
    QString over;
    if (shearHorizontal < 0 || shearVertical < 0 || shearHorizontal > kMaxQrPixmapSide ||
        shearVertical > kMaxQrPixmapSide)
        over = tr("its width and height are 0 to %1 pixels").arg(kMaxQrPixmapSide);
    // The range is checked first, so boundsAllow is asked only about sizes within 0 to
    // kMaxQrPixmapSide; either refusal puts its reason in over and leaves the item as it was.
    if (!over.isEmpty() || !boundsAllow(scene(), qrLoad(shearHorizontal, shearVertical, m_text), this, &over)) {
        emit warning(tr("The QR code keeps its size: %1.").arg(over));
        return;
    }
    setPictureSize(shearHorizontal, shearVertical);
}

void QRCodeItem::setPictureSize(int width, int height)
{
    // An equal size neither renders again nor emits dirty.
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    updatePixmap();
}

void QRCodeItem::edit()
{
    // Refused while the dialog is open, so that a pasted text is not lost and can be shortened.
    const auto refusal = [this](const QString &text) {
        QString over;
        // Empty or unchanged text passes here because edit drops it after the dialog closes, so
        // there is nothing to refuse.
        if (text.isEmpty() || text == m_text || boundsAllow(scene(), qrLoad(m_width, m_height, text), this, &over))
            return QString();
        return tr("The QR code keeps its text: %1.").arg(over);
    };
    QrTextDialog dialog(refusal, QApplication::activePopupWidget());
    dialog.setWindowTitle(QApplication::applicationName());
    dialog.setLabelText(tr("QR barcode:"));
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(m_text);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.textValue();
    // These are the texts the refusal let through unchecked; they change nothing.
    if (text.isEmpty() || text == m_text)
        return;
    setPlainText(text);
    // Kept, so that it can be shortened; the label cannot be printed until then.
    if (pixmap().isNull() && m_width > 0 && m_height > 0)
        emit warning(tr("No QR code can hold %1: the code stays blank, and the label cannot be printed, until the "
                        "text is shorter.")
                         .arg(LabelRenderer::quoted(text)));
}

QVariant QRCodeItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (isDirtyChange(change))
        emit dirty();
    return QGraphicsPixmapItem::itemChange(change, value);
}

void QRCodeItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *)
{
    edit();
}
