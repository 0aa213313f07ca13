/*
 * Loads and saves the media pages: the video overlay with date, time and one title, the main and
 * sub encoder streams, audio capture, the audio encoder and decoder, and four privacy masks. Each
 * page has a holder (m_osd, m_encoder, ...). A load calls begin, reads the camera's record, fills
 * the controls, and hands the record back with keep. A save tests the holder, copies its draft,
 * overwrites only what the controls show, writes it, and commits what the camera accepted. Values
 * the controls cannot show, such as unrounded positions, unlisted resolutions and codes without
 * entries, are carried through so a save writes them back unchanged.
 */
#include "pages/MediaPages.h"

#include "common/Utf8.h"
#include "pages/ComboEntries.h"
#include "pages/Utf8LimitValidator.h"
#include "session/ControlAssignmentGroup.h"
#include "session/OsdPreviewFormat.h"
#include "session/PageFields.h"
#include "session/XvSDKInstance.h"
#include "ui_RemoteConfigDialog.h"
#include "video/VideoShow.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>

#include <algorithm>
#include <iterator>

using namespace remoteconfig;

namespace {

// Slots in the mask combo, matched to masks[0] to masks[3] of the camera's record.
const int kMaskSlots = 4;
// Taken from the array's size, so the channel bound in saveVideoOSD and the check in
// titleChannelChanged follow the record.
const int kOsdTitles = int(sizeof VideoOSDConfig::titles / sizeof(OsdUnit));

// The boxes show a value rounded and bounded; one that the user left as loaded goes back as the camera gave it, as
// long as it lies inside the picture.
int32_t positionWord(const QDoubleSpinBox *box, int32_t read)
{
    const double loaded = double(floatOf(read));
    // The value the box showed right after the load: the loaded value, rounded as text to the
    // box's decimals, then bounded. For example, 12.3456 in a two-decimal box gives 12.35. A box
    // still holding that value was not touched.
    const double shown =
        qBound(box->minimum(), QString::number(loaded, 'f', box->decimals()).toDouble(), box->maximum());
    // The user changed the box, so its value, bounded by clampPercent, becomes the word.
    if (box->value() != shown)
        return wordOf(float(clampPercent(box->value())));
    // Untouched: the camera's word goes back exactly when clampPercent leaves the loaded value as
    // it is, so rounding never moves a label. Otherwise the bounded value is written.
    return clampPercent(loaded) == loaded ? read : wordOf(float(clampPercent(loaded)));
}

void setTextValue(int32_t &word, const QComboBox *combo)
{
    // Only a current text that parses as a whole number replaces the word; any other text leaves
    // the camera's value.
    bool ok = false;
    const int value = combo->currentText().toInt(&ok);
    if (ok)
        word = value;
}

// Selects the entry whose text is value; a value without one gets an entry of its own, so that a save writes it
// back unchanged. An entry added at an earlier load goes first, so that such entries do not pile up.
void selectValue(QComboBox *combo, int value)
{
    remoteconfig::dropCarriedValues(combo);
    combo->setCurrentIndex(remoteconfig::valueEntry(combo, combo->findText(QString::number(value)), value));
}

} // namespace

