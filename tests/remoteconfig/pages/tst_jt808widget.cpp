// The JT/T 808 page against camsim on loopback (commands 130 and 131 seeded from the scenario, or camsim's own
// reply): the ten keys read and written back, a key the camera leaves out read and written as false, 0 or an empty
// text, the camera's host name or unknown plate colour kept, edited addresses sent and partial ones refused, failed
// reads told on the page and refused writes in a box (without the 15 s wait), replies the page cannot read (also one
// without any of its keys) told and never saved, large values cut in the notes but kept for the save, the wait under
// WaitFor's test scale and once at full length.
#include "json_page_session.h"
#include "pages/JT808Widget.h"
#include "session/WaitFor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

namespace {

const int kHttpPort = 18296;
const double kScale = 0.01;
const QString kWaitText = QStringLiteral("正在配置JT808参数，请等待IPC重启...");

// Every progress dialog that showed, with its text and modality.
class DialogWatch : public QObject
{
public:
    DialogWatch() { qApp->installEventFilter(this); }
    ~DialogWatch() override { qApp->removeEventFilter(this); }
    QStringList texts;
    QList<Qt::WindowModality> modalities;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QProgressDialog *>(watched)) {
                texts.append(dialog->labelText());
                modalities.append(dialog->windowModality());
            }
        return false;
    }
};

QJsonObject fullSettings()
{
    return QJsonObject{{"enabled", true},          {"server_host", "192.0.2.10"},
                       {"server_port", 7611},      {"plate_number", "粤B12345"},
                       {"plate_color", 2},         {"terminal_id", "T0001"},
                       {"terminal_model", "KV-1"}, {"manufacturer_id", "M01"},
                       {"province_id", 44},        {"city_id", 300}};
}

QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

// The camera, its login and the page over the session.
class Fixture : public JsonPageFixture<JT808Widget>
{
public:
    bool start(const QJsonValue &settings, const QJsonArray &statusFaults, QString *error)
    {
        if (!camera.start(kHttpPort, QJsonObject{{"130", settings}}, statusFaults, error))
            return false;
        page.reset(new JT808Widget(camera.session.data()));
        return showLoaded(130);
    }

    QJsonObject written() { return camera.lastDocument(131); }
    // Types an address into the four octet edits, as the user would.
    void typeHost(const QStringList &octets)
    {
        QWidget *editor = page->findChild<QWidget *>("serverHostWidget");
        for (int k = 0; k < 4; ++k) {
            auto *edit = editor->findChild<QLineEdit *>(QStringLiteral("txtIP%1").arg(k + 1));
            edit->clear();
            QTest::keyClicks(edit, octets.value(k));
        }
    }
};

} // namespace

class TestJT808Widget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void partialAddressRefused_data();
    void partialAddressRefused();
    void failures_data();
    void failures();
    void unreadableReplies_data();
    void unreadableReplies();
    void cameraOwnReply();
    void largeValues();
    void addressThenPortTyped();
    void fullLengthWait();
    void picture();
    void plateColorListShowsWholeEntries();
};

void TestJT808Widget::initTestCase()
{
    WaitFor::setTimeScale(kScale);
}

