// The modal dialog in which the user enters one arming task: region, arming and disarming time, weekdays, repeat
// count and alarm tone, offered from a ShieldTaskManager. It never changes the manager; the caller takes task()
// after acceptance. "试听" plays the chosen tone on the camera.
#pragma once

#include "session/ShieldTaskManager.h"

#include <QDialog>
#include <QPointer>
#include <QScopedPointer>

class XvSDKInstance;

namespace Ui {
class AddTaskDialog;
}

class AddTaskDialog : public QDialog
{
    Q_OBJECT
public:
    // The session plays the tones; not owned.
    explicit AddTaskDialog(XvSDKInstance *session, QWidget *parent = nullptr);
    ~AddTaskDialog() override;

    // Fills the dialog from the manager (not owned). Without an area the dialog cannot be accepted. The begin time
    // follows the newest task of the preselected (last) area, else 00:00:00; the end lies 28799 s later, wrapping at
    // midnight. Repeat types are listed in the manager's fixed order.
    void setTaskManager(ShieldTaskManager *manager);
    // The task as the controls hold it; area -1 when there is no area. The end-of-day box ends it at 86400 s.
    ShieldTask task() const;

public slots:
    void playAlarm();

private:
    const QScopedPointer<Ui::AddTaskDialog> m_ui;
    QPointer<XvSDKInstance> m_session;
    QPointer<ShieldTaskManager> m_taskManager;
};
