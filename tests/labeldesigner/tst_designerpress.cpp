// Presses in the designer's window that the window takes with it as it goes (minimised, hidden, another desktop shown)
// while the button is down, with input handed over through the QPA interface that platform plug-ins feed: the press
// is given up, so Save is not done, and a drag in the label keeps what it showed; given back, the window takes the
// next click and drag as before.
#include "AppSettings.h"
#include "BoxItem.h"
#include "GraphicsView.h"
#include "LabelDocument.h"
#include "LabelRenderer.h"
#include "MainWindow.h"
#include "TransformWidget.h"
#include "common/LostRelease.h"
#include "settings_home.h"
#include "window_away.h"

#include <QDockWidget>
#include <QGraphicsScene>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

using namespace window_away;

namespace {

enum Control { SaveToolButton, SaveMenuItem };
enum Drag { MoveItem, ResizeBox, RubberBand, WidthArrow, DockPanel, ToolBarHandle };

// Where the two boxes of the label lie, in scene coordinates; the page is 288 points a side.
const QRect kFirstBox(40, 40, 60, 30);
const QRect kSecondBox(180, 180, 60, 30);
// One move of a drag, in the window: left and down, over the label from the panels.
const QPoint kStep(-40, 27);

// The window holding widget, and point (in widget's coordinates) in that window's.
QWindow *windowOf(const QWidget *widget)
{
    return widget->window()->windowHandle();
}

QPoint inWindow(const QWidget *widget, const QPoint &point)
{
    return widget->mapTo(widget->window(), point);
}

void click(const QWidget *widget, const QPoint &point)
{
    windowMouse(windowOf(widget), QEvent::MouseButtonPress, inWindow(widget, point), Qt::LeftButton);
    windowMouse(windowOf(widget), QEvent::MouseButtonRelease, inWindow(widget, point), Qt::NoButton);
}

QList<BoxItem *> boxes(QGraphicsScene *scene)
{
    QList<BoxItem *> found;
    for (QGraphicsItem *item : scene->items(Qt::AscendingOrder)) {
        if (item->type() == BoxItem::Type)
            found.append(static_cast<BoxItem *>(item));
    }
    return found;
}

QByteArray content(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QAction *actionNamed(const QWidget &window, const QString &text)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Scene point in the view's window.
QPoint atScene(const GraphicsView *view, const QPointF &point)
{
    return inWindow(view->viewport(), view->mapFromScene(point));
}

// The up arrow of a spin box, in its own coordinates.
QPoint upArrow(const QSpinBox *spin)
{
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.buttonSymbols = spin->buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = spin->hasFrame();
    return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin).center();
}

} // namespace

class TestDesignerPress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void saveGivenUp_data();
    void saveGivenUp();
    void dragGivenUp_data();
    void dragGivenUp();

private:
    // Writes a label of two boxes to path and opens it in window as the program opens its last file.
    void openLabel(MainWindow &window, const QString &path);

    QTemporaryDir m_home;
};

void TestDesignerPress::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    AppSettings::instance();
    // As the program does: a press whose window goes is given up.
    korvane::endPressesOfHiddenWindows();
}

void TestDesignerPress::init()
{
    QSettings("Korvane", "Tamsel").clear();
}

void TestDesignerPress::openLabel(MainWindow &window, const QString &path)
{
    {
        QGraphicsScene scene(labelSceneRect(AppSettings::instance()->pageSizeMM()));
        new BoxItem(kFirstBox, &scene);
        new BoxItem(kSecondBox, &scene);
        QVERIFY(saveDocument(path, &scene));
    }
    AppSettings::instance()->setMostRecentFile(path);
    window.resize(780, 560);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.openStartupDocument();
    QTRY_COMPARE(boxes(window.scene()).size(), 2);
    QVERIFY(!window.isWindowModified());
}

void TestDesignerPress::saveGivenUp_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("away");
    QTest::addColumn<bool>("seen"); // the real release comes to the gone window, on the control

    QTest::newRow("tool button, minimised, release lost") << int(SaveToolButton) << int(Minimised) << false;
    QTest::newRow("tool button, minimised, release seen") << int(SaveToolButton) << int(Minimised) << true;
    QTest::newRow("tool button, hidden, release lost") << int(SaveToolButton) << int(Hidden) << false;
    QTest::newRow("tool button, hidden, release seen") << int(SaveToolButton) << int(Hidden) << true;
    QTest::newRow("tool button, other desktop, release lost") << int(SaveToolButton) << int(Unmapped) << false;
    QTest::newRow("tool button, other desktop, release seen") << int(SaveToolButton) << int(Unmapped) << true;
    QTest::newRow("menu item, menu unexposed, release lost") << int(SaveMenuItem) << int(Unmapped) << false;
    QTest::newRow("menu item, menu unexposed, release seen") << int(SaveMenuItem) << int(Unmapped) << true;
}

