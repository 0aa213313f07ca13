// The motion detection page: on/off, day and night sensitivity and threshold, the night's start and end, alarm
// actions, the detection grid over the live picture and up to four weekly arming periods, all in the session's
// cached motion record (command 29). The record is read once, from the event loop after construction; "保存" sends
// it back, and only after a successful read, so that the form's settings never overwrite the camera's.
#pragma once

#include "video/LivePreview.h"

#include <QBitArray>
#include <QPointer>
#include <QScopedPointer>
#include <QTime>
#include <QWidget>

class ControlAssignmentGroup;
class GridVideoWidget;
class XvSDKInstance;

namespace Ui {
class MotionDetectionWidget;
}

class MotionDetectionWidget : public QWidget
{
    Q_OBJECT
public:
    // One row of the period table; times in seconds after midnight, as the camera holds them.
    struct PeriodRow {
        QString name;
        quint32 repeatType;
        qint32 start;
        qint32 end;
    };

    MotionDetectionWidget(XvSDKInstance *session, QWidget *parent = nullptr);
    ~MotionDetectionWidget() override;

    // The preview: the camera's stream in a GridVideoWidget inside host.
    void play(QWidget *host);
    // The name of a weekday value; empty for a value that is not one of the eight repeat types.
    static QString repeatTypeName(quint32 value);

    GridVideoWidget *gridWidget() const;
    VlcMediaPlayer *mediaPlayer() const { return m_preview.mediaPlayer(); }
    // True once the record was read and shown.
    bool isLoaded() const { return m_loaded; }

public slots:
    void load();
    void save();
    void updateUi();
    void regionSelected(int index);
    void addFortification();
    void removeFortification();

protected:
    // A page that is left stops its stream; shown again, it plays again.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fillRegionSizes();
    void addPeriodRow(const PeriodRow &row);

    const QScopedPointer<Ui::MotionDetectionWidget> m_ui;
    QPointer<XvSDKInstance> m_session;
    LivePreview m_preview;
    QPointer<ControlAssignmentGroup> m_defaultGroup;
    // The camera's cell selection, handed to the grid whenever its size changes; null until load.
    QScopedPointer<QBitArray> m_gridSelection;
    bool m_loaded = false;
};
