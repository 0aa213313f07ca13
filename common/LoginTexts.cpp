#include "LoginTexts.h"

#include <QTextCodec>

#include "netsdk.h"

namespace korvane {

namespace {

QTextCodec *codecOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QTextCodec::codecForName("UTF-8");
    case TextEncoding::Latin1:
        return QTextCodec::codecForName("ISO-8859-1");
    case TextEncoding::Local8Bit:
        break;
    }
    return QTextCodec::codecForLocale();
}

bool encodeText(const QString &text, TextEncoding encoding, const char *what, QByteArray *bytes, QString *error)
{
    QTextCodec *codec = codecOf(encoding);
    const QByteArray encoded = codec->fromUnicode(text);
    // A character that the encoding lacks comes back as another one.
    if (codec->toUnicode(encoded) != text) {
        *error = QStringLiteral("the %1 holds a character that %2 lacks")
                     .arg(QLatin1String(what), QString::fromLatin1(codec->name()));
        return false;
    }
    if (encoded.contains('\0')) {
        *error = QStringLiteral("the %1 holds a NUL").arg(QLatin1String(what));
        return false;
    }
    if (encoded.size() > loginTextBytes()) {
        *error = QStringLiteral("the %1 is longer than %2 bytes").arg(QLatin1String(what)).arg(loginTextBytes());
        return false;
    }
    *bytes = encoded;
    return true;
}

} // namespace

int loginTextBytes()
{
    return NETSDK_LOGIN_TEXT_SIZE - 1;
}

bool encodeLoginTexts(const QString &address, const QString &user, const QString &password,
                      const LoginEncoding &encoding, LoginTexts *texts, QString *error)
{
    LoginTexts encoded;
    QString why;
    if (!encodeText(address, encoding.address, "address", &encoded.address, &why) ||
        !encodeText(user, encoding.user, "user name", &encoded.user, &why) ||
        !encodeText(password, encoding.password, "password", &encoded.password, &why)) {
        if (error)
            *error = why;
        return false;
    }
    *texts = encoded;
    return true;
}

} // namespace korvane
