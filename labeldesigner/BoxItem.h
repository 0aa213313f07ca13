#pragma once

#include <QBrush>
#include <QGraphicsRectItem>
#include <QObject>
#include <QPen>

class QDataStream;
class QGraphicsScene;

// Whether an item change moves or transforms the item, before or after: the changes that make a label dirty.
bool isDirtyChange(QGraphicsItem::GraphicsItemChange change);

// Rotation shared by the items that turn: only a selected item turns, and an angle fuzzy-equal to *angle changes
// nothing; otherwise *angle takes the new value and the item's transform becomes a plain rotation about its origin.
void rotateItem(QGraphicsItem *item, double *angle, double newAngle);

// An outlined, optionally filled box of a label, centred on its position. Its width and height are offered as the
// properties shearHorizontal and shearVertical. Shift+arrows move the right or bottom edge, Control+arrows the whole
// box inside the item; a Shift-drag moves the bottom-right corner (dirty once let go, if it changed the box).
class BoxItem : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(QBrush brush READ brush WRITE setBrush)
    Q_PROPERTY(QPen pen READ pen WRITE setPen)
    Q_PROPERTY(double angle READ angle WRITE setAngle)
    Q_PROPERTY(int shearHorizontal READ shearHorizontal WRITE setShearHorizontal)
    Q_PROPERTY(int shearVertical READ shearVertical WRITE setShearVertical)

public:
    enum { Type = QGraphicsItem::UserType + 1 };

    // Adds the box to scene, centred where rect is, selected and focused, with the scene's other items deselected.
    BoxItem(const QRect &rect, QGraphicsScene *scene);

    int type() const override { return Type; }
    double angle() const { return m_angle; }
    int shearHorizontal() const { return m_width; }
    int shearVertical() const { return m_height; }

signals:
    void dirty();

public slots:
    // Setters act only on a selected box and ignore a value equal to the current one.
    void setPen(const QPen &pen);
    void setBrush(const QBrush &brush);
    void setAngle(double angle);
    void setShearHorizontal(int shearHorizontal);
    void setShearVertical(int shearVertical);
    // Width and height, keeping the top-left corner.
    void setShear(int shearHorizontal, int shearVertical);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // A stored record sets the rectangle itself.
    friend QDataStream &operator>>(QDataStream &stream, BoxItem &item);
    void setBoxRect(const QRectF &rect);

    bool m_resizing = false;
    QRectF m_resizedFrom; // the rectangle when the Shift-drag began
    double m_angle = 0;
    int m_width = 0;
    int m_height = 0;
};
