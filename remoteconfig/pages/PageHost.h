// What the dialog's page families use of the dialog that holds them: the window they tell and wait over (and close
// when the camera is gone), the way to the camera's records, the session object, the restore-default groups and the
// live previews of their frames. The families hold the dialog only through this, so that they sit below it.
#pragma once

#include "session/PageRecord.h"

class ControlAssignmentGroup;
class QAbstractButton;
class QWidget;
class ShieldTaskManager;
class VideoShow;
class XvSDKInstance;

class PageHost
{
public:
    // The dialog: the parent of what a page tells and of its waits, closed when the camera is gone.
    virtual QWidget *pageWindow() = 0;
    // The login handle and the selector of the fixed pages; no handle before the login.
    virtual remoteconfig::RecordPath recordPath() = 0;
    virtual XvSDKInstance *session() const = 0;
    // The group of a restore-default button, made on first use.
    virtual ControlAssignmentGroup *defaultGroup(QAbstractButton *button) = 0;
    // The preview in a page's frame; null before the previews are made.
    virtual VideoShow *view(QWidget *frame) const = 0;
    // Starts the live picture of a page's preview frame (logged in only).
    virtual void playPreview(QWidget *frame) = 0;
    // The arming areas and tasks of the humanoid detection page.
    virtual ShieldTaskManager *taskManager() const = 0;

protected:
    ~PageHost() = default;
};
