/*
 * Construction shows the wait cursor and disables the widget; destruction re-enables it, then
 * restores the cursor.
 */
#include "WaitFor.h"

#include <QApplication>

WaitFor::WaitFor(QWidget *widget) : m_widget(widget)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_widget)
        m_widget->setEnabled(false);
}

WaitFor::~WaitFor()
{
    if (m_widget)
        m_widget->setEnabled(true);
    QApplication::restoreOverrideCursor();
}
