// Answers the modal widgets that code under test opens and then waits on in their own event loop (message boxes,
// dialogs): every 10 ms the active modal widget, when it is of the wanted type, gets the action.
//
//     ModalAnswerer answerer;
//     QString question;
//     answerer.pressNext(QMessageBox::Yes, &question);
//     window.findChild<QPushButton *>("deleteButton")->click(); // returns once the box was answered
//
//     answerer.answerNext<SettingsDialog>([](SettingsDialog *dialog) {
//         dialog->findChild<QLineEdit *>("nameEdit")->setText("front door");
//         dialog->accept();
//     });
#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalAnswerer
{
public:
    ModalAnswerer();
    ModalAnswerer(const ModalAnswerer &) = delete;
    ModalAnswerer &operator=(const ModalAnswerer &) = delete;

    // Runs action once, on the next active modal widget of type W. Replaces any order not yet carried out.
    template <class W> void answerNext(std::function<void(W *)> action)
    {
        watch(&W::staticMetaObject, erased(std::move(action)), true);
    }
    // Runs action on the active modal widget of type W at every check until stop(): a widget that the action
    // leaves open gets it again.
    template <class W> void answerEach(std::function<void(W *)> action)
    {
        watch(&W::staticMetaObject, erased(std::move(action)), false);
    }
    // Clicks button on the next message box and stores its text in *text when text is given. A box without that
    // button is closed instead, with a warning, so that the test goes on and fails on what it checks.
    void pressNext(QMessageBox::StandardButton button, QString *text = nullptr);
    // Answers the next file dialog with path: its folder, and its name typed, then Save or Open.
    void answerFileDialog(const QString &path);
    // Answers a Save As: the next file dialog with path, then the question whether to replace the file, from the
    // dialog or the code that asked for the name, with Yes or No, storing its text in *question and showing the box
    // to seen first when given. After No the file dialog, still or again open, is cancelled. Until stop().
    void answerSaveAs(const QString &path, bool replace, QString *question,
                      std::function<void(QMessageBox *)> seen = nullptr);
    // Presses OK on each message box until stop(), storing the text of the last in *text and showing each box to
    // seen first when given; a question whether to replace a file (the file dialog's) gets Yes.
    void pressOkOnEach(QString *text, std::function<void(QMessageBox *)> seen = nullptr);
    // Drops the order; an action that is running finishes.
    void stop();

private:
    template <class W> static std::function<void(QWidget *)> erased(std::function<void(W *)> action)
    {
        return [action = std::move(action)](QWidget *modal) { action(static_cast<W *>(modal)); };
    }
    void watch(const QMetaObject *type, std::function<void(QWidget *)> action, bool once);
    void check();

    QTimer m_timer;
    const QMetaObject *m_type = nullptr;
    std::function<void(QWidget *)> m_action;
    bool m_once = true;
    bool m_running = false;
};
