#include "QRCodeItem.h"

#include "BoxItem.h"
#include "common/QrSymbol.h"

#include <QApplication>
#include <QDebug>
#include <QGraphicsScene>
#include <QInputDialog>

QPixmap renderQrPixmap(const QString &text, int w, int h)
{
    // Checked before anything is allocated: a document may ask for any size.
    if (w < 0 || h < 0 || w > kMaxQrPixmapSide || h > kMaxQrPixmapSide) {
        qDebug().noquote()
            << QStringLiteral("QR code size %1 x %2 is out of range 0..%3").arg(w).arg(h).arg(kMaxQrPixmapSide);
        return QPixmap();
    }
    if (w == 0 || h == 0)
        return QPixmap();
    const QImage image = korvane::drawQrSymbol(text, w, h);
    if (image.isNull()) {
        qDebug().noquote() << QStringLiteral("Encoder %1 to QR code error!").arg(text);
        return QPixmap();
    }
    return QPixmap::fromImage(image);
}

QRCodeItem::QRCodeItem(const QPoint &pos, QGraphicsScene *scene) : m_text(QStringLiteral("{%code%}"))
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setPos(pos);
    setPixmap(renderQrPixmap(m_text, m_width, m_height));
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
    setShear(shearHorizontal, m_height);
}

void QRCodeItem::setShearVertical(int shearVertical)
{
    setShear(m_width, shearVertical);
}

void QRCodeItem::setShear(int shearHorizontal, int shearVertical)
{
    if (!isSelected() || (shearHorizontal == m_width && shearVertical == m_height))
        return;
    m_width = shearHorizontal;
    m_height = shearVertical;
    updatePixmap();
}

void QRCodeItem::edit()
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activePopupWidget(), QApplication::applicationName(),
                                               tr("QR barcode:"), QLineEdit::Normal, m_text, &ok);
    if (ok && !text.isEmpty())
        setPlainText(text);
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
