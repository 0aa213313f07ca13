#include "video/VideoMaskWidget.h"

#include <QMouseEvent>

void registerVideoMaskInfo()
{
    qRegisterMetaType<VIDEO_MASK_INFO>("VIDEO_MASK_INFO");
}

VideoMaskWidget::VideoMaskWidget(int id, QWidget *parent)
    : QPushButton(QString::number(id), parent), m_id(id), m_info(std::make_unique<VIDEO_MASK_INFO>())
{}

VideoMaskWidget::~VideoMaskWidget() = default;

void VideoMaskWidget::setId(int id)
{
    m_info = std::make_unique<VIDEO_MASK_INFO>();
    if (id != m_id) {
        m_id = id;
        setText(QString::number(id));
    }
}

void VideoMaskWidget::setMaskInfo(const VIDEO_MASK_INFO &info)
{
    *m_info = info;
}

void VideoMaskWidget::mousePressEvent(QMouseEvent *event)
{
    QPushButton::mousePressEvent(event);
    event->accept();
}

void VideoMaskWidget::mouseMoveEvent(QMouseEvent *event)
{
    QPushButton::mouseMoveEvent(event);
    event->accept();
}

void VideoMaskWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    event->accept();
}
