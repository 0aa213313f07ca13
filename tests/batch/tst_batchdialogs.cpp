/*
 * Drives the batch program's forms and dialogs as widgets, without cameras or a network. It checks
 * the operation panel's start state and its OSD controls, and it checks that each button's click
 * emits its own signal and no other. It also checks which controls the checked-row count enables,
 * how the options dialog loads, stores or fails to store language and search time, the firmware
 * form's start folder, and the QR picture's geometry, saving, overwrite question, full-disk
 * failure and read-back. initTestCase points the settings at a temporary folder before the
 * AppSettings singleton is made, and every later test shares that one instance. Modal boxes are
 * answered by a ModalAnswerer that is set up before the call that opens them.
 */
#include "AppSettings.h"
#include "FirmwareUpgradeForm.h"
#include "OperationForm.h"
#include "OptionDialog.h"
#include "QrcodeDialog.h"
#include "full_disk.h"
#include "modal_answerer.h"
#include "qr_reader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

class TestBatchDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void operationFormStates();
    void formButtonsEmitTheirSignal_data();
    void formButtonsEmitTheirSignal();
    void formsEnableForCheckedRows_data();
    void formsEnableForCheckedRows();
    void optionDialog_data();
    void optionDialog();
    void optionDialogStores();
    void optionDialogTellsFailedSave();
    void firmwareForm();
    void qrModules();
    void qrSave_data();
    void qrSave();
    void qrSaveAsksBeforeReplacing_data();
    void qrSaveAsksBeforeReplacing();
    void qrSaveOnFullDisk();
    void qrReadsBack();

private:
    QTemporaryDir m_dir;
};

void TestBatchDialogs::initTestCase()
{
    // The temporary folder must exist before the XDG paths point into it.
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_dir.filePath("data").toLocal8Bit());
    // Made here, after the XDG variables are set, so the singleton's settings file lies in the
    // temporary folder for every later test.
    AppSettings::instance();
}

void TestBatchDialogs::operationFormStates()
{
    OperationForm form;
    // Returns null for an unknown name; the loop below checks for null before isEnabled so a
    // missing button fails by name instead of crashing.
    auto button = [&](const char *name) { return form.findChild<QPushButton *>(name); };
    QVERIFY(button("searchPushButton")->isEnabled());
    for (const char *name : {"setIPPushButton", "syncIPPushButton", "netcomOpenPushButton", "netcomClosePushButton",
                             "syncTimepushButton", "rebootPushButton", "recoveryPushButton",
                             "playCheckedDevicePushButton", "imageTestPushButton", "labelPrintingPushButton"})
        QVERIFY2(button(name) && !button(name)->isEnabled(), name);
    // With the OSD box unchecked the button clears the OSD; it reads Set once the box is checked.
    QCOMPARE(button("setOSDPushButton")->text(), QString("Clear"));
    auto *format = form.findChild<QComboBox *>("dateAndTimeFormatComboBox");
    auto *title = form.findChild<QLineEdit *>("titleLineEdit");
    auto *enable = form.findChild<QCheckBox *>("enableOSDCheckBox");
    // Six date formats; the last, index 5, is the one the window later reads back as dateFormat()
    // == 5.
    QCOMPARE(format->count(), 6);
    QCOMPARE(format->itemText(5), QString("DD/MM/YYYY (15/10/1990)"));
    QCOMPARE(form.findChild<QSpinBox *>("lightAgingTimeMinuteSpinBox")->value(), 5);

    // The date format and title follow the check box.
    enable->setEnabled(true);
    enable->setChecked(true);
    QVERIFY(format->isEnabled());
    QVERIFY(title->isEnabled());
    enable->setChecked(false);
    QVERIFY(!format->isEnabled());
    QVERIFY(!title->isEnabled());

    // What the window reads, and the button text that follows the check box.
    enable->setChecked(true);
    format->setCurrentIndex(5);
    title->setText(QStringLiteral("Gate 门"));
    QVERIFY(form.osdEnabled());
    QCOMPARE(form.dateFormat(), 5);
    QCOMPARE(form.osdTitle(), QStringLiteral("Gate 门"));
    QCOMPARE(button("setOSDPushButton")->text(), QString("Set"));
    enable->setChecked(false);
    QVERIFY(!form.osdEnabled());
    QCOMPARE(button("setOSDPushButton")->text(), QString("Clear"));
}

