#include "RemoteConfigDialog.h"

#include "LoginDialog.h"
#include "XvSDKInstance.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMetaObject>
#include <QPointer>

#include "Utf8.h"

namespace {

// Widths of the login's text fields, terminating zero included.
const int AddressField = 32;
const int UserField = 32;
const int PasswordField = 64;

} // namespace

RemoteConfigDialog::RemoteConfigDialog(const QString &ip, QWidget *parent)
    : QDialog(parent), m_ip(ip), m_session(new XvSDKInstance)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(tr("%1 @%2 - V%3").arg(tr("IPC 远程配置"), ip, QCoreApplication::applicationVersion()));
}

RemoteConfigDialog::~RemoteConfigDialog()
{
    logout();
}

bool RemoteConfigDialog::tryLogin(const QString &user, const QString &password, int sessionPort, int streamPort)
{
    // Texts are cut to their fields, never written past them; UTF-8 as the batch program passes them.
    const QByteArray address = korvane::cutUtf8(m_ip, AddressField - 1);
    const QByteArray userField = korvane::cutUtf8(user, UserField - 1);
    const QByteArray passwordField = korvane::cutUtf8(password, PasswordField - 1);
    m_loginHandle = NETSDK_Login(address.constData(), sessionPort, streamPort, userField.constData(),
                                 passwordField.constData(), nullptr);
    if (!m_loginHandle)
        return false;
    m_user = QString::fromUtf8(userField);
    m_password = QString::fromUtf8(passwordField);
    return true;
}

bool RemoteConfigDialog::login(const QString &user, const QString &password, int sessionPort, int streamPort)
{
    logout();
    bool loggedIn = false;
    if (!user.isEmpty() || !password.isEmpty())
        loggedIn = tryLogin(user, password, sessionPort, streamPort);
    for (int attempts = 3; !loggedIn && attempts > 0; --attempts) {
        QPointer<LoginDialog> dialog = new LoginDialog(this);
        dialog->setPorts(sessionPort, streamPort);
        const bool accepted = dialog->exec() == QDialog::Accepted;
        if (!dialog)
            return false;
        if (!accepted) {
            delete dialog;
            return false;
        }
        loggedIn = tryLogin(dialog->user(), dialog->password(), dialog->sessionPort(), dialog->streamPort());
        delete dialog;
    }
    if (!loggedIn) {
        qDebug("登录IPC出现错误!");
        return false;
    }
    m_session->setAddress(QHostAddress(m_ip));
    m_session->setCredentials(m_user, m_password);
    m_session->setSession(m_loginHandle, &m_selector);
    QMetaObject::invokeMethod(this, "loadPages", Qt::QueuedConnection);
    return true;
}

void RemoteConfigDialog::logout()
{
    if (!m_loginHandle)
        return;
    m_session->setSession(nullptr, nullptr);
    NETSDK_Logout(m_loginHandle);
    m_loginHandle = nullptr;
}

void RemoteConfigDialog::loadPages() {}
