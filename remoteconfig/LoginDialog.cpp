/*
 * Log-in form filled from the user settings group "LoginDialog": the user name (admin by default),
 * a password, and the session and stream ports (80 and 1680 by default). The port controls stay
 * hidden, so setPorts is the only way callers change them. setReason shows a wrapped message
 * inside the form, or hides it when the message is empty. accept stores the name and both ports,
 * then closes the dialog.
 */
#include "LoginDialog.h"

#include "ui_LoginDialog.h"

#include "common/SettingsFile.h"

#include <QLabel>
#include <QSettings>

namespace {

const char kDefaultPassword[] = "407193";

} // namespace

LoginDialog::LoginDialog(QWidget *parent) : QDialog(parent), m_ui(new Ui::LoginDialog), m_reason(new QLabel(this))
{
    m_ui->setupUi(this);
    m_reason->setObjectName(QStringLiteral("reasonLabel"));
    m_reason->setWordWrap(true);
    m_reason->hide();
    // The reason label goes at position 1 of the form's layout, after its first item.
    m_ui->verticalLayout->insertWidget(1, m_reason);
    const QScopedPointer<QSettings> settings(korvane::openUserSettings());
    settings->beginGroup(QStringLiteral("LoginDialog"));
    m_ui->userLineEdit->setText(settings->value(QStringLiteral("userName"), QStringLiteral("admin")).toString());
    // Only the default password is ever stored; a typed one stays in memory.
    m_ui->passwordLineEdit->setText(
        settings->value(QStringLiteral("passWord"), QString::fromLatin1(kDefaultPassword)).toString());
    m_ui->streamPortSpinBox->setValue(settings->value(QStringLiteral("streamPort"), 1680).toInt());
    m_ui->sessionPortSpinBox->setValue(settings->value(QStringLiteral("sessionPort"), 80).toInt());
    // The ports stay hidden; their values come from the settings or from setPorts.
    m_ui->streamPortSpinBox->hide();
    m_ui->streamPortLabel->hide();
    m_ui->sessionPortSpinBox->hide();
    m_ui->sessionPortLabel->hide();
    // Kept above other windows, so the form is not lost behind the application's other windows.
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

LoginDialog::~LoginDialog() = default;

QString LoginDialog::user() const
{
    return m_ui->userLineEdit->text();
}

QString LoginDialog::password() const
{
    return m_ui->passwordLineEdit->text();
}

int LoginDialog::sessionPort() const
{
    return m_ui->sessionPortSpinBox->value();
}

int LoginDialog::streamPort() const
{
    return m_ui->streamPortSpinBox->value();
}

void LoginDialog::setPorts(int sessionPort, int streamPort)
{
    // A zero or negative value leaves that port unchanged; for example, setPorts(0, 1681) changes
    // only the stream port.
    if (sessionPort > 0)
        m_ui->sessionPortSpinBox->setValue(sessionPort);
    if (streamPort > 0)
        m_ui->streamPortSpinBox->setValue(streamPort);
}

void LoginDialog::setReason(const QString &reason)
{
    m_reason->setText(reason);
    m_reason->setVisible(!reason.isEmpty());
    // The dialog grows to fit a shown reason but never shrinks when the reason is cleared.
    resize(size().expandedTo(sizeHint()));
}

void LoginDialog::accept()
{
    // A fresh settings object is opened here; the one the constructor used went out of scope when
    // it finished.
    const QScopedPointer<QSettings> settings(korvane::openUserSettings());
    settings->beginGroup(QStringLiteral("LoginDialog"));
    settings->setValue(QStringLiteral("userName"), m_ui->userLineEdit->text());
    settings->setValue(QStringLiteral("streamPort"), m_ui->streamPortSpinBox->value());
    settings->setValue(QStringLiteral("sessionPort"), m_ui->sessionPortSpinBox->value());
    // The log-in goes on when the name cannot be kept; the log says why.
    korvane::saveSettings(*settings);
    QDialog::accept();
}
