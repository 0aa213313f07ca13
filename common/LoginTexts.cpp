/*
 * Turns the three log-in texts into the bytes the SDK takes, and words a failed log-in's reason
 * for the user. encodeLoginTexts runs encodeText on the address, user name and password in that
 * order, each with the codec that codecOf picks for it, and stops at the first text refused.
 * loginFailureText sorts the SDK's reason by value: positive values are HTTP statuses, worded
 * through statusText, and any other value is a connection outcome.
 */
#include "LoginTexts.h"

#include <QCoreApplication>
#include <QTextCodec>

#include <cerrno>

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
    // Local8Bit, and any value outside the enum, uses the system locale's codec.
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
    // A NUL survives the round trip unchanged, so it needs its own test.
    if (encoded.contains('\0')) {
        *error = QStringLiteral("the %1 holds a NUL").arg(QLatin1String(what));
        return false;
    }
    // Counted in encoded bytes, not characters: ten Chinese characters in UTF-8 take 30 bytes.
    if (encoded.size() > loginTextBytes()) {
        *error = QStringLiteral("the %1 is longer than %2 bytes").arg(QLatin1String(what)).arg(loginTextBytes());
        return false;
    }
    *bytes = encoded;
    return true;
}

// The reason phrases of the statuses a camera, or a proxy in front of it, may answer with.
struct StatusPhrase {
    int status;
    const char *phrase;
};
const StatusPhrase kStatusPhrases[] = {
    {204, "No Content"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {408, "Request Timeout"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
};

// "503 Service Unavailable"; the number alone for a status without a phrase here.
QString statusText(int status)
{
    for (const StatusPhrase &entry : kStatusPhrases)
        if (entry.status == status)
            return QStringLiteral("%1 %2").arg(status).arg(QLatin1String(entry.phrase));
    return QString::number(status);
}

} // namespace

QString loginFailureText(int reason, const QString &address, int port)
{
    // Both statuses get the sentence that asks for the credentials again, not the one that names
    // the HTTP status.
    if (reason == 401 || reason == 403)
        return QCoreApplication::translate("LoginTexts",
                                           "%1 refused the user name or password: check them and enter them again.")
            .arg(address);
    // Any other status is the camera's (or a proxy's) own error, not a judgement on the credentials.
    if (reason > 0)
        return QCoreApplication::translate(
                   "LoginTexts",
                   "%1 answered the log-in with an error (HTTP %2): try again later, or check the camera.")
            .arg(address, statusText(reason));
    // A negative reason carries a socket error number with its sign turned. Only a refused
    // connection has a sentence of its own; other error numbers fall through to the no-answer
    // sentence.
    if (reason == -ECONNREFUSED)
        return QCoreApplication::translate(
                   "LoginTexts",
                   "%1 refused the connection: nothing takes log-ins at port %2. Check the address and the camera.")
            .arg(address)
            .arg(port);
    if (reason == -1)
        return QCoreApplication::translate("LoginTexts", "The answer from %1 at port %2 is not a camera's answer to a "
                                                         "log-in: check the address and the port.")
            .arg(address)
            .arg(port);
    // Zero, timeouts and every remaining value end here.
    return QCoreApplication::translate(
               "LoginTexts", "No answer from %1 at port %2: check that the camera is on and the address is right.")
        .arg(address)
        .arg(port);
}

int loginTextBytes()
{
    return NETSDK_LOGIN_TEXT_SIZE - 1;
}

bool encodeLoginTexts(const QString &address, const QString &user, const QString &password,
                      const LoginEncoding &encoding, LoginTexts *texts, QString *error)
{
    // Built in a local, so that a password that fails leaves *texts as the caller had it, even
    // after the address and user name passed.
    LoginTexts encoded;
    QString why;
    // || stops at the first refusal, so why names only that text: when the address and the
    // password are both too long, the address is reported.
    if (!encodeText(address, encoding.address, "address", &encoded.address, &why) ||
        !encodeText(user, encoding.user, "user name", &encoded.user, &why) ||
        !encodeText(password, encoding.password, "password", &encoded.password, &why)) {
        // error may be null; texts is written on success without a check.
        if (error)
            *error = why;
        return false;
    }
    *texts = encoded;
    return true;
}

} // namespace korvane
