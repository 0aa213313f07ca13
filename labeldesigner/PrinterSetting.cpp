/*
 * The dialog keeps one size, m_pageSize in millimetres, and treats the two line edits as a view of
 * it in the checked unit. Typing converts into millimetres; switching the unit converts out again,
 * so a change of unit never rounds the stored size. loadSettings fills the controls from
 * AppSettings before any signal is connected, so filling them calls none of the slots. updateOk
 * runs on load and after each typed change, accept checks the size once more, and saveSettings
 * writes page size and resolution.
 */
#include "PrinterSetting.h"

#include "AppSettings.h"
#include "ui_PrinterSetting.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>

PrinterSetting::PrinterSetting(QWidget *parent) : QDialog(parent), m_ui(new Ui::PrinterSetting)
{
    m_ui->setupUi(this);
    loadSettings();
    connect(m_ui->inchRadioButton, &QRadioButton::toggled, this, &PrinterSetting::onRadioButtonToggled);
    connect(m_ui->millimeterRadioButton, &QRadioButton::toggled, this, &PrinterSetting::onRadioButtonToggled);
    connect(m_ui->pointRadioButton, &QRadioButton::toggled, this, &PrinterSetting::onRadioButtonToggled);
    // textEdited fires only on typing, not on the setText calls made when the unit changes, so
    // showing a converted size does not feed back into m_pageSize.
    connect(m_ui->widthLineEdit, &QLineEdit::textEdited, this, &PrinterSetting::onPageSizeTextChanged);
    connect(m_ui->heightLineEdit, &QLineEdit::textEdited, this, &PrinterSetting::onPageSizeTextChanged);
}

PrinterSetting::~PrinterSetting() = default;

double PrinterSetting::unitToMM() const
{
    // Millimetres per unit: 1 in is 25.4 mm, and 1 pt is 1/72 in, about 0.3528 mm.
    if (m_ui->inchRadioButton->isChecked())
        return 25.4;
    if (m_ui->pointRadioButton->isChecked())
        return 25.4 / 72;
    return 1;
}

void PrinterSetting::loadSettings()
{
    AppSettings *settings = AppSettings::instance();
    m_pageSize = settings->pageSizeMM();
    m_ui->millimeterRadioButton->setChecked(true);
    // Six significant digits, so 210 shows as "210" and converted values show no long tails.
    m_ui->widthLineEdit->setText(QString::number(m_pageSize.width(), 'g', 6));
    m_ui->heightLineEdit->setText(QString::number(m_pageSize.height(), 'g', 6));
    const int dpi = settings->printDPI();
    const QString text = QStringLiteral("%1dpi").arg(dpi);
    // A missing resolution goes in before the first entry with a larger number, keeping the list
    // ascending: with 200dpi, 300dpi and 600dpi listed, a stored 400 lands at row 2.
    if (m_ui->printQualityComboBox->findText(text) < 0) {
        // Kept rather than replaced by the first entry: OK would otherwise change it silently.
        int row = 0;
        while (row < m_ui->printQualityComboBox->count() &&
               m_ui->printQualityComboBox->itemText(row).remove(QStringLiteral("dpi")).toInt() < dpi)
            ++row;
        m_ui->printQualityComboBox->insertItem(row, text);
    }
    m_ui->printQualityComboBox->setCurrentText(text);
    updateOk();
}

void PrinterSetting::onRadioButtonToggled(bool)
{
    const double factor = unitToMM();
    // Rewritten from m_pageSize, not from the old text, so switching units back and forth adds no
    // rounding: 210 mm shows as 8.26772 in and returns as 210 mm.
    m_ui->widthLineEdit->setText(QString::number(m_pageSize.width() / factor, 'g', 6));
    m_ui->heightLineEdit->setText(QString::number(m_pageSize.height() / factor, 'g', 6));
}

void PrinterSetting::onPageSizeTextChanged(const QString &)
{
    const double factor = unitToMM();
    // Both fields are read on each edit; an empty or non-numeric field converts to 0 mm, which
    // keeps OK disabled.
    m_pageSize =
        QSizeF(m_ui->widthLineEdit->text().toDouble() * factor, m_ui->heightLineEdit->text().toDouble() * factor);
    updateOk();
}

bool PrinterSetting::sizeValid() const
{
    const auto side = [](double mm) { return mm > 0 && mm <= kMaxPageSideMM; };
    return side(m_pageSize.width()) && side(m_pageSize.height());
}

void PrinterSetting::updateOk()
{
    const bool valid = sizeValid();
    QPushButton *ok = m_ui->buttonBox->button(QDialogButtonBox::Ok);
    ok->setEnabled(valid);
    ok->setToolTip(valid ? QString() : tr("Width and height must be positive and at most %1 mm.").arg(kMaxPageSideMM));
}

void PrinterSetting::accept()
{
    // Checked again here, since accept is a public slot and can be reached without the OK button.
    if (!sizeValid())
        return;
    QString error;
    // The page is used all the same; only keeping it for the next start failed.
    if (!saveSettings(&error))
        QMessageBox::warning(
            this, tr("Error"),
            tr("Failed to save %1: %2").arg(QDir::toNativeSeparators(AppSettings::instance()->fileName()), error));
    QDialog::accept();
}

bool PrinterSetting::saveSettings(QString *error)
{
    AppSettings *settings = AppSettings::instance();
    const bool sized = settings->setPageSizeMM(m_pageSize, error);
    QString text = m_ui->printQualityComboBox->currentText();
    QTextStream stream(&text);
    int dpi = 72;
    // The number at the start of the entry is read, 300 for "300dpi"; the unit suffix stops the
    // stream.
    stream >> dpi;
    // Both settings are written even when the page size failed. The dpi call then gets no error
    // pointer, so error keeps the page-size reason, and the result is false if either write
    // failed.
    return settings->setPrintDPI(dpi, sized ? error : nullptr) && sized;
}