MediaPages::MediaPages(PageHost &host, Ui::RemoteConfigDialog *ui)
    : PageFamily(host, ui), m_osd(ui->btnSaveVideoOSDConfig), m_encoder(ui->btnSaveVideoEncoder),
      m_audioCapture(ui->btnSaveAudioAiaoConfig), m_audioCodec(ui->btnSaveAudioEncoderConfig),
      m_masks(ui->btnSaveVideoMaskConfig), m_titleCutNote(new QLabel(ui->edtTitleText->parentWidget()))
{
    // The title field holds what the camera's record can (128 bytes of UTF-8), so nothing is cut at the save; what
    // typing or a paste loses is told beside the field while it is full.
    constexpr int titleBytes = int(sizeof(OsdUnit::text)) - 1;
    // Parented to the field, so the validator is destroyed with it.
    auto *limit = new Utf8LimitValidator(titleBytes, m_ui->edtTitleText);
    m_ui->edtTitleText->setValidator(limit);
    // The bytes bound the text: a character limit of the same number would stop typing before the validator sees
    // the key, without the note.
    m_ui->edtTitleText->setMaxLength(32767);
    m_titleCutNote->setObjectName(QStringLiteral("titleCutLabel"));
    m_titleCutNote->setText(tr("标题最多%1字节，超出的部分已截去").arg(titleBytes));
    m_titleCutNote->hide();
    // rowCount() as the row index adds a new row below the last one, in the field column, so the
    // note sits under the fields.
    m_ui->formLayout_g30->setWidget(m_ui->formLayout_g30->rowCount(), QFormLayout::FieldRole, m_titleCutNote);
    QLabel *note = m_titleCutNote;
    QObject::connect(limit, &Utf8LimitValidator::textCut, note, &QLabel::show);
    // A cut leaves less than one character's room (4 bytes).
    QObject::connect(m_ui->edtTitleText, &QLineEdit::textEdited, note, [note](const QString &text) {
        // With the 128-byte limit, the note hides once the text is 124 bytes or less. Deleting one
        // four-byte character from a full field is enough.
        if (text.toUtf8().size() <= titleBytes - 4)
            note->hide();
    });
    // The preview's labels follow the positions shown, however these change (a drag, the defaults, a load).
    for (QDoubleSpinBox *position :
         {m_ui->dspbOSDDateTimePosX, m_ui->dspbOSDDateTimePosY, m_ui->dspbOSDTitlePosX, m_ui->dspbOSDTitlePosY})
        QObject::connect(position, QOverload<double>::of(&QDoubleSpinBox::valueChanged), host.pageWindow(),
                         [this] { updateOsdPreview(); });
}

void MediaPages::loadVideoOSD()
{
    // keep runs only at the end, so a failed read returns with the begun record never handed back.
    auto config = m_osd.begin();
    if (!read(PARAM_VIDEO_OSD, *config, "获取OSD配置信息失败"))
        return;
    // Each fill call takes a control's current and default values. assign takes only the default;
    // the title's current values come from showOsdTitle.
    ControlAssignmentGroup *group = m_host.defaultGroup(m_ui->btnRestoreDefaultVideoOSDConfig);
    group->addButton(m_ui->btnRestoreDefaultVideoOSDConfig);
    // Entries carried from an earlier load are dropped before fillCode places the codes again.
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

    // Only title 0 is shown and given defaults. The other titles stay in the record and go back
    // unchanged at a save.
    const OsdUnit &title = config->titles[0];
    showOsdTitle(title);
    group->assign(m_ui->ckbTitleEnabled, title.enabled.defaultValue != 0);
    group->assign(m_ui->dspbOSDTitlePosX, double(floatOf(title.x.item.defaultValue)));
    group->assign(m_ui->dspbOSDTitlePosY, double(floatOf(title.y.item.defaultValue)));
    group->assign(m_ui->edtTitleText, korvane::fieldText(title.defaultText));
    // Only the first title is edited here.
    m_ui->cbxTitleChannel->setCurrentIndex(0);
    m_ui->cbxTitleChannel->setEnabled(false);

    // updateOsdPreview draws nothing while the frame has no view, so the preview is started first.
    m_host.playPreview(m_ui->frameOSDSetting);
    updateOsdPreview();
    m_osd.keep(std::move(config));
}

void MediaPages::showOsdTitle(const OsdUnit &title)
{
    m_ui->ckbTitleEnabled->setCheckState(title.enabled.current != 0 ? Qt::Checked : Qt::Unchecked);
    m_ui->dspbOSDTitlePosX->setValue(double(floatOf(title.x.item.current)));
    m_ui->dspbOSDTitlePosY->setValue(double(floatOf(title.y.item.current)));
    m_ui->edtTitleText->setText(korvane::fieldText(title.text));
    // A note left from earlier typing does not apply to the loaded text.
    m_titleCutNote->hide();
}

