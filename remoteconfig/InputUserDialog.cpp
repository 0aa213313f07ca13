/*
 * Dialog for a camera user's name, password with confirmation, group and enabled state. A
 * validator keeps each edit within 31 UTF-8 bytes by trimming the text just inserted. getUser
 * fills the dialog from an existing user when one is given, with the name read-only and admin's
 * group and status locked, and returns what was entered. accept keeps the dialog open while the
 * name or password is empty or the confirmation differs.
 */
#include "InputUserDialog.h"
#include "ui_InputUserDialog.h"

#include "Utf8.h"

#include <QLineEdit>
#include <QValidator>

namespace {

const int kFieldBytes = 31; // the camera's 32-byte fields end with a NUL

// Keeps an edit's text within the field's bytes: what does not fit is cut from the text just inserted (the part
// before the cursor), so typing or pasting into a full field behaves as a length limit does.
class Utf8LimitValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        // Text that fits and holds no U+0000 is left exactly as typed.
        if (input.toUtf8().size() <= kFieldBytes && !input.contains(QChar(0)))
            return Acceptable;
        // after is the text behind the cursor, which is kept whole; room is the number of bytes
        // left for the part before it. For example, with 10 bytes after the cursor, the part
        // before it is cut to 21 bytes.
        const QString after = input.mid(pos);
        const int room = kFieldBytes - after.toUtf8().size();
        // When the tail alone is too long or holds a U+0000, the whole text is cut from its start
        // instead.
        if (room < 0 || after.contains(QChar(0))) {
            input = QString::fromUtf8(korvane::cutUtf8(input, kFieldBytes));
            // The cursor is kept inside the shortened text.
            pos = qMin(pos, input.size());
            return Acceptable;
        }
        const QString before = QString::fromUtf8(korvane::cutUtf8(input.left(pos), room));
        input = before + after;
        // The cursor ends up after the kept part of the insertion.
        pos = before.size();
        return Acceptable;
    }
};

} // namespace

InputUserDialog::InputUserDialog(QWidget *parent) : QDialog(parent), m_ui(new Ui::InputUserDialog)
{
    m_ui->setupUi(this);
    // Each validator is parented to its edit, so it is destroyed along with that edit.
    for (QLineEdit *edit : {m_ui->usernameLineEdit, m_ui->passwordLineEdit, m_ui->confirmPasswordLineEdit})
        edit->setValidator(new Utf8LimitValidator(edit));
}

InputUserDialog::~InputUserDialog() = default;

remoteconfig::UserInfo InputUserDialog::getUser(QWidget *parent, const remoteconfig::UserInfo *existing, bool *accepted)
{
    InputUserDialog dialog(parent);
    Ui::InputUserDialog *ui = dialog.m_ui.data();
    if (existing) {
        ui->usernameLineEdit->setText(existing->name);
        ui->usernameLineEdit->setReadOnly(true);
        ui->passwordLineEdit->setText(existing->password);
        ui->confirmPasswordLineEdit->setText(existing->password);
        // A level without an entry shows none and is kept unless the user picks one.
        const bool known = existing->level >= 0 && existing->level < ui->userGroupComboBox->count();
        ui->userGroupComboBox->setCurrentIndex(known ? existing->level : -1);
        ui->userStatusCheckBox->setChecked(existing->enabled);
        // The admin account's group and status cannot be changed.
        if (existing->name == QLatin1String("admin")) {
            ui->userGroupComboBox->setEnabled(false);
            ui->userStatusCheckBox->setEnabled(false);
        }
    }
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (accepted)
        *accepted = ok;
    remoteconfig::UserInfo user;
    // A cancel returns a user with an empty name and password; callers can test that or use
    // accepted.
    if (!ok) {
        user.name.clear();
        user.password.clear();
        return user;
    }
    user.name = ui->usernameLineEdit->text();
    user.password = ui->passwordLineEdit->text();
    const int level = ui->userGroupComboBox->currentIndex();
    // When editing, a user with no group picked keeps the existing level; for a new user, -1
    // passes through unchanged.
    user.level = level < 0 && existing ? existing->level : level;
    user.enabled = ui->userStatusCheckBox->isChecked();
    return user;
}

void InputUserDialog::accept()
{
    QLineEdit *missing = nullptr;
    // The first failing check wins, in this order: empty name, empty password, then a confirmation
    // that differs.
    if (m_ui->usernameLineEdit->text().isEmpty())
        missing = m_ui->usernameLineEdit;
    else if (m_ui->passwordLineEdit->text().isEmpty())
        missing = m_ui->passwordLineEdit;
    else if (m_ui->passwordLineEdit->text() != m_ui->confirmPasswordLineEdit->text())
        missing = m_ui->confirmPasswordLineEdit;
    // The dialog stays open, with focus on the edit that needs fixing.
    if (missing) {
        missing->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}
