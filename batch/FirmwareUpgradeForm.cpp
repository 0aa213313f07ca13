#include "FirmwareUpgradeForm.h"
#include "ui_FirmwareUpgradeForm.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

FirmwareUpgradeForm::FirmwareUpgradeForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::FirmwareUpgradeForm)
{
    ui->setupUi(this);
    connect(ui->browseFirmwareFileToolButton, &QToolButton::clicked, this, &FirmwareUpgradeForm::browseFirmware);
    connect(ui->browseMediaFileToolButton, &QToolButton::clicked, this, &FirmwareUpgradeForm::browseUploadFile);
}

FirmwareUpgradeForm::~FirmwareUpgradeForm()
{
    delete ui;
}

QString FirmwareUpgradeForm::startDirectory(const QString &text)
{
    if (text.isEmpty())
        return QDir::homePath();
    const QString dir = QFileInfo(text).absoluteDir().canonicalPath();
    return dir.isEmpty() ? QDir::homePath() : dir;
}

void FirmwareUpgradeForm::browseFirmware()
{
    const QString app = QCoreApplication::applicationName();
    // Images from other systems often carry upper-case extensions.
    const QString path = QFileDialog::getOpenFileName(this, tr("%1 - Open").arg(app),
                                                      startDirectory(ui->upgradeFileLineEdit->text()),
                                                      tr("%1 (*.rom *.ROM)").arg(app));
    if (!path.isEmpty())
        ui->upgradeFileLineEdit->setText(path);
}

void FirmwareUpgradeForm::browseUploadFile()
{
    const QString app = QCoreApplication::applicationName();
    const QString path = QFileDialog::getOpenFileName(this, tr("%1 - Open").arg(app),
                                                      startDirectory(ui->uploadFileLineEdit->text()),
                                                      tr("%1 (*.mp3 *.MP3)").arg(app));
    if (!path.isEmpty())
        ui->uploadFileLineEdit->setText(path);
}

void FirmwareUpgradeForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
