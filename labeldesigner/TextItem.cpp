#include "TextItem.h"

#include "BoxItem.h"
#include "TextItemDialog.h"

#include <QGraphicsScene>
#include <QGraphicsView>

TextItem::TextItem(const QPoint &pos, QGraphicsScene *scene)
{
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
