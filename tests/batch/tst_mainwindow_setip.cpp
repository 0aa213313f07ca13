// Set IP from the batch program's window against camsim, inside the namespace pair of tests/netns/run.sh (client
// 192.0.2.1/24): the window searches as soon as it runs. Three cameras hold the addresses that the three ticked
// ones are asked to take; the technician types into the dialog and answers its question as a user does, and
// camsim's event log tells what reached the cameras.
#include "AppSettings.h"
#include "DeviceItem.h"
#include "DeviceTableModel.h"
#include "MainWindow.h"
#include "ModifyIPDialog.h"
#include "camsim_process.h"
#include "common/IPAddress.h"
#include "modal_answerer.h"
#include "settings_home.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QStringList kHolders{"H1", "H2", "H3"};
const QStringList kTicked{"T1", "T2", "T3"};

// Saves a picture of widget when KORVANE_GRAB_DIR names a folder.
void grabTo(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
    if (!folder.isEmpty())
        widget->grab().save(QDir(folder).filePath(name));
}

} // namespace

class TestMainWindowSetIP : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ownAddressRefused();
    void conflictsAskedFirst_data();
    void conflictsAskedFirst();

private:
    bool settle(int timeoutMs = 60000);
    void tick(const QStringList &ids);
    QString address(const QString &id) const;
    // Opens Set IP with the button, types lastOctet over the preset start address's last octet and presses OK,
    // answering a question with onQuestion; then runs after() on the dialog, which is still open when the values
    // were refused or the question answered No, and closes it with Cancel if so.
    void setIP(const QString &lastOctet, const std::function<void(QMessageBox *)> &onQuestion,
               const std::function<void(ModifyIPDialog *)> &after);
    QList<QJsonObject> setnets(int from);

    QTemporaryDir home;
    CamsimProcess camsim;
    std::unique_ptr<MainWindow> window;
    DeviceTableModel *model = nullptr;
};

void TestMainWindowSetIP::initTestCase()
{
    if (!CamsimProcess::inHarness())
        QSKIP("builds the main window, which searches the network: runs only inside tests/netns/run.sh");
    QVERIFY(home.isValid());
    isolateSettings(home.path());
    AppSettings::instance()->setSearchTimeout(1);

    QJsonArray identities;
    for (int k = 0; k < 3; ++k) {
        identities.append(QJsonObject{{"id", kHolders.at(k)}, {"address", QStringLiteral("192.0.2.%1").arg(21 + k)}});
        identities.append(QJsonObject{{"id", kTicked.at(k)}, {"address", QStringLiteral("192.0.2.%1").arg(31 + k)}});
    }
    QString error;
    QVERIFY2(camsim.startInCameraNamespace(QJsonObject{{"identities", identities}}, &error), qPrintable(error));

    window = std::make_unique<MainWindow>();
    window->show();
    model = window->deviceModel();
    QVERIFY(settle());
    QCOMPARE(model->rowCount(), 6);
}

void TestMainWindowSetIP::cleanupTestCase()
{
    window.reset();
    camsim.stop();
}

bool TestMainWindowSetIP::settle(int timeoutMs)
{
    // The search, or the set IP, and the accessibility test after it have ended.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        bool known = model->rowCount() == 6;
        for (int row = 0; known && row < model->rowCount(); ++row)
            known = model->deviceItem(row)->accessibility() != -1;
        if (known && !window->isBusy())
            return true;
        QTest::qWait(20);
    }
    return false;
}

void TestMainWindowSetIP::tick(const QStringList &ids)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString id = QString::fromLatin1(model->deviceItem(row)->deviceInfo().deviceId);
        model->item(row, 0)->setCheckState(ids.contains(id) ? Qt::Checked : Qt::Unchecked);
    }
}

QString TestMainWindowSetIP::address(const QString &id) const
{
    const int row = model->rowOfDevice(id.toLatin1());
    return row < 0 ? QStringLiteral("(missing)") : model->item(row, 0)->text();
}

void TestMainWindowSetIP::setIP(const QString &lastOctet, const std::function<void(QMessageBox *)> &onQuestion,
                                const std::function<void(ModifyIPDialog *)> &after)
{
    ModalAnswerer answerer;
    ModalAnswerer questions;
    questions.answerNext<QMessageBox>(onQuestion);
    bool answered = false;
    answerer.answerNext<ModifyIPDialog>([&](ModifyIPDialog *dialog) {
        answered = true;
        auto *octet = dialog->findChild<IPAddress *>("ipLineEdit")->findChild<QLineEdit *>("txtIP4");
        QVERIFY(octet);
        QTest::mouseClick(octet, Qt::LeftButton);
        QTest::keyClick(octet, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(octet, lastOctet);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        after(dialog);
        if (dialog->isVisible())
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                              Qt::LeftButton);
    });
    auto *button = window->findChild<QPushButton *>("setIPPushButton");
    QTRY_VERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(answered);
}

