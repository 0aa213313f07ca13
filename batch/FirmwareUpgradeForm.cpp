/*
 * Connects the generated widgets to the form's signals and browse slots. The two buttons re-emit
 * as upgradeRequested and uploadRequested, and a text change in either line edit as filesChanged.
 * The browse buttons fill their field from a file dialog that opens in that field's folder.
 */
#include "FirmwareUpgradeForm.h"
#include "ui_FirmwareUpgradeForm.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

FirmwareUpgradeForm::FirmwareUpgradeForm(QWidget *parent) : QWidget(parent), m_ui(new Ui::FirmwareUpgradeForm)
{
    m_ui->setupUi(this);
    connect(m_ui->browseFirmwareFileToolButton, &QToolButton::clicked, this, &FirmwareUpgradeForm::browseFirmware);
    connect(m_ui->browseMediaFileToolButton, &QToolButton::clicked, this, &FirmwareUpgradeForm::browseUploadFile);
    connect(m_ui->upgradePushButton, &QPushButton::clicked, this, &FirmwareUpgradeForm::upgradeRequested);
    connect(m_ui->uploadPushButton, &QPushButton::clicked, this, &FirmwareUpgradeForm::uploadRequested);
    // Also emitted by the setText of a browse, so the window re-checks the buttons whichever way a
    // path arrives.
    connect(m_ui->upgradeFileLineEdit, &QLineEdit::textChanged, this, &FirmwareUpgradeForm::filesChanged);
    connect(m_ui->uploadFileLineEdit, &QLineEdit::textChanged, this, &FirmwareUpgradeForm::filesChanged);
}

FirmwareUpgradeForm::~FirmwareUpgradeForm() = default;

QString FirmwareUpgradeForm::startDirectory(const QString &text)
{
    if (text.isEmpty())
        return QDir::homePath();
    // canonicalPath is empty when the folder does not exist, as with a typed path into a removed
    // folder, so that case falls back to home too.
    const QString dir = QFileInfo(text).absoluteDir().canonicalPath();
    return dir.isEmpty() ? QDir::homePath() : dir;
}

QString FirmwareUpgradeForm::upgradeFile() const
{
    return m_ui->upgradeFileLineEdit->text();
}

QString FirmwareUpgradeForm::uploadFile() const
{
    return m_ui->uploadFileLineEdit->text();
}

void FirmwareUpgradeForm::enableForCheckedRows(int rows)
{
    // Each button depends only on its field being non-empty, not on whether the file exists.
    m_ui->upgradePushButton->setEnabled(rows > 0 && !upgradeFile().isEmpty());
    m_ui->uploadPushButton->setEnabled(rows > 0 && !uploadFile().isEmpty());
}

void FirmwareUpgradeForm::browseFirmware()
{
    const QString app = QCoreApplication::applicationName();
    // Images from other systems often carry upper-case extensions.
    const QString path = QFileDialog::getOpenFileName(this, tr("%1 - Open").arg(app), startDirectory(upgradeFile()),
                                                      tr("%1 (*.rom *.ROM)").arg(app));
    // A cancelled dialog returns an empty path, which leaves the field as it was.
    if (!path.isEmpty())
        m_ui->upgradeFileLineEdit->setText(path);
}

void FirmwareUpgradeForm::browseUploadFile()
{
    const QString app = QCoreApplication::applicationName();
    const QString path = QFileDialog::getOpenFileName(this, tr("%1 - Open").arg(app), startDirectory(uploadFile()),
                                                      tr("%1 (*.mp3 *.MP3)").arg(app));
    if (!path.isEmpty())
        m_ui->uploadFileLineEdit->setText(path);
}

void FirmwareUpgradeForm::changeEvent(QEvent *event)
{
    // Retranslates the generated texts before the base handler sees the event.
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
