// A press whose window goes while the button is down, offscreen, with input handed over through the QPA interface that
// platform plug-ins feed: minimised or hidden, the window gets the release itself, once, at the widget that took the
// press, where the pointer was last seen, also when a hold kept the GUI thread busy; a window that only loses the
// focus waits for the real release; with no button down nothing is given. (The offscreen platform keeps a shown
// window exposed: a window unmapped by a switch to another desktop was tried on a real X display.)
#include "common/InputHold.h"
#include "common/LostRelease.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

// A widget that a drag starts on, its mouse events noted as "press x,y" and so on, in its own coordinates.
struct Handle : QWidget {
    QStringList seen;

    Handle() { setFixedSize(60, 60); }

    void mousePressEvent(QMouseEvent *event) override { note("press", event); }
    void mouseMoveEvent(QMouseEvent *event) override { note("move", event); }
    void mouseReleaseEvent(QMouseEvent *event) override { note("release", event); }

    void note(const char *what, const QMouseEvent *event)
    {
        seen << QStringLiteral("%1 %2,%3").arg(QLatin1String(what)).arg(event->x()).arg(event->y());
    }
};

struct Window : QWidget {
    Handle *handle = new Handle;

    Window()
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(handle, 0, Qt::AlignTop);
        layout->addStretch();
        resize(300, 100);
    }

    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
    {
        QWindow *window = windowHandle();
        m_timestamp += 100;
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, m_timestamp, at, window->mapToGlobal(at), buttons, Qt::LeftButton, type);
    }

private:
    ulong m_timestamp = 0;
};

enum Away { Minimised, Hidden, Deactivated, MinimisedDuringHold };

} // namespace

class TestLostRelease : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowGoes_data();
    void windowGoes();
    void nothingHeld();
};

void TestLostRelease::initTestCase()
{
    korvane::endPressesOfHiddenWindows();
    // A second call installs nothing more: one release, not two.
    korvane::endPressesOfHiddenWindows();
}

void TestLostRelease::windowGoes_data()
{
    QTest::addColumn<int>("away");
    QTest::addColumn<bool>("released"); // the window gets the release as it goes

    QTest::newRow("minimised") << int(Minimised) << true;
    QTest::newRow("hidden") << int(Hidden) << true;
    QTest::newRow("minimised while a hold keeps the thread busy") << int(MinimisedDuringHold) << true;
    // Alt+Tab: the window system still sends the release to the window.
    QTest::newRow("another program active") << int(Deactivated) << false;
}

void TestLostRelease::windowGoes()
{
    QFETCH(int, away);
    QFETCH(bool, released);

    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.mouse(QEvent::MouseButtonPress, QPoint(30, 30), Qt::LeftButton);
    // Dragged off the handle: the release still belongs to it.
    window.mouse(QEvent::MouseMove, QPoint(120, 40), Qt::LeftButton);
    QCOMPARE(window.handle->seen, (QStringList{"press 30,30", "move 120,40"}));

    switch (away) {
    case Minimised:
        window.showMinimized();
        break;
    case Hidden:
        window.hide();
        break;
    case MinimisedDuringHold: {
        korvane::InputHold hold;
        window.showMinimized();
        break;
    }
    case Deactivated:
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(nullptr);
        break;
    }
    const QStringList ended{"press 30,30", "move 120,40", "release 120,40"};
    if (released) {
        QTRY_COMPARE(window.handle->seen, ended);
    } else {
        QTest::qWait(100);
        QCOMPARE(window.handle->seen.size(), 2);
        window.mouse(QEvent::MouseButtonRelease, QPoint(120, 40), Qt::NoButton);
        QCOMPARE(window.handle->seen, ended);
    }
    QCOMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);

    // Given back to the user, the window takes the next click as before, and nothing more comes of the press.
    window.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.handle->seen.clear();
    window.mouse(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    window.mouse(QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
    QTest::qWait(100);
    QCOMPARE(window.handle->seen, (QStringList{"press 10,10", "release 10,10"}));
}

// A window minimised with no button down gets no release.
void TestLostRelease::nothingHeld()
{
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.mouse(QEvent::MouseButtonPress, QPoint(30, 30), Qt::LeftButton);
    window.mouse(QEvent::MouseButtonRelease, QPoint(30, 30), Qt::NoButton);
    window.showMinimized();
    QTest::qWait(100);
    QCOMPARE(window.handle->seen, (QStringList{"press 30,30", "release 30,30"}));
}

QTEST_MAIN(TestLostRelease)
#include "tst_lostrelease.moc"