QList<QJsonObject> TestMainWindowSetIP::setnets(int from)
{
    return camsim.events().find({"search", "SETNET", QString()}).mid(from);
}

void TestMainWindowSetIP::ownAddressRefused()
{
    tick(kTicked);
    const int before = camsim.events().count({"search", "SETNET", QString()});
    QString told;
    bool asked = false;
    const auto noQuestion = [&asked](QMessageBox *box) {
        asked = true;
        box->close();
    };
    setIP(QStringLiteral("1"), noQuestion, [&told](ModifyIPDialog *dialog) {
        QVERIFY(dialog->isVisible());
        auto *error = dialog->findChild<QLabel *>("errorLabel");
        QVERIFY(error->isVisible());
        told = error->text();
        grabTo(dialog, QStringLiteral("setip-own-address.png"));
    });
    QVERIFY(!asked);
    QCOMPARE(told, QStringLiteral("192.0.2.1 is an address of this computer and cannot be given to a camera."));
    // Nothing goes out, also not late.
    QTest::qWait(1500);
    QCOMPARE(setnets(before), QList<QJsonObject>());
    for (int k = 0; k < 3; ++k)
        QCOMPARE(address(kTicked.at(k)), QStringLiteral("192.0.2.%1").arg(31 + k));
}

void TestMainWindowSetIP::conflictsAskedFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("no: nothing is sent") << int(QMessageBox::No);
    QTest::newRow("yes: exactly the asked addresses") << int(QMessageBox::Yes);
}

void TestMainWindowSetIP::conflictsAskedFirst()
{
    QFETCH(int, answer);

    tick(kTicked);
    const int before = camsim.events().count({"search", "SETNET", QString()});
    QString question;
    QMessageBox::StandardButton preset = QMessageBox::NoButton;
    bool openAfterAnswer = false;
    setIP(
        QStringLiteral("21"),
        [&](QMessageBox *box) {
            question = box->text();
            preset = box->standardButton(box->defaultButton());
            grabTo(box, QStringLiteral("setip-question.png"));
            QTest::mouseClick(box->button(QMessageBox::StandardButton(answer)), Qt::LeftButton);
        },
        [&openAfterAnswer](ModifyIPDialog *dialog) { openAfterAnswer = dialog->isVisible(); });
    QCOMPARE(question, QStringLiteral("These addresses would be held by more than one device:\n\n"
                                      "192.0.2.21: held by H1\n192.0.2.22: held by H2\n192.0.2.23: held by H3\n\n"
                                      "Devices that share an address cannot be told apart: what is meant for one may "
                                      "reach the other. Set the addresses anyway?"));
    QCOMPARE(preset, QMessageBox::No);
    QCOMPARE(openAfterAnswer, answer != QMessageBox::Yes);

    if (answer == QMessageBox::No) {
        // Nothing goes out, also not late.
        QTest::qWait(1500);
        QCOMPARE(setnets(before), QList<QJsonObject>());
        for (int k = 0; k < 3; ++k)
            QCOMPARE(address(kTicked.at(k)), QStringLiteral("192.0.2.%1").arg(31 + k));
        return;
    }
    // One SETNET per ticked camera with exactly the address asked for it; none to the holders.
    QTRY_COMPARE_WITH_TIMEOUT(setnets(before).size(), 3, 30000);
    QVERIFY(settle());
    QMap<QString, QString> sent;
    for (const QJsonObject &event : setnets(before)) {
        QCOMPARE(event.value("mask").toString(), QStringLiteral("255.255.255.0"));
        QCOMPARE(event.value("gateway").toString(), QStringLiteral("192.0.2.1"));
        sent.insert(event.value("camera").toString(), event.value("ip").toString());
    }
    QCOMPARE(sent, (QMap<QString, QString>{{"T1", "192.0.2.21"}, {"T2", "192.0.2.22"}, {"T3", "192.0.2.23"}}));
    // What the cameras hold now, as Refresh lists it (an acknowledgement that came late updates no row; a search
    // on a loaded machine may miss an answer, and the technician refreshes again).
    auto *refresh = window->findChild<QPushButton *>("searchPushButton");
    const auto listedAsAsked = [&] {
        if (window->isBusy())
            return false;
        bool moved = model->rowCount() == 6;
        for (int k = 0; k < 3; ++k) {
            moved = moved && address(kTicked.at(k)) == QStringLiteral("192.0.2.%1").arg(21 + k) &&
                    address(kHolders.at(k)) == QStringLiteral("192.0.2.%1").arg(21 + k);
        }
        if (!moved)
            QTest::mouseClick(refresh, Qt::LeftButton);
        return moved;
    };
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(listedAsAsked(), 60000);
}

QTEST_MAIN(TestMainWindowSetIP)
#include "tst_mainwindow_setip.moc"
