// Placeholder for a widget page whose contents are not built yet: made on first use like the real page.
#pragma once

#include <QWidget>

class XvSDKInstance;

class StandInPage : public QWidget
{
    Q_OBJECT
public:
    StandInPage(const QString &title, XvSDKInstance *session, QWidget *parent = nullptr);

    XvSDKInstance *session() const { return m_session; }

private:
    XvSDKInstance *m_session;
};
