/*
 * Values are stored under their full "{%name%}" keys, so set wraps the name once and replace can
 * hand each key straight to QString::replace.
 */
#include "Placeholder.h"

#include <QDateTime>

Placeholder::Placeholder()
{
    set(QStringLiteral("date"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd")));
}

Placeholder::~Placeholder() = default;

void Placeholder::set(const QString &name, const QString &value)
{
    m_values.insert(QStringLiteral("{%%1%}").arg(name), value);
}

QString Placeholder::replace(const QString &text, bool *changed) const
{
    // The shortest possible key, that of an empty name, has four characters, so a shorter text can
    // hold none.
    if (text.size() < 4)
        return text;
    QString result = text;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        result.replace(it.key(), it.value(), Qt::CaseInsensitive);
    if (changed)
        *changed = result != text;
    return result;
}
