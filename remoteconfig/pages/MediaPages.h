// The media family of the dialog's fixed pages: OSD, video encoder, audio capture, audio codec and privacy masks.
// Owns the records of their last complete loads; every load and save of these pages is here.
#pragma once

#include "pages/PageFamily.h"
#include "sdk/netsdk_records.h"
#include "video/VideoMaskInfo.h"

#include <QCoreApplication>
#include <QList>
#include <QPointF>

class QComboBox;
class QLabel;
class QSpinBox;

class MediaPages : public PageFamily
{
    Q_DECLARE_TR_FUNCTIONS(RemoteConfigDialog)
public:
    MediaPages(PageHost &host, Ui::RemoteConfigDialog *ui);

    void loadVideoOSD();
    void dateTimeToggled(bool on);
    void titleChannelChanged(int index);
    void titleEnabledChanged(int state);
    // A label dropped on the preview, in percent of the picture.
    void dateTimeDropped(QPointF position);
    void titleDropped(QPointF position);
    void saveVideoOSD();

    // Both streams; the main stream's column first.
    void loadVideoEncoder();
    // One stream's record into its column, its defaults into the page's restore group.
    void fillVideoEncoder(const VideoEncoderConfig &config, QComboBox *encoder, QComboBox *resolution,
                          QComboBox *rateControl, QSpinBox *bitRate, QSpinBox *frameRate, QSpinBox *keyFrameInterval);
    void saveVideoEncoder();

    void loadAudioCapture();
    void saveAudioCapture();

    void loadAudioCodec();
    void encoderEnabledChanged(int state);
    void decoderEnabledChanged(int state);
    void saveAudioCodec();

    void loadVideoMask();
    // A mask drawn, moved or resized on the preview.
    void maskChanged(int id, VIDEO_MASK_INFO info);
    void maskChannelChanged(int index);
    void maskEnabledChanged(int state);
    void clearMasks();
    void saveVideoMask();

private:
    struct EncoderRecords {
        VideoEncoderConfig main;
        VideoEncoderConfig sub;
    };
    // One stream's column of the encoder page.
    struct EncoderColumn {
        int stream;
        VideoEncoderConfig EncoderRecords::*record;
        const char *readFailure;
        const char *writeFailure;
        QComboBox *encoder;
        QComboBox *resolution;
        QComboBox *rateControl;
        QSpinBox *bitRate;
        QSpinBox *frameRate;
        QSpinBox *keyFrameInterval;
    };
    struct AudioCodecRecords {
        AudioEncoderConfig encoder;
        AudioDecoderConfig decoder;
    };

    QList<EncoderColumn> encoderColumns() const;
    void showOsdTitle(const OsdUnit &title);
    void updateOsdPreview();
    void fillMaskSlots();

    remoteconfig::PageRecord<VideoOSDConfig> m_osd;
    remoteconfig::PageRecord<EncoderRecords> m_encoder;
    remoteconfig::PageRecord<AudioCaptureConfig> m_audioCapture;
    remoteconfig::PageRecord<AudioCodecRecords> m_audioCodec;
    remoteconfig::PageRecord<VideoMaskConfig> m_masks;
    QLabel *m_titleCutNote; // beside the title field
};
