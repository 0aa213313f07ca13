// A small button standing for one privacy mask on the picture; shows the mask number and owns the mask's record.
#pragma once

#include "video/VideoMaskInfo.h"

#include <QPushButton>

#include <memory>

class VideoMaskWidget : public QPushButton
{
    Q_OBJECT
public:
    VideoMaskWidget(int id, QWidget *parent);
    ~VideoMaskWidget() override;

    int id() const { return m_id; }
    // Starts a fresh record (null rectangle) and shows the new id.
    void setId(int id);
    void setMaskInfo(const VIDEO_MASK_INFO &info);
    // Valid until the next setId or the widget's end.
    VIDEO_MASK_INFO *maskInfo() const { return m_info.get(); }

protected:
    // Every press, move and release is the mask's, also on the outer pixels that a push button would let through to
    // the video surface (where the resize handles are, and where a handle drag ends).
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_id = 0;
    std::unique_ptr<VIDEO_MASK_INFO> m_info;
};
