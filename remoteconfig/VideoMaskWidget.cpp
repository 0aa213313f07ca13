/*
 * Numbered push buttons that stand for video masks, each holding its own mask record; the record
 * type is registered by name with Qt's meta-object system.
 */
#include "VideoMaskWidget.h"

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
    // Every call, even with the same id, resets the mask record to a fresh default one; the label
    // is rewritten only when the id changes.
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
