// A press whose window goes while the button is down is given up, offscreen, with input handed over through the QPA
// interface that platform plug-ins feed. Every kind of control that acts on a release (push and tool buttons, check
// and radio buttons, a question's buttons, an item view's tick cell, a sortable header, a menu item, a spin box's
// auto-repeat), held while its window is minimised, hidden, taken off the screen (another desktop) or hidden with its
// owner, does nothing then, whether the release is lost or seen while the window is away; nothing is drawn pressed, and
// the next click acts once. A drag (a moved widget, a graphics item, a rubber band, a header border, a slider) keeps
// what it showed and follows the pointer no longer. A window that only loses the focus still gets the real release.
// On the suite's X display, with no window manager: the test does to the windows what one does.
#include "common/InputHold.h"
#include "common/LostRelease.h"
#include "window_away.h"

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>

namespace {

// Long enough for the release queued by the watch to have come; for a spin box, to have repeated.
const int kSettleMs = 300;
const int kRepeatMs = 800;

// A widget that a drag moves, as the configuration program's overlays move; its mouse events noted by kind.
struct Handle : QWidget {
    QStringList seen;
    QPoint grip;
    bool held = false;

    Handle() { setFixedSize(60, 40); }

    void mousePressEvent(QMouseEvent *event) override
    {
        seen << QStringLiteral("press");
        held = true;
        grip = event->pos();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        seen << QStringLiteral("move");
        if (held)
            move(pos() + event->pos() - grip);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        seen << (korvane::isGivenUp(event) ? QStringLiteral("given up") : QStringLiteral("release"));
        held = false;
    }
};

struct TableView : QTableView {
    using QTableView::viewOptions;
};

struct Delegate : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

// The window the user works in, with one control of each kind.
struct Desk : QMainWindow {
    QToolBar *toolBar = addToolBar(QStringLiteral("tools"));
    QAction *action = toolBar->addAction(QStringLiteral("Save"));
    QPushButton *button = new QPushButton(QStringLiteral("Reboot"));
    QCheckBox *check = new QCheckBox(QStringLiteral("Enable"));
    QRadioButton *radio = new QRadioButton(QStringLiteral("Static"));
    QRadioButton *otherRadio = new QRadioButton(QStringLiteral("DHCP"));
    TableView *table = new TableView;
    QStandardItemModel model{2, 2};
    Delegate delegate;
    QSpinBox *spin = new QSpinBox;
    QSlider *slider = new QSlider(Qt::Horizontal);
    QWidget *field = new QWidget;
    Handle *handle = new Handle;
    QGraphicsScene scene{0, 0, 300, 200};
    QGraphicsView *view = new QGraphicsView(&scene);
    QGraphicsRectItem *first = scene.addRect(0, 0, 40, 30);
    QGraphicsRectItem *second = scene.addRect(0, 0, 40, 30);

    Desk()
    {
        auto *central = new QWidget;
        auto *grid = new QGridLayout(central);
        grid->addWidget(button, 0, 0);
        grid->addWidget(check, 0, 1);
        grid->addWidget(radio, 1, 0);
        grid->addWidget(otherRadio, 1, 1);
        grid->addWidget(spin, 2, 0);
        grid->addWidget(slider, 2, 1);
        grid->addWidget(table, 3, 0);
        grid->addWidget(field, 3, 1);
        grid->addWidget(view, 4, 0, 1, 2);
        setCentralWidget(central);
        otherRadio->setChecked(true);
        for (int row = 0; row < 2; ++row) {
            auto *tick = new QStandardItem(QStringLiteral("192.168.1.%1").arg(20 - row));
            tick->setCheckable(true);
            model.setItem(row, 0, tick);
            model.setItem(row, 1, new QStandardItem(QStringLiteral("camera %1").arg(row)));
        }
        table->setModel(&model);
        table->setItemDelegate(&delegate);
        table->setSortingEnabled(true);
        table->sortByColumn(0, Qt::AscendingOrder);
        table->setMinimumSize(280, 150);
        spin->setRange(0, 1000);
        slider->setRange(0, 100);
        slider->setMinimumWidth(200);
        field->setMinimumSize(280, 150);
        handle->setParent(field);
        handle->move(10, 10);
        view->setDragMode(QGraphicsView::RubberBandDrag);
        view->setFixedSize(340, 240);
        for (QGraphicsRectItem *item : {first, second})
            item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
        first->setPos(20, 20);
        second->setPos(200, 120);
        resize(800, 700);
    }

