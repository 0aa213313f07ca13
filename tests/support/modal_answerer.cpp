#include "modal_answerer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <memory>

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

namespace {

// Chooses path's folder and types its name, as a user does: the file that the dialog offered (selected in its list)
// is no longer chosen.
void typeName(QFileDialog *dialog, const QString &path)
{
    dialog->setDirectory(QFileInfo(path).path());
    for (const char *view : {"listView", "treeView"}) {
        if (auto *found = dialog->findChild<QAbstractItemView *>(QLatin1String(view)))
            found->clearSelection();
    }
    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
}

} // namespace

void ModalAnswerer::answerFileDialog(const QString &path)
{
    answerNext<QFileDialog>([path](QFileDialog *dialog) {
        typeName(dialog, path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

void ModalAnswerer::answerSaveAs(const QString &path, bool replace, QString *question,
                                 std::function<void(QMessageBox *)> seen)
{
    // Shared: each check runs a copy of the action.
    const auto typed = std::make_shared<bool>(false);
    answerEach<QDialog>([path, replace, question, seen, typed](QDialog *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            *question = box->text();
            if (seen)
                seen(box);
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog || !dialog->isVisible())
            return;
        if (*typed) {
            dialog->reject();
            return;
        }
        *typed = true;
        typeName(dialog, path);
        // Queued: the question that accepting asks is answered by the next check.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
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
