/*
 * Builds the account dialog, fills it from an existing account, and checks its fields before it
 * closes. The constructor limits each of the three text fields to a number of UTF-8 bytes. getUser
 * runs the dialog modally on its own stack frame and reads the widgets back only when the user
 * accepted. accept checks the name, then the password, then the confirmation, and stops at the
 * first that fails.
 */
#include "pages/InputUserDialog.h"
#include "ui_InputUserDialog.h"

#include "pages/ComboEntries.h"
#include "pages/Utf8LimitValidator.h"

#include <QLineEdit>
#include <QMessageBox>

namespace {

const int kFieldBytes = 31; // the camera's 32-byte fields end with a NUL

} // namespace

InputUserDialog::InputUserDialog(QWidget *parent) : QDialog(parent), m_ui(new Ui::InputUserDialog)
{
    m_ui->setupUi(this);
    // Each validator is parented to its edit, so it is destroyed with it. The confirmation gets
    // the same limit, so any password that fits can also be confirmed.
    for (QLineEdit *edit : {m_ui->usernameLineEdit, m_ui->passwordLineEdit, m_ui->confirmPasswordLineEdit})
        edit->setValidator(new Utf8LimitValidator(kFieldBytes, edit));
}

InputUserDialog::~InputUserDialog() = default;

remoteconfig::UserInfo InputUserDialog::getUser(QWidget *parent, const remoteconfig::UserInfo *existing, bool *accepted)
{
    InputUserDialog dialog(parent);
    // The dialog lives in this frame, so its widgets can still be read after exec returns.
    Ui::InputUserDialog *ui = dialog.m_ui.data();
    if (existing) {
        ui->usernameLineEdit->setText(existing->name);
        ui->usernameLineEdit->setReadOnly(true);
        ui->passwordLineEdit->setText(existing->password);
        ui->confirmPasswordLineEdit->setText(existing->password);
        // A level without an entry shows as its number and is kept unless the user picks another.
        ui->userGroupComboBox->setCurrentIndex(remoteconfig::codeEntry(ui->userGroupComboBox, existing->level));
        ui->userStatusCheckBox->setChecked(existing->enabled);
        // The account named admin keeps its group and status: both controls are disabled, so the
        // loaded values come back unchanged.
        if (existing->name == QLatin1String("admin")) {
            ui->userGroupComboBox->setEnabled(false);
            ui->userStatusCheckBox->setEnabled(false);
        }
    }
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (accepted)
        *accepted = ok;
    remoteconfig::UserInfo user;
    if (!ok) {
        user.name.clear();
        user.password.clear();
        return user;
    }
    user.name = ui->usernameLineEdit->text();
    user.password = ui->passwordLineEdit->text();
    // The existing level, or -1 for a new account, is passed to codeOf along with the combo.
    user.level = remoteconfig::codeOf(ui->userGroupComboBox, existing ? existing->level : -1);
    user.enabled = ui->userStatusCheckBox->isChecked();
    return user;
}

void InputUserDialog::accept()
{
    QLineEdit *missing = nullptr;
    QString why;
    // The checks run in this order, so an empty name with mismatched passwords reports only the
    // name.
    if (m_ui->usernameLineEdit->text().isEmpty()) {
        missing = m_ui->usernameLineEdit;
        why = tr("请输入用户名称！");
    } else if (m_ui->passwordLineEdit->text().isEmpty()) {
        missing = m_ui->passwordLineEdit;
        why = tr("密码不能为空！");
    } else if (m_ui->passwordLineEdit->text() != m_ui->confirmPasswordLineEdit->text()) {
        missing = m_ui->confirmPasswordLineEdit;
        why = tr("两次输入的密码不一致！");
    }
    if (missing) {
        // The dialog stays open; the user learns why before going on where to change it.
        QMessageBox::warning(this, windowTitle(), why, QMessageBox::Ok);
        missing->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}