void TestJT808Widget::roundTrip_data()
{
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QStringList>("typed"); // octets the user types; none: the address is not edited
    QTest::addColumn<QJsonObject>("expected");
    QTest::addColumn<bool>("noted"); // the page tells the user something about what the camera gave

    const QJsonObject full = fullSettings();
    QTest::newRow("ten keys unchanged") << full << QStringList() << full << false;
    QTest::newRow("plate colour as text")
        << with(full, "plate_color", "92") << QStringList() << with(full, "plate_color", 92) << false;
    QTest::newRow("unknown plate colour kept as a number")
        << with(full, "plate_color", 7) << QStringList() << with(full, "plate_color", 7) << false;
    QTest::newRow("unknown plate colour text kept as a number")
        << with(full, "plate_color", "7") << QStringList() << with(full, "plate_color", 7) << false;
    QTest::newRow("host name kept") << with(full, "server_host", "platform.invalid") << QStringList()
                                    << with(full, "server_host", "platform.invalid") << true;
    QTest::newRow("host name replaced by a typed address")
        << with(full, "server_host", "platform.invalid") << QStringList{"198", "51", "100", "7"}
        << with(full, "server_host", "198.51.100.7") << true;
    QTest::newRow("address edited") << full << QStringList{"203", "0", "113", "9"}
                                    << with(full, "server_host", "203.0.113.9") << false;
    QTest::newRow("out-of-range numbers clamped and long plate cut")
        << with(with(with(full, "province_id", 70000), "server_port", 0), "plate_number", "ABCDEFGHIJKL")
        << QStringList() << with(with(with(full, "province_id", 65535), "server_port", 1), "plate_number", "ABCDEFGHIJ")
        << true;
    // No colour given: none is invented for it.
    QTest::newRow("plate colour missing") << with(full, "plate_color", QJsonValue::Undefined) << QStringList()
                                          << with(full, "plate_color", QJsonValue::Undefined) << false;
    QTest::newRow("plate colour null") << with(full, "plate_color", QJsonValue(QJsonValue::Null)) << QStringList()
                                       << with(full, "plate_color", QJsonValue::Undefined) << false;
    // An edit takes 32,767 characters: the rest is cut, and the user told.
    QTest::newRow("terminal id past an edit's length cut")
        << with(full, "terminal_id", QString(40000, QLatin1Char('T'))) << QStringList()
        << with(full, "terminal_id", QString(32767, QLatin1Char('T'))) << true;
    // A key the camera leaves out reads as false, 0 or an empty text, and is saved so; a port of 0 is the box's 1.
    const QJsonObject missing{{"enabled", false},      {"server_host", ""}, {"server_port", 1},
                              {"plate_number", ""},    {"terminal_id", ""}, {"terminal_model", ""},
                              {"manufacturer_id", ""}, {"province_id", 0},  {"city_id", 0}};
    for (auto it = missing.begin(); it != missing.end(); ++it)
        QTest::addRow("%s missing", qPrintable(it.key())) << with(full, it.key(), QJsonValue::Undefined)
                                                          << QStringList() << with(full, it.key(), it.value()) << false;
    QTest::newRow("only the switch") << QJsonObject{{"enabled", true}} << QStringList()
                                     << with(missing, "enabled", true) << false;
}

void TestJT808Widget::roundTrip()
{
    QFETCH(QJsonObject, settings);
    QFETCH(QStringList, typed);
    QFETCH(QJsonObject, expected);
    QFETCH(bool, noted);

    Fixture f;
    START(f, settings, QJsonArray());
    QVERIFY(f.saveButton()->isEnabled());
    QCOMPARE(!f.statusText().isEmpty(), noted);
    if (!typed.isEmpty())
        f.typeHost(typed);

    DialogWatch watch;
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QVERIFY2(timer.elapsed() >= qint64(15000 * kScale), qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(watch.texts, QStringList{kWaitText});
    QCOMPARE(f.commands(131).size(), 1);
    QCOMPARE(f.written(), expected);
    // A second save sends the same again (an edited address is now the one to keep).
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QCOMPARE(f.commands(131).size(), 2);
    QCOMPARE(f.written(), expected);
}

void TestJT808Widget::partialAddressRefused_data()
{
    QTest::addColumn<QJsonValue>("host");
    QTest::addColumn<QStringList>("typed");
    QTest::newRow("last octet missing") << QJsonValue("192.0.2.10") << QStringList{"192", "0", "2", ""};
    QTest::newRow("all octets cleared") << QJsonValue("192.0.2.10") << QStringList{"", "", "", ""};
    QTest::newRow("started on a host name") << QJsonValue("platform.invalid") << QStringList{"10", "", "", ""};
}

void TestJT808Widget::partialAddressRefused()
{
    QFETCH(QJsonValue, host);
    QFETCH(QStringList, typed);

    Fixture f;
    START(f, with(fullSettings(), "server_host", host), QJsonArray());
    f.typeHost(typed);
    DialogWatch watch;
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QVERIFY(f.statusText().contains(QStringLiteral("服务器地址不完整或无效")));
    QVERIFY(watch.texts.isEmpty());
    QVERIFY(f.commands(131).isEmpty());
}

void TestJT808Widget::failures_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("writes");
    QTest::newRow("read fails: no save") << 130 << QStringLiteral("读取JT808参数失败，不能保存") << 0;
    QTest::newRow("write fails: a box, no wait") << 131 << QStringLiteral("保存JT808参数失败") << 1;
}

void TestJT808Widget::failures()
{
    QFETCH(int, command);
    QFETCH(QString, told);
    QFETCH(int, writes);

    Fixture f;
    START(f, fullSettings(), QJsonArray{pagetest::commandFault(command)});
    DialogWatch watch;
    // A refused write is told in a box, as on the other pages; a failed read on the page.
    ModalAnswerer answerer;
    QString boxText;
    answerer.pressNext(QMessageBox::Ok, &boxText);
    QTest::mouseClick(f.saveButton(), Qt::LeftButton); // refused while disabled after a failed read
    QCOMPARE(f.saveButton()->isEnabled(), command != 130);
    QCOMPARE(command == 130 ? f.statusText() : boxText, told);
    QCOMPARE(boxText.isEmpty(), command == 130);
    QVERIFY(watch.texts.isEmpty());
    QCOMPARE(f.commands(131).size(), writes);
}

