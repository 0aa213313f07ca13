/*
 * Shows the session's cached video capture record in the page's controls and writes the controls
 * back into that record. The constructor wires the save button and the two mode combos, sets which
 * strength rows are visible, and queues load. load fills each control through the default group,
 * which also records that control's default for the reset button, then starts the preview and
 * enables save. save writes every control into the cached record, asks the session to send it and
 * tells a refusal. Wide dynamic range and 3D noise reduction each map an enabled flag and an
 * automatic flag onto one three-entry combo.
 */
#include "pages/VideoISPConfigWidget.h"
#include "ui_VideoISPConfigWidget.h"

#include "pages/ComboEntries.h"
#include "session/ControlAssignmentGroup.h"
#include "session/PageRecord.h"
#include "session/WaitFor.h"
#include "session/XvSDKInstance.h"

namespace {

// Both mode combos are read by index as these values: index 0 is Disabled, 1 Automatic, 2 Manual.
enum LevelMode { Disabled, Automatic, Manual };

const int kPal = 50;
const int kNtsc = 60;

// Returns Disabled whenever the enabled flag is 0, whatever the automatic flag holds; otherwise
// the automatic flag chooses between Automatic and Manual.
LevelMode levelMode(const ImageLevelSetting &setting)
{
    if (setting.enabled.current == 0)
        return Disabled;
    return setting.automatic.current != 0 ? Automatic : Manual;
}

// The level goes back as the camera held it unless the user changed it.
void storeLevel(ImageLevelSetting &setting, int mode, const QSpinBox *level)
{
    // Disabled leaves the automatic flag and the level as the record held them, and Automatic
    // leaves the level; only Manual reads the spin box.
    switch (mode) {
    case Disabled:
        setting.enabled.current = 0;
        break;
    case Automatic:
        setting.enabled.current = 1;
        setting.automatic.current = 1;
        break;
    case Manual:
        setting.enabled.current = 1;
        setting.automatic.current = 0;
        setting.level.item.current = remoteconfig::spinValue(level, setting.level.item.current);
        break;
    // A combo with no current item (-1), or any other index, changes nothing in the record.
    default:
        break;
    }
}

// The index of value in the combo box, adding an entry of its own for a value it has none for.
int standardIndex(QComboBox *combo, int value)
{
    // Example: a camera standard of 25 matches neither 50 nor 60, so an entry "25" is appended and
    // its index 2 is returned.
    int index = combo->findData(value);
    if (index < 0) {
        combo->addItem(QString::number(value), value);
        index = combo->count() - 1;
    }
    return index;
}

} // namespace

VideoISPConfigWidget::VideoISPConfigWidget(XvSDKInstance *session, QWidget *parent)
    : BaseVideoWidget(session, parent), m_ui(new Ui::VideoISPConfigWidget)
{
    m_ui->setupUi(this);
    // The reset button puts back the defaults that load records in this group.
    defaultGroup()->addButton(m_ui->resetPushButton);
    // Save stays off until load has filled every control, so an unread page cannot overwrite the
    // camera.
    m_ui->savePushButton->setEnabled(false);
    connect(m_ui->savePushButton, SIGNAL(clicked()), this, SLOT(save()));
    connect(m_ui->cbxAdvancedAttrImageWdr, SIGNAL(currentIndexChanged(int)), this, SLOT(onImageWdrIndexChanged(int)));
    connect(m_ui->threeDimDenoiseComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(on3DDenoiseIndexChanged(int)));
    // The strength rows show exactly while their mode is "手动", from the start.
    onImageWdrIndexChanged(m_ui->cbxAdvancedAttrImageWdr->currentIndex());
    on3DDenoiseIndexChanged(m_ui->threeDimDenoiseComboBox->currentIndex());
    // Queued, so load and its blocking reads run from the event loop after the constructor has
    // returned.
    QMetaObject::invokeMethod(this, "load", Qt::QueuedConnection);
}

VideoISPConfigWidget::~VideoISPConfigWidget() = default;