void TestBatchDialogs::formButtonsEmitTheirSignal_data()
{
    // Picks which form to build; rows from the operation list are false, the two firmware buttons
    // true.
    QTest::addColumn<bool>("firmware"); // the firmware panel, else the operation panel
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("signal");

    // Signatures are written as methodSignature returns them (name plus parameter types, no
    // spaces), so names.contains can match them exactly.
    const QList<QPair<const char *, const char *>> operations{{"searchPushButton", "searchRequested()"},
                                                              {"setIPPushButton", "setIPRequested()"},
                                                              {"syncIPPushButton", "syncIPRequested()"},
                                                              {"netcomOpenPushButton", "netcomOpenRequested()"},
                                                              {"netcomClosePushButton", "netcomCloseRequested()"},
                                                              {"syncTimepushButton", "syncTimeRequested()"},
                                                              {"rebootPushButton", "rebootRequested()"},
                                                              {"recoveryPushButton", "recoveryRequested()"},
                                                              {"playCheckedDevicePushButton", "playCheckedRequested()"},
                                                              {"setOSDPushButton", "setOSDRequested()"},
                                                              {"imageTestPushButton", "imageTestRequested()"},
                                                              {"labelPrintingPushButton", "labelPrintRequested()"}};
    for (const auto &row : operations)
        QTest::newRow(row.first) << false << row.first << QByteArray(row.second);
    QTest::newRow("upgradePushButton") << true << "upgradePushButton" << QByteArray("upgradeRequested()");
    QTest::newRow("uploadPushButton") << true << "uploadPushButton" << QByteArray("uploadRequested()");
}

void TestBatchDialogs::formButtonsEmitTheirSignal()
{
    QFETCH(bool, firmware);
    QFETCH(QString, button);
    QFETCH(QByteArray, signal);

    std::unique_ptr<QWidget> form;
    if (firmware)
        form = std::make_unique<FirmwareUpgradeForm>();
    else
        form = std::make_unique<OperationForm>();
    auto *push = form->findChild<QPushButton *>(button);
    QVERIFY(push);
    // Most buttons start disabled, and a disabled button's click emits nothing, so each is enabled
    // first.
    push->setEnabled(true);
    // A spy on every signal the form declares: the click emits its own one once and no other.
    const QMetaObject *meta = form->metaObject();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    QList<QByteArray> names;
    // Starting at methodOffset keeps only signals the form's own class declares, leaving out
    // QWidget's and QObject's inherited ones.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() != QMetaMethod::Signal)
            continue;
        names << meta->method(i).methodSignature();
        spies.push_back(std::make_unique<QSignalSpy>(form.get(), meta->method(i)));
    }
    QVERIFY(names.contains(signal));
    push->click();
    for (int i = 0; i < names.size(); ++i)
        QVERIFY2(spies[size_t(i)]->count() == (names[i] == signal ? 1 : 0), names[i].constData());
}

void TestBatchDialogs::formsEnableForCheckedRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("upgradeFile");
    QTest::addColumn<QString>("uploadFile");
    QTest::addColumn<bool>("upgrade");
    QTest::addColumn<bool>("upload");

    // Upgrade needs at least one row and a firmware file; upload needs at least one row and an
    // upload file; zero rows enables neither.
    QTest::newRow("no rows, both files named") << 0 << "/tmp/a.rom"
                                               << "/tmp/a.mp3" << false << false;
    QTest::newRow("one row, no files") << 1 << ""
                                       << "" << false << false;
    QTest::newRow("one row, firmware named") << 1 << "/tmp/a.rom"
                                             << "" << true << false;
    QTest::newRow("two rows, both named") << 2 << "/tmp/a.rom"
                                          << "/tmp/a.mp3" << true << true;
}

