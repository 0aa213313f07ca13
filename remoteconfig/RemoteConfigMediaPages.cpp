// OSD, video encoder, audio and privacy mask pages: their loaders and save slots (the encoder and audio-capture
// loaders live with the dialog shell).
#include "RemoteConfigDialog.h"

#include "ComboEntries.h"
#include "ControlAssignmentGroup.h"
#include "OsdPreviewFormat.h"
#include "PageFields.h"
#include "TrackerWidgetVideo.h"
#include "VideoShow.h"
#include "XvSDKInstance.h"
#include "ui_RemoteConfigDialog.h"

#include "Utf8.h"

#include <QMessageBox>
#include <QSignalBlocker>

using namespace remoteconfig;

namespace {

// Number of privacy-mask slots. The channel combo gets one entry per slot, and both the load and
// the save walk masks[0] to masks[3] of the record by this count.
const int MaskSlots = 4;
// Derived from the record's own array, so it follows VideoOSDConfig's layout. The save bounds the
// title channel index with it, and the channel slot rejects any index at or past it.
const int OsdTitles = int(sizeof VideoOSDConfig::titles / sizeof(OsdUnit));

// The boxes show a value rounded and bounded; one that the user left as loaded goes back as the camera gave it, as
// long as it lies inside the picture.
int32_t positionWord(const QDoubleSpinBox *box, int32_t read)
{
    // The loaded word decoded to a number, before any rounding.
    const double loaded = double(floatOf(read));
    // What the box would display for that value: rounded to the box's decimals through text and
    // bounded to its range, as QDoubleSpinBox does on setValue. For example, a loaded 12.3456 in a
    // two-decimal box shows 12.35.
    const double shown =
        qBound(box->minimum(), QString::number(loaded, 'f', box->decimals()).toDouble(), box->maximum());
    // Any other value means the box was edited by hand, or moved by a dragged label, so the box's
    // value is sent, clamped.
    if (box->value() != shown)
        return wordOf(float(clampPercent(box->value())));
    // Untouched: the camera's word goes back bit for bit when clamping leaves the value unchanged,
    // so 12.3456 is not resent as 12.35. A loaded value outside the range is sent clamped instead.
    return clampPercent(loaded) == loaded ? read : wordOf(float(clampPercent(loaded)));
}

// Copies one stream's six controls into its record. The fields start from the loaded record, and
// each helper is handed the field's present value along with its control.
void fillEncoderRecord(VideoEncoderConfig &config, const QComboBox *encoder, const QComboBox *resolution,
                       const QComboBox *rateControl, const QSpinBox *bitRate, const QSpinBox *frameRate,
                       const QSpinBox *keyFrameInterval)
{
    config.encoder.item.current = codeOf(encoder, config.encoder.item.current, 1);
    // The load gave the camera's resolution an entry of its own when its list lacks it.
    bool ok = false;
    // The entry's data holds the resolution code. When it does not convert to an unsigned number,
    // the loaded code stays.
    const uint code = resolution->currentData().toUInt(&ok);
    if (ok)
        config.resolution.item.current = int32_t(code);
    config.rateControl.item.current = codeOf(rateControl, config.rateControl.item.current);
    config.bitRate.item.current = spinValue(bitRate, config.bitRate.item.current);
    config.frameRate.item.current = spinValue(frameRate, config.frameRate.item.current);
    config.keyFrameInterval.item.current = spinValue(keyFrameInterval, config.keyFrameInterval.item.current);
}

// Takes the number from the combo's displayed text rather than its data. An entry reading "16000"
// gives 16000; a text that does not parse leaves word as loaded.
void setTextValue(int32_t &word, const QComboBox *combo)
{
    bool ok = false;
    const int value = combo->currentText().toInt(&ok);
    if (ok)
        word = value;
}

} // namespace

