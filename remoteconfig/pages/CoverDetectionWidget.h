// The cover (lens tampering) detection page: on/off, sensitivity, alarm threshold, alarm actions, one detection
// region drawn over the live picture and up to four arming periods, all in the session's cached cover record
// (command 44). The record is read once, from the event loop after construction; "保存" sends it back, and only
// after a successful read, so that the form's settings never overwrite the camera's; a refusal is told. The region
// is kept by the page in percent of the picture (clamped to it) until a save writes it into the record; placing it
// needs the picture's size (the picture shown, else the sub stream's resolution), and while that is unusable the
// region is neither placed nor changed.
#pragma once

#include "video/BaseVideoWidget.h"

#include <QPointer>
#include <QScopedPointer>
#include <QSize>

#include "video/Overlay.h"
class QMouseEvent;
class ShieldTaskManager;

namespace Ui {
class CoverDetectionWidget;
}

class CoverDetectionWidget : public BaseVideoWidget
{
    Q_OBJECT
public:
    CoverDetectionWidget(XvSDKInstance *session, QWidget *parent = nullptr);
    ~CoverDetectionWidget() override;

    Overlay *regionOverlay() const { return m_region; }
    ShieldTaskManager *taskManager() const { return m_tasks; }
    // True once the record was read and shown.
    bool isLoaded() const { return m_loaded; }

public slots:
    void load();
    void save();
    void updateUi();
    void addDetection();
    void removeDetection();
    void resizeDetectionRegion();
    void onRegionChanged(QWidget *widget, QMouseEvent *event);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The sub stream's picture size from the session; true when both sides are positive. A failed read is
    // remembered, so that later resizes do not wait for the camera again.
    bool refreshVideoSize();

    const QScopedPointer<Ui::CoverDetectionWidget> m_ui;
    QPointer<Overlay> m_region;
    QRect m_placedRegion; // where the region was last placed or dropped
    QPointF m_regionTopLeft;
    QPointF m_regionBottomRight;
    QSize m_videoSize;
    QSize m_pictureSize;
    bool m_videoSizeFailed = false;
    ShieldTaskManager *m_tasks;
    bool m_loaded = false;
};
