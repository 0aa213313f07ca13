/*
 * Wires each button straight to a signal of its own, so the owning window decides what runs, and
 * exposes the OSD check box, date format list and title through read-only accessors.
 * enableForCheckedRows gates every operation button except the search on the checked-row count.
 * The OSD button's caption follows the check box and is worked out again after each retranslation.
 */
#include "OperationForm.h"
#include "ui_OperationForm.h"

OperationForm::OperationForm(QWidget *parent) : QWidget(parent), m_ui(new Ui::OperationForm)
{
    m_ui->setupUi(this);
    connect(m_ui->searchPushButton, &QPushButton::clicked, this, &OperationForm::searchRequested);
    connect(m_ui->setIPPushButton, &QPushButton::clicked, this, &OperationForm::setIPRequested);
    connect(m_ui->syncIPPushButton, &QPushButton::clicked, this, &OperationForm::syncIPRequested);
    connect(m_ui->netcomOpenPushButton, &QPushButton::clicked, this, &OperationForm::netcomOpenRequested);
    connect(m_ui->netcomClosePushButton, &QPushButton::clicked, this, &OperationForm::netcomCloseRequested);
    connect(m_ui->syncTimepushButton, &QPushButton::clicked, this, &OperationForm::syncTimeRequested);
    connect(m_ui->rebootPushButton, &QPushButton::clicked, this, &OperationForm::rebootRequested);
    connect(m_ui->recoveryPushButton, &QPushButton::clicked, this, &OperationForm::recoveryRequested);
    connect(m_ui->playCheckedDevicePushButton, &QPushButton::clicked, this, &OperationForm::playCheckedRequested);
    connect(m_ui->setOSDPushButton, &QPushButton::clicked, this, &OperationForm::setOSDRequested);
    connect(m_ui->imageTestPushButton, &QPushButton::clicked, this, &OperationForm::imageTestRequested);
    connect(m_ui->labelPrintingPushButton, &QPushButton::clicked, this, &OperationForm::labelPrintRequested);
    // The constructor does not call updateOSDButtonText, so until the first toggle or language
    // change the button keeps the caption that setupUi gave it.
    connect(m_ui->enableOSDCheckBox, &QCheckBox::toggled, this, &OperationForm::updateOSDButtonText);
}

OperationForm::~OperationForm() = default;

bool OperationForm::osdEnabled() const
{
    return m_ui->enableOSDCheckBox->isChecked();
}

int OperationForm::dateFormat() const
{
    return m_ui->dateAndTimeFormatComboBox->currentIndex();
}

QString OperationForm::osdTitle() const
{
    return m_ui->titleLineEdit->text();
}

void OperationForm::enableForCheckedRows(int rows)
{
    // Zero or a negative count disables. For example, rows = 3 enables all twelve widgets below
    // and rows = 0 disables them.
    const bool enable = rows > 0;
    // The search button is not in this list, so it stays as it is whatever the count. The OSD
    // check box is gated together with the buttons.
    for (QWidget *widget : std::initializer_list<QWidget *>{
             m_ui->setIPPushButton, m_ui->syncIPPushButton, m_ui->netcomOpenPushButton, m_ui->netcomClosePushButton,
             m_ui->syncTimepushButton, m_ui->rebootPushButton, m_ui->recoveryPushButton,
             m_ui->playCheckedDevicePushButton, m_ui->setOSDPushButton, m_ui->enableOSDCheckBox,
             m_ui->imageTestPushButton, m_ui->labelPrintingPushButton})
        widget->setEnabled(enable);
}

void OperationForm::setLightAgingVisible(bool visible)
{
    m_ui->lightAgingTimeGroupBox->setVisible(visible);
}

void OperationForm::updateOSDButtonText()
{
    // The button applies the inputs: with the overlay off it clears the title.
    m_ui->setOSDPushButton->setText(m_ui->enableOSDCheckBox->isChecked() ? tr("Set") : tr("Clear"));
}

void OperationForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi rewrites the texts from the form file, which can include this button's
        // caption, so the Set or Clear caption is worked out again after it.
        m_ui->retranslateUi(this);
        updateOSDButtonText();
    }
    // Every event, including LanguageChange, still goes on to the base class.
    QWidget::changeEvent(event);
}