void RemoteConfigDialog::loadVideoOSD()
{
    // Cleared first so that, while the read runs or after it fails, the save slot finds no record
    // and returns.
    m_osdRecord.reset();
    m_ui->btnSaveVideoOSDConfig->setEnabled(false);
    // An empty result means the read failed. The page then keeps its save button disabled and
    // holds no record.
    auto config = readRecord<VideoOSDConfig>(recordPath(), PARAM_VIDEO_OSD, "获取OSD配置信息失败");
    if (!config)
        return;
    // The restore-default button's group collects the page's widgets below. fill is handed both
    // the current and the default value, assign only the default.
    ControlAssignmentGroup *group = defaultGroup(m_ui->btnRestoreDefaultVideoOSDConfig);
    group->addButton(m_ui->btnRestoreDefaultVideoOSDConfig);
    for (QComboBox *combo : {m_ui->cbxDisplayChinese, m_ui->cbxTimeFormt12HRs, m_ui->cbxOSDDateFormat})
        dropCarriedValues(combo);

    group->fill(m_ui->gbxOSDDateTime, config->dateTimeEnabled.current != 0, config->dateTimeEnabled.defaultValue != 0);
    group->fill(m_ui->dspbOSDDateTimePosX, double(floatOf(config->dateTimeX.item.current)),
                double(floatOf(config->dateTimeX.item.defaultValue)));
    group->fill(m_ui->dspbOSDDateTimePosY, double(floatOf(config->dateTimeY.item.current)),
                double(floatOf(config->dateTimeY.item.defaultValue)));
    group->fill(m_ui->ckbDisplayWeekday, config->weekday.current != 0, config->weekday.defaultValue != 0);
    fillCode(group, m_ui->cbxDisplayChinese, config->language.current, config->language.defaultValue);
    fillCode(group, m_ui->cbxTimeFormt12HRs, config->hourFormat.current, config->hourFormat.defaultValue);
    fillCode(group, m_ui->cbxOSDDateFormat, config->dateFormat.item.current, config->dateFormat.item.defaultValue);

    // Only title 0 is shown. Its current values go in through showOsdTitle, so the group is given
    // just the defaults.
    const OsdUnit &title = config->titles[0];
    showOsdTitle(title);
    group->assign(m_ui->ckbTitleEnabled, title.enabled.defaultValue != 0);
    group->assign(m_ui->dspbOSDTitlePosX, double(floatOf(title.x.item.defaultValue)));
    group->assign(m_ui->dspbOSDTitlePosY, double(floatOf(title.y.item.defaultValue)));
    group->assign(m_ui->edtTitleText, korvane::fieldText(title.defaultText));
    // Kept only after every field has been filled, so a save always has the record these fields
    // came from.
    m_osdRecord = std::move(config);
    // Only the first title is edited here.
    m_ui->cbxTitleChannel->setCurrentIndex(0);
    // Disabled so the index stays 0; the save still bounds it with OsdTitles.
    m_ui->cbxTitleChannel->setEnabled(false);

    // The preview is started before updateOsdPreview, which does nothing while the frame has no
    // view.
    playPreview(m_ui->frameOSDSetting);
    updateOsdPreview();
    // Enabled last, only when the whole load got through.
    m_ui->btnSaveVideoOSDConfig->setEnabled(true);
}

void RemoteConfigDialog::showOsdTitle(const OsdUnit &title)
{
    // A change of check state reaches on_ckbTitleEnabled_stateChanged, which enables or disables
    // the position boxes and the text to match.
    m_ui->ckbTitleEnabled->setCheckState(title.enabled.current != 0 ? Qt::Checked : Qt::Unchecked);
    m_ui->dspbOSDTitlePosX->setValue(double(floatOf(title.x.item.current)));
    m_ui->dspbOSDTitlePosY->setValue(double(floatOf(title.y.item.current)));
    m_ui->edtTitleText->setText(korvane::fieldText(title.text));
}

