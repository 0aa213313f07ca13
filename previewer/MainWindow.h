// The previewer's window: one visualizer unit as the central widget, always on top; a double click toggles full
// screen.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QScopedPointer>

class VisualizerUnit;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // A new unit as the central widget (the previous central widget goes).
    VisualizerUnit *addUnit();

public slots:
    // "<product> - V<version> (<unit>)".
    void updateWindowTitle(const QString &unit);

protected:
    // A PTZ button held while the window closes gets its stop first: nothing would stop the camera afterwards.
    void closeEvent(QCloseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const QScopedPointer<Ui::MainWindow> m_ui;
    QList<QPointer<VisualizerUnit>> m_units;
};
