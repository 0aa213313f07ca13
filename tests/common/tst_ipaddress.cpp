/*
 * Drives an IPAddress widget by simulated key clicks and reads back each octet edit, which edit
 * holds the focus, and getIP(). Each key goes to whatever widget has the focus at that moment, so
 * the widget's own focus jumps decide where later keys land. Window and Form put the widget
 * between plain QLineEdits, so focus leaving it forwards or backwards shows as focus on one of
 * those edits. Each data-driven slot pairs a _data function that builds rows with a body that
 * fetches the columns by name. Any test that checks focus must first show and activate its window,
 * because focus only arrives through the event loop.
 */
#include "common/IPAddress.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The widget between two other edits, as in a dialog, so that focus moves out of it can be seen.
struct Window {
    QWidget window;
    // Qt's default tab order is the order widgets are constructed in, and members initialise in
    // declaration order, so Tab runs from before, through the four octets, to after; window comes
    // first so it exists to parent and own all three.
    QLineEdit *before = new QLineEdit(&window);
    IPAddress *address = new IPAddress(&window);
    QLineEdit *after = new QLineEdit(&window);

    Window()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(address);
        layout->addWidget(after);
    }

    // Relies on the widget naming its edits txtIP1 to txtIP4; for example, index 3 looks up
    // "txtIP3".
    QLineEdit *octet(int index) const { return address->findChild<QLineEdit *>(QStringLiteral("txtIP%1").arg(index)); }

    // 1..4 for the octets, 0 for the edit before the widget, 5 for the one after it.
    int focused() const
    {
        for (int i = 1; i <= 4; ++i) {
            if (octet(i)->hasFocus())
                return i;
        }
        if (before->hasFocus())
            return 0;
        // -1 means none of the six edits has the focus, for example while the window is not
        // active.
        return after->hasFocus() ? 5 : -1;
    }

    bool showActive()
    {
        window.show();
        // hasFocus() is only true inside the active window, so without activating it and waiting,
        // every focus check would read -1.
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        octet(1)->setFocus(Qt::OtherFocusReason);
        // qWaitFor keeps processing events until the focus reaches octet 1 or its time-out passes,
        // and returns false on time-out so that callers can QVERIFY it.
        return QTest::qWaitFor([this] { return focused() == 1; });
    }
};

// Three address widgets between two edits, as the network page has address, mask and gateway.
struct Form {
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    // The three widgets go into the layout in array order, so their tab order is addresses[0],
    // then [1], then [2].
    IPAddress *addresses[3] = {new IPAddress(&window), new IPAddress(&window), new IPAddress(&window)};
    QLineEdit *after = new QLineEdit(&window);

    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        for (IPAddress *address : addresses)
            layout->addWidget(address);
        layout->addWidget(after);
    }
};

} // namespace

class TestIPAddress : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void typingOver_data();
    void typingOver();
    void typingAcrossWidgets_data();
    void typingAcrossWidgets();
    void setIP_data();
    void setIP();
    void clearLeavesDotsAndFocusesFirst();
    void newWidgetIsEmpty();
    void focusLastOctet();
};

