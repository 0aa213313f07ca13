/*
 * Passes text of at most m_bytes UTF-8 bytes with no NUL unchanged; any other text is cut to fit,
 * still returned as Acceptable, and textCut is emitted.
 */
#include "pages/Utf8LimitValidator.h"

#include "common/Utf8.h"

Utf8LimitValidator::Utf8LimitValidator(int bytes, QObject *parent) : QValidator(parent), m_bytes(bytes) {}

QValidator::State Utf8LimitValidator::validate(QString &input, int &pos) const
{
    if (input.toUtf8().size() <= m_bytes && !input.contains(QChar(0)))
        return Acceptable;
    const QString after = input.mid(pos);
    const int room = m_bytes - after.toUtf8().size();
    // If the text after the cursor alone is too long or holds a NUL, the whole text is cut from
    // its start instead.
    if (room < 0 || after.contains(QChar(0))) {
        input = QString::fromUtf8(korvane::cutUtf8(input, m_bytes));
        pos = qMin(pos, input.size());
    } else {
        // Example: with a limit of 10 and 4 bytes after the cursor, 6 bytes remain for the part
        // before it.
        const QString before = QString::fromUtf8(korvane::cutUtf8(input.left(pos), room));
        input = before + after;
        pos = before.size();
    }
    emit textCut();
    return Acceptable;
}
