/*
 * Builds the weekly recording schedule page: seven TimePickerRulds rows, one per day, plus three
 * preset buttons that act on every row at once. A queued load() asks the session for the camera's
 * schedule. remoteconfig::readRecordSchedule turns the reply into per-day ranges. applySchedule
 * then puts those ranges on the rulers and collects notes about ranges it cut, dropped or could
 * not read, and showStatus shows the notes under the rows. save() works only after the camera's
 * own schedule was read (m_loaded). It rebuilds the document from the rulers as
 * start_time/duration lists under the day keys, next to the group box's switch.
 */
#include "pages/RecordScheduleWidget.h"
#include "ui_RecordScheduleWidget.h"

#include "pages/TimePickerRulds.h"
#include "session/PageRecord.h"
#include "session/PageReplies.h"
#include "session/WaitFor.h"
#include "session/XvSDKInstance.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace {

using remoteconfig::kScheduleDayKeys;

// Indexed 0..6 like kScheduleDayKeys, starting with Sunday. QT_TRANSLATE_NOOP only marks the names
// for translation; tr() translates them when a row or a note is built.
const char *const kDayNames[] = {
    QT_TRANSLATE_NOOP("RecordScheduleWidget", "Sunday"),   QT_TRANSLATE_NOOP("RecordScheduleWidget", "Monday"),
    QT_TRANSLATE_NOOP("RecordScheduleWidget", "Tuesday"),  QT_TRANSLATE_NOOP("RecordScheduleWidget", "Wednesday"),
    QT_TRANSLATE_NOOP("RecordScheduleWidget", "Thursday"), QT_TRANSLATE_NOOP("RecordScheduleWidget", "Friday"),
    QT_TRANSLATE_NOOP("RecordScheduleWidget", "Saturday")};
const int kDayCount = 7;
// Ranges a note lists by their times; more are counted.
const int kListedRanges = 10;

// hh:mm, also for times outside the day (before 00:00 or from 24:00 on), as a camera may send them.
QString clockText(qint64 seconds)
{
    // Works on the magnitude and puts the sign in front. So -90 gives "-00:01" rather than a
    // negative minute field, and 90000 (25 hours) simply grows the hour field to "25:00".
    const qint64 minutes = (seconds < 0 ? -seconds : seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 ? QStringLiteral("-") : QString())
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString rangeText(qint64 start, qint64 end)
{
    return clockText(start) + QStringLiteral("--") + clockText(end);
}

// The first texts joined, "…" for the rest.
QString listed(const QStringList &texts)
{
    // mid() also copes with shorter lists. With 12 texts the first 10 are joined and ", …" stands
    // for the other 2.
    QString text = texts.mid(0, kListedRanges).join(QStringLiteral(", "));
    if (texts.size() > kListedRanges)
        text += QStringLiteral(", ") + QChar(0x2026);
    return text;
}

} // namespace

RecordScheduleWidget::RecordScheduleWidget(const QSharedPointer<XvSDKInstance> &session, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::RecordScheduleWidget), m_session(session.data())
{
    m_ui->setupUi(this);
    // Save stays off until read() has read the camera's own schedule; reading only the defaults
    // never turns it on.
    m_ui->savePushButton->setEnabled(false);
    m_ui->statusLabel->hide();
    buildDayRows();
    connectControls();
    // Queued so that the read, which blocks, runs from the event loop after construction and not
    // inside the constructor.
    QMetaObject::invokeMethod(this, "load", Qt::QueuedConnection);
}

RecordScheduleWidget::~RecordScheduleWidget() = default;

void RecordScheduleWidget::buildDayRows()
{
    for (int day = 0; day < kDayCount; ++day) {
        auto *ruler = new TimePickerRulds(this);
        ruler->setIndex(day);
        // The object name is the day's key, the same key collectSchedule writes that day's ranges
        // under.
        ruler->setObjectName(QString::fromLatin1(kScheduleDayKeys[day]));
        m_rulers.insert(day, ruler);
        m_ui->recordTimeFormLayout->addRow(tr(kDayNames[day]), ruler);
    }
}