// Keys are typed into whatever edit has the focus, as a user would; "\b" stands for Backspace.
void TestIPAddress::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("octets");
    QTest::addColumn<int>("focused");
    QTest::addColumn<QString>("ip");

    // After a third digit, the focus moves to the next octet by itself, so focused reads 2.
    QTest::newRow("three-digit octet moves on") << "192" << QStringList{"192", "", "", ""} << 2 << "192...";
    QTest::newRow("two digits stay") << "10" << QStringList{"10", "", "", ""} << 1 << "10...";
    QTest::newRow("dot moves on and is refused") << "10." << QStringList{"10", "", "", ""} << 2 << "10...";
    QTest::newRow("dot in an empty field stays") << "." << QStringList{"", "", "", ""} << 1 << "";
    // The validator accepts "25" but refuses "256", so the 6 is dropped, the field stays two
    // digits long, and the focus stays on octet 1.
    QTest::newRow("256 refused at the 6") << "256" << QStringList{"25", "", "", ""} << 1 << "25...";
    QTest::newRow("255 accepted and moves on") << "255" << QStringList{"255", "", "", ""} << 2 << "255...";
    QTest::newRow("300 refused") << "300" << QStringList{"30", "", "", ""} << 1 << "30...";
    // "09" is accepted, but the third digit is refused, so a three-digit octet with a leading zero
    // never forms.
    QTest::newRow("099 refused at the second 9") << "099" << QStringList{"09", "", "", ""} << 1 << "09...";
    QTest::newRow("whole address with dots")
        << "192.168.1.20" << QStringList{"192", "168", "1", "20"} << 4 << "192.168.1.20";
    // Each three-digit octet moves the focus on, and after the fourth the focus leaves the widget
    // for the edit after it (5).
    QTest::newRow("three-digit octets need no dots")
        << "192168100200" << QStringList{"192", "168", "100", "200"} << 5 << "192.168.100.200";
    QTest::newRow("dot after the last octet leaves the widget")
        << "10.0.0.1." << QStringList{"10", "0", "0", "1"} << 5 << "10.0.0.1";
    // Backspace in an empty octet moves back to the octet before it without deleting anything
    // there, so "10" survives.
    QTest::newRow("backspace in empty field goes back") << "10.\b" << QStringList{"10", "", "", ""} << 1 << "10...";
    QTest::newRow("backspace in one-char field deletes and goes back")
        << "10.5\b" << QStringList{"10", "", "", ""} << 1 << "10...";
    QTest::newRow("backspace in longer field only deletes")
        << "10.55\b" << QStringList{"10", "5", "", ""} << 2 << "10.5..";
    QTest::newRow("backspace in the empty first field leaves the widget")
        << "\b" << QStringList{"", "", "", ""} << 0 << "";
}

void TestIPAddress::typing()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, octets);
    QFETCH(int, focused);
    QFETCH(QString, ip);

    Window window;
    QVERIFY(window.showActive());
    // The focus widget is read again for each key, so a key that moves the focus sends the next
    // key to the new edit.
    for (QChar key : keys) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        // A null target means the focus has left every widget of the window.
        if (key == QLatin1Char('\b'))
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            QTest::keyClick(target, key.toLatin1());
    }
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(window.octet(i)->text(), octets.at(i - 1));
    QCOMPARE(window.focused(), focused);
    // In these rows, a widget with nothing typed reports an empty string, while one holding any
    // octet reports all four fields joined by dots, empty ones included.
    QCOMPARE(window.address->getIP(), ip);
}

// A whole address typed as a user does, the focus coming in by Tab (which selects the first field's text): "\b"
// stands for Backspace, "\v" for a paste of the clipboard's text. The address that results, and nothing typed
// reaches the edit after the widget.
void TestIPAddress::typingOver_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("ip");

    const QString held = QStringLiteral("198.51.100.53");
    QTest::newRow("over an empty widget") << QString() << "198.51.100.60" << QString() << "198.51.100.60";
    QTest::newRow("over a filled widget") << held << "198.51.100.60" << QString() << "198.51.100.60";
    QTest::newRow("short octets over a filled widget") << held << "127.0.0.12" << QString() << "127.0.0.12";
    QTest::newRow("three-digit octets with dots over a filled widget")
        << held << "192.168.100.200" << QString() << "192.168.100.200";
    QTest::newRow("three-digit octets without dots over a filled widget")
        << held << "192168100200" << QString() << "192.168.100.200";
    QTest::newRow("three-digit octets with dots over an empty widget")
        << QString() << "203.100.113.9" << QString() << "203.100.113.9";
    QTest::newRow("backspace back into the third octet, retyped")
        << QString() << "192.168.1.20\b\b5.30" << QString() << "192.168.5.30";
    QTest::newRow("backspace over a filled widget's last octet")
        << held << "198.51.100.61\b7" << QString() << "198.51.100.67";
    // "10." moves to octet 2, the paste puts "20" there, and the rest fills octets 3 and 4, giving
    // 10.20.0.1.
    QTest::newRow("an octet pasted") << held << "10.\v.0.1"
                                     << "20"
                                     << "10.20.0.1";
    // The octet's validator takes no dots: a whole address pasted into one field leaves it as it was.
    QTest::newRow("a whole address pasted") << held << "\v"
                                            << "203.0.113.9" << held;
}

