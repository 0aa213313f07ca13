/*
 * Builds the address editor from four validated line edits and three dot labels inside one styled
 * frame, and keeps the assembled text in ip. Each octet edit's textChanged signal goes to the
 * textChanged slot, which rebuilds ip. A typed octet from 100 to 255 also moves the focus on and
 * records where the focus landed. The event filter, installed on the octets and briefly on a
 * widget outside them, uses that record and turns "." and Backspace into moves between fields.
 * setIP goes the other way: it splits a whole address into the four edits, whose changes then
 * rebuild ip.
 */
#include "IPAddress.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QRegularExpression>

namespace {

// Lets Shift, Ctrl and the like pass without ending the arrival, so that a shifted or modified key
// typed next is still judged.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

QLabel *makeDot(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("."), parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

IPAddress::IPAddress(QWidget *parent)
    : QWidget(parent), ip(), bgColor(QStringLiteral("#FFFFFF")), borderColor(QStringLiteral("#A6B5B8")), borderRadius(3)
{
    dotLabel1 = makeDot(this);
    dotLabel2 = makeDot(this);
    dotLabel3 = makeDot(this);

    // Pointers to the members let one loop create, name and connect all four edits; the object
    // names are what the style sheet's txtIP1 and txtIP4 rules select.
    QLineEdit **edits[] = {&txtIP1, &txtIP2, &txtIP3, &txtIP4};
    for (int i = 0; i < 4; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txtIP%1").arg(i + 1));
        edit->setAlignment(Qt::AlignCenter);
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(edit, SIGNAL(textChanged(QString)), this, SLOT(textChanged(QString)));
        *edits[i] = edit;
    }

    // One validator serves all four edits and admits only digit strings of at most three
    // characters, so a "." typed into an octet is refused there.
    auto *validator = new QRegExpValidator(QRegExp(QStringLiteral("(2[0-5]{2}|2[0-4][0-9]|1?[0-9]{1,2})")), this);
    for (QLineEdit **edit : edits)
        (*edit)->setValidator(validator);
    for (QLineEdit **edit : edits)
        (*edit)->installEventFilter(this);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frameIP"));
    // The colours and radius are read once here, so later setter calls leave this style sheet as
    // it is.
    frame->setStyleSheet(
        QStringLiteral("QFrame#frameIP{border:1px solid %1;border-radius:%2px;}").arg(borderColor).arg(borderRadius) +
        QStringLiteral("QLabel{min-width:15px;background-color:%1;}").arg(bgColor) +
        QStringLiteral("QLineEdit{background-color:%1;border:none;}").arg(bgColor) +
        QStringLiteral("QLineEdit#txtIP1{border-top-left-radius:%1px;border-bottom-left-radius:%1px;}")
            .arg(borderRadius) +
        QStringLiteral("QLineEdit#txtIP4{border-top-right-radius:%1px;border-bottom-right-radius:%1px;}")
            .arg(borderRadius));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(frame);

    auto *inner = new QHBoxLayout(frame);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    for (QWidget *child :
         {static_cast<QWidget *>(txtIP1), static_cast<QWidget *>(dotLabel1), static_cast<QWidget *>(txtIP2),
          static_cast<QWidget *>(dotLabel2), static_cast<QWidget *>(txtIP3), static_cast<QWidget *>(dotLabel3),
          static_cast<QWidget *>(txtIP4)})
        inner->addWidget(child);
}

QString IPAddress::getIP() const
{
    return ip;
}

void IPAddress::setIPText(const QString &text)
{
    setIP(text);
}

void IPAddress::focusLastOctet(Qt::FocusReason reason)
{
    txtIP4->setFocus(reason);
}

bool IPAddress::eventFilter(QObject *watched, QEvent *event)
{
    // Judged before the ordinary octet keys, so that a swallowed Tab or "." never reaches the "."
    // handling below.
    if (m_arrivedByItself && watched == m_arrivedByItself) {
        if (event->type() == QEvent::FocusOut)
            leaveArrival();
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (!isModifierKey(key->key())) {
                leaveArrival();
                // The focus moved on by itself after a three-digit octet: a Tab or "." typed behind that octet is
                // that move, not another one, in this widget or in the next.
                const bool plainTab = key->key() == Qt::Key_Tab &&
                                      !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
                if (plainTab || key->text() == QLatin1String("."))
                    return true;
            }
        }
    }
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (isOctet(edit) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The validator refuses the "." itself; it only moves on.
        if (key->text() == QLatin1String(".") && !edit->text().isEmpty())
            focusNextChild();
        // The filter does not stop the key, so the Backspace still erases the last character of
        // this field before the focus is already on the previous one.
        if (key->key() == Qt::Key_Backspace && edit->text().length() <= 1)
            focusNextPrevChild(false);
    }
    return QWidget::eventFilter(watched, event);
}

bool IPAddress::isOctet(const QObject *object) const
{
    return object && (object == txtIP1 || object == txtIP2 || object == txtIP3 || object == txtIP4);
}

void IPAddress::arrivedByItself(QWidget *reached)
{
    leaveArrival();
    // A QPointer, so a reached widget that is deleted reads as null and needs no clean-up.
    m_arrivedByItself = reached;
    // Outside the widget (the next address of a form, say) the next key is watched there.
    if (reached && !isOctet(reached))
        reached->installEventFilter(this);
}

void IPAddress::leaveArrival()
{
    if (m_arrivedByItself && !isOctet(m_arrivedByItself))
        m_arrivedByItself->removeEventFilter(this);
    m_arrivedByItself = nullptr;
}

QSize IPAddress::sizeHint() const
{
    return QSize(250, 25);
}

QSize IPAddress::minimumSizeHint() const
{
    return QSize(30, 20);
}

void IPAddress::textChanged(const QString &text)
{
    // Only three characters with a value of 100 to 255 count as complete: for example, "19" stays
    // and "192" moves on.
    if (text.length() == 3) {
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        if (ok && value >= 100 && value <= 255) {
            auto *typedInto = qobject_cast<QLineEdit *>(sender());
            // Text set from code (setIP) leaves the field without focus, so no arrival is recorded
            // and the next key is handled as usual.
            const bool typed = typedInto && typedInto->hasFocus();
            focusNextChild();
            if (typed)
                arrivedByItself(QApplication::focusWidget());
        }
    }
    // Rebuilt on every change of any edit, so while a field is empty ip holds an empty part, as in
    // "10..0.1".
    ip = QStringLiteral("%1.%2.%3.%4").arg(txtIP1->text(), txtIP2->text(), txtIP3->text(), txtIP4->text());
}

void IPAddress::setIP(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)")));
    // The check for an equal address stops setting the same text again; a match guarantees that
    // the split below yields exactly four parts.
    if (!pattern.match(text).hasMatch() || text == ip)
        return;
    ip = text;
    const QStringList parts = text.split(QLatin1Char('.'));
    txtIP1->setText(parts.at(0));
    txtIP2->setText(parts.at(1));
    txtIP3->setText(parts.at(2));
    txtIP4->setText(parts.at(3));
}

void IPAddress::clear()
{
    txtIP1->clear();
    txtIP2->clear();
    txtIP3->clear();
    txtIP4->clear();
    // Each edit that held text sends textChanged, so ip is rebuilt from the now empty fields.
    txtIP1->setFocus(Qt::OtherFocusReason);
}

void IPAddress::setBgColor(const QString &value)
{
    if (bgColor != value)
        bgColor = value;
}

void IPAddress::setBorderColor(const QString &value)
{
    if (borderColor != value)
        borderColor = value;
}

void IPAddress::setBorderRadius(int value)
{
    if (borderRadius != value)
        borderRadius = value;
}