void RemoteConfigDialog::updateOsdPreview()
{
    // No view for the OSD frame means there is nothing to draw on.
    VideoShow *view = m_views.value(m_ui->frameOSDSetting);
    if (!view)
        return;
    // The date format follows the two combos' indexes, not their data, plus the weekday box.
    const QString format =
        osdPreviewFormat(m_ui->cbxOSDDateFormat->currentIndex(), m_ui->cbxTimeFormt12HRs->currentIndex(),
                         m_ui->ckbDisplayWeekday->isChecked());
    view->showOsd(QPointF(m_ui->dspbOSDTitlePosX->value(), m_ui->dspbOSDTitlePosY->value()), m_ui->edtTitleText->text(),
                  QPointF(m_ui->dspbOSDDateTimePosX->value(), m_ui->dspbOSDDateTimePosY->value()), format);
    // Visibility follows the date/time group box and the title check box, so unsaved edits show at
    // once.
    view->setOsdDateTimeVisible(m_ui->gbxOSDDateTime->isChecked());
    view->setOsdTitleVisible(m_ui->ckbTitleEnabled->isChecked());
}

void RemoteConfigDialog::on_btnSaveVideoOSDConfig_clicked()
{
    // Without a loaded record there is nothing to merge the form into, and without a login nothing
    // to send to.
    if (!m_osdRecord || !m_loginHandle)
        return;
    // Edited on a copy, so a failed write leaves m_osdRecord as the camera last had it.
    auto config = std::make_unique<VideoOSDConfig>(*m_osdRecord);
    config->dateTimeEnabled.current = m_ui->gbxOSDDateTime->isChecked() ? 1 : 0;
    config->dateTimeX.item.current = positionWord(m_ui->dspbOSDDateTimePosX, config->dateTimeX.item.current);
    config->dateTimeY.item.current = positionWord(m_ui->dspbOSDDateTimePosY, config->dateTimeY.item.current);
    config->weekday.current = m_ui->ckbDisplayWeekday->checkState() == Qt::Checked ? 1 : 0;
    config->language.current = codeOf(m_ui->cbxDisplayChinese, config->language.current);
    config->hourFormat.current = codeOf(m_ui->cbxTimeFormt12HRs, config->hourFormat.current);
    config->dateFormat.item.current = codeOf(m_ui->cbxOSDDateFormat, config->dateFormat.item.current);

    // The load locks the combo at 0. The bound still maps an empty combo's -1 to 0 and any index
    // past the array to the last title.
    const int channel = qBound(0, m_ui->cbxTitleChannel->currentIndex(), OsdTitles - 1);
    OsdUnit &title = config->titles[channel];
    title.enabled.current = m_ui->ckbTitleEnabled->checkState() == Qt::Checked ? 1 : 0;
    title.x.item.current = positionWord(m_ui->dspbOSDTitlePosX, title.x.item.current);
    title.y.item.current = positionWord(m_ui->dspbOSDTitlePosY, title.y.item.current);
    // Cut on a character boundary, as the batch program does, so the camera never gets half a character.
    korvane::setFieldText(title.text, m_ui->edtTitleText->text(), korvane::FieldFit::Cut);

    if (!write(PARAM_VIDEO_OSD, *config, QT_TR_NOOP("设置OSD参数失败"), tr("正在设置OSD参数，请稍后..."), 3000))
        return;
    *m_osdRecord = *config;
    // The text cut to fit may be shorter than what was typed. The box then shows what the camera
    // stores, and is left alone when the two already match.
    const QString stored = korvane::fieldText(title.text);
    if (m_ui->edtTitleText->text() != stored)
        m_ui->edtTitleText->setText(stored);
    updateOsdPreview();
}

void RemoteConfigDialog::on_cbxTitleChannel_currentIndexChanged(int index)
{
    // -1 comes from a cleared combo.
    if (index < 0 || index >= OsdTitles)
        return;
    // Reads the camera again instead of m_osdRecord, so the title shown is the stored one and
    // unsaved edits of the form are dropped.
    const auto config = readRecord<VideoOSDConfig>(recordPath(), PARAM_VIDEO_OSD, "获取OSD配置信息失败");
    if (config)
        showOsdTitle(config->titles[index]);
}

