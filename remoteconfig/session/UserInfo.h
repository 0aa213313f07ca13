// The remote configuration program's account entry. It lives in a namespace of its own because the SDK's 72-byte
// record of command 42 is also called UserInfo (a C name in the global namespace).
#pragma once

#include <QList>
#include <QString>

namespace remoteconfig {

struct UserInfo {
    QString name;
    QString password;
    qint32 level = 0; // 0 administrator, 1 operator, 2 viewer
    bool enabled = true;
};

using UserList = QList<UserInfo>;

} // namespace remoteconfig