void MediaPages::updateOsdPreview()
{
    VideoShow *view = m_host.view(m_ui->frameOSDSetting);
    if (!view)
        return;
    // The date format and hour format are passed as combo indexes, not as the camera's codes.
    const QString format =
        osdPreviewFormat(m_ui->cbxOSDDateFormat->currentIndex(), m_ui->cbxTimeFormt12HRs->currentIndex(),
                         m_ui->ckbDisplayWeekday->isChecked());
    view->showOsd(QPointF(m_ui->dspbOSDTitlePosX->value(), m_ui->dspbOSDTitlePosY->value()), m_ui->edtTitleText->text(),
                  QPointF(m_ui->dspbOSDDateTimePosX->value(), m_ui->dspbOSDDateTimePosY->value()), format);
    view->setOsdDateTimeVisible(m_ui->gbxOSDDateTime->isChecked());
    view->setOsdTitleVisible(m_ui->ckbTitleEnabled->isChecked());
}

void MediaPages::saveVideoOSD()
{
    if (!m_osd)
        return;
    // A copy of the draft: fields without a control on the page go back as they were read.
    auto config = std::make_unique<VideoOSDConfig>(m_osd.draft());
    config->dateTimeEnabled.current = m_ui->gbxOSDDateTime->isChecked() ? 1 : 0;
    config->dateTimeX.item.current = positionWord(m_ui->dspbOSDDateTimePosX, config->dateTimeX.item.current);
    config->dateTimeY.item.current = positionWord(m_ui->dspbOSDDateTimePosY, config->dateTimeY.item.current);
    config->weekday.current = m_ui->ckbDisplayWeekday->checkState() == Qt::Checked ? 1 : 0;
    config->language.current = codeOf(m_ui->cbxDisplayChinese, config->language.current);
    config->hourFormat.current = codeOf(m_ui->cbxTimeFormt12HRs, config->hourFormat.current);
    config->dateFormat.item.current = codeOf(m_ui->cbxOSDDateFormat, config->dateFormat.item.current);

    // The channel combo stays at index 0 while disabled. The index is still bounded to the
    // record's titles before it is used.
    const int channel = qBound(0, m_ui->cbxTitleChannel->currentIndex(), kOsdTitles - 1);
    OsdUnit &title = config->titles[channel];
    title.enabled.current = m_ui->ckbTitleEnabled->checkState() == Qt::Checked ? 1 : 0;
    title.x.item.current = positionWord(m_ui->dspbOSDTitlePosX, title.x.item.current);
    title.y.item.current = positionWord(m_ui->dspbOSDTitlePosY, title.y.item.current);
    // Cut on a character boundary, as the batch program does, so the camera never gets half a character.
    korvane::setFieldText(title.text, m_ui->edtTitleText->text(), korvane::FieldFit::Cut);

    // Only a write that succeeds reaches commit and the field update.
    if (!write(PARAM_VIDEO_OSD, *config, QT_TR_NOOP("设置OSD参数失败"), tr("正在设置OSD参数，请稍后..."), 3000))
        return;
    m_osd.commit(*config);
    // The field is set to what the record now holds, so a title cut by setFieldText shows as
    // saved. setText runs only when the two differ.
    const QString stored = korvane::fieldText(title.text);
    if (m_ui->edtTitleText->text() != stored)
        m_ui->edtTitleText->setText(stored);
    updateOsdPreview();
}

void MediaPages::titleChannelChanged(int index)
{
    // An index outside the record's titles is ignored, for example -1 from a cleared combo.
    if (index < 0 || index >= kOsdTitles)
        return;
    // The record is read fresh from the camera, not taken from the held draft. A failed read shows
    // nothing new.
    const auto config = read<VideoOSDConfig>(PARAM_VIDEO_OSD, "获取OSD配置信息失败");
    if (config)
        showOsdTitle(config->titles[index]);
}

void MediaPages::titleEnabledChanged(int state)
{
    // Any state but unchecked counts as on, partially checked included.
    const bool on = state != 0;
    m_ui->dspbOSDTitlePosX->setEnabled(on);
    m_ui->dspbOSDTitlePosY->setEnabled(on);
    m_ui->edtTitleText->setEnabled(on);
    if (VideoShow *view = m_host.view(m_ui->frameOSDSetting))
        view->setOsdTitleVisible(on);
}

