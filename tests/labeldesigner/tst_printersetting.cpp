/*
 * Drives the page-setting dialog through its child widgets, found by object name, and checks what
 * it shows and what it writes to the application settings when accepted. Every test starts from
 * cleared settings in a temporary home, so the dialog opens at 101.6 mm square and 300 dpi. Tests
 * cover switching between millimetres, inches and points with the shown text converted, typing
 * sizes, and the resolution list, including a stored value that is not listed. They also cover
 * Cancel leaving settings untouched, refusal of widths outside the accepted range, a save that
 * fails, and controls that must be neither clipped nor overlapping.
 */
#include "AppSettings.h"
#include "PrinterSetting.h"
#include "modal_answerer.h"
#include "settings_home.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

class TestPrinterSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void defaults();
    void units_data();
    void units();
    void typed_data();
    void typed();
    void resolution_data();
    void resolution();
    void cancel();
    void sizeOutOfBoundsRefused_data();
    void sizeOutOfBoundsRefused();
    void failedSaveIsTold();
    void layout();

private:
    // Temporary folder used as the settings home for the whole test case; it lives as long as the
    // test object.
    QTemporaryDir m_home;
};

namespace {

QLineEdit *edit(PrinterSetting &dialog, const char *name)
{
    return dialog.findChild<QLineEdit *>(name);
}

QRadioButton *unit(PrinterSetting &dialog, const QString &name)
{
    return dialog.findChild<QRadioButton *>(name + "RadioButton");
}

} // namespace

void TestPrinterSetting::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Done once before any test, so no test reads or writes the user's own settings.
    isolateSettings(m_home.path());
}

void TestPrinterSetting::init()
{
    // Clearing before each test makes every dialog open with default values, whatever an earlier
    // test accepted.
    QSettings("Korvane", "Tamsel").clear();
}

void TestPrinterSetting::defaults()
{
    PrinterSetting dialog;
    QCOMPARE(dialog.windowTitle(), QString("Page Setting"));
    QCOMPARE(edit(dialog, "widthLineEdit")->text(), QString("101.6"));
    QCOMPARE(edit(dialog, "heightLineEdit")->text(), QString("101.6"));
    QVERIFY(unit(dialog, "millimeter")->isChecked());
    auto *combo = dialog.findChild<QComboBox *>("printQualityComboBox");
    QCOMPARE(combo->currentText(), QString("300dpi"));
    // Nine listed resolutions, since the stored default 300 is one of them.
    QCOMPARE(combo->count(), 9);
}

void TestPrinterSetting::units_data()
{
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<QString>("shown");
    // 101.6 mm is 4 inches (101.6 / 25.4) and 288 points (4 × 72).
    QTest::newRow("inch") << "inch"
                          << "4";
    QTest::newRow("point") << "point"
                           << "288";
}

void TestPrinterSetting::units()
{
    QFETCH(QString, unitName);
    QFETCH(QString, shown);
    PrinterSetting dialog;
    unit(dialog, unitName)->setChecked(true);
    QCOMPARE(edit(dialog, "widthLineEdit")->text(), shown);
    QCOMPARE(edit(dialog, "heightLineEdit")->text(), shown);
    unit(dialog, "millimeter")->setChecked(true);
    QCOMPARE(edit(dialog, "widthLineEdit")->text(), QString("101.6"));
    // Switching back shows exactly 101.6, and pageSize reports millimetres, so the round trip
    // through another unit keeps the value.
    QCOMPARE(dialog.pageSize(), QSizeF(101.6, 101.6));
}

void TestPrinterSetting::typed_data()
{
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<QString>("width");
    QTest::addColumn<double>("widthMM");
    QTest::addColumn<QString>("shownInMM");
    QTest::newRow("inch") << "inch"
                          << "2" << 50.8 << "50.8";
    QTest::newRow("point") << "point"
                           << "144" << 50.8 << "50.8";
    QTest::newRow("millimeter") << "millimeter"
                                << "62" << 62.0 << "62";
}

void TestPrinterSetting::typed()
{
    QFETCH(QString, unitName);
    QFETCH(QString, width);
    QFETCH(double, widthMM);
    QFETCH(QString, shownInMM);
    PrinterSetting dialog;
    unit(dialog, unitName)->setChecked(true);
    QLineEdit *widthEdit = edit(dialog, "widthLineEdit");
    widthEdit->clear();
    QTest::keyClicks(widthEdit, width);
    // pageSize is read in millimetres whatever unit is shown, so the typed text is converted as it
    // is typed.
    QVERIFY(qFuzzyCompare(dialog.pageSize().width(), widthMM));
    // Passing through points before millimetres checks that a second conversion does not drift the
    // shown value.
    unit(dialog, "point")->setChecked(true);
    unit(dialog, "millimeter")->setChecked(true);
    QCOMPARE(widthEdit->text(), shownInMM);
    dialog.accept();
    QVERIFY(qFuzzyCompare(AppSettings::instance()->pageSizeMM().width(), widthMM));
    // Only the width was typed; the height keeps its default.
    QVERIFY(qFuzzyCompare(AppSettings::instance()->pageSizeMM().height(), 101.6));
}

void TestPrinterSetting::resolution_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("entries");
    QTest::newRow("listed, changed") << 300 << "1200dpi" << 1200 << 9;
    QTest::newRow("listed, kept") << 96 << QString() << 96 << 9;
    // A stored 203 is not among the nine listed values, so the dialog adds it as a tenth entry,
    // placed in numeric order just before 300.
    QTest::newRow("not listed, kept") << 203 << QString() << 203 << 10;
}

