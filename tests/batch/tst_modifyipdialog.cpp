#include "ModifyIPDialog.h"
#include "common/IPAddress.h"
#include "modal_answerer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

QList<IPAddressPlan::Holder> holders(const QStringList &entries)
{
    QList<IPAddressPlan::Holder> list;
    for (const QString &entry : entries)
        list.append({QHostAddress(entry.section('=', 0, 0)), entry.section('=', 1)});
    return list;
}

} // namespace

class TestModifyIPDialog : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void acceptStaysOpenOnInvalidValues();
    void typedAddressesLandWhereTyped_data();
    void typedAddressesLandWhereTyped();
    void ownAddressRefused_data();
    void ownAddressRefused();
    void conflictsAskedFirst_data();
    void conflictsAskedFirst();
};

void TestModifyIPDialog::values_data()
{
    QTest::addColumn<QString>("field"); // the IPAddress to change after the preset, empty for none
    QTest::addColumn<QString>("text");  // its new text; empty clears it
    // Checks sameIPRadioButton before values() is read.
    QTest::addColumn<bool>("same");
    // Both the expected return of values() and whether its error text stays empty.
    QTest::addColumn<bool>("ok");

    QTest::newRow("preset") << ""
                            << "" << false << true;
    QTest::newRow("same address for all") << ""
                                          << "" << true << true;
    QTest::newRow("address cleared") << "ipLineEdit"
                                     << "" << false << false;
    QTest::newRow("address .255") << "ipLineEdit"
                                  << "192.168.1.255" << false << false;
    QTest::newRow("address .0") << "ipLineEdit"
                                << "192.168.1.0" << false << false;
    QTest::newRow("loopback address") << "ipLineEdit"
                                      << "127.0.0.9" << false << false;
    QTest::newRow("gateway .255") << "gatewayLineEdit"
                                  << "192.168.1.255" << false << false;
    QTest::newRow("gateway cleared") << "gatewayLineEdit"
                                     << "" << false << false;
    QTest::newRow("mask with a hole") << "subnetMaskLineEdit"
                                      << "255.0.255.0" << false << false;
    QTest::newRow("mask of one host") << "subnetMaskLineEdit"
                                      << "255.255.255.255" << false << false;
    QTest::newRow("mask /16") << "subnetMaskLineEdit"
                              << "255.255.0.0" << false << true;
}

void TestModifyIPDialog::values()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, same);
    QFETCH(bool, ok);

    ModifyIPDialog dialog;
    dialog.setStartAddress(QHostAddress(QStringLiteral("192.168.1.37")));
    if (!field.isEmpty()) {
        // QVERIFY stops the row if the object name in the data matches no IPAddress child.
        auto *edit = dialog.findChild<IPAddress *>(field);
        QVERIFY(edit);
        if (text.isEmpty())
            edit->clear();
        else
            edit->setIP(text);
    }
    dialog.findChild<QRadioButton *>("sameIPRadioButton")->setChecked(same);

    IP_SETTING setting;
    QString error;
    QCOMPARE(dialog.values(&setting, &error), ok);
    // The error text must be filled exactly when values() fails, so no failure goes unexplained.
    QCOMPARE(error.isEmpty(), ok);
    if (!ok)
        return;
    // Only unedited rows compare all three addresses, since an edited row has changed one of them.
    if (field.isEmpty()) {
        QCOMPARE(setting.address, QHostAddress(QStringLiteral("192.168.1.37")));
        QCOMPARE(setting.mask, QHostAddress(QStringLiteral("255.255.255.0")));
        QCOMPARE(setting.gateway, QHostAddress(QStringLiteral("192.168.1.1")));
    }
    QCOMPARE(setting.sameAddress, same);
}

