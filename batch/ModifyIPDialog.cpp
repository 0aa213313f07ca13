#include "ModifyIPDialog.h"
#include "ui_ModifyIPDialog.h"

#include "IPAddressPlan.h"

namespace {

bool isNetmask(const QHostAddress &mask)
{
    const quint32 value = mask.toIPv4Address();
    const quint32 hosts = ~value;
    // Contiguous ones from the top, at least one network and two host bits.
    return value != 0 && (hosts & (hosts + 1)) == 0 && hosts >= 3;
}

QHostAddress parse(const QString &text)
{
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return QHostAddress();
    return address;
}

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

bool ModifyIPDialog::values(IP_SETTING *setting, QString *error) const
{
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
    setting->address = address;
    setting->mask = mask;
    setting->gateway = gateway;
    setting->sameAddress = m_ui->sameIPRadioButton->isChecked();
    return true;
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
    QDialog::accept();
}