void TestBatchDialogs::formsEnableForCheckedRows()
{
    QFETCH(int, rows);
    QFETCH(QString, upgradeFile);
    QFETCH(QString, uploadFile);
    QFETCH(bool, upgrade);
    QFETCH(bool, upload);

    OperationForm operations;
    operations.enableForCheckedRows(rows);
    for (const char *name :
         {"setIPPushButton", "syncIPPushButton", "netcomOpenPushButton", "netcomClosePushButton", "syncTimepushButton",
          "rebootPushButton", "recoveryPushButton", "playCheckedDevicePushButton", "setOSDPushButton",
          "enableOSDCheckBox", "imageTestPushButton", "labelPrintingPushButton"})
        QVERIFY2(operations.findChild<QWidget *>(name)->isEnabled() == (rows > 0), name);
    QVERIFY(operations.findChild<QPushButton *>("searchPushButton")->isEnabled());
    // Search stays enabled and light aging stays disabled whatever the row count.
    QVERIFY(!operations.findChild<QPushButton *>("lightAgingTimePushButton")->isEnabled());

    FirmwareUpgradeForm files;
    QSignalSpy changed(&files, &FirmwareUpgradeForm::filesChanged);
    files.findChild<QLineEdit *>("upgradeFileLineEdit")->setText(upgradeFile);
    files.findChild<QLineEdit *>("uploadFileLineEdit")->setText(uploadFile);
    // QLineEdit emits textChanged only when the text changes, so setting "" on an empty field
    // emits nothing: the "one row, firmware named" row expects one signal.
    QCOMPARE(changed.count(), int(!upgradeFile.isEmpty()) + int(!uploadFile.isEmpty()));
    QCOMPARE(files.upgradeFile(), upgradeFile);
    QCOMPARE(files.uploadFile(), uploadFile);
    files.enableForCheckedRows(rows);
    QCOMPARE(files.findChild<QPushButton *>("upgradePushButton")->isEnabled(), upgrade);
    QCOMPARE(files.findChild<QPushButton *>("uploadPushButton")->isEnabled(), upload);
}

void TestBatchDialogs::optionDialog_data()
{
    QTest::addColumn<QLocale>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("english") << QLocale(QLocale::English, QLocale::AnyCountry) << 0;
    QTest::newRow("chinese") << QLocale(QLocale::Chinese, QLocale::AnyCountry) << 1;
    // A stored language the combo box does not offer leaves it at index 0.
    QTest::newRow("not offered keeps the first") << QLocale(QLocale::German, QLocale::AnyCountry) << 0;
}

void TestBatchDialogs::optionDialog()
{
    QFETCH(QLocale, stored);
    QFETCH(int, index);
    AppSettings::instance()->setLanguage(stored);
    OptionDialog dialog;
    QCOMPARE(dialog.findChild<QComboBox *>("languageComboBox")->currentIndex(), index);
    // Both port spin boxes are hidden in this dialog.
    QVERIFY(dialog.findChild<QSpinBox *>("sessionPortSpinBox")->isHidden());
    QVERIFY(dialog.findChild<QSpinBox *>("streamPortSpinBox")->isHidden());
}

void TestBatchDialogs::optionDialogStores()
{
    AppSettings::instance()->setLanguage(QLocale(QLocale::Chinese, QLocale::AnyCountry));
    AppSettings::instance()->setSearchTimeout(2);
    {
        OptionDialog dialog;
        dialog.findChild<QComboBox *>("languageComboBox")->setCurrentIndex(0);
        dialog.findChild<QSpinBox *>("searchTimeoutsSpinBox")->setValue(9);
        // A rejected dialog stores nothing, not even the language changed in its combo box.
        dialog.reject();
    }
    QCOMPARE(AppSettings::instance()->searchTimeout(), 2); // cancelled: nothing stored
    OptionDialog dialog;
    dialog.findChild<QComboBox *>("languageComboBox")->setCurrentIndex(0);
    dialog.findChild<QSpinBox *>("searchTimeoutsSpinBox")->setValue(9);
    dialog.accept();
    QCOMPARE(AppSettings::instance()->searchTimeout(), 9);
    // Index 0 is English, as optionDialog_data shows, so accept stored the language as well as the
    // time-out.
    QCOMPARE(AppSettings::instance()->language().language(), QLocale::English);
}

