// The accounts page: the camera's login accounts in a table, added, modified and removed one at a time through the
// session object. The table is the page's only copy of the accounts and changes only after the camera accepted the
// change; a refusal is shown in a message box.
#pragma once

#include "session/UserInfo.h"

#include <QPointer>
#include <QScopedPointer>
#include <QStringList>
#include <QWidget>

class XvSDKInstance;

namespace Ui {
class AccountManager;
}

class AccountManager : public QWidget
{
    Q_OBJECT
public:
    // The session is not owned (the dialog that owns it outlives the page). Queues load.
    explicit AccountManager(XvSDKInstance *session, QWidget *parent = nullptr);
    ~AccountManager() override;

signals:
    // The camera accepted a new password for the account the session is logged in with.
    void sessionPasswordChanged(const QString &password);

public slots:
    void load();
    void updateUi();
    void addUser();
    void removeUser();
    void modifyUser();

private:
    void appendRow(const remoteconfig::UserInfo &user);
    void setRow(int row, const remoteconfig::UserInfo &user);
    remoteconfig::UserInfo userAt(int row) const;
    int selectedRow() const;

    const QScopedPointer<Ui::AccountManager> m_ui;
    QStringList m_levels;
    QPointer<XvSDKInstance> m_session;
};
