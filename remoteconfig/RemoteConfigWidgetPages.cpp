// The widget pages, made on the first click of their tree item; each reads the camera by itself.
#include "RemoteConfigDialog.h"

#include "StandInPage.h"

QWidget *RemoteConfigDialog::createWidgetPage(const QString &name)
{
    // Pages not built yet show a stand-in with their title.
    return new StandInPage(tr(name.toUtf8().constData()), m_session.data(), this);
}