void VideoISPConfigWidget::load()
{
    // Its reads block; input given meanwhile belongs to no control.
    WaitFor busy(WaitFor::readingText(), this);
    // Without a session or a record, the page stays unloaded and save stays disabled.
    VideoCaptureConfig *block = m_session ? m_session->videoCapture() : nullptr;
    if (!block)
        return;
    ControlAssignmentGroup *defaults = defaultGroup();
    // These rows refer into the session's record and only read it.
    const struct {
        QSpinBox *spinBox;
        const ParamRange &field;
    } spinBoxes[] = {{m_ui->spbBrightness, block->brightness},
                     {m_ui->spbContrast, block->contrast},
                     {m_ui->spbSaturation, block->saturation},
                     {m_ui->spbSharpness, block->sharpness},
                     {m_ui->spbBacklight, block->backlight}};
    for (const auto &row : spinBoxes) {
        // Each fill shows the camera's current value and records the camera's default for a
        // restore.
        defaults->fill(row.spinBox, row.field.item.current, row.field.item.defaultValue);
    }

    QComboBox *standard = m_ui->cbxVideoStandard;
    // The combo is cleared first, so a second load does not add the PAL and NTSC entries again.
    standard->clear();
    standard->addItem(tr("PAL"), kPal);
    standard->addItem(tr("NTSC"), kNtsc);
    const int standardShown = standardIndex(standard, block->videoStandard.item.current);
    // The default is looked up after the current value, so an unknown default appends its own
    // entry as well.
    defaults->fill(standard, standardShown, standardIndex(standard, block->videoStandard.item.defaultValue));

    const struct {
        QCheckBox *checkBox;
        const ParamItem &field;
    } checkBoxes[] = {{m_ui->ckbHFlip, block->hFlip},
                      {m_ui->ckbVFlip, block->vFlip},
                      {m_ui->ckbPreventExposure, block->preventExposure}};
    for (const auto &row : checkBoxes) {
        defaults->fill(row.checkBox, row.field.current != 0, row.field.defaultValue != 0);
    }

    defaults->fill(m_ui->spbAEStep, block->aeStep.item.current, block->aeStep.item.defaultValue);
    defaults->fill(m_ui->spbAETolerance, block->aeTolerance.item.current, block->aeTolerance.item.defaultValue);

    // Both mode combos restore to Automatic, a fixed choice rather than a default reported by the
    // camera.
    defaults->fill(m_ui->cbxAdvancedAttrImageWdr, levelMode(block->imageWdr), Automatic);
    defaults->fill(m_ui->imageWdrSpinBox, block->imageWdr.level.item.current, block->imageWdr.level.item.defaultValue);
    defaults->fill(m_ui->threeDimDenoiseComboBox, levelMode(block->threeDimDenoise), Automatic);
    defaults->fill(m_ui->threeDimDenoiseSpinBox, block->threeDimDenoise.level.item.current,
                   block->threeDimDenoise.level.item.defaultValue);

    // The preview starts and save is enabled only after every control has been filled.
    play(m_ui->frameVideoISP);
    m_loaded = true;
    m_ui->savePushButton->setEnabled(true);
}

void VideoISPConfigWidget::save()
{
    // A save before a successful load writes nothing.
    VideoCaptureConfig *block = m_loaded && m_session ? m_session->videoCapture() : nullptr;
    if (!block)
        return;
    // Values outside a control's range show bounded; what the user left alone goes back as the camera held it.
    const struct {
        const QSpinBox *spinBox;
        ParamRange &field;
    } spinBoxes[] = {{m_ui->spbBrightness, block->brightness},  {m_ui->spbContrast, block->contrast},
                     {m_ui->spbSaturation, block->saturation},  {m_ui->spbSharpness, block->sharpness},
                     {m_ui->spbBacklight, block->backlight},    {m_ui->spbAEStep, block->aeStep},
                     {m_ui->spbAETolerance, block->aeTolerance}};
    // Each spin box is read through spinValue, which is also given the value the record already
    // held.
    for (const auto &row : spinBoxes)
        row.field.item.current = remoteconfig::spinValue(row.spinBox, row.field.item.current);
    // With no current standard, the record keeps its value.
    if (m_ui->cbxVideoStandard->currentIndex() >= 0)
        block->videoStandard.item.current = m_ui->cbxVideoStandard->currentData().toInt();
    block->hFlip.current = m_ui->ckbHFlip->isChecked() ? 1 : 0;
    block->vFlip.current = m_ui->ckbVFlip->isChecked() ? 1 : 0;
    block->preventExposure.current = m_ui->ckbPreventExposure->isChecked() ? 1 : 0;
    // The combo index is passed on as a LevelMode value.
    storeLevel(block->imageWdr, m_ui->cbxAdvancedAttrImageWdr->currentIndex(), m_ui->imageWdrSpinBox);
    storeLevel(block->threeDimDenoise, m_ui->threeDimDenoiseComboBox->currentIndex(), m_ui->threeDimDenoiseSpinBox);
    // A refusal leaves the controls as the user set them, to be sent again.
    if (!m_session->saveVideoCapture())
        remoteconfig::tellRefusal(this, tr("设置视频采集参数失败！"));
}

void VideoISPConfigWidget::onImageWdrIndexChanged(int index)
{
    // The label, slider and spin box of a level are shown only for Manual; Disabled, Automatic and
    // no selection (-1) hide them.
    const bool manual = index == Manual;
    m_ui->imageWdrLabel->setVisible(manual);
    m_ui->imageWdrSlider->setVisible(manual);
    m_ui->imageWdrSpinBox->setVisible(manual);
}

void VideoISPConfigWidget::on3DDenoiseIndexChanged(int index)
{
    const bool manual = index == Manual;
    m_ui->threeDimDenoiseLabel->setVisible(manual);
    m_ui->threeDimDenoiseSlider->setVisible(manual);
    m_ui->threeDimDenoiseSpinBox->setVisible(manual);
}
