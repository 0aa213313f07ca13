// The image settings page: brightness, contrast, saturation, backlight, sharpness, video standard, flips,
// over-exposure protection, automatic exposure, wide dynamic range and 3D noise reduction, all in the session's
// cached video capture record (command 33), beside a live preview. The record is read once, from the event loop after
// construction; "保存" sends it back, and only after a successful read. A video standard other than PAL and NTSC is
// offered as its number and written back unchanged.
#pragma once

#include "video/BaseVideoWidget.h"

#include <QScopedPointer>

namespace Ui {
class VideoISPConfigWidget;
}

class VideoISPConfigWidget : public BaseVideoWidget
{
    Q_OBJECT
public:
    VideoISPConfigWidget(XvSDKInstance *session, QWidget *parent = nullptr);
    ~VideoISPConfigWidget() override;

    // True once the record was read and shown.
    bool isLoaded() const { return m_loaded; }

public slots:
    void load();
    void save();
    void onImageWdrIndexChanged(int index);
    void on3DDenoiseIndexChanged(int index);

private:
    const QScopedPointer<Ui::VideoISPConfigWidget> m_ui;
    bool m_loaded = false;
};
