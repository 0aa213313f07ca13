#pragma once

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
    // False, with the reason, when an address does not parse, the mask is no mask, or the address or gateway
    // is not a usable host address.
    bool values(IP_SETTING *setting, QString *error = nullptr) const;

public slots:
    // Closes only with valid values; otherwise shows the reason and stays open.
    void accept() override;

private:
    const QScopedPointer<Ui::ModifyIPDialog> m_ui;
};