void TestJT808Widget::unreadableReplies_data()
{
    QTest::addColumn<QJsonValue>("settings");
    QTest::addColumn<QString>("told");
    const QJsonObject full = fullSettings();
    const QString unreadable = QStringLiteral("JT808参数无法读取，不能保存：");
    QTest::newRow("enabled as text") << QJsonValue(with(full, "enabled", "no"))
                                     << unreadable + "“enabled”不是true或false";
    QTest::newRow("enabled as a number") << QJsonValue(with(full, "enabled", 1))
                                         << unreadable + "“enabled”不是true或false";
    QTest::newRow("a list") << QJsonValue("[1,2,3]") << unreadable + "回复不是JSON对象";
    QTest::newRow("port as text") << QJsonValue(with(full, "server_port", "7611"))
                                  << unreadable + "“server_port”不是整数";
    QTest::newRow("city of 1e300") << QJsonValue(QString::fromUtf8(QJsonDocument(full).toJson(QJsonDocument::Compact))
                                                     .replace("\"city_id\":300", "\"city_id\":1e300"))
                                   << unreadable + "“city_id”不是整数";
    QTest::newRow("fractional province") << QJsonValue(with(full, "province_id", 4.5))
                                         << unreadable + "“province_id”不是整数";
    QTest::newRow("plate number as a number")
        << QJsonValue(with(full, "plate_number", 12345)) << unreadable + "“plate_number”不是文本";
    QTest::newRow("host as a list") << QJsonValue(with(full, "server_host", QJsonArray{192, 0, 2, 10}))
                                    << unreadable + "“server_host”不是文本";
    QTest::newRow("plate colour as an object") << QJsonValue(with(full, "plate_color", QJsonObject{{"code", 2}}))
                                               << unreadable + "“plate_color”不是整数或文本";
    QTest::newRow("not JSON") << QJsonValue("{\"enabled\":tru") << QStringLiteral("读取JT808参数失败，不能保存");
    // A reply that says nothing of the page: saving the form's values would overwrite the camera's settings.
    const QString none = unreadable + "回复中没有本页的任何参数";
    QTest::newRow("empty object") << QJsonValue(QJsonObject()) << none;
    QTest::newRow("only other keys") << QJsonValue(QJsonObject{{"jt1078", true}, {"result", 0}}) << none;
}

void TestJT808Widget::unreadableReplies()
{
    QFETCH(QJsonValue, settings);
    QFETCH(QString, told);
    Fixture f;
    START(f, settings, QJsonArray());
    QCOMPARE(f.statusText(), told);
    QVERIFY(!f.saveButton()->isEnabled());
    // Nothing reaches the camera, which would restart.
    DialogWatch watch;
    QMetaObject::invokeMethod(f.page.get(), "save");
    QVERIFY(watch.texts.isEmpty());
    QCOMPARE(f.commands(131).size(), 0);
}

void TestJT808Widget::cameraOwnReply()
{
    // camsim's own reply, as a camera leaves out what it has no use for: read, saved as read with the missing model
    // empty, and what the camera then holds is what the page shows.
    Fixture f;
    START(f, QJsonValue(QJsonValue::Undefined), QJsonArray());
    QVERIFY(f.saveButton()->isEnabled());
    QCOMPARE(f.statusText(), QString());
    const QJsonObject held = f.camera.session->jt808Config().object();
    QVERIFY(!held.isEmpty() && !held.contains("terminal_model"));
    f.page->resize(900, 780);
    QVERIFY(f.page->grab().save(QDir(qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath()))
                                    .filePath("remoteconfig-jt808-camera-reply.png")));
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QCOMPARE(f.commands(131).size(), 1);
    QCOMPARE(f.written(), with(held, "terminal_model", ""));
    QCOMPARE(f.camera.session->jt808Config().object(), f.written());
}