    // Shown and made the active window, as the window the user presses in is.
    bool showActive()
    {
        show();
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }

    // A point of a widget, in the window's coordinates.
    QPoint at(const QWidget *widget, const QPoint &point) const { return widget->mapTo(this, point); }

    QRect checkIndicator(int row) const
    {
        const QModelIndex index = model.index(row, 0);
        QStyleOptionViewItem option = table->viewOptions();
        option.rect = table->visualRect(index);
        delegate.initStyleOption(&option, index);
        return style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table)
            .translated(table->viewport()->mapTo(this, QPoint(0, 0)));
    }

    QPoint headerSection(int section) const
    {
        QHeaderView *header = table->horizontalHeader();
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        return header->viewport()->mapTo(this, QPoint(x, header->height() / 2));
    }

    QPoint headerBorder(int section) const
    {
        QHeaderView *header = table->horizontalHeader();
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
        return header->viewport()->mapTo(this, QPoint(x, header->height() / 2));
    }

    QPoint indicator(QAbstractButton *button, QStyle::SubElement element) const
    {
        QStyleOptionButton option;
        option.initFrom(button);
        return style()->subElementRect(element, &option, button).center();
    }

    QPoint scenePoint(const QPointF &point) const { return view->viewport()->mapTo(this, view->mapFromScene(point)); }
};

// Input as the window system hands it over.
struct Mouse {
    void press(QWindow *window, const QPoint &at)
    {
        window_away::windowMouse(window, QEvent::MouseButtonPress, at, Qt::LeftButton);
    }
    void move(QWindow *window, const QPoint &at, Qt::MouseButtons held)
    {
        window_away::windowMouse(window, QEvent::MouseMove, at, held);
    }
    void release(QWindow *window, const QPoint &at)
    {
        window_away::windowMouse(window, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // Behind what the window system told before, as a release that reaches a window already gone.
    void queueRelease(QWindow *window, const QPoint &at)
    {
        window_away::windowMouse(window, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier, true);
    }
    void click(QWindow *window, const QPoint &at)
    {
        press(window, at);
        release(window, at);
    }
};

enum Kind {
    PushButton,
    ToolBarAction,
    CheckBox,
    RadioButton,
    QuestionButton, // Yes of a question asked over the window
    TickCell,       // an item view's check box, ticked on the click
    SelectedRow,    // one of two selected rows, selected alone on the click
    HeaderSort,     // a header section that sorts on the click
    MenuItem,       // an item of a popup menu
    SpinRepeat,     // a spin box's arrow, repeating while held
    SliderRepeat,   // a slider's groove, paging while held
};

enum Away {
    Minimised,
    Hidden,
    Unmapped,       // another desktop shown: the window system takes the window off the screen
    OwnerMinimised, // the window's owner minimised, and the window system hides the question with it
    MinimisedDuringHold,
    MinimisedUnderWaitWindow, // during a hold whose wait window blocks the window
    Deactivated,              // Alt+Tab: the window stays, and the real release comes to it
};

// The window goes as the row says; false when the window system did not take it.
bool goAway(int away, QWidget *window, QWidget *owner)
{
    QWindow *handle = window->windowHandle();
    switch (away) {
    case Minimised:
        return minimise(handle);
    case Hidden:
        window->hide();
        return true;
    case Unmapped:
        return setMapped(handle, false);
    case OwnerMinimised:
        return minimise(owner->windowHandle()) && setMapped(handle, false);
    case MinimisedDuringHold: {
        korvane::InputHold hold;
        return minimise(handle);
    }
    case MinimisedUnderWaitWindow: {
        korvane::InputHold hold;
        QProgressDialog wait(QStringLiteral("Rebooting..."), QString(), 0, 0, window);
        korvane::InputHold::markWaitWindow(&wait);
        wait.setWindowModality(Qt::WindowModal);
        wait.show();
        if (!QTest::qWaitForWindowExposed(&wait))
            return false;
        return minimise(handle) && setMapped(wait.windowHandle(), false);
    }
    case Deactivated:
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(nullptr);
        return true;
    }
    return false;
}

// Given back to the user.
bool comeBack(int away, QWidget *window, QWidget *owner)
{
    QWindow *handle = window->windowHandle();
    switch (away) {
    case Hidden:
        window->show();
        return QTest::qWaitForWindowExposed(window);
    case Unmapped:
        return setMapped(handle, true);
    case OwnerMinimised:
        return restore(owner->windowHandle()) && setMapped(handle, true);
    case Deactivated:
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(handle);
        return true;
    default:
        return restore(handle);
    }
}

// What the press is made on.
struct Target {
    QWidget *widget = nullptr;        // its window is the one pressed in
    QPoint at;                        // in that window
    QAbstractButton *drawn = nullptr; // shown pressed while down
    std::function<void()> reopen;     // for a popup that the given-up press closed
};

} // namespace

class TestLostRelease : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pressGivenUp_data();
    void pressGivenUp();
    void dragKept_data();
    void dragKept();
    void nothingHeld();
};