void TestPrinterSetting::resolution()
{
    QFETCH(int, stored);
    QFETCH(QString, choose);
    QFETCH(int, saved);
    QFETCH(int, entries);
    AppSettings::instance()->setPrintDPI(stored);
    PrinterSetting dialog;
    auto *combo = dialog.findChild<QComboBox *>("printQualityComboBox");
    QCOMPARE(combo->count(), entries);
    QCOMPARE(combo->currentText(), QString("%1dpi").arg(stored));
    if (entries > 9) // in order among the others
        QCOMPARE(combo->itemText(combo->currentIndex() + 1), QString("300dpi"));
    if (!choose.isEmpty())
        combo->setCurrentText(choose);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(AppSettings::instance()->printDPI(), saved);
}

void TestPrinterSetting::cancel()
{
    PrinterSetting dialog;
    // Typing "5" onto the default height changes it in the edit; Cancel must leave both size and
    // resolution as stored.
    QTest::keyClicks(edit(dialog, "heightLineEdit"), "5");
    dialog.findChild<QComboBox *>("printQualityComboBox")->setCurrentText("600dpi");
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(AppSettings::instance()->pageSizeMM(), QSizeF(101.6, 101.6));
    QCOMPARE(AppSettings::instance()->printDPI(), 300);
}

void TestPrinterSetting::sizeOutOfBoundsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-4";
    QTest::newRow("not a number") << "abc";
    // These rows and the final check mark the accepted width range: more than 0 and at most 1000
    // mm. 1000.5 is refused, while 1000 is accepted.
    QTest::newRow("over 1 m") << "1000.5";
    QTest::newRow("10 m") << "10000";
}

void TestPrinterSetting::sizeOutOfBoundsRefused()
{
    QFETCH(QString, text);
    AppSettings::instance()->setPageSizeMM(QSizeF(60, 40));
    PrinterSetting dialog;
    QLineEdit *widthEdit = edit(dialog, "widthLineEdit");
    widthEdit->clear();
    QTest::keyClicks(widthEdit, text);
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QVERIFY(!ok->isEnabled());
    // Calling accept directly, around the disabled button, must still refuse and store nothing.
    dialog.accept();
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(AppSettings::instance()->pageSizeMM(), QSizeF(60, 40));
    widthEdit->clear();
    QTest::keyClicks(widthEdit, "1000");
    // 1000 itself is in range, so the button is enabled again after the refused text.
    QVERIFY(ok->isEnabled());
}

// No control is clipped or overlaps another.
// A settings file that cannot be written is told where the page was set; the page is taken all the same.
void TestPrinterSetting::failedSaveIsTold()
{
    const QString path = AppSettings::instance()->fileName();
    QFile::remove(path);
    // A folder where the file belongs: no write can replace it.
    QVERIFY(QDir().mkpath(path));
    // Removes the folder on exit, even when a check fails, so later tests can write the settings
    // file again.
    const auto restore = qScopeGuard([&] { QDir().rmdir(path); });
    PrinterSetting dialog;
    edit(dialog, "widthLineEdit")->setText("50");
    // A digit typed and then deleted leaves "50" in place while sending real key events to the
    // edit.
    QTest::keyClick(edit(dialog, "widthLineEdit"), Qt::Key_0);
    QTest::keyClick(edit(dialog, "widthLineEdit"), Qt::Key_Backspace);
    ModalAnswerer answerer;
    QString told;
    // Answers the next message box with Ok and captures its text into told.
    answerer.pressNext(QMessageBox::Ok, &told);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Settings could not be saved to "));
    // The failed save is expected to log this warning twice; each ignoreMessage absorbs one of
    // them.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Settings could not be saved to "));
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY2(told.startsWith("Failed to save " + path + ": "), qPrintable(told));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The page is taken even though writing failed: the settings hold 50 × 101.6.
    QCOMPARE(AppSettings::instance()->pageSizeMM(), QSizeF(50, 101.6));
    // The folder is still in place, so no write replaced it.
    QVERIFY(QFileInfo(path).isDir());
}

void TestPrinterSetting::layout()
{
    PrinterSetting dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QList<QWidget *> controls = {
        edit(dialog, "widthLineEdit"),
        edit(dialog, "heightLineEdit"),
        unit(dialog, "inch"),
        unit(dialog, "millimeter"),
        unit(dialog, "point"),
        dialog.findChild<QComboBox *>("printQualityComboBox"),
        dialog.findChild<QWidget *>("widthLabel"),
        dialog.findChild<QWidget *>("printQualityLabel"),
        dialog.findChild<QDialogButtonBox *>(),
    };
    for (QWidget *control : controls) {
        QVERIFY(control);
        // Each control's rectangle in dialog coordinates, so controls in different nested layouts
        // can be compared.
        const QRect area(control->mapTo(&dialog, QPoint(0, 0)), control->size());
        QVERIFY2(dialog.rect().contains(area), qPrintable(control->objectName()));
        // A control narrower than its minimum size hint would cut its content.
        QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(control->objectName()));
        for (QWidget *other : controls) {
            const QRect otherArea(other->mapTo(&dialog, QPoint(0, 0)), other->size());
            // Every pair is compared; a control is skipped only against itself.
            QVERIFY(other == control || !otherArea.intersects(area));
        }
    }
    // When the grab-folder environment variable is set, a picture of the dialog is saved there for
    // inspection.
    if (!qEnvironmentVariableIsEmpty("KORVANE_GRAB_DIR"))
        dialog.grab().save(qEnvironmentVariable("KORVANE_GRAB_DIR") + "/printersetting.png");
}

QTEST_MAIN(TestPrinterSetting)
#include "tst_printersetting.moc"
