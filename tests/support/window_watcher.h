// Acts on the main window that code under test shows and then waits on in its own event loop (a program's run
// function): every 10 ms, from that loop, the first visible top-level widget of the wanted type gets the action,
// once.
//
//     WindowWatcher watcher;
//     watcher.onShown<MainWindow>([&](MainWindow *window) { title = window->windowTitle(); window->close(); });
//     QCOMPARE(runOrlvue(app, arguments), 0);
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

class WindowWatcher
{
public:
    template <class W> void onShown(std::function<void(W *)> action)
    {
        m_timer.disconnect();
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, action = std::move(action)] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                W *window = qobject_cast<W *>(widget);
                if (!window || !window->isVisible())
                    continue;
                m_timer.stop();
                action(window);
                return;
            }
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};