void TestLostRelease::initTestCase()
{
    korvane::endPressesOfHiddenWindows();
    // A second call installs nothing more: one release, not two.
    korvane::endPressesOfHiddenWindows();
}

void TestLostRelease::pressGivenUp_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("away");
    QTest::addColumn<bool>("releaseSeen"); // a release reaches the window while it is away
    QTest::addColumn<int>("acts");         // how often the control acts before the next click

    const QList<QPair<int, const char *>> kinds{{PushButton, "push button"},   {ToolBarAction, "tool bar action"},
                                                {CheckBox, "check box"},       {RadioButton, "radio button"},
                                                {QuestionButton, "question"},  {TickCell, "tick cell"},
                                                {SelectedRow, "selected row"}, {HeaderSort, "header section"},
                                                {MenuItem, "menu item"},       {SpinRepeat, "spin box arrow"}};
    const QList<QPair<int, const char *>> aways{{Minimised, "minimised"},
                                                {Hidden, "hidden"},
                                                {Unmapped, "another desktop"},
                                                {OwnerMinimised, "owner minimised"}};
    for (const auto &kind : kinds) {
        for (const auto &away : aways) {
            // A question goes with its owner or by itself; a popup is not minimised.
            const bool applies = kind.first == QuestionButton ? away.first == OwnerMinimised || away.first == Unmapped
                                 : kind.first == MenuItem     ? away.first == Hidden || away.first == Unmapped
                                                              : away.first != OwnerMinimised;
            if (!applies)
                continue;
            for (const bool seen : {false, true}) {
                QTest::addRow("%s, %s, release %s", kind.second, away.second, seen ? "seen" : "lost")
                    << kind.first << away.first << seen << 0;
            }
        }
    }
    QTest::newRow("push button, minimised while a hold keeps the thread busy")
        << int(PushButton) << int(MinimisedDuringHold) << false << 0;
    QTest::newRow("push button, minimised under a wait window")
        << int(PushButton) << int(MinimisedUnderWaitWindow) << false << 0;
    QTest::newRow("tick cell, minimised under a wait window")
        << int(TickCell) << int(MinimisedUnderWaitWindow) << false << 0;
    // The window stays on the screen and gets the real release. Qt ends a button's press itself when the focus
    // leaves; a cell takes the release as its click (ticked, clicked).
    QTest::newRow("push button, another program active") << int(PushButton) << int(Deactivated) << true << 0;
    QTest::newRow("tick cell, another program active") << int(TickCell) << int(Deactivated) << true << 2;
}

