/*
 * Builds the outline panel's two controls and keeps them in step with a held QPen in both
 * directions. setPen stores a pen from outside, and showPen writes it into the controls with their
 * signals blocked, so showing a pen never sends penChanged back. Edits by the user go through
 * updateWidth and updateLineStyle, which change the held pen and emit it whole. Each style entry
 * carries its Qt::PenStyle as int data, which is how showPen finds the row and how updateLineStyle
 * reads the style back.
 */
#include "PenWidget.h"

#include "Swatch.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

PenWidget::PenWidget(QWidget *parent)
    : QWidget(parent), m_widthSpinBox(new QSpinBox(this)), m_styleComboBox(new QComboBox(this))
{
    // QPen treats width 0 as a cosmetic pen, drawn one device pixel wide at any scale; the special
    // text names that minimum.
    m_widthSpinBox->setRange(0, 20);
    m_widthSpinBox->setSuffix(tr(" px"));
    m_widthSpinBox->setSpecialValueText(tr("1 px (fine)"));
    m_widthSpinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QList<QPair<QString, Qt::PenStyle>> styles = {
        {tr("No Pen"), Qt::NoPen},   {tr("Solid"), Qt::SolidLine},         {tr("Dashed"), Qt::DashLine},
        {tr("Dotted"), Qt::DotLine}, {tr("Dash-Dotted"), Qt::DashDotLine}, {tr("Dash-Dot-Dotted"), Qt::DashDotDotLine},
    };
    for (const auto &style : styles)
        m_styleComboBox->addItem(penSwatch(style.second, Qt::black, QSize(24, 24)), style.first, int(style.second));
    m_styleComboBox->setIconSize(QSize(24, 24));
    // The controls show the held pen from the start.
    showPen();
    auto *layout = new QFormLayout(this);
    layout->addRow(tr("Width"), m_widthSpinBox);
    layout->addRow(tr("Style"), m_styleComboBox);
    connect(m_widthSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &PenWidget::updateWidth);
    connect(m_styleComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PenWidget::updateLineStyle);
    // Fixed to what the form needs, so it is taken after both rows are added.
    setFixedSize(minimumSizeHint());
}

void PenWidget::setPen(const QPen &pen)
{
    if (pen == m_pen)
        return;
    m_pen = pen;
    showPen();
}

void PenWidget::showPen()
{
    const QSignalBlocker widthBlocker(m_widthSpinBox);
    const QSignalBlocker styleBlocker(m_styleComboBox);
    m_widthSpinBox->setValue(m_pen.width());
    // A pen style missing from the list, such as a custom dash, makes findData return -1 and
    // leaves no entry selected.
    m_styleComboBox->setCurrentIndex(m_styleComboBox->findData(int(m_pen.style())));
}

void PenWidget::updateWidth(int value)
{
    m_pen.setWidth(value);
    emit penChanged(m_pen);
}

void PenWidget::updateLineStyle(int index)
{
    // An index of -1 means the combo box has no current entry, so there is no style to read.
    if (index < 0)
        return;
    m_pen.setStyle(Qt::PenStyle(m_styleComboBox->itemData(index).toInt()));
    emit penChanged(m_pen);
}
