// The texts of a log-in as they go to NETSDK_Login: one encoder for every program, with the widths of the SDK's
// fields, so that a text the SDK would cut (and log in with another text than the user's) is refused and told.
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

} // namespace korvane