void TestLostRelease::pressGivenUp()
{
    QFETCH(int, kind);
    QFETCH(int, away);
    QFETCH(bool, releaseSeen);
    QFETCH(int, acts);

    Desk desk;
    QVERIFY(desk.showActive());
    QMessageBox question(QMessageBox::Question, QStringLiteral("Factory reset"), QStringLiteral("Reset the camera?"),
                         QMessageBox::Yes | QMessageBox::No, &desk);
    QMenu menu;
    QAction *item = menu.addAction(QStringLiteral("Remote Configuration"));
    menu.addAction(QStringLiteral("Open Browser"));

    int acted = 0;
    const auto count = [&acted] { ++acted; };
    Target target;
    switch (kind) {
    case PushButton:
        connect(desk.button, &QPushButton::clicked, count);
        target = {desk.button, desk.at(desk.button, desk.button->rect().center()), desk.button, {}};
        break;
    case ToolBarAction: {
        connect(desk.action, &QAction::triggered, count);
        auto *tool = qobject_cast<QToolButton *>(desk.toolBar->widgetForAction(desk.action));
        QVERIFY(tool);
        target = {tool, desk.at(tool, tool->rect().center()), tool, {}};
        break;
    }
    case CheckBox:
        connect(desk.check, &QCheckBox::toggled, count);
        target = {
            desk.check, desk.at(desk.check, desk.indicator(desk.check, QStyle::SE_CheckBoxIndicator)), desk.check, {}};
        break;
    case RadioButton:
        connect(desk.radio, &QRadioButton::toggled, count);
        target = {desk.radio,
                  desk.at(desk.radio, desk.indicator(desk.radio, QStyle::SE_RadioButtonIndicator)),
                  desk.radio,
                  {}};
        break;
    case QuestionButton: {
        connect(&question, &QMessageBox::finished, count);
        question.open();
        QVERIFY(QTest::qWaitForWindowExposed(&question));
        QAbstractButton *yes = question.button(QMessageBox::Yes);
        target = {&question, yes->mapTo(&question, yes->rect().center()), yes, {}};
        break;
    }
    case TickCell:
        connect(&desk.model, &QStandardItemModel::itemChanged, count);
        connect(desk.table, &QTableView::clicked, count);
        target = {desk.table, desk.checkIndicator(0).center(), nullptr, {}};
        break;
    case SelectedRow: {
        desk.table->setSelectionBehavior(QAbstractItemView::SelectRows);
        desk.table->selectAll();
        connect(desk.table->selectionModel(), &QItemSelectionModel::selectionChanged, count);
        const QRect name = desk.table->visualRect(desk.model.index(0, 1));
        target = {desk.table, desk.table->viewport()->mapTo(&desk, name.center()), nullptr, {}};
        break;
    }
    case HeaderSort:
        connect(desk.table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, count);
        target = {desk.table, desk.headerSection(0), nullptr, {}};
        break;
    case MenuItem:
        connect(item, &QAction::triggered, count);
        target.reopen = [&menu, &desk] {
            menu.popup(desk.mapToGlobal(QPoint(100, 100)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
        };
        target.reopen();
        target.widget = &menu;
        target.at = menu.actionGeometry(item).center();
        break;
    case SpinRepeat: {
        connect(desk.spin, QOverload<int>::of(&QSpinBox::valueChanged), count);
        QStyleOptionSpinBox option;
        option.initFrom(desk.spin);
        option.subControls = QStyle::SC_SpinBoxUp;
        option.buttonSymbols = desk.spin->buttonSymbols();
        option.frame = true;
        const QRect up =
            desk.spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, desk.spin);
        target = {desk.spin, desk.at(desk.spin, up.center()), nullptr, {}};
        break;
    }
    case SliderRepeat:
        connect(desk.slider, &QSlider::valueChanged, count);
        target = {desk.slider,
                  desk.at(desk.slider, QPoint(desk.slider->width() - 5, desk.slider->height() / 2)),
                  nullptr,
                  {}};
        break;
    }
    QWindow *window = target.widget->window()->windowHandle();
    QVERIFY(window);

    // The pointer rests on the control, where a window system that is asked finds it.
    QCursor::setPos(window->mapToGlobal(target.at));
    QTRY_COMPARE(QCursor::pos(), window->mapToGlobal(target.at));
    Mouse mouse;
    mouse.press(window, target.at);
    // The spin box and the slider step once on the press itself.
    const int pressed = acted;
    if (target.drawn)
        QVERIFY(target.drawn->isDown());

    QWidget *gone = target.widget->window();
    QVERIFY(goAway(away, gone, &desk));
    if (releaseSeen)
        mouse.queueRelease(window, target.at);
    QTest::qWait(kind == SpinRepeat || kind == SliderRepeat ? kRepeatMs : kSettleMs);
    QCOMPARE(acted - pressed, acts);
    QCOMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
    if (target.drawn)
        QVERIFY(!target.drawn->isDown());
    if (kind == QuestionButton)
        QVERIFY2(question.isVisible(), "the question is still asked");

    // Given back, the control acts once on the next click.
    QVERIFY(comeBack(away, gone, &desk));
    if (target.reopen && !menu.isVisible())
        target.reopen();
    const int before = acted;
    mouse.click(window, target.at);
    QTRY_COMPARE(acted, before + (kind == TickCell ? 2 : 1));
    QTest::qWait(kSettleMs);
    QCOMPARE(acted, before + (kind == TickCell ? 2 : 1));
}

enum Drag { MovedWidget, GraphicsItem, RubberBand, HeaderBorder, SliderHandle };

void TestLostRelease::dragKept_data()
{
    QTest::addColumn<int>("drag");
    QTest::addColumn<int>("away");
    QTest::addColumn<bool>("releaseSeen");

    const QList<QPair<int, const char *>> drags{{MovedWidget, "moved widget"},
                                                {GraphicsItem, "graphics item"},
                                                {RubberBand, "rubber band"},
                                                {HeaderBorder, "header border"},
                                                {SliderHandle, "slider"}};
    const QList<QPair<int, const char *>> aways{
        {Minimised, "minimised"}, {Hidden, "hidden"}, {Unmapped, "another desktop"}};
    for (const auto &drag : drags) {
        for (const auto &away : aways) {
            for (const bool seen : {false, true})
                QTest::addRow("%s, %s, release %s", drag.second, away.second, seen ? "seen" : "lost")
                    << drag.first << away.first << seen;
        }
    }
    QTest::newRow("moved widget, minimised while a hold keeps the thread busy")
        << int(MovedWidget) << int(MinimisedDuringHold) << false;
}

// What the drag shows: the widget's or item's place, the selection, the section's size, the slider's value.
static QVariant shown(Desk &desk, int drag)
{
    switch (drag) {
    case MovedWidget:
        return desk.handle->pos();
    case GraphicsItem:
        return desk.first->pos();
    case RubberBand:
        return QVariantList{desk.first->isSelected(), desk.second->isSelected()};
    case HeaderBorder:
        return desk.table->horizontalHeader()->sectionSize(0);
    case SliderHandle:
        return desk.slider->value();
    }
    return QVariant();
}

void TestLostRelease::dragKept()
{
    QFETCH(int, drag);
    QFETCH(int, away);
    QFETCH(bool, releaseSeen);

    Desk desk;
    QVERIFY(desk.showActive());
    QWindow *window = desk.windowHandle();
    QPoint from;
    QPoint delta(40, 25);
    switch (drag) {
    case MovedWidget:
        from = desk.at(desk.handle, desk.handle->rect().center());
        break;
    case GraphicsItem:
        from = desk.scenePoint(desk.first->mapToScene(desk.first->rect().center()));
        break;
    case RubberBand:
        // Around the first item only.
        from = desk.scenePoint(QPointF(5, 5));
        delta = desk.scenePoint(QPointF(100, 80)) - from;
        break;
    case HeaderBorder:
        from = desk.headerBorder(0);
        delta = QPoint(30, 0);
        break;
    case SliderHandle: {
        QStyleOptionSlider option;
        option.initFrom(desk.slider);
        option.orientation = desk.slider->orientation();
        option.maximum = desk.slider->maximum();
        option.sliderPosition = option.sliderValue = desk.slider->value();
        const QRect handle =
            desk.slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, desk.slider);
        from = desk.at(desk.slider, handle.center());
        delta = QPoint(60, 0);
        break;
    }
    }
    const QVariant before = shown(desk, drag);

    Mouse mouse;
    mouse.press(window, from);
    mouse.move(window, from + delta / 2, Qt::LeftButton);
    mouse.move(window, from + delta, Qt::LeftButton);
    const QVariant dragged = shown(desk, drag);
    QVERIFY2(dragged != before, "the drag shows a change");

    QVERIFY(goAway(away, &desk, nullptr));
    // Let go further on, where the window system still reports it.
    if (releaseSeen)
        mouse.queueRelease(window, from + delta * 2);
    QTest::qWait(kSettleMs);
    QCOMPARE(shown(desk, drag), dragged);
    QCOMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);

    QVERIFY(comeBack(away, &desk, nullptr));
    // The pointer moves on with no button down: nothing follows it.
    mouse.move(window, from + delta * 3, Qt::NoButton);
    mouse.move(window, from - delta, Qt::NoButton);
    QCOMPARE(shown(desk, drag), dragged);
    QVERIFY(!desk.scene.mouseGrabberItem());
    QVERIFY(desk.view->rubberBandRect().isNull());
    QVERIFY(!desk.slider->isSliderDown());
    if (drag == MovedWidget) {
        QVERIFY2(!desk.handle->seen.contains(QStringLiteral("release")) || releaseSeen, "");
        QCOMPARE(desk.handle->seen.count(QStringLiteral("given up")), 1);
    }
}

// A window minimised with no button down gets no release.
void TestLostRelease::nothingHeld()
{
    Desk desk;
    desk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desk));
    QWindow *window = desk.windowHandle();
    const QPoint at = desk.at(desk.handle, desk.handle->rect().center());
    Mouse mouse;
    mouse.click(window, at);
    QVERIFY(minimise(window));
    QTest::qWait(100);
    QCOMPARE(desk.handle->seen, (QStringList{"press", "release"}));
}

QTEST_MAIN(TestLostRelease)
#include "tst_lostrelease.moc"