// accept() with a broadcast address must not close the dialog but show errorLabel naming that
// address; once the address is valid, the same call closes it with Accepted.
void TestModifyIPDialog::acceptStaysOpenOnInvalidValues()
{
    ModifyIPDialog dialog;
    dialog.setStartAddress(QHostAddress(QStringLiteral("192.168.1.37")));
    dialog.findChild<IPAddress *>("ipLineEdit")->setIP(QStringLiteral("192.168.1.255"));
    dialog.show();
    dialog.accept();
    QVERIFY(dialog.isVisible());
    auto *error = dialog.findChild<QLabel *>("errorLabel");
    QVERIFY(!error->isHidden());
    QVERIFY(error->text().contains(QStringLiteral("192.168.1.255")));

    dialog.findChild<IPAddress *>("ipLineEdit")->setIP(QStringLiteral("192.168.1.40"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

// The three addresses typed as a user does, from the address's first field (its text selected): "\t" stands for Tab.
// After a three-digit last octet the focus is on the next address already, and a Tab or "." typed behind it is that
// move.
void TestModifyIPDialog::typedAddressesLandWhereTyped_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::newRow("Tabs") << "192.168.1.100\t255.255.0.0\t192.168.1.254"
                          << "192.168.1.100"
                          << "255.255.0.0"
                          << "192.168.1.254";
    QTest::newRow("dots") << "192.168.1.100.255.255.0.0"
                          << "192.168.1.100"
                          << "255.255.0.0"
                          << "192.168.1.1";
    // The last octet "10" has only two digits, so focus has not moved yet and the Tab is what
    // takes it to the mask.
    QTest::newRow("short last octet, Tab") << "10.0.0.10\t255.0.0.0"
                                           << "10.0.0.10"
                                           << "255.0.0.0"
                                           << "192.168.1.1";
}

void TestModifyIPDialog::typedAddressesLandWhereTyped()
{
    QFETCH(QString, keys);
    QFETCH(QString, address);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    ModifyIPDialog dialog;
    dialog.setStartAddress(QHostAddress(QStringLiteral("192.168.1.37")));
    dialog.show();
    // Key clicks go to QApplication::focusWidget(), which is only set once the window is active,
    // so the test waits for that first.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *first = dialog.findChild<IPAddress *>("ipLineEdit")->findChild<QLineEdit *>("txtIP1");
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    // Each key goes to whichever widget has focus at that moment, so the focus moves the dialog
    // makes by itself are followed rather than assumed.
    for (QChar key : keys) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        if (key == QLatin1Char('\t'))
            QTest::keyClick(target, Qt::Key_Tab);
        else
            QTest::keyClick(target, key.toLatin1());
    }
    IP_SETTING setting;
    QString error;
    // On failure, prints the dialog's own reason.
    QVERIFY2(dialog.values(&setting, &error), qPrintable(error));
    QCOMPARE(setting.address, QHostAddress(address));
    QCOMPARE(setting.mask, QHostAddress(mask));
    QCOMPARE(setting.gateway, QHostAddress(gateway));
}

void TestModifyIPDialog::ownAddressRefused_data()
{
    QTest::addColumn<int>("checked"); // devices counted up from 192.168.1.37
    QTest::addColumn<bool>("same");
    QTest::addColumn<QString>("local");   // this computer's address
    QTest::addColumn<QString>("refused"); // the address named, empty when the values are accepted

    QTest::newRow("start on it") << 1 << false << "192.168.1.37"
                                 << "192.168.1.37";
    QTest::newRow("counted onto it") << 3 << false << "192.168.1.39"
                                     << "192.168.1.39";
    // With one address for all, only .37 is given out, whatever the count.
    QTest::newRow("same address for all, on it") << 3 << true << "192.168.1.37"
                                                 << "192.168.1.37";
    QTest::newRow("beyond the counted addresses") << 3 << false << "192.168.1.40"
                                                  << "";
    // A local address equal to the gateway is not refused; only the addresses handed to devices
    // are.
    QTest::newRow("the computer is the gateway") << 3 << false << "192.168.1.1"
                                                 << "";
}

void TestModifyIPDialog::ownAddressRefused()
{
    QFETCH(int, checked);
    QFETCH(bool, same);
    QFETCH(QString, local);
    QFETCH(QString, refused);

    ModifyIPDialog dialog;
    dialog.setStartAddress(QHostAddress(QStringLiteral("192.168.1.37")));
    QStringList devices;
    // The devices sit on 10.9.9.x, away from the addresses they are given, and the holder list is
    // empty, so the only possible refusal is the local address.
    for (int k = 0; k < checked; ++k)
        devices << QStringLiteral("10.9.9.%1=D%1").arg(k + 1);
    dialog.setDevices(holders(devices), {});
    dialog.setLocalAddresses({QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(local)});
    dialog.findChild<QRadioButton *>("sameIPRadioButton")->setChecked(same);
    IP_SETTING setting;
    QString error;
    QCOMPARE(dialog.values(&setting, &error), refused.isEmpty());
    if (refused.isEmpty())
        return;
    QCOMPARE(error, QStringLiteral("%1 is an address of this computer and cannot be given to a camera.").arg(refused));
    // As the technician sees it: OK leaves the dialog open with the reason.
    dialog.show();
    // Clicking OK through the button box must take the same path as values(), leaving the dialog
    // open and showing the identical text in errorLabel.
    QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.findChild<QLabel *>("errorLabel")->text(), error);
}

