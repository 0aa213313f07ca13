#pragma once

#include <QGraphicsPixmapItem>
#include <QObject>

class QDataStream;
class QGraphicsScene;

// Largest picture side of a QR item, the geometry panel's range: larger sizes draw nothing.
constexpr int kMaxQrPixmapSide = 999;
// The picture side and the text of a new item.
constexpr int kNewQrSide = 50;
extern const char *const kNewQrText;

// The text's QR symbol drawn black on white into a w x h pixmap, modules flush with the edges. Null, with a debug
// line, when the text cannot be encoded or a side is outside 0..kMaxQrPixmapSide.
QPixmap renderQrPixmap(const QString &text, int w, int h);

// A label's QR symbol of a text (by default the placeholder "{%code%}"), one pixmap pixel per scene unit, turned
// about its top-left corner. The picture's width and height are offered as shearHorizontal and shearVertical.
class QRCodeItem : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(double angle READ angle WRITE setAngle)
    Q_PROPERTY(int shearHorizontal READ shearHorizontal WRITE setShearHorizontal)
    Q_PROPERTY(int shearVertical READ shearVertical WRITE setShearVertical)
    Q_PROPERTY(QString plainText READ plainText WRITE setPlainText)

public:
    enum { Type = QGraphicsItem::UserType + 2 };

    // Adds a 50 x 50 symbol to scene at pos, selected, with the scene's other items deselected.
    QRCodeItem(const QPoint &pos, QGraphicsScene *scene);

    int type() const override { return Type; }
    double angle() const { return m_angle; }
    int shearHorizontal() const { return m_width; }
    int shearVertical() const { return m_height; }
    QString plainText() const { return m_text; }
    // Acts whether selected or not; an equal text changes nothing.
    void setPlainText(const QString &text);

signals:
    void dirty();
    // A change refused for the label's bounds, or a text that no QR code holds: for the window to tell.
    void warning(const QString &text);

public slots:
    // These act only on a selected item and ignore a value equal to the current one. A side outside
    // 0..kMaxQrPixmapSide, or a size whose pixels would take the label's QR codes past their bound, is refused with a
    // warning.
    void setAngle(double angle);
    void setShearHorizontal(int shearHorizontal);
    void setShearVertical(int shearVertical);
    void setShear(int shearHorizontal, int shearVertical);
    // Asks for a new text; a cancelled, empty or unchanged answer changes nothing, one that would take the label's
    // texts past their bounds is refused with a message over the dialog, which stays open with it, and one that no QR
    // code holds is kept with a warning.
    void edit();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // A stored record sets the size as it stands: the read checked the bounds already.
    friend QDataStream &operator>>(QDataStream &stream, QRCodeItem &item);
    void setPictureSize(int width, int height);
    void updatePixmap();

    QString m_text;
    double m_angle = 0;
    int m_width = kNewQrSide;
    int m_height = kNewQrSide;
};
