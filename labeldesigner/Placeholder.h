#pragma once

#include <QMap>
#include <QString>

// The placeholders of label texts ("{%name%}") and their values, substituted only when a label is painted.
class Placeholder
{
public:
    // Starts with "{%date%}" set to today's local date, "yyyy-MM-dd".
    Placeholder();
    virtual ~Placeholder();

    // Sets the value of "{%name%}", replacing an earlier one.
    void set(const QString &name, const QString &value);
    // The text with every key replaced by its value, ignoring case; keys are applied one after the other in their
    // sorted order, each to what the previous ones left. A text shorter than any key comes back as it is and leaves
    // *changed untouched; otherwise *changed (when given) says whether the result differs from text.
    QString replace(const QString &text, bool *changed = nullptr) const;

private:
    // Sorted, so that the result never depends on hash order when one value holds another key.
    QMap<QString, QString> m_values;
};
