#include "session/WaitFor.h"

#include <QApplication>
#include <QCursor>
#include <QProgressDialog>
#include <QThread>

#include <cmath>

namespace {

double g_timeScale = 1.0;
const int kStepMs = 10;
const int kMinimumDurationMs = 4000; // QProgressDialog's own default

} // namespace

WaitFor::WaitFor(const QString &text, QWidget *parent) : m_parent(parent), m_text(text)
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitFor::~WaitFor()
{
    QApplication::restoreOverrideCursor();
}

void WaitFor::wait(int ms)
{
    const int steps = ms > 0 ? ms / kStepMs : 0;
    QProgressDialog dialog(m_text, QCoreApplication::applicationName(), 0, steps, m_parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setCancelButton(nullptr);
    dialog.setMinimumDuration(int(std::lround(kMinimumDurationMs * g_timeScale)));
    const unsigned long stepUs = static_cast<unsigned long>(std::lround(kStepMs * 1000 * g_timeScale));
    for (int i = 0; i < steps; ++i) {
        dialog.setValue(i);
        QThread::usleep(stepUs);
    }
    dialog.setValue(steps);
}

void WaitFor::setTimeScale(double scale)
{
    g_timeScale = scale > 0 ? scale : 0;
}

double WaitFor::timeScale()
{
    return g_timeScale;
}
