#pragma once

#include <QGraphicsTextItem>

class QGraphicsScene;

// Text of labels is laid out at this resolution whatever the screen's, so that a document gives one label on every
// screen, printer and export; the documents in use were designed at it.
constexpr int kTextLayoutDpi = 96;

// A label's plain text in one font. The text changes only through the text dialog, never by typing on the label.
// Its layout, at kTextLayoutDpi, is the same on screen, in print and in every export.
class TextItem : public QGraphicsTextItem
{
    Q_OBJECT
    Q_PROPERTY(QString plainText READ toPlainText WRITE setPlainText)

public:
    enum { Type = QGraphicsItem::UserType + 3 };

    // Adds an empty text in 3-point "Helvetica" to scene at pos, selected, with the other items deselected.
    TextItem(const QPoint &pos, QGraphicsScene *scene);

    int type() const override { return Type; }

signals:
    void dirty();

public slots:
    // Opens the text dialog on this item; emits dirty when it is accepted.
    void edit();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
};