void RemoteConfigDialog::on_ckbTitleEnabled_stateChanged(int arg1)
{
    // The three title inputs and the preview label follow the check box together.
    const bool on = arg1 != 0;
    m_ui->dspbOSDTitlePosX->setEnabled(on);
    m_ui->dspbOSDTitlePosY->setEnabled(on);
    m_ui->edtTitleText->setEnabled(on);
    if (VideoShow *view = m_views.value(m_ui->frameOSDSetting))
        view->setOsdTitleVisible(on);
}

void RemoteConfigDialog::on_gbxOSDDateTime_toggled(bool on)
{
    if (VideoShow *view = m_views.value(m_ui->frameOSDSetting))
        view->setOsdDateTimeVisible(on);
}

// A dropped label stays where the user put it: the boxes take its place without sending it back to the preview
// rounded.
void RemoteConfigDialog::onOSDDateTimePosUpdate(QPointF p)
{
    // The blockers keep valueChanged from firing while both boxes take the point, and lift at the
    // end of scope. setValue still rounds what the box shows to its decimals.
    const QSignalBlocker x(m_ui->dspbOSDDateTimePosX);
    const QSignalBlocker y(m_ui->dspbOSDDateTimePosY);
    m_ui->dspbOSDDateTimePosX->setValue(p.x());
    m_ui->dspbOSDDateTimePosY->setValue(p.y());
}

void RemoteConfigDialog::onOSDTitlePosUpdate(QPointF p)
{
    const QSignalBlocker x(m_ui->dspbOSDTitlePosX);
    const QSignalBlocker y(m_ui->dspbOSDTitlePosY);
    m_ui->dspbOSDTitlePosX->setValue(p.x());
    m_ui->dspbOSDTitlePosY->setValue(p.y());
}

void RemoteConfigDialog::on_btnSaveVideoEncoder_clicked()
{
    if (!m_videoEncoderRecords || !m_loginHandle)
        return;
    // Both streams are filled on a copy before anything is sent.
    auto records = std::make_unique<VideoEncoderRecords>(*m_videoEncoderRecords);
    fillEncoderRecord(records->main, m_ui->cbxMainStreamEncoder, m_ui->cbxMainStreamResolution,
                      m_ui->cbxMainStreamBitRateCtrlMode, m_ui->spbMainStreamBitRate, m_ui->spbMainStreamFrameRate,
                      m_ui->spbMainStreamKeyFrameInterval);
    fillEncoderRecord(records->sub, m_ui->cbxSubStreamEncoder, m_ui->cbxSubStreamResolution,
                      m_ui->cbxSubStreamBitRateCtrlMode, m_ui->spbSubStreamBitRate, m_ui->spbSubStreamFrameRate,
                      m_ui->spbSubStreamKeyFrameInterval);
    // Explicit selectors are needed here: recordPath uses m_selector, which starts at {0, 1}, so
    // the main stream needs its own {0, 0}.
    StreamSelector main{0, 0};
    if (!writeRecord(this, {m_loginHandle, &main}, PARAM_VIDEO_ENCODER, records->main,
                     QT_TR_NOOP("设置主码流视频编码信息失败"), tr("设置主码流视频编码信息失败")))
        return;
    // The main stream's record is updated as soon as its write succeeds. A failed sub write then
    // leaves the records matching the camera stream by stream.
    m_videoEncoderRecords->main = records->main;
    StreamSelector sub{0, 1};
    // Only this second write passes a wait text and the larger 15000 argument.
    if (!writeRecord(this, {m_loginHandle, &sub}, PARAM_VIDEO_ENCODER, records->sub,
                     QT_TR_NOOP("设置子码流视频编码信息失败"), tr("设置子码流视频编码信息失败"),
                     tr("正在设置视频编码参数，请稍后..."), 15000))
        return;
    m_videoEncoderRecords->sub = records->sub;
    // The overlays of every preview are placed on the sub stream's picture, whose size may have changed.
    m_session->streamResolution(1, true);
}

