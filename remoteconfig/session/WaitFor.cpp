/*
 * Holds process-wide state for all helpers: the time scale and the outermost live WaitFor. A
 * helper made while the outermost one has a text and has run 500 ms or more makes that one show
 * its text in a note it owns until it is destroyed.
 */
#include "session/WaitFor.h"

#include <QApplication>
#include <QCursor>
#include <QProgressDialog>
#include <QThread>
#include <QWindow>

#include <cmath>

namespace {

double g_timeScale = 1.0;
// The outermost WaitFor: the one whose text tells why the window does not answer.
WaitFor *g_outermost = nullptr;
const int kStepMs = 10;
// Longer than this, a window that does not answer says why.
const int kMomentMs = 500;
// How long a shown text may take to reach the screen before the caller blocks again.
const int kExposeMs = 500;

} // namespace

WaitFor::WaitFor(const QString &text, QWidget *parent) : m_parent(parent), m_text(text)
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_since.start();
    // An outermost helper with an empty text never shows a note.
    if (!g_outermost)
        g_outermost = this;
    else if (!g_outermost->m_text.isEmpty() && g_outermost->m_since.elapsed() >= kMomentMs)
        g_outermost->showText();
}

WaitFor::~WaitFor()
{
    if (g_outermost == this)
        g_outermost = nullptr;
    // The note closes before the cursor pops; m_hold is destroyed after this body.
    m_note.reset();
    QApplication::restoreOverrideCursor();
}

void WaitFor::showText()
{
    if (m_note)
        return;
    QWidget *parent = m_parent ? m_parent.data() : QApplication::activeWindow();
    // A range of 0..0 gives a busy indicator, not a percentage.
    m_note.reset(new QProgressDialog(m_text, QString(), 0, 0, parent));
    m_note->setObjectName(QStringLiteral("waitNote"));
    m_note->setWindowTitle(parent ? parent->windowTitle() : QCoreApplication::applicationName());
    m_note->setWindowModality(Qt::WindowModal);
    m_note->setCancelButton(nullptr);
    korvane::InputHold::markWaitWindow(m_note.get());
    m_note->show();
    QElapsedTimer shown;
    shown.start();
    // Runs events without user input until the note is exposed or 500 ms pass, since the caller
    // blocks next.
    while (!(m_note->windowHandle() && m_note->windowHandle()->isExposed()) && shown.elapsed() < kExposeMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    m_note->repaint();
}

void WaitFor::wait(int ms)
{
    // ms 1000 gives 100 steps; ms below 10 gives none.
    const int steps = ms > 0 ? ms / kStepMs : 0;
    QProgressDialog dialog(m_text, QCoreApplication::applicationName(), 0, steps, m_parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setCancelButton(nullptr);
    dialog.setMinimumDuration(int(std::lround(kMomentMs * g_timeScale)));
    korvane::InputHold::markWaitWindow(&dialog);
    // Scale 1 sleeps 10000 µs per step; scale 0 does not sleep at all.
    const unsigned long stepUs = static_cast<unsigned long>(std::lround(kStepMs * 1000 * g_timeScale));
    for (int i = 0; i < steps; ++i) {
        dialog.setValue(i);
        QThread::usleep(stepUs);
    }
    dialog.setValue(steps);
}

QString WaitFor::readingText()
{
    return QCoreApplication::translate("WaitFor", "正在读取IPC参数，请稍候...");
}

void WaitFor::setTimeScale(double scale)
{
    // Negative scales clamp to 0.
    g_timeScale = scale > 0 ? scale : 0;
}

double WaitFor::timeScale()
{
    return g_timeScale;
}