void RecordScheduleWidget::connectControls()
{
    for (int day = 0; day < kDayCount; ++day)
        connect(m_rulers.value(day), SIGNAL(sliderChanged()), this, SLOT(onSliderChanged()));
    connect(m_ui->resetPushButton, SIGNAL(clicked()), this, SLOT(reset()));
    connect(m_ui->savePushButton, SIGNAL(clicked()), this, SLOT(save()));
    connect(m_ui->fullTimePushButton, SIGNAL(clicked()), this, SLOT(onTimeSettingClicked()));
    connect(m_ui->weekdayPushButton, SIGNAL(clicked()), this, SLOT(onTimeSettingClicked()));
    connect(m_ui->customPushButton, SIGNAL(clicked()), this, SLOT(onTimeSettingClicked()));
}

void RecordScheduleWidget::onSliderChanged()
{
    // Changes stay on the page until "保存".
}

// One slot serves the three preset buttons, told apart by sender(). The first two lock every ruler
// to one fixed range; any other sender clears every ruler and makes it editable again.
void RecordScheduleWidget::onTimeSettingClicked()
{
    QObject *button = sender();
    for (const QPointer<TimePickerRulds> &ruler : qAsConst(m_rulers)) {
        if (!ruler)
            continue;
        if (button == m_ui->fullTimePushButton) {
            ruler->selectAllDay();
        } else if (button == m_ui->weekdayPushButton) {
            ruler->selectWorkHours();
        } else {
            ruler->clearRanges();
            ruler->unlock();
        }
    }
}

void RecordScheduleWidget::load()
{
    read(false);
}

void RecordScheduleWidget::reset()
{
    read(true);
}

// Shared by load() (defaults false: the camera's schedule) and reset() (defaults true: the
// camera's defaults). Only a successful non-default read sets m_loaded, so a page that could read
// only the defaults still cannot save.
void RecordScheduleWidget::read(bool defaults)
{
    // Its reads block; input given meanwhile belongs to no control.
    WaitFor busy(WaitFor::readingText(), this);
    // The guarded pointer is null once the session is gone; the page is then left as it is.
    if (!m_session)
        return;
    const QJsonDocument document = m_session->recordSchedule(defaults);
    remoteconfig::RecordSchedule schedule;
    QString why;
    QStringList notes;
    // An empty document is how the session reports a failed read.
    if (document.isEmpty()) {
        notes.append(defaults ? tr("读取默认录像计划失败") : tr("读取录像计划失败，不能保存"));
    } else if (!remoteconfig::readRecordSchedule(document, &schedule, &why)) {
        notes.append(defaults ? tr("默认录像计划无法读取：%1").arg(why)
                              : tr("录像计划无法读取，不能保存：%1").arg(why));
    } else {
        if (!schedule.missing.isEmpty())
            qDebug("Recording schedule without %s: read as false or a day without ranges",
                   qPrintable(schedule.missing.join(QStringLiteral(", "))));
        // The group box's checked state carries the schedule's on/off switch.
        m_ui->groupBox->setChecked(schedule.enabled);
        notes = applySchedule(schedule);
        if (!defaults) {
            m_loaded = true;
            m_ui->savePushButton->setEnabled(true);
        }
    }
    // Until the camera's own schedule was read, the page keeps telling why it cannot save.
    if (!defaults && !m_loaded)
        m_readFailure = notes.value(0);
    // Falls back to the generic can't-save text when no failure text was kept.
    if (defaults && !m_loaded)
        notes.prepend(m_readFailure.isEmpty() ? tr("读取录像计划失败，不能保存") : m_readFailure);
    showStatus(notes.join(QLatin1Char('\n')));
}

