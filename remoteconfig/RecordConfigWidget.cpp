/*
 * Shows the camera's SD card space and recording settings and writes the settings back. The
 * constructor queues load, which reads storage, the current configuration and the defaults through
 * a weak session pointer. showConfig fills the controls, recordDefaults hands the default values
 * to the reset group, and save turns the controls back into JSON. Save stays disabled until the
 * current configuration has been read.
 */
#include "RecordConfigWidget.h"
#include "ui_RecordConfigWidget.h"

#include "ControlAssignmentGroup.h"
#include "XvSDKInstance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>

namespace {

// The camera reports storage sizes in MiB.
const qint64 kMiB = 1048576;

// The entry of a combo box whose form entries stand for 0, 1, ...; any other value gets an entry of its own that
// carries it, so that a save writes it back as received.
int indexEntry(QComboBox *combo, int value)
{
    // Form entries carry no data, so a value within range that lands on such an entry is its
    // index. For example, 1 in a three-entry form list gives index 1. An entry added for an odd
    // value carries data and is found by findData instead.
    if (value >= 0 && value < combo->count() && !combo->itemData(value).isValid())
        return value;
    const int index = combo->findData(value);
    if (index >= 0)
        return index;
    // For example, value 7 in a three-entry list adds an entry "7" holding data 7, and indexValue
    // later reads 7 back from that entry.
    combo->addItem(QString::number(value), value);
    return combo->count() - 1;
}

int indexValue(const QComboBox *combo)
{
    const QVariant value = combo->currentData();
    // This is the reverse of indexEntry: an entry's data when it has any, otherwise its position.
    return value.isValid() ? value.toInt() : combo->currentIndex();
}

// The duration entry whose text is the number; a duration the camera does not offer gets an entry of its own.
int durationEntry(QComboBox *combo, int minutes)
{
    const QString text = QString::number(minutes);
    // The entries are the offered minutes turned into text in showConfig, so an exact text match
    // finds the value.
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        return index;
    combo->addItem(text);
    return combo->count() - 1;
}

} // namespace

RecordConfigWidget::RecordConfigWidget(const QSharedPointer<XvSDKInstance> &session, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::RecordConfigWidget), m_session(session.toWeakRef()),
      m_defaults(new ControlAssignmentGroup(this))
{
    m_ui->setupUi(this);
    m_defaults->addButton(m_ui->resetPushButton);
    connect(m_ui->savePushButton, SIGNAL(clicked()), this, SLOT(save()));
    // Until the configuration was read the controls hold form values, which must not overwrite the camera's.
    m_ui->savePushButton->setEnabled(false);
    // Queued so that the blocking reads run from the event loop after the constructor has
    // returned.
    QMetaObject::invokeMethod(this, "load", Qt::QueuedConnection);
}

RecordConfigWidget::~RecordConfigWidget() = default;

void RecordConfigWidget::load()
{
    // The page does not keep the session alive. Once the session is gone nothing is read and save
    // stays disabled.
    const QSharedPointer<XvSDKInstance> session = m_session.toStrongRef();
    if (!session)
        return;
    const QJsonDocument storage = session->storageInfo();
    if (!storage.isEmpty()) {
        const QJsonObject o = storage.object();
        // The cast comes before the multiplication. 30000 MiB times 1048576 is 31457280000 bytes,
        // which is too large for an int.
        m_ui->tableWidget->addPath(QStringLiteral("/media/sdcard"), qint64(o.value("total").toInt()) * kMiB,
                                   qint64(o.value("free").toInt()) * kMiB);
    }
    const QJsonDocument config = session->recordConfig(false);
    if (!config.isEmpty()) {
        showConfig(config.object());
        // Save is enabled only when the current configuration arrived, even if the defaults or
        // storage read succeeded.
        m_ui->savePushButton->setEnabled(true);
    }
    // The defaults are handled after showConfig, because showConfig clears the duration list and
    // would drop an entry that durationEntry added for a default.
    const QJsonDocument defaults = session->recordConfig(true);
    if (!defaults.isEmpty() && m_defaults)
        recordDefaults(defaults.object());
}

void RecordConfigWidget::showConfig(const QJsonObject &config)
{
    const bool overwrite = config.value("allow_overwrite").toBool();
    m_ui->deleteOldFileRadioButton->setChecked(overwrite);
    m_ui->stopRecordRadioButton->setChecked(!overwrite);
    QComboBox *duration = m_ui->singleFileDurationMinutesComboBox;
    // The list is refilled from the camera's offered durations on each load, which also removes
    // entries added on an earlier load.
    duration->clear();
    const QJsonArray offered = config.value("max_record_time_enum").toArray();
    for (const QJsonValue &minutes : offered)
        duration->addItem(minutes.toVariant().toString());
    // Without a max_record_time the first offered duration stays selected.
    if (config.contains("max_record_time"))
        duration->setCurrentIndex(durationEntry(duration, config.value("max_record_time").toInt()));
    m_ui->streamTypeComboBox->setCurrentIndex(
        indexEntry(m_ui->streamTypeComboBox, config.value("video_stream").toInt()));
    m_ui->mediaFormatComboBox->setCurrentIndex(
        indexEntry(m_ui->mediaFormatComboBox, config.value("media_format").toInt()));
    m_ui->recordAudioCheckBox->setChecked(config.value("with_audio").toBool());
}

void RecordConfigWidget::recordDefaults(const QJsonObject &defaults)
{
    // Both choices are recorded: an exclusive radio button cannot be unchecked by itself.
    const bool overwrite = defaults.value("allow_overwrite").toBool();
    m_defaults->assignRadio(m_ui->deleteOldFileRadioButton, overwrite);
    m_defaults->assignRadio(m_ui->stopRecordRadioButton, !overwrite);
    if (defaults.contains("max_record_time")) {
        QComboBox *duration = m_ui->singleFileDurationMinutesComboBox;
        m_defaults->assign(duration, durationEntry(duration, defaults.value("max_record_time").toInt()));
    }
    m_defaults->assign(m_ui->streamTypeComboBox,
                       indexEntry(m_ui->streamTypeComboBox, defaults.value("video_stream").toInt()));
    m_defaults->assign(m_ui->mediaFormatComboBox,
                       indexEntry(m_ui->mediaFormatComboBox, defaults.value("media_format").toInt()));
    m_defaults->assign(m_ui->recordAudioCheckBox, defaults.value("with_audio").toBool());
}

void RecordConfigWidget::save()
{
    const QSharedPointer<XvSDKInstance> session = m_session.toStrongRef();
    // The enabled check also stops a direct call to the slot from writing form values before load
    // succeeded.
    if (!session || !m_ui->savePushButton->isEnabled())
        return;
    QJsonObject config;
    config.insert("allow_overwrite", m_ui->deleteOldFileRadioButton->isChecked());
    // A duration whose text is not a number is sent as 0.
    config.insert("max_record_time", m_ui->singleFileDurationMinutesComboBox->currentText().toInt());
    config.insert("media_format", indexValue(m_ui->mediaFormatComboBox));
    config.insert("video_stream", indexValue(m_ui->streamTypeComboBox));
    config.insert("with_audio", m_ui->recordAudioCheckBox->isChecked());
    if (!session->setRecordConfig(QJsonDocument(config)))
        QMessageBox::critical(this, windowTitle(), tr("录像配置保存失败！"), QMessageBox::Ok);
}