void MediaPages::dateTimeToggled(bool on)
{
    if (VideoShow *view = m_host.view(m_ui->frameOSDSetting))
        view->setOsdDateTimeVisible(on);
}

// A dropped label stays where the user put it: the boxes take its place without sending it back to the preview
// rounded.
void MediaPages::dateTimeDropped(QPointF p)
{
    // The blockers stop valueChanged, and with it updateOsdPreview, until both values are set and
    // the blockers go out of scope.
    const QSignalBlocker x(m_ui->dspbOSDDateTimePosX);
    const QSignalBlocker y(m_ui->dspbOSDDateTimePosY);
    m_ui->dspbOSDDateTimePosX->setValue(p.x());
    m_ui->dspbOSDDateTimePosY->setValue(p.y());
}

void MediaPages::titleDropped(QPointF p)
{
    const QSignalBlocker x(m_ui->dspbOSDTitlePosX);
    const QSignalBlocker y(m_ui->dspbOSDTitlePosY);
    m_ui->dspbOSDTitlePosX->setValue(p.x());
    m_ui->dspbOSDTitlePosY->setValue(p.y());
}

QList<MediaPages::EncoderColumn> MediaPages::encoderColumns() const
{
    // Stream 0 is the main stream and stream 1 the sub stream. Each entry ties the stream to its
    // member of EncoderRecords, its two failure texts, and its six controls. Load and save walk
    // the list in this order.
    return {{0, &EncoderRecords::main, "获取主码流视频编码信息失败", QT_TR_NOOP("设置主码流视频编码信息失败"),
             m_ui->cbxMainStreamEncoder, m_ui->cbxMainStreamResolution, m_ui->cbxMainStreamBitRateCtrlMode,
             m_ui->spbMainStreamBitRate, m_ui->spbMainStreamFrameRate, m_ui->spbMainStreamKeyFrameInterval},
            {1, &EncoderRecords::sub, "获取子码流视频编码信息失败", QT_TR_NOOP("设置子码流视频编码信息失败"),
             m_ui->cbxSubStreamEncoder, m_ui->cbxSubStreamResolution, m_ui->cbxSubStreamBitRateCtrlMode,
             m_ui->spbSubStreamBitRate, m_ui->spbSubStreamFrameRate, m_ui->spbSubStreamKeyFrameInterval}};
}

void MediaPages::loadVideoEncoder()
{
    auto records = m_encoder.begin();
    // The main stream's column first; a stream that cannot be read leaves the page unsaved.
    for (const EncoderColumn &column : encoderColumns()) {
        StreamSelector selector{0, column.stream};
        // A reference into the begun records, so each stream's read fills its own member.
        VideoEncoderConfig &record = (*records).*column.record;
        if (!read(path(&selector), PARAM_VIDEO_ENCODER, record, column.readFailure))
            return;
        fillVideoEncoder(record, column.encoder, column.resolution, column.rateControl, column.bitRate,
                         column.frameRate, column.keyFrameInterval);
    }
    m_encoder.keep(std::move(records));
}