void RemoteConfigDialog::on_btnSaveAudioAiaoConfig_clicked()
{
    if (!m_audioCaptureRecord || !m_loginHandle)
        return;
    // A local copy; it replaces the record only when the write succeeds.
    AudioCaptureConfig config = *m_audioCaptureRecord;
    // An entry that the load added for a rate without an entry of its own carries the camera's number.
    setTextValue(config.sampleRate.item.current, m_ui->cbxAudioSampleRate);
    setTextValue(config.bitWidth.item.current, m_ui->cbxAudioSampleBitWidth);
    config.inputVolume.item.current = spinValue(m_ui->spbAudioInputVolume, config.inputVolume.item.current);
    config.outputVolume.item.current = spinValue(m_ui->spbAudioOutputVolume, config.outputVolume.item.current);
    config.inputMode.item.current = codeOf(m_ui->cbxAudioInputMode, config.inputMode.item.current);
    if (write(PARAM_AUDIO_CAPTURE, config, QT_TR_NOOP("设置音频采集参数失败"), tr("正在设置音频采集参数，请稍后..."),
              3000))
        *m_audioCaptureRecord = config;
}

void RemoteConfigDialog::loadAudioEncoder()
{
    // Both records are cleared, since the save needs the pair.
    m_audioEncoderRecord.reset();
    m_audioDecoderRecord.reset();
    m_ui->btnSaveAudioEncoderConfig->setEnabled(false);
    auto encoder = readRecord<AudioEncoderConfig>(recordPath(), PARAM_AUDIO_ENCODER, "获取音频编码器配置失败");
    if (!encoder)
        return;
    ControlAssignmentGroup *group = defaultGroup(m_ui->btnRestoreDefaultAudioEncoderConfig);
    group->addButton(m_ui->btnRestoreDefaultAudioEncoderConfig);
    group->fill(m_ui->ckbAudioEncoderEnabled, encoder->enabled.current != 0, encoder->enabled.defaultValue != 0);
    for (QComboBox *combo : {m_ui->cbxAudioEncoderPayload, m_ui->cbxAudioDecoderPayload})
        dropCarriedValues(combo);
    fillCode(group, m_ui->cbxAudioEncoderPayload, encoder->payloadType.item.current,
             encoder->payloadType.item.defaultValue);
    // The decoder payload combo is hidden, but it is still filled below and read by the save.
    m_ui->cbxAudioDecoderPayload->hide();

    auto decoder = readRecord<AudioDecoderConfig>(recordPath(), PARAM_AUDIO_DECODER, "获取音频解码器配置失败");
    // When the decoder read fails, the encoder widgets are already filled, yet neither record is
    // kept and the save button stays disabled.
    if (!decoder)
        return;
    group->fill(m_ui->ckbAudioDecoderEnabled, decoder->enabled.current != 0, decoder->enabled.defaultValue != 0);
    fillCode(group, m_ui->cbxAudioDecoderPayload, decoder->payloadType.item.current,
             decoder->payloadType.item.defaultValue);
    // Both records are kept together, only after both reads succeed.
    m_audioEncoderRecord = std::move(encoder);
    m_audioDecoderRecord = std::move(decoder);
    m_ui->btnSaveAudioEncoderConfig->setEnabled(true);
}

void RemoteConfigDialog::on_btnSaveAudioEncoderConfig_clicked()
{
    if (!m_audioEncoderRecord || !m_audioDecoderRecord || !m_loginHandle)
        return;
    AudioEncoderConfig encoder = *m_audioEncoderRecord;
    encoder.enabled.current = m_ui->ckbAudioEncoderEnabled->isChecked() ? 1 : 0;
    encoder.payloadType.item.current = codeOf(m_ui->cbxAudioEncoderPayload, encoder.payloadType.item.current);
    // The encoder goes first; if its write fails, the decoder is not sent.
    if (!write(PARAM_AUDIO_ENCODER, encoder, QT_TR_NOOP("设置音频编码器配置失败")))
        return;
    *m_audioEncoderRecord = encoder;
    AudioDecoderConfig decoder = *m_audioDecoderRecord;
    decoder.enabled.current = m_ui->ckbAudioDecoderEnabled->isChecked() ? 1 : 0;
    decoder.payloadType.item.current = codeOf(m_ui->cbxAudioDecoderPayload, decoder.payloadType.item.current);
    if (write(PARAM_AUDIO_DECODER, decoder, QT_TR_NOOP("设置音频解码器配置失败"),
              tr("正在配置音频编解码器参数，请稍后..."), 3000))
        *m_audioDecoderRecord = decoder;
}