void TestJT808Widget::largeValues()
{
    // A 900,000-character plate number, a long host name and plate colour text, a manufacturer past the 32,767
    // characters of an edit: read within a bound, quoted cut in the notes; host and colour go back as they came, the
    // plate and the manufacturer cut to their edits' lengths, as their notes say.
    const QString host = QString(50000, QLatin1Char('h')) + QStringLiteral(".invalid");
    const QString color = QString(20000, QLatin1Char('c'));
    const QJsonObject settings =
        with(with(with(with(fullSettings(), "plate_number", QString(900000, QLatin1Char('A'))), "server_host", host),
                  "plate_color", color),
             "manufacturer_id", QString(40000, QLatin1Char('M')));
    Fixture f;
    QElapsedTimer timer;
    timer.start();
    START(f, settings, QJsonArray());
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(f.statusText().size() < 400, qPrintable(f.statusText().left(400)));
    QVERIFY(f.statusText().contains(QStringLiteral("车牌号“") + QString(40, QLatin1Char('A')) + QChar(0x2026) + "”"));
    QVERIFY(f.statusText().contains(QStringLiteral("厂商ID“") + QString(40, QLatin1Char('M')) + QChar(0x2026) +
                                    "”超过32767个字符"));
    auto *colors = f.page->findChild<QComboBox *>("plateColorComboBox");
    QVERIFY(colors->currentText().size() < 100);
    QVERIFY(f.page->findChild<QWidget *>("serverHostWidget")->toolTip().size() < 100);
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QCOMPARE(f.written(), with(with(settings, "plate_number", QString(10, QLatin1Char('A'))), "manufacturer_id",
                               QString(32767, QLatin1Char('M'))));
}

void TestJT808Widget::addressThenPortTyped()
{
    // The address typed whole, then Tab and the port: after the three-digit last octet the focus is on the port
    // already, and the Tab is that move, not one past the port.
    Fixture f;
    START(f, fullSettings(), QJsonArray());
    QApplication::setActiveWindow(f.page.get());
    QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
    auto *first = f.page->findChild<QWidget *>("serverHostWidget")->findChild<QLineEdit *>("txtIP1");
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    for (QChar key : QStringLiteral("198.51.100.200\t7612")) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        if (key == QLatin1Char('\t'))
            QTest::keyClick(target, Qt::Key_Tab);
        else
            QTest::keyClick(target, key.toLatin1());
    }
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QCOMPARE(f.written(), with(with(fullSettings(), "server_host", "198.51.100.200"), "server_port", 7612));
}

void TestJT808Widget::fullLengthWait()
{
    WaitFor::setTimeScale(1.0);
    Fixture f;
    START(f, fullSettings(), QJsonArray());
    DialogWatch watch;
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    const qint64 elapsed = timer.elapsed();
    WaitFor::setTimeScale(kScale);
    QVERIFY2(elapsed >= 15000, qPrintable(QString::number(elapsed)));
    QCOMPARE(watch.texts, QStringList{kWaitText});
    QCOMPARE(watch.modalities, QList<Qt::WindowModality>{Qt::WindowModal});
    QCOMPARE(f.written(), fullSettings());
    QCOMPARE(f.statusText(), QStringLiteral("JT808参数已保存"));
}

void TestJT808Widget::picture()
{
    // The page at the size of the dialog's page stack, with the note about a host name, to be looked at
    // (KORVANE_GRAB_DIR, or the working folder).
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
    {
        Fixture f;
        START(f, with(fullSettings(), "server_host", "platform.invalid"), QJsonArray());
        f.page->resize(900, 780);
        QVERIFY(f.page->grab().save(QDir(folder).filePath("remoteconfig-jt808-page.png")));
    }
    // And after an empty reply, which it cannot save.
    Fixture f;
    START(f, QJsonObject(), QJsonArray());
    f.page->resize(900, 780);
    QVERIFY(f.page->grab().save(QDir(folder).filePath("remoteconfig-jt808-empty-reply.png")));
}

void TestJT808Widget::plateColorListShowsWholeEntries()
{
    JT808Widget page(nullptr);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *colors = page.findChild<QComboBox *>("plateColorComboBox");
    colors->showPopup();
    // The widest entry ("渐变绿牌" and its code) is drawn whole: ink after the name, none at the list's edge.
    QAbstractItemView *list = colors->view();
    QTRY_VERIFY(list->isVisible());
    const QImage image = list->viewport()->grab().toImage();
    const QRect row = list->visualRect(list->model()->index(8, 0));
    const int base = qGray(list->palette().color(QPalette::Base).rgb());
    int rightmostInk = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = row.top(); y <= row.bottom() && y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < base - 100)
                rightmostInk = x;
    QVERIFY(rightmostInk > list->fontMetrics().horizontalAdvance(QStringLiteral("渐变绿牌")) + 10);
    QVERIFY2(rightmostInk < image.width() - 3, qPrintable(QString::number(rightmostInk)));
    QVERIFY(list->width() > colors->width());
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
    QVERIFY(list->window()->grab().save(QDir(folder).filePath("remoteconfig-jt808-plate-colours.png")));
    colors->hidePopup();
}

QTEST_MAIN(TestJT808Widget)
#include "tst_jt808widget.moc"
