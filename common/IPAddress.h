#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;

// Dotted-quad IPv4 editor: four octet edits with automatic moves between them. A "." moves on from a field that
// holds text. Right after a three-digit octet moved the focus on by itself, a "." or a Tab belongs to the octet just
// typed: the field or widget the focus reached (after the fourth octet, the next one of the form) keeps it, so that
// typing a whole address, dots included, over a filled widget gives that address, and an address, Tab (or "."), and
// the next address land in the two widgets they were typed for.
// getIP() returns the text as last assembled from the four edits, which may be incomplete while the user types
// (for example "192.168.." ); callers must validate it.
class IPAddress : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString ip READ getIP WRITE setIP)

public:
    explicit IPAddress(QWidget *parent = nullptr);

    QString getIP() const;
    // Same as the slot setIP, for direct callers.
    void setIPText(const QString &ip);
    void focusLastOctet(Qt::FocusReason reason);

    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Runs on every text change of an octet edit: a complete three-digit octet moves the focus on.
    void textChanged(const QString &text);
    // Text that is not a whole dotted-quad address, or equals the current one, is ignored.
    void setIP(const QString &ip);
    void clear();
    // The look comes from the values held at construction; these only store the new values.
    void setBgColor(const QString &bgColor);
    void setBorderColor(const QString &borderColor);
    void setBorderRadius(int borderRadius);

private:
    bool isOctet(const QObject *object) const;
    // The focus reached this widget by itself; outside the four octets the widget is watched until then.
    void arrivedByItself(QWidget *reached);
    void leaveArrival();

    QLabel *dotLabel1;
    QLabel *dotLabel2;
    QLabel *dotLabel3;
    QLineEdit *txtIP1;
    QLineEdit *txtIP2;
    QLineEdit *txtIP3;
    QLineEdit *txtIP4;
    QString ip;
    // What the focus reached by itself after a typed three-digit octet, until the next key there or until it loses
    // the focus: an octet edit, or the widget after this one.
    QPointer<QWidget> m_arrivedByItself;
    QString bgColor;
    QString borderColor;
    int borderRadius;
};
