/*
 * Collects and checks the settings for giving IPv4 addresses to the checked devices of a table.
 * The caller first passes in the device lists and the computer's own addresses through the
 * setters. accept then runs values, which parses the three fields and refuses bad ones. After that
 * it runs conflictQuestion, which compares the planned addresses with those that other devices
 * still hold. Both values and conflictQuestion go through plan, so the number of addresses checked
 * follows the number of checked devices.
 */
#include "ModifyIPDialog.h"
#include "ui_ModifyIPDialog.h"

#include "common/OwnAddress.h"

#include <QMessageBox>

namespace {

bool isNetmask(const QHostAddress &mask)
{
    const quint32 value = mask.toIPv4Address();
    const quint32 hosts = ~value;
    // Contiguous ones from the top, at least one network and two host bits.
    return value != 0 && (hosts & (hosts + 1)) == 0 && hosts >= 3;
}

// Gives a null address for any text that does not parse or is not IPv4, so callers only have to
// test isNull.
QHostAddress parse(const QString &text)
{
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return QHostAddress();
    return address;
}

constexpr int kNamedConflicts = 10;

} // namespace

ModifyIPDialog::ModifyIPDialog(QWidget *parent) : QDialog(parent), m_ui(new Ui::ModifyIPDialog)
{
    m_ui->setupUi(this);
    m_ui->errorLabel->hide();
}

ModifyIPDialog::~ModifyIPDialog() = default;

void ModifyIPDialog::setStartAddress(const QHostAddress &address)
{
    m_ui->ipLineEdit->setIPText(address.toString());
    m_ui->subnetMaskLineEdit->setIPText(QStringLiteral("255.255.255.0"));
    m_ui->gatewayLineEdit->setIPText(QHostAddress((address.toIPv4Address() & 0xFFFFFF00u) | 1u).toString());
    m_ui->ipLineEdit->focusLastOctet(Qt::OtherFocusReason);
}

void ModifyIPDialog::setDevices(const QList<IPAddressPlan::Holder> &checked, const QList<IPAddressPlan::Holder> &others)
{
    m_checked = checked;
    m_others = others;
}

void ModifyIPDialog::setLocalAddresses(const QList<QHostAddress> &addresses)
{
    m_local = addresses;
}

QList<IP_SETTING> ModifyIPDialog::plan(const IP_SETTING &setting) const
{
    // Plans at least one address even when no device was checked, so the own-address check in
    // values still runs on the typed address.
    return IPAddressPlan::countUp(setting, qMax(1, m_checked.size()));
}

bool ModifyIPDialog::values(IP_SETTING *setting, QString *error) const
{
    // The reason is written only when error is non-null. setting, in contrast, must be non-null
    // and is written only after every check has passed.
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QHostAddress address = parse(m_ui->ipLineEdit->getIP());
    const QHostAddress mask = parse(m_ui->subnetMaskLineEdit->getIP());
    const QHostAddress gateway = parse(m_ui->gatewayLineEdit->getIP());
    if (address.isNull())
        return fail(tr("The IP address is incomplete or not valid."));
    if (mask.isNull() || !isNetmask(mask))
        return fail(tr("The subnet mask is not valid."));
    if (gateway.isNull())
        return fail(tr("The gateway is incomplete or not valid."));
    if (!IPAddressPlan::isUsableHost(address))
        return fail(tr("%1 cannot be given to a camera.").arg(address.toString()));
    if (!IPAddressPlan::isUsableHost(gateway))
        return fail(tr("%1 cannot be a gateway.").arg(gateway.toString()));
    const IP_SETTING asked{address, mask, gateway, m_ui->sameIPRadioButton->isChecked()};
    // The computer would lose its own address to the camera, or answer in its place.
    for (const IP_SETTING &next : plan(asked)) {
        const QString refusal = korvane::ownAddressRefusal(next.address, m_local);
        if (!refusal.isEmpty())
            return fail(refusal);
    }
    *setting = asked;
    return true;
}

QString ModifyIPDialog::conflictQuestion(const IP_SETTING &setting) const
{
    const QList<IP_SETTING> addresses = plan(setting);
    // Checked devices beyond the planned count keep their current addresses, so they join the
    // others that a planned address may collide with.
    QList<IPAddressPlan::Holder> keeping = m_others + m_checked.mid(addresses.size());
    const QList<IPAddressPlan::Conflict> conflicts = IPAddressPlan::conflicts(addresses, keeping);
    if (conflicts.isEmpty())
        return QString();
    QStringList lines;
    // At most kNamedConflicts conflicts are named: with 13 conflicts, 10 lines follow and then
    // "and 3 more".
    for (const IPAddressPlan::Conflict &conflict : conflicts.mid(0, kNamedConflicts)) {
        QStringList parts;
        if (!conflict.holders.isEmpty())
            parts << tr("held by %1").arg(conflict.holders.join(QStringLiteral(", ")));
        // A receiver count above 1 means the plan itself hands this address to several checked
        // devices.
        if (conflict.receivers > 1)
            parts << tr("given to %1 of the checked devices").arg(conflict.receivers);
        lines << QStringLiteral("%1: %2").arg(conflict.address.toString(), parts.join(QStringLiteral("; ")));
    }
    if (conflicts.size() > kNamedConflicts)
        lines << tr("and %1 more").arg(conflicts.size() - kNamedConflicts);
    return tr("These addresses would be held by more than one device:\n\n%1\n\nDevices that share an address "
              "cannot be told apart: what is meant for one may reach the other. Set the addresses anyway?")
        .arg(lines.join(QLatin1Char('\n')));
}

void ModifyIPDialog::accept()
{
    IP_SETTING setting;
    QString error;
    if (!values(&setting, &error)) {
        m_ui->errorLabel->setText(error);
        m_ui->errorLabel->show();
        return;
    }
    m_ui->errorLabel->hide();
    const QString question = conflictQuestion(setting);
    // No is the default button, so only an explicit Yes lets the dialog close over conflicts.
    if (!question.isEmpty() && QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                                     QMessageBox::No) != QMessageBox::Yes)
        return;
    QDialog::accept();
}