// For each day, drops empty ranges and merges the rest with normalizedRanges. It puts at most
// kMaxRanges of them on the ruler and returns one note per kind of loss: ranges not read, ranges
// cut to the day, ranges beyond what the ruler shows.
QStringList RecordScheduleWidget::applySchedule(const remoteconfig::RecordSchedule &schedule)
{
    QStringList notes;
    for (int day = 0; day < kDayCount; ++day) {
        QList<TimePickerRulds::WideRange> wide;
        QStringList cut;
        for (const TimePickerRulds::WideRange &range : schedule.days[day]) {
            qDebug("start: %lld, %lld", range.first, range.second - range.first);
            // A range whose end is not after its start is dropped without a note.
            if (range.second <= range.first)
                continue;
            // Still passed on; normalizedRanges clips it. Example: 82800..90000 is listed as
            // "23:00--25:00" and shown as 23:00–24:00.
            if (range.first < 0 || range.second > TimePickerRulds::kDaySeconds)
                cut.append(rangeText(range.first, range.second));
            wide.append(range);
        }
        const QList<TimePickerRulds::Range> ranges = TimePickerRulds::normalizedRanges(wide);
        const QString name = tr(kDayNames[day]);
        // notRead counts ranges the reader skipped. With 3 read and 2 skipped, the note says 5
        // ranges, of which only the first 3 were read.
        if (schedule.notRead[day] > 0)
            notes.append(tr("%1: 有%2个时段，只读取了前%3个")
                             .arg(name)
                             .arg(schedule.days[day].size() + schedule.notRead[day])
                             .arg(schedule.days[day].size()));
        if (!cut.isEmpty())
            notes.append(tr("%1: 超出当天的时段只保留当天部分: %2").arg(name, listed(cut)));
        // Counted after merging. With 7 merged ranges, ranges 6 and 7 are named in the note; they
        // never reach the ruler, so save() does not send them.
        if (ranges.size() > TimePickerRulds::kMaxRanges) {
            QStringList hidden;
            for (int k = TimePickerRulds::kMaxRanges; k < ranges.size(); ++k)
                hidden.append(rangeText(ranges.at(k).first, ranges.at(k).second));
            notes.append(tr("%1: 有%2个时段，只能显示%3个；保存时不会保留: %4")
                             .arg(name)
                             .arg(ranges.size())
                             .arg(int(TimePickerRulds::kMaxRanges))
                             .arg(listed(hidden)));
        }
        // QPointer::value gives null for a ruler already destroyed, and that day is skipped.
        if (TimePickerRulds *ruler = m_rulers.value(day))
            ruler->setRanges(ranges.mid(0, TimePickerRulds::kMaxRanges));
    }
    return notes;
}

// Writes every day key, with an empty list for a day without ranges, so the document always holds
// seven days. Each range becomes start_time plus duration; 09:00–18:00 gives start_time 32400,
// duration 32400.
void RecordScheduleWidget::collectSchedule(QVariantMap &schedule) const
{
    for (int day = 0; day < kDayCount; ++day) {
        QVariantList list;
        if (TimePickerRulds *ruler = m_rulers.value(day)) {
            const QList<TimePickerRulds::Range> ranges = ruler->ranges();
            for (const TimePickerRulds::Range &range : ranges)
                list.append(QVariantMap{{QStringLiteral("start_time"), range.first},
                                        {QStringLiteral("duration"), range.second - range.first}});
        }
        schedule.insert(QString::fromLatin1(kScheduleDayKeys[day]), list);
    }
}

void RecordScheduleWidget::save()
{
    // Checked here as well, because save() is a public slot and can be called without the button.
    if (!m_session || !m_loaded)
        return;
    QVariantMap schedule;
    schedule.insert(QStringLiteral("enabled"), m_ui->groupBox->isChecked());
    collectSchedule(schedule);
    // Success replaces any earlier notes in the status label; a refusal is shown in a box instead.
    if (m_session->setRecordSchedule(QJsonDocument::fromVariant(schedule)))
        showStatus(tr("录像计划已保存"));
    else
        remoteconfig::tellRefusal(this, tr("保存录像计划失败"));
}

void RecordScheduleWidget::showStatus(const QString &text)
{
    m_ui->statusLabel->setText(text);
    // An empty text hides the label rather than leaving a blank line.
    m_ui->statusLabel->setVisible(!text.isEmpty());
}
