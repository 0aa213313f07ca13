/*
 * Loads the camera's accounts into a three-column table and sends each add, modify and delete
 * through the session. Name and password live in column 0, the level in column 1, the enabled
 * state as text in column 2; userAt rebuilds an account from these and setRow writes one. Delete
 * and modify act on the first selected row, and updateUi enables their buttons only while
 * something is selected.
 */
#include "pages/AccountManager.h"
#include "ui_AccountManager.h"

#include "pages/InputUserDialog.h"
#include "session/PageRecord.h"
#include "session/WaitFor.h"
#include "session/XvSDKInstance.h"

#include <QMessageBox>

using Account = remoteconfig::UserInfo; // ::UserInfo is the SDK's entry

namespace {

// Column 0 holds the password as data, column 1 the level (a level without a text of its own still round-trips).
const int kPasswordRole = Qt::UserRole;
const int kLevelRole = Qt::UserRole;

} // namespace

AccountManager::AccountManager(XvSDKInstance *session, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::AccountManager), m_session(session)
{
    m_ui->setupUi(this);
    // Level names by level value 0, 1 and 2; any other level shows as its number.
    m_levels << tr("管理员") << tr("操作员") << tr("查看者");
    connect(m_ui->addPushButton, SIGNAL(clicked()), this, SLOT(addUser()));
    connect(m_ui->deletePushButton, SIGNAL(clicked()), this, SLOT(removeUser()));
    connect(m_ui->modifyPushButton, SIGNAL(clicked()), this, SLOT(modifyUser()));
    connect(m_ui->tableWidget, SIGNAL(itemSelectionChanged()), this, SLOT(updateUi()));
    updateUi();
    // Queued, so the constructor returns before the blocking read starts.
    QMetaObject::invokeMethod(this, "load", Qt::QueuedConnection);
}

AccountManager::~AccountManager() = default;

void AccountManager::load()
{
    // Its reads block; input given meanwhile belongs to no control.
    WaitFor busy(WaitFor::readingText(), this);
    if (m_session) {
        const remoteconfig::UserList users = m_session->users();
        for (const Account &user : users)
            appendRow(user);
    }
    updateUi();
}

void AccountManager::updateUi()
{
    const bool selected = !m_ui->tableWidget->selectedItems().isEmpty();
    m_ui->deletePushButton->setEnabled(selected);
    m_ui->modifyPushButton->setEnabled(selected);
}

void AccountManager::addUser()
{
    bool accepted = false;
    const Account user = InputUserDialog::getUser(this, nullptr, &accepted);
    // A cancelled dialog or a missing session changes nothing.
    if (!accepted || !m_session)
        return;
    // Only names count: a level or status text equal to the new name is no clash.
    for (int row = 0; row < m_ui->tableWidget->rowCount(); ++row) {
        // The comparison is exact and case-sensitive.
        if (m_ui->tableWidget->item(row, 0)->text() == user.name) {
            QMessageBox::critical(this, windowTitle(), tr("不能重复添加账户 %1 ！").arg(user.name), QMessageBox::Ok);
            return;
        }
    }
    // The row is added only after the camera accepts; on refusal the table is left as it was.
    if (!m_session->addUser(user)) {
        remoteconfig::tellRefusal(this, tr("添加用户 %1 失败！").arg(user.name));
        return;
    }
    appendRow(user);
    updateUi();
}

void AccountManager::removeUser()
{
    const int row = selectedRow();
    if (row < 0 || !m_session)
        return;
    const Account user = userAt(row);
    // The built-in account is recognised by its name alone.
    if (user.name == QLatin1String("admin")) {
        QMessageBox::critical(this, windowTitle(), tr("内置管理员账户不能删除！"), QMessageBox::Ok);
        return;
    }
    // No is the default button, so pressing Enter does not delete.
    if (QMessageBox::warning(this, windowTitle(), tr("您确定要删除用户 %1 吗？").arg(user.name),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!m_session->deleteUser(user)) {
        remoteconfig::tellRefusal(this, tr("删除用户 %1 失败！").arg(user.name));
        return;
    }
    m_ui->tableWidget->removeRow(row);
    updateUi();
}

void AccountManager::modifyUser()
{
    const int row = selectedRow();
    if (row < 0 || !m_session)
        return;
    const Account existing = userAt(row);
    bool accepted = false;
    // The dialog starts from the selected account; the session is checked again because the
    // QPointer may have been cleared while the dialog was open.
    const Account user = InputUserDialog::getUser(this, &existing, &accepted);
    if (!accepted || !m_session)
        return;
    if (!m_session->modifyUser(user)) {
        remoteconfig::tellRefusal(this, tr("修改用户 %1 失败！").arg(user.name));
        return;
    }
    setRow(row, user);
    // Only a changed password of the logged-in account raises sessionPasswordChanged; other edits
    // do not.
    if (user.name == m_session->authenticator().user() && user.password != existing.password)
        emit sessionPasswordChanged(user.password);
}

void AccountManager::appendRow(const Account &user)
{
    const int row = m_ui->tableWidget->rowCount();
    m_ui->tableWidget->setRowCount(row + 1);
    setRow(row, user);
}

void AccountManager::setRow(int row, const Account &user)
{
    QTableWidget *table = m_ui->tableWidget;
    for (int column = 0; column < 3; ++column) {
        // Missing items are created, so a new row and an existing one are filled the same way.
        if (!table->item(row, column))
            table->setItem(row, column, new QTableWidgetItem);
    }
    table->item(row, 0)->setText(user.name);
    table->item(row, 0)->setData(kPasswordRole, user.password);
    // A level without a name, e.g. 5, shows as "5"; the item data keeps the number either way.
    table->item(row, 1)->setText(m_levels.value(user.level, QString::number(user.level)));
    table->item(row, 1)->setData(kLevelRole, user.level);
    table->item(row, 2)->setText(user.enabled ? tr("启用") : tr("禁用"));
    // Names of up to 31 bytes are wider than the column's first width; they are shown whole.
    table->resizeColumnToContents(0);
}

Account AccountManager::userAt(int row) const
{
    const QTableWidget *table = m_ui->tableWidget;
    Account user;
    user.name = table->item(row, 0)->text();
    user.password = table->item(row, 0)->data(kPasswordRole).toString();
    user.level = table->item(row, 1)->data(kLevelRole).toInt();
    // The enabled state is read back by comparing with the translated text that setRow wrote.
    user.enabled = table->item(row, 2)->text() == tr("启用");
    return user;
}

int AccountManager::selectedRow() const
{
    const QList<QTableWidgetItem *> selected = m_ui->tableWidget->selectedItems();
    // The first selected item decides the row; -1 when nothing is selected.
    return selected.isEmpty() ? -1 : selected.first()->row();
}
