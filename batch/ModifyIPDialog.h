#pragma once

#include "IPAddressPlan.h"
#include "IPSetting.h"

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class ModifyIPDialog;
}

// Asks for the set-IP values: a start address counted up over the checked devices, or one address for all.
class ModifyIPDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ModifyIPDialog(QWidget *parent = nullptr);
    ~ModifyIPDialog() override;

    // Presets the address, mask 255.255.255.0 and gateway .1 of the address's /24; focuses the address.
    void setStartAddress(const QHostAddress &address);
    // The devices of the table: the checked ones in the order in which they get their addresses, and the others,
    // which keep theirs (as do checked ones beyond the end of the counted addresses). Without it, one device.
    void setDevices(const QList<IPAddressPlan::Holder> &checked, const QList<IPAddressPlan::Holder> &others);
    // This computer's own addresses, which no camera may get.
    void setLocalAddresses(const QList<QHostAddress> &addresses);
    // False, with the reason, when an address does not parse, the mask is no mask, the address or gateway is not
    // a usable host address, or a device would get one of this computer's addresses.
    bool values(IP_SETTING *setting, QString *error = nullptr) const;
    // The addresses that the values would give to the checked devices, in their order.
    QList<IP_SETTING> plan(const IP_SETTING &setting) const;

public slots:
    // Closes only with valid values; otherwise shows the reason and stays open. Addresses that other devices hold
    // (or that several checked devices would share) are named first, and only Yes closes.
    void accept() override;

private:
    // The question naming the conflicts; empty when there are none.
    QString conflictQuestion(const IP_SETTING &setting) const;

    const QScopedPointer<Ui::ModifyIPDialog> m_ui;
    QList<IPAddressPlan::Holder> m_checked;
    QList<IPAddressPlan::Holder> m_others;
    QList<QHostAddress> m_local;
};
