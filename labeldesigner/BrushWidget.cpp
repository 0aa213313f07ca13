/*
 * A one-row form with a combo box of fill patterns; each entry shows a swatch and carries its
 * Qt::BrushStyle as item data. setBrush shows a brush with the combo's signals blocked. Only a
 * user's choice reaches updateStyle, which changes the pattern of the kept brush and emits
 * brushChanged.
 */
#include "BrushWidget.h"

#include "Swatch.h"

#include <QComboBox>
#include <QFormLayout>

BrushWidget::BrushWidget(QWidget *parent) : QWidget(parent), m_styleComboBox(new QComboBox(this))
{
    const QList<QPair<QString, Qt::BrushStyle>> styles = {
        {tr("No Brush"), Qt::NoBrush},         {tr("Solid"), Qt::SolidPattern},
        {tr("Dense #1"), Qt::Dense1Pattern},   {tr("Dense #2"), Qt::Dense2Pattern},
        {tr("Dense #3"), Qt::Dense3Pattern},   {tr("Dense #4"), Qt::Dense4Pattern},
        {tr("Dense #5"), Qt::Dense5Pattern},   {tr("Dense #6"), Qt::Dense6Pattern},
        {tr("Horizontal"), Qt::HorPattern},    {tr("Vertical"), Qt::VerPattern},
        {tr("Cross"), Qt::CrossPattern},       {tr("Diagonal /"), Qt::BDiagPattern},
        {tr("Diagonal \\"), Qt::FDiagPattern}, {tr("Diagonal Cross"), Qt::DiagCrossPattern},
    };
    for (const auto &style : styles)
        m_styleComboBox->addItem(brushSwatch(style.second, Qt::black, QSize(24, 24)), style.first, int(style.second));
    m_styleComboBox->setIconSize(QSize(24, 24));
    setBrush(QBrush());
    auto *layout = new QFormLayout(this);
    layout->addRow(tr("Style"), m_styleComboBox);
    // Connected after the entries and the initial brush are in place, so building the widget emits
    // nothing.
    connect(m_styleComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &BrushWidget::updateStyle);
    // Fixed, so the panel keeps its hinted size in any layout.
    setFixedSize(minimumSizeHint());
}

void BrushWidget::setBrush(const QBrush &brush)
{
    if (brush == m_brush)
        return;
    m_brush = brush;
    // Not offered (Dense7Pattern, gradients): no entry is shown.
    const QSignalBlocker blocker(m_styleComboBox);
    // findData gives -1 for a style that has no entry, which leaves the combo with no current
    // item.
    m_styleComboBox->setCurrentIndex(m_styleComboBox->findData(int(brush.style())));
}

void BrushWidget::updateStyle(int index)
{
    // -1 comes when the combo has no current item.
    if (index < 0)
        return;
    m_brush.setStyle(Qt::BrushStyle(m_styleComboBox->itemData(index).toInt()));
    emit brushChanged(m_brush);
}
