// Asks for the camera's credentials when the command line's did not log in, with why the last log-in failed.
#pragma once

#include <QDialog>
#include <QScopedPointer>

class QLabel;

namespace Ui {
class LoginDialog;
}

class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(QWidget *parent = nullptr);
    ~LoginDialog() override;

    QString user() const;
    QString password() const;
    int sessionPort() const;
    int streamPort() const;
    // Ports for the attempts; the stored ones are only the fallback when the command line gave none.
    void setPorts(int sessionPort, int streamPort);
    // A line above the buttons; none when empty.
    void setReason(const QString &reason);

public slots:
    void accept() override;

private:
    const QScopedPointer<Ui::LoginDialog> m_ui;
    QLabel *m_reason;
};
