#pragma once

#include <QBrush>
#include <QPointer>
#include <QWidget>

class QComboBox;

// The "Brush (Fill)" panel: the fill pattern of the selected item.
class BrushWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BrushWidget(QWidget *parent = nullptr);

    QBrush brush() const { return m_brush; }

signals:
    void brushChanged(const QBrush &brush);

public slots:
    // Shows brush without emitting; an equal brush changes nothing.
    void setBrush(const QBrush &brush);
    // Takes the pattern of entry index, keeps the colour, and emits brushChanged.
    void updateStyle(int index);

private:
    QBrush m_brush;
    QPointer<QComboBox> m_styleComboBox;
};
