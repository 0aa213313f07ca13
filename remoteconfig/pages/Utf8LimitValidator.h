// Keeps a line edit's text within a camera record's text field of so many UTF-8 bytes: what does not fit is cut from
// the text just typed or pasted (the part before the cursor), on a character boundary, so that a full field behaves
// as a length limit does and nothing is cut silently at the save; textCut tells the page. A NUL, which would end the
// field, is not taken.
#pragma once

#include <QValidator>

class Utf8LimitValidator : public QValidator
{
    Q_OBJECT
public:
    Utf8LimitValidator(int bytes, QObject *parent);

    State validate(QString &input, int &pos) const override;

signals:
    // Input was cut to fit, so that the page can say so.
    void textCut() const;

private:
    int m_bytes;
};
