#pragma once

#include <QPointer>
#include <QWidget>

class QDoubleSpinBox;
class QSpinBox;

// The "Geometry" panel: angle, width and height of the selected item.
class TransformWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TransformWidget(QWidget *parent = nullptr);

signals:
    void angleChanged(double angle);
    void shearChanged(int shearHorizontal, int shearVertical);

public slots:
    // Show values without emitting.
    void setAngle(double angle);
    void setShear(int shearHorizontal, int shearVertical);
    void updateShear();

private:
    QPointer<QDoubleSpinBox> m_angleSpinBox;
    QPointer<QSpinBox> m_widthSpinBox;
    QPointer<QSpinBox> m_heightSpinBox;
};