void MediaPages::fillVideoEncoder(const VideoEncoderConfig &config, QComboBox *encoder, QComboBox *resolution,
                                  QComboBox *rateControl, QSpinBox *bitRate, QSpinBox *frameRate,
                                  QSpinBox *keyFrameInterval)
{
    ControlAssignmentGroup *group = m_host.defaultGroup(m_ui->btnRestoreDefaultVideoEncoder);
    group->addButton(m_ui->btnRestoreDefaultVideoEncoder);

    for (QComboBox *combo : {encoder, rateControl})
        dropCarriedValues(combo);
    // The trailing 1 is also passed to codeOf when this combo is saved.
    fillCode(group, encoder, config.encoder.item.current, config.encoder.item.defaultValue, 1);

    // The resolution list is rebuilt from the record at every load.
    resolution->clear();
    // A count from the camera is never trusted past the record's slots.
    const int count = std::clamp(config.resolution.values.count, 0, int(std::size(config.resolution.values.values)));
    const auto addResolution = [resolution](quint32 code) {
        // A code packs width and height in decimal: 19201080 shows as "1920 x 1080" and is kept as
        // the item's data.
        resolution->addItem(QIcon(), QStringLiteral("%1 x %2").arg(code / 10000).arg(code % 10000), code);
    };
    const auto current = quint32(config.resolution.item.current);
    int currentIndex = -1;
    for (int i = 0; i < count; ++i) {
        const quint32 code = quint32(config.resolution.values.values[i]);
        addResolution(code);
        if (code == current)
            currentIndex = i;
        // Only a default found in the list is registered; a default that is not listed registers
        // nothing.
        if (code == quint32(config.resolution.item.defaultValue))
            group->assign(resolution, i);
    }
    // A resolution that its own list lacks is shown all the same, so that it is written back as it is and every
    // listed one can be chosen.
    if (currentIndex < 0) {
        addResolution(current);
        currentIndex = resolution->count() - 1;
    }
    resolution->setCurrentIndex(currentIndex);

    fillCode(group, rateControl, config.rateControl.item.current, config.rateControl.item.defaultValue);
    group->fill(bitRate, config.bitRate.item.current, config.bitRate.item.defaultValue);
    group->fill(frameRate, config.frameRate.item.current, config.frameRate.item.defaultValue);
    group->fill(keyFrameInterval, config.keyFrameInterval.item.current, config.keyFrameInterval.item.defaultValue);
}

void MediaPages::saveVideoEncoder()
{
    if (!m_encoder)
        return;
    EncoderRecords draft = m_encoder.draft();
    const QList<EncoderColumn> columns = encoderColumns();
    for (const EncoderColumn &column : columns) {
        VideoEncoderConfig &config = draft.*column.record;
        config.encoder.item.current = codeOf(column.encoder, config.encoder.item.current, 1);
        // The load gave the camera's resolution an entry of its own when its list lacks it.
        bool ok = false;
        const uint code = column.resolution->currentData().toUInt(&ok);
        // Item data that is not a number leaves the camera's resolution as read.
        if (ok)
            config.resolution.item.current = int32_t(code);
        config.rateControl.item.current = codeOf(column.rateControl, config.rateControl.item.current);
        config.bitRate.item.current = spinValue(column.bitRate, config.bitRate.item.current);
        config.frameRate.item.current = spinValue(column.frameRate, config.frameRate.item.current);
        config.keyFrameInterval.item.current = spinValue(column.keyFrameInterval, config.keyFrameInterval.item.current);
    }
    // Stream by stream; the wait follows the last.
    for (const EncoderColumn &column : columns) {
        StreamSelector selector{0, column.stream};
        // Addresses are compared, so only the list's last element gets the wait text and the 15000
        // ms wait.
        const bool last = &column == &columns.last();
        // A refused stream stops the save. A stream written before it is already committed.
        if (!write(path(&selector), PARAM_VIDEO_ENCODER, draft.*column.record, column.writeFailure,
                   last ? tr("正在设置视频编码参数，请稍后...") : QString(), last ? 15000 : 0))
            return;
        m_encoder.commit(column.record, draft.*column.record);
    }
    // The overlays of every preview are placed on the sub stream's picture, whose size may have changed.
    m_host.session()->streamResolution(1, true);
}

void MediaPages::loadAudioCapture()
{
    auto config = m_audioCapture.begin();
    if (!read(PARAM_AUDIO_CAPTURE, *config, "获取音频采集失败"))
        return;
    // Rate and width are matched by entry text, not by item data; saveAudioCapture reads them back
    // the same way.
    selectValue(m_ui->cbxAudioSampleRate, config->sampleRate.item.current);
    selectValue(m_ui->cbxAudioSampleBitWidth, config->bitWidth.item.current);
    // The volumes are set directly, and a spin box keeps any value within its own range.
    m_ui->spbAudioInputVolume->setValue(config->inputVolume.item.current);
    m_ui->spbAudioOutputVolume->setValue(config->outputVolume.item.current);
    dropCarriedValues(m_ui->cbxAudioInputMode);
    m_ui->cbxAudioInputMode->setCurrentIndex(codeEntry(m_ui->cbxAudioInputMode, config->inputMode.item.current));
    m_audioCapture.keep(std::move(config));
}

