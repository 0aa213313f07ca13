/*
 * Builds the Geometry panel, with one spin box for the angle and two for width and height in a
 * fixed-size form. A user's edit emits angleChanged directly, and either size box emits
 * shearChanged with both current values through updateShear. setAngle and setShear show values
 * from outside while this widget's signals are blocked.
 */
#include "TransformWidget.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>

TransformWidget::TransformWidget(QWidget *parent)
    : QWidget(parent), m_angleSpinBox(new QDoubleSpinBox(this)), m_widthSpinBox(new QSpinBox(this)),
      m_heightSpinBox(new QSpinBox(this))
{
    m_angleSpinBox->setRange(0.0, 360.0);
    m_angleSpinBox->setDecimals(1);
    m_angleSpinBox->setSuffix(QStringLiteral("\u00B0"));
    m_angleSpinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // This is the same range as kMaxQrPixmapSide, the largest side a QR item draws.
    m_widthSpinBox->setRange(0, 999);
    m_widthSpinBox->setSuffix(QStringLiteral(" \u21C6"));
    m_widthSpinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_heightSpinBox->setRange(0, 999);
    m_heightSpinBox->setSuffix(QStringLiteral(" \u21C5"));
    m_heightSpinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *layout = new QFormLayout(this);
    layout->addRow(tr("Angle"), m_angleSpinBox);
    layout->addRow(tr("Width"), m_widthSpinBox);
    layout->addRow(tr("Height"), m_heightSpinBox);
    connect(m_angleSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &TransformWidget::angleChanged);
    connect(m_widthSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &TransformWidget::updateShear);
    connect(m_heightSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &TransformWidget::updateShear);
    setFixedSize(minimumSizeHint());
}

void TransformWidget::setAngle(double angle)
{
    if (qFuzzyCompare(angle, m_angleSpinBox->value()))
        return;
    // The box still emits valueChanged, but the relayed angleChanged comes from this blocked
    // object and is dropped.
    const QSignalBlocker blocker(this);
    m_angleSpinBox->setValue(angle);
}

void TransformWidget::setShear(int shearHorizontal, int shearVertical)
{
    if (shearHorizontal == m_widthSpinBox->value() && shearVertical == m_heightSpinBox->value())
        return;
    // Each setValue runs updateShear, whose shearChanged is dropped while blocked. Without this,
    // the first setValue would emit a pair holding the old height.
    const QSignalBlocker blocker(this);
    m_widthSpinBox->setValue(shearHorizontal);
    m_heightSpinBox->setValue(shearVertical);
}

void TransformWidget::updateShear()
{
    emit shearChanged(m_widthSpinBox->value(), m_heightSpinBox->value());
}
