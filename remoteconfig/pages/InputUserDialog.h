// The modal dialog in which one account is entered (new) or edited (existing). Names and passwords are held to the
// 31 bytes of UTF-8 that the camera's 32-byte fields take; an existing account keeps its name, since the camera
// finds the account to change by it.
#pragma once

#include "session/UserInfo.h"

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class InputUserDialog;
}

class InputUserDialog : public QDialog
{
    Q_OBJECT
public:
    explicit InputUserDialog(QWidget *parent = nullptr);
    ~InputUserDialog() override;

    // Runs the dialog for existing (null for a new account); *accepted (when given) tells whether it was accepted.
    // Not accepted: an account with empty name and password.
    static remoteconfig::UserInfo getUser(QWidget *parent, const remoteconfig::UserInfo *existing,
                                          bool *accepted = nullptr);

public slots:
    // Accepts only with a name, a password and a matching confirmation; otherwise the focus goes to the first edit
    // that lacks one and the dialog stays open.
    void accept() override;

private:
    const QScopedPointer<Ui::InputUserDialog> m_ui;
};