void MediaPages::saveAudioCapture()
{
    if (!m_audioCapture)
        return;
    AudioCaptureConfig config = m_audioCapture.draft();
    // An entry that the load added for a rate without an entry of its own carries the camera's number.
    setTextValue(config.sampleRate.item.current, m_ui->cbxAudioSampleRate);
    setTextValue(config.bitWidth.item.current, m_ui->cbxAudioSampleBitWidth);
    config.inputVolume.item.current = spinValue(m_ui->spbAudioInputVolume, config.inputVolume.item.current);
    config.outputVolume.item.current = spinValue(m_ui->spbAudioOutputVolume, config.outputVolume.item.current);
    config.inputMode.item.current = codeOf(m_ui->cbxAudioInputMode, config.inputMode.item.current);
    if (write(PARAM_AUDIO_CAPTURE, config, QT_TR_NOOP("设置音频采集参数失败"), tr("正在设置音频采集参数，请稍后..."),
              3000))
        m_audioCapture.commit(config);
}

void MediaPages::loadAudioCodec()
{
    auto records = m_audioCodec.begin();
    // Both reads go into one records pair, and keep runs only after both succeed. A failed decoder
    // read still leaves the encoder's controls filled.
    if (!read(PARAM_AUDIO_ENCODER, records->encoder, "获取音频编码器配置失败"))
        return;
    const AudioEncoderConfig &encoder = records->encoder;
    ControlAssignmentGroup *group = m_host.defaultGroup(m_ui->btnRestoreDefaultAudioEncoderConfig);
    group->addButton(m_ui->btnRestoreDefaultAudioEncoderConfig);
    group->fill(m_ui->ckbAudioEncoderEnabled, encoder.enabled.current != 0, encoder.enabled.defaultValue != 0);
    for (QComboBox *combo : {m_ui->cbxAudioEncoderPayload, m_ui->cbxAudioDecoderPayload})
        dropCarriedValues(combo);
    fillCode(group, m_ui->cbxAudioEncoderPayload, encoder.payloadType.item.current,
             encoder.payloadType.item.defaultValue);
    // The decoder payload combo stays hidden, but it is still filled at the load and read at the
    // save.
    m_ui->cbxAudioDecoderPayload->hide();

    if (!read(PARAM_AUDIO_DECODER, records->decoder, "获取音频解码器配置失败"))
        return;
    const AudioDecoderConfig &decoder = records->decoder;
    group->fill(m_ui->ckbAudioDecoderEnabled, decoder.enabled.current != 0, decoder.enabled.defaultValue != 0);
    fillCode(group, m_ui->cbxAudioDecoderPayload, decoder.payloadType.item.current,
             decoder.payloadType.item.defaultValue);
    m_audioCodec.keep(std::move(records));
}

void MediaPages::saveAudioCodec()
{
    if (!m_audioCodec)
        return;
    AudioCodecRecords draft = m_audioCodec.draft();
    AudioEncoderConfig &encoder = draft.encoder;
    encoder.enabled.current = m_ui->ckbAudioEncoderEnabled->isChecked() ? 1 : 0;
    encoder.payloadType.item.current = codeOf(m_ui->cbxAudioEncoderPayload, encoder.payloadType.item.current);
    // The encoder is written and committed before the decoder is set, so a refused decoder write
    // leaves the encoder saved. Only the second write shows the wait.
    if (!write(PARAM_AUDIO_ENCODER, encoder, QT_TR_NOOP("设置音频编码器配置失败")))
        return;
    m_audioCodec.commit(&AudioCodecRecords::encoder, encoder);
    AudioDecoderConfig &decoder = draft.decoder;
    decoder.enabled.current = m_ui->ckbAudioDecoderEnabled->isChecked() ? 1 : 0;
    decoder.payloadType.item.current = codeOf(m_ui->cbxAudioDecoderPayload, decoder.payloadType.item.current);
    if (write(PARAM_AUDIO_DECODER, decoder, QT_TR_NOOP("设置音频解码器配置失败"),
              tr("正在配置音频编解码器参数，请稍后..."), 3000))
        m_audioCodec.commit(&AudioCodecRecords::decoder, decoder);
}