void TestModifyIPDialog::conflictsAskedFirst_data()
{
    QTest::addColumn<bool>("same");
    // A QMessageBox::StandardButton stored as int, clicked by the answerer.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("named");

    // The three devices take .37, .38 and .39; H1 holds .37, H2 and H3 hold .38, and C3 already
    // holds .39 itself, so it is no clash; H4 at .40 lies past the addresses given.
    const QStringList held{"192.168.1.37: held by H1", "192.168.1.38: held by H2, H3"};
    QTest::newRow("no: stays open") << false << int(QMessageBox::No) << held;
    QTest::newRow("yes: accepted") << false << int(QMessageBox::Yes) << held;
    // All three devices get .37, which H1 holds, so one line names both H1 and the count of
    // checked devices given that address.
    QTest::newRow("same address for all")
        << true << int(QMessageBox::No) << QStringList{"192.168.1.37: held by H1; given to 3 of the checked devices"};
}

void TestModifyIPDialog::conflictsAskedFirst()
{
    QFETCH(bool, same);
    QFETCH(int, answer);
    QFETCH(QStringList, named);

    ModifyIPDialog dialog;
    dialog.setStartAddress(QHostAddress(QStringLiteral("192.168.1.37")));
    // The third checked device moves away from .39, so .39 is free for it; .40 is counted past.
    dialog.setDevices(holders({"192.168.1.50=C1", "192.168.1.51=C2", "192.168.1.39=C3"}),
                      holders({"192.168.1.37=H1", "192.168.1.38=H2", "192.168.1.38=H3", "192.168.1.40=H4"}));
    dialog.findChild<QRadioButton *>("sameIPRadioButton")->setChecked(same);
    dialog.show();
    // The answer is set up before OK is clicked, because the message box opens during that click.
    ModalAnswerer answerer;
    QString question;
    QMessageBox::StandardButton preset = QMessageBox::NoButton;
    answerer.answerNext<QMessageBox>([&](QMessageBox *box) {
        question = box->text();
        // Records the preselected button, which must be No, so that a hurried Enter does not set
        // clashing addresses.
        preset = box->standardButton(box->defaultButton());
        box->button(QMessageBox::StandardButton(answer))->click();
    });
    QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(preset, QMessageBox::No);
    QCOMPARE(question, QStringLiteral("These addresses would be held by more than one device:\n\n%1\n\nDevices that "
                                      "share an address cannot be told apart: what is meant for one may reach the "
                                      "other. Set the addresses anyway?")
                           .arg(named.join('\n')));
    QCOMPARE(dialog.isVisible(), answer != QMessageBox::Yes);
    // A No answer leaves the dialog open and its result at Rejected, which is also a QDialog's
    // result before it is finished.
    QCOMPARE(dialog.result(), answer == QMessageBox::Yes ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

QTEST_MAIN(TestModifyIPDialog)
#include "tst_modifyipdialog.moc"
