#include "pages/RecordConfigWidget.h"
#include "ui_RecordConfigWidget.h"

#include "session/ControlAssignmentGroup.h"
#include "session/PageRecord.h"
#include "session/PageReplies.h"
#include "session/WaitFor.h"
#include "session/XvSDKInstance.h"

#include <QJsonDocument>
#include <QJsonObject>

using remoteconfig::RecordConfig;

namespace {

// The entry of a combo box whose form entries stand for 0, 1, ...; any other value gets an entry of its own that
// carries it, so that a save writes it back as received.
int indexEntry(QComboBox *combo, int value)
{
    if (value >= 0 && value < combo->count() && !combo->itemData(value).isValid())
        return value;
    const int index = combo->findData(value);
    if (index >= 0)
        return index;
    combo->addItem(QString::number(value), value);
    return combo->count() - 1;
}

int indexValue(const QComboBox *combo)
{
    const QVariant value = combo->currentData();
    return value.isValid() ? value.toInt() : combo->currentIndex();
}

// The duration entry whose text is the number; a duration the camera does not offer gets an entry of its own.
int durationEntry(QComboBox *combo, int minutes)
{
    const QString text = QString::number(minutes);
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
    // One line per note, unwrapped: a wrapped label makes the dialog's scroll area size the page by the preferred
    // heights of its parts (the storage table's 300 pixels), taller than a 1366 x 768 screen shows, cutting the notes.
    m_ui->statusLabel->hide();
    QMetaObject::invokeMethod(this, "load", Qt::QueuedConnection);
}

RecordConfigWidget::~RecordConfigWidget() = default;

void RecordConfigWidget::load()
{
    // Its reads block; input given meanwhile belongs to no control.
    WaitFor busy(WaitFor::readingText(), this);
    const QSharedPointer<XvSDKInstance> session = m_session.toStrongRef();
    if (!session)
        return;
    QStringList notes;
    QString why;
    const QJsonDocument storage = session->storageInfo();
    remoteconfig::StorageInfo info;
    if (storage.isNull())
        notes.append(tr("读取存储信息失败"));
    else if (!remoteconfig::readStorageInfo(storage, &info, &why))
        notes.append(tr("存储信息无法读取：%1").arg(why));
    else
        m_ui->tableWidget->addPath(QStringLiteral("/media/sdcard"), info.totalBytes, info.freeBytes);

    const QJsonDocument config = session->recordConfig(false);
    RecordConfig current;
    if (config.isNull()) {
        notes.append(tr("读取录像配置失败，不能保存"));
    } else if (!remoteconfig::readRecordConfig(config, &current, &why)) {
        notes.append(tr("录像配置无法读取，不能保存：%1").arg(why));
    } else {
        if (!current.missing.isEmpty())
            qDebug("Recording configuration without %s: read as false, 0 or empty",
                   qPrintable(current.missing.join(QStringLiteral(", "))));
        showConfig(current);
        m_ui->savePushButton->setEnabled(true);
        if (current.durationsNotShown > 0)
            notes.append(tr("摄像机提供的录像时长中有%1个未显示").arg(current.durationsNotShown));
    }

    const QJsonDocument defaults = session->recordConfig(true);
    RecordConfig factory;
    if (defaults.isNull())
        notes.append(tr("读取默认参数失败"));
    else if (!remoteconfig::readRecordConfig(defaults, &factory, &why))
        notes.append(tr("默认参数无法读取：%1").arg(why));
    else if (m_defaults)
        recordDefaults(factory);
    showStatus(notes.join(QLatin1Char('\n')));
}

void RecordConfigWidget::showConfig(const RecordConfig &config)
{
    m_ui->deleteOldFileRadioButton->setChecked(config.allowOverwrite);
    m_ui->stopRecordRadioButton->setChecked(!config.allowOverwrite);
    QComboBox *duration = m_ui->singleFileDurationMinutesComboBox;
    duration->clear();
    duration->addItems(config.durations);
    duration->setCurrentIndex(durationEntry(duration, config.maxRecordTime));
    m_ui->streamTypeComboBox->setCurrentIndex(indexEntry(m_ui->streamTypeComboBox, config.videoStream));
    m_ui->mediaFormatComboBox->setCurrentIndex(indexEntry(m_ui->mediaFormatComboBox, config.mediaFormat));
    m_ui->recordAudioCheckBox->setChecked(config.withAudio);
}

void RecordConfigWidget::recordDefaults(const RecordConfig &defaults)
{
    // Both choices are recorded: an exclusive radio button cannot be unchecked by itself.
    m_defaults->assignRadio(m_ui->deleteOldFileRadioButton, defaults.allowOverwrite);
    m_defaults->assignRadio(m_ui->stopRecordRadioButton, !defaults.allowOverwrite);
    QComboBox *duration = m_ui->singleFileDurationMinutesComboBox;
    m_defaults->assign(duration, durationEntry(duration, defaults.maxRecordTime));
    m_defaults->assign(m_ui->streamTypeComboBox, indexEntry(m_ui->streamTypeComboBox, defaults.videoStream));
    m_defaults->assign(m_ui->mediaFormatComboBox, indexEntry(m_ui->mediaFormatComboBox, defaults.mediaFormat));
    m_defaults->assign(m_ui->recordAudioCheckBox, defaults.withAudio);
}

void RecordConfigWidget::save()
{
    const QSharedPointer<XvSDKInstance> session = m_session.toStrongRef();
    if (!session || !m_ui->savePushButton->isEnabled())
        return;
    QJsonObject config;
    config.insert("allow_overwrite", m_ui->deleteOldFileRadioButton->isChecked());
    config.insert("max_record_time", m_ui->singleFileDurationMinutesComboBox->currentText().toInt());
    config.insert("media_format", indexValue(m_ui->mediaFormatComboBox));
    config.insert("video_stream", indexValue(m_ui->streamTypeComboBox));
    config.insert("with_audio", m_ui->recordAudioCheckBox->isChecked());
    if (!session->setRecordConfig(QJsonDocument(config)))
        remoteconfig::tellRefusal(this, tr("录像配置保存失败！"));
}

void RecordConfigWidget::showStatus(const QString &text)
{
    m_ui->statusLabel->setText(text);
    m_ui->statusLabel->setVisible(!text.isEmpty());
}