void MediaPages::encoderEnabledChanged(int state)
{
    m_ui->cbxAudioEncoderPayload->setEnabled(state != 0);
}

void MediaPages::decoderEnabledChanged(int state)
{
    m_ui->cbxAudioDecoderPayload->setEnabled(state != 0);
}

void MediaPages::fillMaskSlots()
{
    // Each slot, numbered 1 to 4, holds an empty VIDEO_MASK_INFO until a load or a drawn mask
    // replaces it.
    m_ui->cbxVideoMaskChannel->clear();
    for (int n = 1; n <= kMaskSlots; ++n)
        m_ui->cbxVideoMaskChannel->addItem(QString::number(n), QVariant::fromValue(VIDEO_MASK_INFO{}));
}

void MediaPages::loadVideoMask()
{
    auto config = m_masks.begin();
    // Slots and preview masks are reset before the read, so a failed read leaves empty slots, not
    // those of an earlier load.
    fillMaskSlots();
    m_host.playPreview(m_ui->frameVideoMask);
    VideoShow *view = m_host.view(m_ui->frameVideoMask);
    if (view)
        view->clearVideoMasks();
    if (!read(PARAM_VIDEO_MASK, *config, "获取视频遮盖配置失败"))
        return;
    // The camera's masks: slot n is mask n on the picture.
    for (int i = 0; i < kMaskSlots; ++i) {
        const MaskUnit &unit = config->masks[i];
        VIDEO_MASK_INFO info;
        info.enable = unit.enabled.current != 0;
        info.color = unit.color.item.current;
        // Each rectangle is bounded by clampPercent before it reaches the slot and the preview.
        info.rect =
            clampPercent(QRectF(double(floatOf(unit.x.item.current)), double(floatOf(unit.y.item.current)),
                                double(floatOf(unit.width.item.current)), double(floatOf(unit.height.item.current))));
        m_ui->cbxVideoMaskChannel->setItemData(i, QVariant::fromValue(info), Qt::UserRole);
        // Preview ids are the slot numbers 1 to 4; maskChanged maps an id back to index id - 1.
        if (info.enable && view)
            view->addVideoMask(i + 1, info);
    }
    // Setting -1 first makes the move to 0 a change, even when 0 was already current, so the
    // controls follow slot 0's new data.
    m_ui->cbxVideoMaskChannel->setCurrentIndex(-1);
    m_ui->cbxVideoMaskChannel->setCurrentIndex(0);
    m_masks.keep(std::move(config));
}

void MediaPages::maskChanged(int id, VIDEO_MASK_INFO info)
{
    QComboBox *masks = m_ui->cbxVideoMaskChannel;
    const int index = id - 1;
    // Ids outside the slots, such as 0 or 5, are ignored.
    if (index < 0 || index >= masks->count())
        return;
    masks->setItemData(index, QVariant::fromValue(info), Qt::UserRole);
    // Through -1, so that the slot is shown again when it was current already.
    masks->setCurrentIndex(-1);
    masks->setCurrentIndex(index);
}

void MediaPages::maskChannelChanged(int index)
{
    // -1 comes from a cleared combo or the pass through -1 and leaves the controls as they are.
    if (index < 0)
        return;
    const VIDEO_MASK_INFO info = m_ui->cbxVideoMaskChannel->itemData(index, Qt::UserRole).value<VIDEO_MASK_INFO>();
    m_ui->ckbVideoMaskEnable->setChecked(info.enable);
    m_ui->panVideoMaskColor->setStyleSheet(QStringLiteral("background-color:black;"));
    m_ui->spbVideoMaskPosX->setValue(info.rect.x());
    m_ui->spbVideoMaskPosY->setValue(info.rect.y());
    m_ui->spbVideoMaskWidth->setValue(info.rect.width());
    m_ui->spbVideoMaskHeight->setValue(info.rect.height());
}