void RemoteConfigDialog::on_ckbAudioEncoderEnabled_stateChanged(int arg1)
{
    m_ui->cbxAudioEncoderPayload->setEnabled(arg1 != 0);
}

void RemoteConfigDialog::on_ckbAudioDecoderEnabled_stateChanged(int arg1)
{
    m_ui->cbxAudioDecoderPayload->setEnabled(arg1 != 0);
}

void RemoteConfigDialog::fillVideoMaskSlots()
{
    // clear() sets the current index to -1, which the channel slot ignores.
    m_ui->cbxVideoMaskChannel->clear();
    // Slots read 1 to 4, each with a default VIDEO_MASK_INFO as its Qt::UserRole data. The first
    // addItem makes index 0 current, so the fields show that default.
    for (int n = 1; n <= MaskSlots; ++n)
        m_ui->cbxVideoMaskChannel->addItem(QString::number(n), QVariant::fromValue(VIDEO_MASK_INFO{}));
}

void RemoteConfigDialog::loadVideoMask()
{
    m_videoMaskRecord.reset();
    m_ui->btnSaveVideoMaskConfig->setEnabled(false);
    // The slots are reset before the read, so after a failed read they hold defaults and the save
    // stays off.
    fillVideoMaskSlots();
    // Started before the masks are drawn; with no view, the masks go only into the combo.
    playPreview(m_ui->frameVideoMask);
    VideoShow *view = m_views.value(m_ui->frameVideoMask);
    if (view)
        view->clearVideoMasks();
    auto config = readRecord<VideoMaskConfig>(recordPath(), PARAM_VIDEO_MASK, "获取视频遮盖配置失败");
    if (!config)
        return;
    // The camera's masks: slot n is mask n on the picture.
    for (int i = 0; i < MaskSlots; ++i) {
        const MaskUnit &unit = config->masks[i];
        VIDEO_MASK_INFO info;
        info.enable = unit.enabled.current != 0;
        info.color = unit.color.item.current;
        // The camera's rectangle is clamped before it reaches the slot and the preview.
        info.rect =
            clampPercent(QRectF(double(floatOf(unit.x.item.current)), double(floatOf(unit.y.item.current)),
                                double(floatOf(unit.width.item.current)), double(floatOf(unit.height.item.current))));
        m_ui->cbxVideoMaskChannel->setItemData(i, QVariant::fromValue(info), Qt::UserRole);
        // Only enabled masks are drawn, with id i + 1. onVideoMaskValueChanged turns that 1-based
        // id back into slot i.
        if (info.enable && view)
            view->addVideoMask(i + 1, info);
    }
    // Index 0 is already current from fillVideoMaskSlots, showing defaults. Passing through -1
    // makes setCurrentIndex(0) a real change, so the fields show mask 1 as read.
    m_ui->cbxVideoMaskChannel->setCurrentIndex(-1);
    m_ui->cbxVideoMaskChannel->setCurrentIndex(0);
    m_videoMaskRecord = std::move(config);
    m_ui->btnSaveVideoMaskConfig->setEnabled(true);
}

void RemoteConfigDialog::onVideoMaskValueChanged(int id, VIDEO_MASK_INFO info)
{
    QComboBox *masks = m_ui->cbxVideoMaskChannel;
    // Mask ids are 1-based; an id outside 1..count is ignored.
    const int index = id - 1;
    if (index < 0 || index >= masks->count())
        return;
    masks->setItemData(index, QVariant::fromValue(info), Qt::UserRole);
    // Through -1, so that the slot is shown again when it was current already.
    masks->setCurrentIndex(-1);
    masks->setCurrentIndex(index);
}