void TestIPAddress::typingOver()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, clipboard);
    QFETCH(QString, ip);

    Window window;
    // The held address is set before showing, so typing must replace it rather than add to it.
    window.address->setIP(start);
    QVERIFY(window.showActive());
    // A null clipboard in most rows simply means no paste is typed.
    QApplication::clipboard()->setText(clipboard);
    // Focus first goes to the edit before the widget, so that the Tab below enters octet 1 with
    // Tab as its focus reason.
    window.before->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(window.focused(), 0);
    // The Tab enters the widget the way a user does, and selects octet 1's held text, so the first
    // digit typed replaces it.
    QTest::keyClick(window.before, Qt::Key_Tab);
    QTRY_COMPARE(window.focused(), 1);
    for (QChar key : keys) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        if (key == QLatin1Char('\b'))
            QTest::keyClick(target, Qt::Key_Backspace);
        else if (key == QLatin1Char('\v'))
            QTest::keySequence(target, QKeySequence::Paste);
        else
            QTest::keyClick(target, key.toLatin1());
    }
    QCOMPARE(window.address->getIP(), ip);
    // An empty edit after the widget proves that no key spilled past the fourth octet.
    QCOMPARE(window.after->text(), QString());
}

// Keys typed into a form of three filled widgets, the focus coming in by Tab: "\t" stands for Tab. Each widget holds
// what was typed for it: after a three-digit last octet the focus moves on by itself, and a Tab or "." typed behind
// it is that move, not another one.
void TestIPAddress::typingAcrossWidgets_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("ips");
    QTest::addColumn<QString>("after"); // what reached the edit after the form

    const QString gateway = QStringLiteral("192.168.1.1");
    QTest::newRow("address, Tab, mask") << "192.168.1.100\t255.255.0.0"
                                        << QStringList{"192.168.1.100", "255.255.0.0", gateway} << QString();
    QTest::newRow("address, dot, mask") << "192.168.1.100.255.255.0.0"
                                        << QStringList{"192.168.1.100", "255.255.0.0", gateway} << QString();
    QTest::newRow("short last octet, Tab, mask")
        << "10.0.0.10\t255.0.0.0" << QStringList{"10.0.0.10", "255.0.0.0", gateway} << QString();
    QTest::newRow("short last octet, dot, mask")
        << "10.0.0.10.255.0.0.0" << QStringList{"10.0.0.10", "255.0.0.0", gateway} << QString();
    QTest::newRow("three addresses with Tabs")
        << "192.168.1.100\t255.255.0.0\t192.168.1.254" << QStringList{"192.168.1.100", "255.255.0.0", "192.168.1.254"}
        << QString();
    // After "100" the focus moves on and the dot is that move, so "5" replaces the mask's first
    // octet, whose text was selected on entry, while the other three keep their held values.
    QTest::newRow("a fifth part goes to the next address")
        << "192.168.1.100.5" << QStringList{"192.168.1.100", "5.255.255.0", gateway} << QString();
    // After "192" the focus has already moved to octet 2, so the Tab is taken as that move and
    // "168" lands in octet 2, not in the mask.
    QTest::newRow("Tab behind the first octet stays in the address")
        << "192\t168.1.100" << QStringList{"192.168.1.100", "255.255.255.0", gateway} << QString();
    // The first Tab is the automatic move; the second goes from the mask's octet 1 to octet 2,
    // where "7" replaces "255", giving 255.7.255.0.
    QTest::newRow("a second Tab moves on")
        << "192.168.1.100\t\t7" << QStringList{"192.168.1.100", "255.7.255.0", gateway} << QString();
    // Eight Tabs lead to the third widget; behind its last octet the focus leaves the form for the edit after it.
    QTest::newRow("Tab behind the last address stays in the next edit")
        << QString(8, QLatin1Char('\t')) + "192.168.1.254\tx"
        << QStringList{"192.168.1.1", "255.255.255.0", "192.168.1.254"} << "x";
}

