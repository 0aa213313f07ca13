/*
 * Fills the options dialog from AppSettings and writes it back on OK. The language list comes from
 * AppSettings::languages(), and the session and stream port fields are hidden. A failed save is
 * reported in a warning but does not keep the dialog open.
 */
#include "OptionDialog.h"
#include "AppSettings.h"
#include "ui_OptionDialog.h"

#include <QDir>
#include <QMessageBox>

OptionDialog::OptionDialog(QWidget *parent) : QDialog(parent), m_ui(new Ui::OptionDialog)
{
    m_ui->setupUi(this);
    AppSettings *settings = AppSettings::instance();
    const QLocale current = settings->language();
    for (const QLocale &locale : AppSettings::languages()) {
        m_ui->languageComboBox->addItem(QLocale::languageToString(locale.language()), locale);
        // When no listed locale equals the stored one, the combo box keeps the index the first
        // addItem gave it, the first language.
        if (locale == current)
            m_ui->languageComboBox->setCurrentIndex(m_ui->languageComboBox->count() - 1);
    }
    m_ui->searchTimeoutsSpinBox->setValue(settings->searchTimeout());
    m_ui->sessionPortLabel->hide();
    m_ui->sessionPortSpinBox->hide();
    m_ui->streamPortLabel->hide();
    m_ui->streamPortSpinBox->hide();
}

OptionDialog::~OptionDialog() = default;

void OptionDialog::accept()
{
    AppSettings *settings = AppSettings::instance();
    QString error;
    const bool language = settings->setLanguage(m_ui->languageComboBox->currentData().toLocale(), &error);
    // The time-out's reason goes into error only when the language was saved, so the message shows
    // the first failure: if the language fails, error holds its reason and the time-out gets a
    // null pointer.
    const bool timeout = settings->setSearchTimeout(m_ui->searchTimeoutsSpinBox->value(), language ? &error : nullptr);
    // The search time-out holds until the program ends all the same; only keeping the options failed.
    if (!language || !timeout)
        QMessageBox::warning(this, tr("Error"),
                             tr("Failed to save %1: %2").arg(QDir::toNativeSeparators(settings->fileName()), error));
    QDialog::accept();
}
