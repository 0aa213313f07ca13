#include "ModifyIPDialog.h"
#include "common/IPAddress.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

class TestModifyIPDialog : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void acceptStaysOpenOnInvalidValues();
};

void TestModifyIPDialog::values_data()
{
    QTest::addColumn<QString>("field"); // the IPAddress to change after the preset, empty for none
    QTest::addColumn<QString>("text");  // its new text; empty clears it
    QTest::addColumn<bool>("same");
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
    QCOMPARE(error.isEmpty(), ok);
    if (!ok)
        return;
    if (field.isEmpty()) {
        QCOMPARE(setting.address, QHostAddress(QStringLiteral("192.168.1.37")));
        QCOMPARE(setting.mask, QHostAddress(QStringLiteral("255.255.255.0")));
        QCOMPARE(setting.gateway, QHostAddress(QStringLiteral("192.168.1.1")));
    }
    QCOMPARE(setting.sameAddress, same);
}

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

QTEST_MAIN(TestModifyIPDialog)
#include "tst_modifyipdialog.moc"