// A settings file that cannot be written is told where the options were set; they hold until the program ends.
void TestBatchDialogs::optionDialogTellsFailedSave()
{
    const QString path = AppSettings::instance()->fileName();
    // Removes the settings file and puts a folder in its place, so the save must fail.
    QFile::remove(path);
    // A folder where the file belongs: no write can replace it.
    QVERIFY(QDir().mkpath(path));
    // Removes the folder when the test ends, even on failure, so no later test finds it.
    const auto restore = qScopeGuard([&] { QDir().rmdir(path); });
    OptionDialog dialog;
    dialog.findChild<QSpinBox *>("searchTimeoutsSpinBox")->setValue(7);
    ModalAnswerer answerer;
    QString told;
    // Answers the next message box with Ok and keeps its text in told.
    answerer.pressNext(QMessageBox::Ok, &told);
    // Both the language and the time-out.
    for (int i = 0; i < 2; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Settings could not be saved to "));
    dialog.accept();
    QVERIFY2(told.startsWith("Failed to save " + path + ": "), qPrintable(told));
    // The dialog still closes as accepted, the new time-out holds in memory, and the folder is
    // left untouched.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(AppSettings::instance()->searchTimeout(), 7);
    QVERIFY(QFileInfo(path).isDir());
}

void TestBatchDialogs::firmwareForm()
{
    FirmwareUpgradeForm form;
    QVERIFY(!form.findChild<QPushButton *>("upgradePushButton")->isEnabled());
    QVERIFY(!form.findChild<QPushButton *>("uploadPushButton")->isEnabled());
    // An empty name starts the file dialog in the home folder.
    QCOMPARE(FirmwareUpgradeForm::startDirectory(QString()), QDir::homePath());
    QFile image(m_dir.filePath("fw.rom"));
    // Opening for writing creates the file, so it exists when startDirectory looks at it.
    QVERIFY(image.open(QIODevice::WriteOnly));
    // For an existing file the start folder is its own folder with symbolic links resolved, which
    // is why the comparison uses canonicalPath.
    QCOMPARE(FirmwareUpgradeForm::startDirectory(image.fileName()), QDir(m_dir.path()).canonicalPath());
}

void TestBatchDialogs::qrModules()
{
    // A 12-character MAC fits version 2 (25 modules), so every module is 16 pixels: the finder pattern's
    // outer ring is 7 modules = 112 pixels wide, black at its edges and white just inside.
    const QImage image = QrcodeDialog::makePicture("AABBCCDDEEFF");
    // 25 modules of 16 pixels make 400 by 400, and pixel (0,0) being black shows no margin around
    // the symbol.
    QCOMPARE(image.size(), QSize(400, 400));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(image.pixelColor(111, 0), QColor(Qt::black));
    QCOMPARE(image.pixelColor(112, 0), QColor(Qt::white));
    QCOMPARE(image.pixelColor(16, 16), QColor(Qt::white));
    QCOMPARE(image.pixelColor(15, 15), QColor(Qt::black));
}

void TestBatchDialogs::qrSave_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // ".png" is added unless the name already ends in it, in either case: "code4.jpg" becomes
    // "code4.jpg.png".
    QTest::newRow("no extension") << "code"
                                  << "code.png";
    QTest::newRow("lower case") << "code2.png"
                                << "code2.png";
    QTest::newRow("upper case kept") << "CODE3.PNG"
                                     << "CODE3.PNG";
    QTest::newRow("other extension") << "code4.jpg"
                                     << "code4.jpg.png";
}

void TestBatchDialogs::qrSave()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QrcodeDialog dialog("AABBCCDDEEFF");
    QVERIFY(dialog.saveTo(m_dir.filePath(typed)));
    QImage back(m_dir.filePath(written), "PNG");
    QCOMPARE(back.size(), QSize(400, 400));
}