// Save held down as its window goes: the file keeps its bytes and the label stays modified.
void TestDesignerPress::saveGivenUp()
{
    QFETCH(int, control);
    QFETCH(int, away);
    QFETCH(bool, seen);

    QTemporaryDir folder;
    const QString path = folder.filePath("label.tmz");
    MainWindow window;
    openLabel(window, path);
    if (QTest::currentTestFailed())
        return;
    const QByteArray before = content(path);
    BoxItem *box = boxes(window.scene()).value(0);
    box->moveBy(12, 7);
    QVERIFY(window.isWindowModified());

    QAction *save = actionNamed(window, "Save");
    QVERIFY(save);
    QSignalSpy saved(save, &QAction::triggered);
    QToolButton *button = nullptr;
    for (QToolBar *bar : window.findChildren<QToolBar *>())
        button = button ? button : qobject_cast<QToolButton *>(bar->widgetForAction(save));
    QVERIFY(button);
    QMenu *fileMenu = window.menuBar()->actions().value(0)->menu();
    QVERIFY(fileMenu && fileMenu->actions().contains(save));
    const auto openFileMenu = [&] {
        click(window.menuBar(), window.menuBar()->actionGeometry(fileMenu->menuAction()).center());
        QVERIFY(QTest::qWaitForWindowExposed(fileMenu));
    };

    // The widget and window that take the press, and where it lies.
    QWidget *pressed = button;
    QPoint at = button->rect().center();
    if (control == SaveMenuItem) {
        openFileMenu();
        pressed = fileMenu;
        at = fileMenu->actionGeometry(save).center();
    }
    QWidget *gone = pressed->window();
    windowMouse(windowOf(pressed), QEvent::MouseButtonPress, inWindow(pressed, at), Qt::LeftButton);
    if (control == SaveToolButton)
        QVERIFY(button->isDown());
    goAway(gone, Away(away));
    QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
    if (seen)
        windowMouse(windowOf(pressed), QEvent::MouseButtonRelease, inWindow(pressed, at), Qt::NoButton);
    QCOMPARE(saved.count(), 0);
    QCOMPARE(content(path), before);
    QVERIFY(window.isWindowModified());
    QVERIFY(!button->isDown());
    QVERIFY(!fileMenu->isVisible());

    // Given back, one click saves, once.
    if (control == SaveToolButton) {
        comeBack(&window, Away(away));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        click(button, at);
    } else {
        openFileMenu();
        click(fileMenu, at);
    }
    QTRY_COMPARE(saved.count(), 1);
    QVERIFY(!window.isWindowModified());
    QVERIFY(!button->isDown());
    QGraphicsScene written;
    QVERIFY(loadDocument(path, &written, nullptr));
    QCOMPARE(boxes(&written).value(0)->pos(), box->pos());
    QTest::qWait(100);
    QCOMPARE(saved.count(), 1);
}

void TestDesignerPress::dragGivenUp_data()
{
    QTest::addColumn<int>("drag");
    QTest::addColumn<int>("steps"); // moves after the press, each by kStep
    QTest::addColumn<bool>("seen"); // the real release comes to the minimised window, past the second box

    QTest::newRow("item moved, release lost") << int(MoveItem) << 2 << false;
    QTest::newRow("item moved, release seen") << int(MoveItem) << 2 << true;
    QTest::newRow("item held still") << int(MoveItem) << 0 << false;
    QTest::newRow("box Shift-resized, release lost") << int(ResizeBox) << 2 << false;
    QTest::newRow("box Shift-resized, release seen") << int(ResizeBox) << 2 << true;
    QTest::newRow("box Shift-pressed, held still") << int(ResizeBox) << 0 << false;
    QTest::newRow("rubber band, release lost") << int(RubberBand) << 2 << false;
    QTest::newRow("rubber band, release seen") << int(RubberBand) << 2 << true;
    QTest::newRow("geometry panel's width arrow held") << int(WidthArrow) << 0 << false;
    QTest::newRow("geometry panel dragged off its dock") << int(DockPanel) << 2 << false;
    QTest::newRow("tool bar dragged by its handle") << int(ToolBarHandle) << 2 << false;
}

