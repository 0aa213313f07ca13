#pragma once

#include <QPen>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QSpinBox;

// The "Pen (Outline)" panel: outline width and line style of the selected item.
class PenWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PenWidget(QWidget *parent = nullptr);

    QPen pen() const { return m_pen; }

signals:
    void penChanged(const QPen &pen);

public slots:
    // Shows pen without emitting; an equal pen changes nothing.
    void setPen(const QPen &pen);
    void updateWidth(int value);
    void updateLineStyle(int index);

private:
    void showPen();

    QPointer<QSpinBox> m_widthSpinBox;
    QPointer<QComboBox> m_styleComboBox;
    QPen m_pen;
};