// Save As of a name whose ".png" file exists asks first, as the label designer's Save As does: the file dialog for a
// name typed without a suffix, the dialog itself for one with another suffix. No leaves the picture as it was.
void TestBatchDialogs::qrSaveAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("replace");
    QTest::newRow("no suffix, No") << "kept"
                                   << "kept.png" << false;
    QTest::newRow("no suffix, Yes") << "kept"
                                    << "kept.png" << true;
    QTest::newRow("other suffix, No") << "kept.jpg"
                                      << "kept.jpg.png" << false;
    QTest::newRow("other suffix, Yes") << "kept.jpg"
                                       << "kept.jpg.png" << true;
}

void TestBatchDialogs::qrSaveAsksBeforeReplacing()
{
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(bool, replace);
    QTemporaryDir folder;
    const QString path = folder.filePath(existing);
    // Writes the picture that the question is about, and its bytes are kept to see whether they
    // changed.
    QVERIFY(QrcodeDialog("AABBCCDDEEFF").saveTo(path));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();

    // A 60-character text gives different bytes from the earlier picture, so a replacement shows
    // in the comparison below.
    QrcodeDialog dialog(QString(60, 'M'));
    ModalAnswerer answerer;
    QString question;
    // Types the name into the file dialog and answers the replace question Yes or No, keeping the
    // question's text.
    answerer.answerSaveAs(folder.filePath(typed), replace, &question);
    dialog.findChild<QPushButton *>("qrcodeSaveAsPushButton")->click();
    answerer.stop();
    QCOMPARE(question, existing + " already exists.\nDo you want to replace it?");
    // Nothing was written under the typed name or any other: the folder holds only the existing
    // file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{existing});
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    // The bytes differ exactly when Yes was answered.
    QCOMPARE(earlier.readAll() == before, !replace);
}

// On a full disk the save fails with the system's reason, on screen too, and an earlier picture of the name stays
// whole; QImage::save cut it and nothing was told.
void TestBatchDialogs::qrSaveOnFullDisk()
{
    FullDisk disk;
    if (!disk.isAvailable())
        QSKIP("no small file system (tests/small-disk.sh needs root)");
    // The earlier picture is written while the disk still has room.
    const QString path = disk.folder() + "/code.png";
    QVERIFY(QrcodeDialog("AABBCCDDEEFF").saveTo(path));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    // Fills the file system after the first save, leaving no room for a larger picture.
    QVERIFY(disk.fill());
    // A longer text: a larger symbol, more than the earlier file's room.
    QrcodeDialog dialog(QString(600, 'M'));
    QString error;
    QVERIFY(!dialog.saveTo(path, &error));
    // The error carries the system's text for a full disk.
    QCOMPARE(error, QString("No space left on device"));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), before);
    earlier.close();

    ModalAnswerer answerer;
    // One answerer fills the file dialog with the same path; the other presses Ok on each message
    // box and keeps its text.
    answerer.answerFileDialog(path);
    ModalAnswerer told;
    QString message;
    told.pressOkOnEach(&message);
    dialog.findChild<QPushButton *>("qrcodeSaveAsPushButton")->click();
    told.stop();
    // The button path shows the same failure in its message box, and the earlier file stays whole
    // there too.
    QCOMPARE(message, "Failed to save " + path + ": No space left on device");
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), before);
}

void TestBatchDialogs::qrReadsBack()
{
    const QString mac = "AA:BB:CC:DD:EE:FF";
    QrcodeDialog dialog(QString(mac).remove(':'));
    QVERIFY(!dialog.findChild<QLabel *>("qrLabel_2")->pixmap(Qt::ReturnByValue).isNull()); // compiled-in picture
    const QString path = m_dir.filePath("mac.png");
    QVERIFY(dialog.saveTo(path));
    QByteArray text;
    QString error;
    // Decodes the saved PNG and must give back the MAC without its colons, so the picture holds
    // the text it was made from.
    QVERIFY2(readQrSymbol(path, &text, &error), qPrintable(error));
    QCOMPARE(text, QByteArray("AABBCCDDEEFF"));
}

QTEST_MAIN(TestBatchDialogs)
#include "tst_batchdialogs.moc"
