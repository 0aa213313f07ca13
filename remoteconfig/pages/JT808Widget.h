// The JT/T 808 page: whether the camera reports to a vehicle-monitoring platform, the platform's address and port,
// and the vehicle and terminal identity, read with JSON command 130 and written with 131 (the camera restarts, so a
// successful write is followed by a 15 s wait).
//
// Saving is possible only after the settings were read. The server address the camera gave is sent back as it came
// (also a host name, which the dotted-quad editor cannot show) unless the user edits it; an edited address must be a
// whole dotted quad. A plate colour without an entry of its own is shown and written back as received. A key the
// camera leaves out reads as false, 0 or an empty text, and a save writes that. A failed read is told on the page,
// and so is a reply that holds none of the page's keys or whose keys are not of their types ("enabled" not true or
// false, a number that is text, ...), after which the page cannot save. A refused write is told in a box and not
// followed by the wait.
#pragma once

#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QSpinBox;
class XvSDKInstance;

namespace Ui {
class JT808Widget;
}

class JT808Widget : public QWidget
{
    Q_OBJECT
public:
    // The session outlives the page (the dialog owns both); queues load().
    JT808Widget(XvSDKInstance *session, QWidget *parent = nullptr);
    ~JT808Widget() override;

public slots:
    void load();
    void save();

private:
    void fillPlateColors();
    // Shows number clamped to the box's range; a clamp is noted in *notes (when given).
    void setNumber(QSpinBox *box, QLabel *label, qint64 number, QStringList *notes);
    // Shows text cut to the edit's maximum length; a cut is noted in *notes.
    void setText(QLineEdit *edit, QLabel *label, const QString &text, QStringList *notes);
    void showStatus(const QString &text);

    const QScopedPointer<Ui::JT808Widget> m_ui;
    QPointer<XvSDKInstance> m_session;
    bool m_loaded = false;
    // The address as the camera gave it, and what the editor held right after showing it: an editor that still
    // holds that text was not edited.
    QString m_cameraHost;
    QString m_shownHost;
};
