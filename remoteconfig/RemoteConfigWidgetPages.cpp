// The widget pages, made on the first click of their tree item; each reads the camera by itself.
#include "RemoteConfigDialog.h"

#include "AccountManager.h"
#include "CoverDetectionWidget.h"
#include "JT808Widget.h"
#include "MotionDetectionWidget.h"
#include "RecordConfigWidget.h"
#include "RecordScheduleWidget.h"
#include "VideoISPConfigWidget.h"

// Maps a tree item's text to a new page parented to the dialog; a name not listed gives nullptr.
// The user-account page is wired to takeNewPassword, so a password change for this session's
// account logs the session in again. Two pages share the session pointer itself, and the others
// get the raw instance.
QWidget *RemoteConfigDialog::createWidgetPage(const QString &name)
{
    if (name == QString::fromUtf8("用户管理")) {
        auto *page = new AccountManager(m_session.data(), this);
        connect(page, &AccountManager::sessionPasswordChanged, this, &RemoteConfigDialog::takeNewPassword);
        return page;
    }
    if (name == QString::fromUtf8("基本配置"))
        return new RecordConfigWidget(m_session, this);
    if (name == QString::fromUtf8("JT808设置"))
        return new JT808Widget(m_session.data(), this);
    if (name == QString::fromUtf8("定时录像"))
        return new RecordScheduleWidget(m_session, this);
    if (name == QString::fromUtf8("视频采集设置"))
        return new VideoISPConfigWidget(m_session.data(), this);
    if (name == QString::fromUtf8("移动侦测"))
        return new MotionDetectionWidget(m_session.data(), this);
    if (name == QString::fromUtf8("遮挡侦测"))
        return new CoverDetectionWidget(m_session.data(), this);
    return nullptr;
}
