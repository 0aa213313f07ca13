// The texts of a log-in as they go to NETSDK_LoginEx: one encoder for every program, with the widths of the SDK's
// fields, so that a text the SDK would cut (and log in with another text than the user's) is refused and told; and
// the one sentence every program tells a failed log-in with.
#pragma once

#include <QByteArray>
#include <QString>

namespace korvane {

enum class TextEncoding { Utf8, Local8Bit, Latin1 };

// How a program encodes each text of a log-in.
struct LoginEncoding {
    TextEncoding address;
    TextEncoding user;
    TextEncoding password;
};

struct LoginTexts {
    QByteArray address;
    QByteArray user;
    QByteArray password;
};

// The bytes that the SDK keeps of each text, its terminating NUL not counted.
int loginTextBytes();

// Encodes the three texts, each in its encoding. False, with the reason in *error, when a text is longer than
// loginTextBytes(), holds a NUL or a character that its encoding lacks; the reason names the text, never its
// content. *texts is set only on success.
bool encodeLoginTexts(const QString &address, const QString &user, const QString &password,
                      const LoginEncoding &encoding, LoginTexts *texts, QString *error);

// Why a log-in to address (at its HTTP port) failed, as one sentence in the interface's language (context
// "LoginTexts"), from NETSDK_LoginEx's non-zero reason: 401 or 403 the user name or password refused; another HTTP
// status an error answer, named with its status ("503 Service Unavailable"); -ECONNREFUSED a refused connection;
// -1 an answer that is no camera's log-in answer; NETSDK_TIMEOUT or another socket failure no answer.
QString loginFailureText(int reason, const QString &address, int port);

} // namespace korvane