// A drag held as the window is minimised keeps what it showed, follows the pointer no more, and the next drag acts
// as ever.
void TestDesignerPress::dragGivenUp()
{
    QFETCH(int, drag);
    QFETCH(int, steps);
    QFETCH(bool, seen);

    QTemporaryDir folder;
    MainWindow window;
    openLabel(window, folder.filePath("label.tmz"));
    if (QTest::currentTestFailed())
        return;
    GraphicsView *view = window.view();
    QWindow *handle = window.windowHandle();
    BoxItem *first = boxes(window.scene()).value(0);
    BoxItem *second = boxes(window.scene()).value(1);
    QVERIFY(first && second);
    const QPointF loadedPos = first->pos();
    const QRectF loadedRect = first->rect();
    const QPointF secondPos = second->pos();
    const QRectF secondRect = second->rect();
    QCOMPARE(loadedPos, QPointF(kFirstBox.center()));
    auto *panel = window.findChild<TransformWidget *>();
    auto *dock = qobject_cast<QDockWidget *>(panel->parentWidget());
    QSpinBox *width = panel->findChildren<QSpinBox *>().value(0);
    // The last tool bar: dragged left, it stays over the window.
    QToolBar *bar = nullptr;
    for (QToolBar *candidate : window.findChildren<QToolBar *>())
        bar = candidate->windowTitle() == "View" ? candidate : bar;
    QVERIFY(dock && width && bar);
    QCOMPARE(width->suffix(), QStringLiteral(" \u21C6"));
    for (const QPointF &corner : {QPointF(0, 0), QPointF(288, 288)})
        QVERIFY(view->viewport()->rect().contains(view->mapFromScene(corner)));

    // Pressed and dragged, then the window minimised with the button down. The band starts right of the first box
    // and takes it in; nothing reaches the second box.
    QPoint last;
    switch (drag) {
    case RubberBand:
        last = atScene(view, QPointF(110, 20));
        break;
    case WidthArrow:
        first->setSelected(true);
        QCOMPARE(width->value(), kFirstBox.width());
        last = inWindow(width, upArrow(width));
        break;
    case DockPanel:
        // The middle of the title bar, above the panel.
        last = inWindow(dock, QPoint(dock->width() / 2, dock->widget()->y() / 2));
        break;
    case ToolBarHandle:
        last =
            inWindow(bar, QPoint(bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent) / 2 + 1, bar->height() / 2));
        break;
    default:
        last = atScene(view, loadedPos);
        break;
    }
    const Qt::KeyboardModifiers modifiers = drag == ResizeBox ? Qt::ShiftModifier : Qt::NoModifier;
    windowMouse(handle, QEvent::MouseButtonPress, last, Qt::LeftButton, modifiers);
    for (int step = 0; step < steps; ++step) {
        last += kStep;
        windowMouse(handle, QEvent::MouseMove, last, Qt::LeftButton, modifiers);
    }
    const QPointF shownPos = first->pos();
    const QRectF shownRect = first->rect();
    const QList<QGraphicsItem *> shownSelection = window.scene()->selectedItems();
    const int shownWidth = width->value();
    // What a drag of the window's own layout took out of it, floating where it was shown.
    QWidget *floated = drag == DockPanel ? static_cast<QWidget *>(dock) : drag == ToolBarHandle ? bar : nullptr;
    const QRect shownFloated = floated ? floated->geometry() : QRect();
    const bool changed = shownPos != loadedPos || shownRect != loadedRect;
    switch (drag) {
    case MoveItem:
        QCOMPARE(changed, steps > 0);
        break;
    case ResizeBox:
        QCOMPARE(shownRect != loadedRect, steps > 0);
        QCOMPARE(first->cursor().shape(), Qt::SizeAllCursor);
        break;
    case RubberBand:
        QCOMPARE(shownSelection, QList<QGraphicsItem *>{first});
        QVERIFY(!view->rubberBandRect().isNull());
        break;
    case WidthArrow:
        QCOMPARE(shownWidth, kFirstBox.width() + 1);
        break;
    case DockPanel:
    case ToolBarHandle:
        QVERIFY(floated->isWindow());
        break;
    }

    window.showMinimized();
    QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
    if (seen) {
        last = atScene(view, QPointF(kSecondBox.bottomRight()) + QPointF(20, 20));
        windowMouse(handle, QEvent::MouseButtonRelease, last, Qt::NoButton);
    }
    // For the arrow, longer than a held spin box waits before it repeats.
    QTest::qWait(drag == WidthArrow ? 700 : 100);
    window.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The pointer comes back elsewhere, no button down.
    windowMouse(handle, QEvent::MouseMove, atScene(view, QPointF(260, 260)), Qt::NoButton);

    QCOMPARE(first->pos(), shownPos);
    QCOMPARE(first->rect(), shownRect);
    QCOMPARE(second->pos(), secondPos);
    QCOMPARE(second->rect(), secondRect);
    QCOMPARE(window.scene()->selectedItems(), shownSelection);
    QVERIFY(view->rubberBandRect().isNull());
    QCOMPARE(width->value(), shownWidth);
    if (floated) {
        QVERIFY(floated->isWindow());
        QCOMPARE(floated->geometry(), shownFloated);
    }
    QCOMPARE(first->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!QWidget::mouseGrabber());
    // Modified only by what the drag changed.
    QCOMPARE(window.isWindowModified(), changed);

    // The next drag moves the first box, and only moves it.
    const QPoint from = view->mapFromScene(first->mapToScene(first->rect().center()));
    const QPoint to = from + QPoint(10, 6);
    windowMouse(handle, QEvent::MouseButtonPress, inWindow(view->viewport(), from), Qt::LeftButton);
    windowMouse(handle, QEvent::MouseMove, inWindow(view->viewport(), to), Qt::LeftButton);
    windowMouse(handle, QEvent::MouseButtonRelease, inWindow(view->viewport(), to), Qt::NoButton);
    QCOMPARE(first->pos(), shownPos + view->mapToScene(to) - view->mapToScene(from));
    QCOMPARE(first->rect(), shownRect);
    QVERIFY(window.isWindowModified());
}

QTEST_MAIN(TestDesignerPress)
#include "tst_designerpress.moc"
