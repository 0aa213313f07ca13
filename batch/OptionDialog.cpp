#include "OptionDialog.h"
#include "AppSettings.h"
#include "ui_OptionDialog.h"

OptionDialog::OptionDialog(QWidget *parent) : QDialog(parent), ui(new Ui::OptionDialog)
{
    ui->setupUi(this);
    AppSettings *settings = AppSettings::instance();
    const QLocale current = settings->language();
    for (const QLocale &locale : AppSettings::languages()) {
        ui->languageComboBox->addItem(QLocale::languageToString(locale.language()), locale);
        if (locale == current)
            ui->languageComboBox->setCurrentIndex(ui->languageComboBox->count() - 1);
    }
    ui->searchTimeoutsSpinBox->setValue(settings->searchTimeout());
    ui->sessionPortLabel->hide();
    ui->sessionPortSpinBox->hide();
    ui->streamPortLabel->hide();
    ui->streamPortSpinBox->hide();
}

OptionDialog::~OptionDialog()
{
    delete ui;
}

void OptionDialog::accept()
{
    AppSettings *settings = AppSettings::instance();
    settings->setLanguage(ui->languageComboBox->currentData().toLocale());
    settings->setSearchTimeout(ui->searchTimeoutsSpinBox->value());
    QDialog::accept();
}
