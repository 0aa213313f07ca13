// Base of the pages that show the camera's live picture beside their controls (cover detection, image settings):
// the guarded session, the preview and the page's restore-defaults group. Pages record their controls' device
// defaults in defaultGroup() and add their "默认参数" button to it.
#pragma once

#include "video/LivePreview.h"

#include <QPointer>
#include <QWidget>

#include "session/ControlAssignmentGroup.h"
class XvSDKInstance;

class BaseVideoWidget : public QWidget
{
    Q_OBJECT
public:
    BaseVideoWidget(XvSDKInstance *session, QWidget *parent = nullptr);
    // Stops the preview and detaches it from its widget before any of it is deleted.
    ~BaseVideoWidget() override;

    // Builds the preview in host (appended to its layout; a vertical box when it has none) and plays the camera's
    // stream. A second call replaces every preview object.
    void play(QWidget *host);

    VlcWidgetVideo *videoWidget() const { return m_preview.videoWidget(); }
    VlcMediaPlayer *mediaPlayer() const { return m_preview.mediaPlayer(); }
    ControlAssignmentGroup *defaultGroup() const { return m_defaultGroup; }

protected:
    // A page that is left stops its stream; shown again, it plays again.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    QPointer<XvSDKInstance> m_session;

private:
    LivePreview m_preview;
    QPointer<ControlAssignmentGroup> m_defaultGroup;
};
