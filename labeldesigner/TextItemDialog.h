#pragma once

#include "TextItem.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QScopedPointer>

class QGraphicsScene;

namespace Ui {
class TextItemDialog;
}

// Adds a text to a scene (no item given) or edits a text item. OK is enabled only for a text that is not empty, and
// refuses with a message, leaving the dialog open, a text that would take the label past its bounds (withinBounds);
// a new item exists only after OK.
class TextItemDialog : public QDialog
{
    Q_OBJECT

public:
    // position and scene receive a new item when item is null (or has gone by the time of OK).
    TextItemDialog(TextItem *item, const QPoint &position, QGraphicsScene *scene, QWidget *parent = nullptr);
    ~TextItemDialog() override;

    // The item edited or added; null until OK when adding.
    TextItem *item() const { return m_item; }

public slots:
    void accept() override;
    void updateUi();

private:
    const QScopedPointer<Ui::TextItemDialog> m_ui;
    QPointer<TextItem> m_item;
    QPoint m_position;
    QGraphicsScene *m_scene;
};
