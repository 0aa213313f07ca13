// The recording configuration page: what the camera does when its memory card is full, how long one file lasts,
// which stream and container it records and whether with sound, and the card's usage. It reads storage (JSON
// command 50), the configuration (52) and its defaults (54) once, and writes the configuration (53) on "保存",
// which is possible only after the configuration was read (a key the camera leaves out reads as false or 0, every
// key given of its type and range). "默认参数" puts the defaults into the controls. Reads that fail, or replies the
// page cannot read (also one that holds none of its keys), are told on the page.
#pragma once

#include <QPointer>
#include <QScopedPointer>
#include <QSharedPointer>
#include <QWeakPointer>
#include <QWidget>

class ControlAssignmentGroup;
class XvSDKInstance;

namespace remoteconfig {
struct RecordConfig;
}

namespace Ui {
class RecordConfigWidget;
}

class RecordConfigWidget : public QWidget
{
    Q_OBJECT
public:
    // Keeps only a weak reference: the page never keeps the session alive. Queues load.
    explicit RecordConfigWidget(const QSharedPointer<XvSDKInstance> &session, QWidget *parent = nullptr);
    ~RecordConfigWidget() override;

public slots:
    void load();
    // A write the camera refuses is reported in a message box.
    void save();

private:
    void showConfig(const remoteconfig::RecordConfig &config);
    void recordDefaults(const remoteconfig::RecordConfig &defaults);
    void showStatus(const QString &text);

    const QScopedPointer<Ui::RecordConfigWidget> m_ui;
    QWeakPointer<XvSDKInstance> m_session;
    QPointer<ControlAssignmentGroup> m_defaults;
};
