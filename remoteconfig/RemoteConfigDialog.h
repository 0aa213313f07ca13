// The configuration dialog of one camera: logs in, then shows the camera's settings page by page.
#pragma once

#include "netsdk.h"

#include <QDialog>
#include <QSharedPointer>
#include <QString>

class XvSDKInstance;

class RemoteConfigDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RemoteConfigDialog(const QString &ip, QWidget *parent = nullptr);
    ~RemoteConfigDialog() override;

    // The command line's credentials first (when either is given), then up to three rounds of the login dialog.
    bool login(const QString &user, const QString &password, int sessionPort, int streamPort);
    void logout();

    XvSDKInstance *session() const { return m_session.data(); }
    LoginHandle *loginHandle() const { return m_loginHandle; }

public slots:
    void loadPages();

private:
    bool tryLogin(const QString &user, const QString &password, int sessionPort, int streamPort);

    QString m_ip;
    QSharedPointer<XvSDKInstance> m_session;
    StreamSelector m_selector{0, 1};
    LoginHandle *m_loginHandle = nullptr;
    QString m_user;
    QString m_password;
};