void RemoteConfigDialog::onVideoMaskCoordinateChanged(double) {}

void RemoteConfigDialog::on_cbxVideoMaskChannel_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    // The slot's stored mask fills the check box and the four position and size boxes.
    const VIDEO_MASK_INFO info = m_ui->cbxVideoMaskChannel->itemData(index, Qt::UserRole).value<VIDEO_MASK_INFO>();
    m_ui->ckbVideoMaskEnable->setChecked(info.enable);
    m_ui->panVideoMaskColor->setStyleSheet(QStringLiteral("background-color:black;"));
    m_ui->spbVideoMaskPosX->setValue(info.rect.x());
    m_ui->spbVideoMaskPosY->setValue(info.rect.y());
    m_ui->spbVideoMaskWidth->setValue(info.rect.width());
    m_ui->spbVideoMaskHeight->setValue(info.rect.height());
}

void RemoteConfigDialog::on_ckbVideoMaskEnable_stateChanged(int arg1)
{
    // The check box enables or disables the colour panel and the four position and size boxes
    // together.
    const bool on = arg1 != 0;
    for (QWidget *widget :
         {static_cast<QWidget *>(m_ui->panVideoMaskColor), static_cast<QWidget *>(m_ui->spbVideoMaskPosX),
          static_cast<QWidget *>(m_ui->spbVideoMaskPosY), static_cast<QWidget *>(m_ui->spbVideoMaskWidth),
          static_cast<QWidget *>(m_ui->spbVideoMaskHeight)})
        widget->setEnabled(on);
}

void RemoteConfigDialog::on_btnCleanVideoMaskConfig_clicked()
{
    // Clears the preview and resets the four slots to their default data. The camera keeps its
    // masks until a save, and m_videoMaskRecord stays, so a save then sends the four slots at
    // those defaults.
    if (VideoShow *view = m_views.value(m_ui->frameVideoMask))
        view->clearVideoMasks();
    fillVideoMaskSlots();
}

void RemoteConfigDialog::on_btnSaveVideoMaskConfig_clicked()
{
    // Without the camera's masks read, a save would erase them.
    if (!m_loginHandle || !m_videoMaskRecord)
        return;
    // The camera takes the masks in two writes: all cleared, then the four slots.
    if (!write(PARAM_VIDEO_MASK, VideoMaskConfig{}, QT_TR_NOOP("清理视频遮盖配置失败")))
        return;
    // Starts from the loaded record, so any field the slots do not carry goes back as read.
    auto config = std::make_unique<VideoMaskConfig>(*m_videoMaskRecord);
    for (int i = 0; i < MaskSlots; ++i) {
        // Each slot's data, as loaded or as last set through onVideoMaskValueChanged.
        const VIDEO_MASK_INFO info = m_ui->cbxVideoMaskChannel->itemData(i, Qt::UserRole).value<VIDEO_MASK_INFO>();
        MaskUnit &unit = config->masks[i];
        unit.enabled.current = info.enable ? 1 : 0;
        unit.color.item.current = info.color;
        // Clamped again before conversion, whatever the slot holds.
        const QRectF rect = clampPercent(info.rect);
        unit.x.item.current = wordOf(float(rect.x()));
        unit.y.item.current = wordOf(float(rect.y()));
        unit.width.item.current = wordOf(float(rect.width()));
        unit.height.item.current = wordOf(float(rect.height()));
    }
    // A failure here comes after the clearing write succeeded. The camera is then left without
    // masks, and m_videoMaskRecord still holds the old ones.
    if (!writeRecord(this, recordPath(), PARAM_VIDEO_MASK, *config, "设置视频遮盖配置失败",
                     tr("摄像机上的隐私遮挡已被清除，但新的遮挡区域未能写入。请检查连接后重新保存。"),
                     tr("正在提交隐私区域设置，请稍后..."), 3000))
        return;
    m_videoMaskRecord = std::move(config);
}
