#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "VisualizerUnit.h"

#include <QApplication>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), m_ui(new Ui::MainWindow)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    updateWindowTitle(tr("None"));
}

MainWindow::~MainWindow() = default;

VisualizerUnit *MainWindow::addUnit()
{
    auto *unit = new VisualizerUnit(this);
    m_units.append(unit);
    setCentralWidget(unit);
    return unit;
}

void MainWindow::updateWindowTitle(const QString &unit)
{
    const QString product = QStringLiteral("%1 - V%2").arg(tr("Orlvue"), QApplication::applicationVersion());
    setWindowTitle(QStringLiteral("%1 (%2)").arg(product, unit));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Here rather than when the window hides: the stop's command takes in the input queued meanwhile, which must not
    // happen while the window walks its children to hide them.
    for (const QPointer<VisualizerUnit> &unit : qAsConst(m_units)) {
        if (unit)
            unit->endPress();
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    setWindowState(windowState() ^ Qt::WindowFullScreen);
    QMainWindow::mouseDoubleClickEvent(event);
}