void MediaPages::maskEnabledChanged(int state)
{
    const bool on = state != 0;
    for (QWidget *widget :
         {static_cast<QWidget *>(m_ui->panVideoMaskColor), static_cast<QWidget *>(m_ui->spbVideoMaskPosX),
          static_cast<QWidget *>(m_ui->spbVideoMaskPosY), static_cast<QWidget *>(m_ui->spbVideoMaskWidth),
          static_cast<QWidget *>(m_ui->spbVideoMaskHeight)})
        widget->setEnabled(on);
}

void MediaPages::clearMasks()
{
    if (VideoShow *view = m_host.view(m_ui->frameVideoMask))
        view->clearVideoMasks();
    // No write happens here: the camera keeps its masks until a save.
    fillMaskSlots();
}

void MediaPages::saveVideoMask()
{
    // Without the camera's masks read, a save would erase them.
    if (!m_masks)
        return;
    // What a refused write gives back: the camera's masks right before this save, which another client may have
    // changed since the page was read.
    const auto held = read<VideoMaskConfig>(PARAM_VIDEO_MASK, "获取视频遮盖配置失败");
    if (!held) {
        remoteconfig::tellRefusal(m_host.pageWindow(),
                                  tr("读取摄像机现有的隐私遮挡失败，新的遮挡区域没有保存。请检查连接后重新保存。"));
        return;
    }
    // The camera takes the masks in two writes: all cleared, then the four slots.
    if (!write(PARAM_VIDEO_MASK, VideoMaskConfig{}, QT_TR_NOOP("清理视频遮盖配置失败")))
        return;
    // The draft keeps the record's other fields. Each slot's enable flag, colour and bounded
    // rectangle overwrite those of masks[i].
    auto config = std::make_unique<VideoMaskConfig>(m_masks.draft());
    for (int i = 0; i < kMaskSlots; ++i) {
        const VIDEO_MASK_INFO info = m_ui->cbxVideoMaskChannel->itemData(i, Qt::UserRole).value<VIDEO_MASK_INFO>();
        MaskUnit &unit = config->masks[i];
        unit.enabled.current = info.enable ? 1 : 0;
        unit.color.item.current = info.color;
        const QRectF rect = clampPercent(info.rect);
        unit.x.item.current = wordOf(float(rect.x()));
        unit.y.item.current = wordOf(float(rect.y()));
        unit.width.item.current = wordOf(float(rect.width()));
        unit.height.item.current = wordOf(float(rect.height()));
    }
    // The same wait is used for the write and for a restoring write.
    const remoteconfig::WriteWait wait{m_host.pageWindow(), tr("正在提交隐私区域设置，请稍后..."), 3000};
    if (remoteconfig::sendRecord(path(), PARAM_VIDEO_MASK, config.get(), int(sizeof(VideoMaskConfig)),
                                 "设置视频遮盖配置失败", wait)) {
        // On success the draft is committed and the masks read before the save are not needed.
        m_masks.commit(*config);
        return;
    }
    // The camera was left without masks: it gets back those it held, and the box tells which it holds now. The page
    // keeps the user's masks for another save.
    const bool restored = remoteconfig::sendRecord(path(), PARAM_VIDEO_MASK, held.get(), int(sizeof(VideoMaskConfig)),
                                                   "恢复视频遮盖配置失败", wait);
    remoteconfig::tellRefusal(
        m_host.pageWindow(),
        restored
            ? tr("新的遮挡区域未能写入，摄像机保留保存前的隐私遮挡。请检查连接后重新保存。")
            : tr("新的遮挡区域未能写入，恢复原有的隐私遮挡也失败了：摄像机上现在没有隐私遮挡。请检查连接后重新保存。"));
}
