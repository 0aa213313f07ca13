/*
 * Builds a page that shows only its title, centred, and keeps the session it was given.
 */
#include "StandInPage.h"

#include <QLabel>
#include <QVBoxLayout>

StandInPage::StandInPage(const QString &title, XvSDKInstance *session, QWidget *parent)
    : QWidget(parent), m_session(session)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(title, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
