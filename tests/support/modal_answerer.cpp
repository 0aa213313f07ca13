#include "modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

ModalAnswerer::ModalAnswerer()
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { check(); });
}

void ModalAnswerer::pressNext(QMessageBox::StandardButton button, QString *text)
{
    answerNext<QMessageBox>([button, text](QMessageBox *box) {
        if (text)
            *text = box->text();
        if (QAbstractButton *pressed = box->button(button)) {
            pressed->click();
        } else {
            qWarning("ModalAnswerer: the message box \"%s\" has no button %#x", qPrintable(box->text()),
                     unsigned(button));
            box->close();
        }
    });
}

void ModalAnswerer::answerFileDialog(const QString &path)
{
    answerNext<QFileDialog>([path](QFileDialog *dialog) {
        dialog->setDirectory(QFileInfo(path).path());
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

void ModalAnswerer::pressOkOnEach(QString *text, std::function<void(QMessageBox *)> seen)
{
    answerEach<QMessageBox>([text, seen](QMessageBox *box) {
        if (QAbstractButton *replace = box->button(QMessageBox::Yes)) {
            replace->click();
            return;
        }
        *text = box->text();
        if (seen)
            seen(box);
        box->button(QMessageBox::Ok)->click();
    });
}

void ModalAnswerer::stop()
{
    m_timer.stop();
}

void ModalAnswerer::watch(const QMetaObject *type, std::function<void(QWidget *)> action, bool once)
{
    m_type = type;
    m_action = std::move(action);
    m_once = once;
    m_timer.start();
}

void ModalAnswerer::check()
{
    // An action may spin an event loop of its own (a wait, a nested dialog) while the timer keeps firing.
    if (m_running)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !m_type->cast(modal))
        return;
    if (m_once)
        m_timer.stop();
    // A copy: the action may give the next order.
    const std::function<void(QWidget *)> action = m_action;
    m_running = true;
    action(modal);
    m_running = false;
}