void TestIPAddress::typingAcrossWidgets()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, ips);
    QFETCH(QString, after);

    Form form;
    // The preset values are what rows expect from any widget the keys never reach.
    form.addresses[0]->setIP(QStringLiteral("192.168.1.1"));
    form.addresses[1]->setIP(QStringLiteral("255.255.255.0"));
    form.addresses[2]->setIP(QStringLiteral("192.168.1.1"));
    form.window.show();
    QApplication::setActiveWindow(&form.window);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.before->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(form.before->hasFocus());
    // Entering by Tab selects octet 1's text, so typing replaces the held address.
    QTest::keyClick(form.before, Qt::Key_Tab);
    // One initial Tab plus the row's eight reach the third widget: three more octets of
    // addresses[0], four of addresses[1], then octet 1 of addresses[2].
    for (QChar key : keys) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        if (key == QLatin1Char('\t'))
            QTest::keyClick(target, Qt::Key_Tab);
        else
            QTest::keyClick(target, key.toLatin1());
    }
    // Each widget is compared with its own row entry, so a key that landed in the wrong widget
    // shows up as a mismatch here.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(form.addresses[i]->getIP(), ips.at(i));
    QCOMPARE(form.after->text(), after);
}

void TestIPAddress::setIP_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("fourth");

    QTest::newRow("valid") << "10.0.0.1" << QString() << "10.0.0.1"
                           << "1";
    QTest::newRow("octet over 255") << "192.168.1.300" << QString() << ""
                                    << "";
    QTest::newRow("not an address") << "camera" << QString() << ""
                                    << "";
    QTest::newRow("three octets") << "10.0.0" << QString() << ""
                                  << "";
    QTest::newRow("trailing text") << "10.0.0.1x" << QString() << ""
                                   << "";
    QTest::newRow("invalid after valid is a no-op") << "10.0.0.1"
                                                    << "10.0.0.256"
                                                    << "10.0.0.1"
                                                    << "1";
    QTest::newRow("second valid replaces") << "10.0.0.1"
                                           << "172.16.200.254"
                                           << "172.16.200.254"
                                           << "254";
}

void TestIPAddress::setIP()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, ip);
    QFETCH(QString, fourth);

    Window window;
    window.address->setIP(first);
    // A null second means the row makes only one call; QString() is null, while "" is not.
    if (!second.isNull())
        window.address->setIPText(second);
    QCOMPARE(window.address->getIP(), ip);
    // The property named "ip" reads the same text as getIP().
    QCOMPARE(window.address->property("ip").toString(), ip);
    // The fourth octet's edit shows whether a refused address left earlier content in place: it
    // stays empty after an invalid first call, and keeps "1" after an invalid second one.
    QCOMPARE(window.octet(4)->text(), fourth);
}

void TestIPAddress::clearLeavesDotsAndFocusesFirst()
{
    Window window;
    QVERIFY(window.showActive());
    // The address is set after showing, so focus checks work at once.
    window.address->setIP(QStringLiteral("192.168.1.20"));
    // Focus is put on octet 3 so that clear() visibly moves it back to octet 1.
    window.octet(3)->setFocus();
    window.address->clear();
    // After clear(), the four empty fields are still joined by dots, unlike a widget that was
    // never filled.
    QCOMPARE(window.address->getIP(), QStringLiteral("..."));
    // QTRY_COMPARE is used because the focus change is delivered through events.
    QTRY_COMPARE(window.focused(), 1);
}

void TestIPAddress::newWidgetIsEmpty()
{
    IPAddress widget;
    // A widget that is never shown or filled reports an empty string.
    QCOMPARE(widget.getIP(), QString());
    // The size hints are fixed numbers, independent of content or of the widget being shown.
    QCOMPARE(widget.sizeHint(), QSize(250, 25));
    QCOMPARE(widget.minimumSizeHint(), QSize(30, 20));
}

void TestIPAddress::focusLastOctet()
{
    Window window;
    QVERIFY(window.showActive());
    window.address->focusLastOctet(Qt::OtherFocusReason);
    // QTRY_COMPARE waits for the focus event to land on octet 4.
    QTRY_COMPARE(window.focused(), 4);
}

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(TestIPAddress)
#include "tst_ipaddress.moc"
