/*
 * Starts, resumes and stops the page's live preview; the preview borrows the guarded session,
 * which may already be gone.
 */
#include "video/BaseVideoWidget.h"

#include "media/VlcWidgetVideo.h"
#include "session/ControlAssignmentGroup.h"
#include "session/XvSDKInstance.h"

BaseVideoWidget::BaseVideoWidget(XvSDKInstance *session, QWidget *parent)
    : QWidget(parent), m_session(session), m_defaultGroup(new ControlAssignmentGroup(this))
{}

BaseVideoWidget::~BaseVideoWidget()
{
    m_preview.clear();
}

void BaseVideoWidget::play(QWidget *host)
{
    // The video widget is created with host as its parent.
    m_preview.start(host, new VlcWidgetVideo(host), m_session.data());
}

void BaseVideoWidget::showEvent(QShowEvent *event)
{
    // m_session.data() is null if the session has been deleted.
    m_preview.resume(m_session.data());
    QWidget::showEvent(event);
}

void BaseVideoWidget::hideEvent(QHideEvent *event)
{
    m_preview.stop();
    QWidget::hideEvent(event);
}
