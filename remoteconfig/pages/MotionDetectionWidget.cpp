/*
 * Runs the motion detection page. The constructor queues load, which reads the session's motion
 * record into the form, the grid selection, the region list and the period table. Save writes all
 * of these back into the same record and sends it. m_gridSelection carries the grid cells between
 * load, a change of region size and save. Each repeat type sits either in the segment combo or in
 * a table row, and addFortification and removeFortification move it between them. Start and end
 * cells keep their seconds in kSecondsRole beside their text.
 */
#include "pages/MotionDetectionWidget.h"
#include "ui_MotionDetectionWidget.h"

#include "pages/ComboEntries.h"
#include "session/ControlAssignmentGroup.h"
#include "session/PageFields.h"
#include "session/PageRecord.h"
#include "session/ShieldTaskManager.h"
#include "session/WaitFor.h"
#include "session/XvSDKInstance.h"
#include "video/GridVideoWidget.h"

#include <QStyledItemDelegate>
#include <QTimeEdit>

#include <algorithm>
#include <cstring>

using remoteconfig::secondsOfDay;
using remoteconfig::spinValue;
using remoteconfig::timeOfDay;
using remoteconfig::timeValue;

namespace {

// A repeat type: the value kept in a period row's first cell and sent as the period's repeat, and
// its untranslated name.
struct RepeatType {
    quint32 value;
    const char *name;
};

// Each value from 1 to 64 is a single bit; 127 is the seven together. The segment combo lists them
// in this order. repeatTypeName looks only for an exact value, so any other combination has no
// name.
const RepeatType kRepeatTypes[] = {{2, QT_TRANSLATE_NOOP("MotionDetectionWidget", "周一")},
                                   {4, QT_TRANSLATE_NOOP("MotionDetectionWidget", "周二")},
                                   {8, QT_TRANSLATE_NOOP("MotionDetectionWidget", "周三")},
                                   {16, QT_TRANSLATE_NOOP("MotionDetectionWidget", "周四")},
                                   {32, QT_TRANSLATE_NOOP("MotionDetectionWidget", "周五")},
                                   {64, QT_TRANSLATE_NOOP("MotionDetectionWidget", "周六")},
                                   {1, QT_TRANSLATE_NOOP("MotionDetectionWidget", "周日")},
                                   {127, QT_TRANSLATE_NOOP("MotionDetectionWidget", "每天")}};

// The region list offers every rows x columns size with columns no more than rows, up to 12, which
// makes 12·13/2 = 78 entries.
const int kRegionSizes = 12;
const QString kTimeFormat = QStringLiteral("hh:mm:ss");
// A time cell's seconds as the camera takes them: also the end of the day or a time outside it, which its text
// cannot give back.
const int kSecondsRole = Qt::UserRole;
// Names the editor property that holds the time the editor first showed, so setModelData can tell
// an editor closed without a change.
const char *const kShownTime = "shownTime";

// A time cell's seconds: those it holds while its text still shows them, else the time of its text.
qint32 cellSeconds(const QString &text, const QVariant &seconds)
{
    // The stored seconds win while the text still equals their own text. That lets a value a QTime
    // cannot hold pass through unedited. Once the text differs, it is parsed as a time.
    if (seconds.isValid() && text == ShieldTaskManager::timeText(seconds.toInt()))
        return seconds.toInt();
    return secondsOfDay(QTime::fromString(text, Qt::TextDate));
}

// The period table's start and end cells are edited in a time editor, so that they never hold anything but a time.
// An editor closed without a change leaves the cell, and its seconds, as they were.
class TimeCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QTimeEdit(parent);
        editor->setDisplayFormat(kTimeFormat);
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *time = static_cast<QTimeEdit *>(editor);
        // The shown time is read back after setTime, so the later comparison is with what the
        // editor actually displayed, not with the cell's seconds.
        time->setTime(timeOfDay(cellSeconds(index.data().toString(), index.data(kSecondsRole))));
        time->setProperty(kShownTime, time->time());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QTime time = static_cast<QTimeEdit *>(editor)->time();
        // An unchanged close writes nothing, so a stored end-of-day or out-of-range value survives
        // the editor.
        if (time == editor->property(kShownTime).toTime())
            return;
        // Text and seconds are set together so that cellSeconds finds them matching and returns
        // these seconds.
        model->setData(index, ShieldTaskManager::timeText(secondsOfDay(time)));
        model->setData(index, secondsOfDay(time), kSecondsRole);
    }
};

// A new cell holding both the text and the seconds; the table takes it over through setItem.
QTableWidgetItem *timeCell(qint32 seconds)
{
    auto *cell = new QTableWidgetItem(ShieldTaskManager::timeText(seconds));
    cell->setData(kSecondsRole, seconds);
    return cell;
}

qint32 secondsOf(const QTableWidgetItem *cell)
{
    // A missing cell counts as 0 seconds.
    return cell ? cellSeconds(cell->text(), cell->data(kSecondsRole)) : 0;
}

} // namespace

MotionDetectionWidget::MotionDetectionWidget(XvSDKInstance *session, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::MotionDetectionWidget), m_session(session),
      m_defaultGroup(new ControlAssignmentGroup(this))
{
    m_ui->setupUi(this);
    fillRegionSizes();
    m_defaultGroup->addButton(m_ui->resetPushButton);
    m_ui->savePushButton->setEnabled(false);
    // Wired before load runs, so selecting a region size from load already redraws the grid.
    connect(m_ui->regionComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(regionSelected(int)));
    connect(m_ui->addPushButton, SIGNAL(clicked(bool)), this, SLOT(addFortification()));
    connect(m_ui->removePushButton, SIGNAL(clicked(bool)), this, SLOT(removeFortification()));
    connect(m_ui->savePushButton, SIGNAL(clicked(bool)), this, SLOT(save()));
    connect(m_ui->tableWidget, SIGNAL(itemSelectionChanged()), this, SLOT(updateUi()));
    // Queued, load runs from the event loop after construction returns. Until it succeeds, the
    // save button stays disabled.
    QMetaObject::invokeMethod(this, "load", Qt::QueuedConnection);
}

MotionDetectionWidget::~MotionDetectionWidget()
{
    // Runs in the destructor body, before any member or child widget is torn down.
    m_preview.clear();
}

void MotionDetectionWidget::showEvent(QShowEvent *event)
{
    // data() is null once the session object is gone.
    m_preview.resume(m_session.data());
    QWidget::showEvent(event);
}

void MotionDetectionWidget::hideEvent(QHideEvent *event)
{
    m_preview.stop();
    QWidget::hideEvent(event);
}

QString MotionDetectionWidget::repeatTypeName(quint32 value)
{
    // Linear search; a value not in the table gives an empty string.
    for (const RepeatType &type : kRepeatTypes) {
        if (type.value == value)
            return tr(type.name);
    }
    return QString();
}

GridVideoWidget *MotionDetectionWidget::gridWidget() const
{
    // qobject_cast gives null whenever the preview's widget is not a GridVideoWidget.
    return qobject_cast<GridVideoWidget *>(m_preview.videoWidget());
}

void MotionDetectionWidget::play(QWidget *host)
{
    // The grid is parented to host, which owns it.
    auto *grid = new GridVideoWidget(host);
    // Until the first picture, the grid lies on the sub stream's letter-box.
    if (m_session)
        grid->setVideoSize(m_session->streamResolution(1));
    m_preview.start(host, grid, m_session.data());
}

void MotionDetectionWidget::fillRegionSizes()
{
    m_ui->regionComboBox->clear();
    for (int rows = 1; rows <= kRegionSizes; ++rows) {
        for (int columns = 1; columns <= rows; ++columns)
            m_ui->regionComboBox->insertItem(0, QStringLiteral("%1 x %2").arg(rows).arg(columns), QSize(rows, columns));
    }
    m_ui->segmentComboBox->clear();
    // The segment combo holds the repeat types not yet in the table, each with its value as int
    // data.
    for (const RepeatType &type : kRepeatTypes)
        m_ui->segmentComboBox->addItem(tr(type.name), int(type.value));
    m_ui->tableWidget->verticalHeader()->hide();
    m_ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows added later widen their columns too.
    m_ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->tableWidget->horizontalHeader()->setStretchLastSection(true);
    // One delegate, parented to the table, edits both the start and end columns.
    auto *timeCells = new TimeCellDelegate(m_ui->tableWidget);
    m_ui->tableWidget->setItemDelegateForColumn(1, timeCells);
    m_ui->tableWidget->setItemDelegateForColumn(2, timeCells);
}

void MotionDetectionWidget::load()
{
    // Its reads block; input given meanwhile belongs to no control.
    WaitFor busy(WaitFor::readingText(), this);
    // The preview starts before the record is read. Without a record the method returns with
    // m_loaded false and save still disabled.
    play(m_ui->frame);
    MotionDetectionConfig *block = m_session ? m_session->motionDetection() : nullptr;
    if (!block)
        return;
    ControlAssignmentGroup *defaults = m_defaultGroup;
    // Any non-zero flag counts as on.
    defaults->fill(m_ui->motionDetectionGroupBox, block->enabled.current != 0, block->enabled.defaultValue != 0);
    defaults->fill(m_ui->daySensitivitySpinBox, block->daySensitivity.item.current,
                   block->daySensitivity.item.defaultValue);
    defaults->fill(m_ui->dayThresholdSpinBox, block->dayThreshold.item.current, block->dayThreshold.item.defaultValue);
    defaults->fill(m_ui->alarmLightsCheckBox, block->warningLight.current != 0, block->warningLight.defaultValue != 0);
    defaults->fill(m_ui->toneBroadcastCheckBox, block->promptTone.current != 0, block->promptTone.defaultValue != 0);
    defaults->fill(m_ui->nightGroupBox, block->nightEnabled.current != 0, block->nightEnabled.defaultValue != 0);
    defaults->fill(m_ui->nightSensitivitySpinBox, block->nightSensitivity.item.current,
                   block->nightSensitivity.item.defaultValue);
    defaults->fill(m_ui->nightThresholdSpinBox, block->nightThreshold.item.current,
                   block->nightThreshold.item.defaultValue);
    // The night's bounds are held as seconds after midnight and shown as times.
    defaults->fill(m_ui->nightStartTimeEdit, timeOfDay(block->night.begin.item.current),
                   timeOfDay(block->night.begin.item.defaultValue));
    defaults->fill(m_ui->nightEndTimeEdit, timeOfDay(block->night.end.item.current),
                   timeOfDay(block->night.end.item.defaultValue));

    // The cell array holds 24 rows of 32 cells; a camera reporting more (or a negative size) is read within it.
    const int rows = std::clamp<int>(block->gridRows, 0, GridVideoWidget::kMaxRows);
    const int columns = std::clamp<int>(block->gridColumns, 0, GridVideoWidget::kMaxColumns);
    // Bits start true, and the cell in row r, column c sits at c·rows + r. With 3 rows, row 1 of
    // column 2 is bit 7.
    m_gridSelection.reset(new QBitArray(rows * columns, true));
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r)
            m_gridSelection->setBit(c * rows + r, block->grid[r][c] != 0);
    }
    const QSize size(rows, columns);
    // The lookup needs an exact rows x columns match.
    const int index = m_ui->regionComboBox->findData(size);
    if (index >= 0) {
        m_ui->regionComboBox->setCurrentIndex(index);
        // Called directly because setCurrentIndex emits nothing when the index is already current.
        // When it does change, the grid is simply set twice.
        regionSelected(index);
    } else {
        // A size the list lacks, such as 3 x 5 or 0 x 0, is added at the top. Clearing the
        // selection first makes index 0 a change, so the signal fires and regionSelected applies
        // the grid.
        m_ui->regionComboBox->setCurrentIndex(-1);
        m_ui->regionComboBox->insertItem(0, QStringLiteral("%1 x %2").arg(rows).arg(columns), size);
        m_ui->regionComboBox->setCurrentIndex(0);
    }

    for (const ArmingPeriod &period : block->schedule) {
        // Periods with enabled at 0 or below get no row.
        if (period.enabled.current <= 0)
            continue;
        const auto repeatType = quint32(period.repeat.item.current);
        addPeriodRow({repeatTypeName(repeatType), repeatType, period.begin.item.current, period.end.item.current});
        const int used = m_ui->segmentComboBox->findData(int(repeatType));
        if (used >= 0)
            m_ui->segmentComboBox->removeItem(used);
    }
    // Set only here, after the whole record was read into the form.
    m_loaded = true;
    m_ui->savePushButton->setEnabled(true);
    updateUi();
}

void MotionDetectionWidget::save()
{
    GridVideoWidget *grid = gridWidget();
    // Nothing is sent before a successful load or without a grid.
    MotionDetectionConfig *block = m_loaded && m_session ? m_session->motionDetection() : nullptr;
    if (!block || !grid)
        return;
    // Values outside a control's range show bounded; what the user left alone goes back as the camera held it.
    block->enabled.current = m_ui->motionDetectionGroupBox->isChecked() ? 1 : 0;
    block->daySensitivity.item.current = spinValue(m_ui->daySensitivitySpinBox, block->daySensitivity.item.current);
    block->dayThreshold.item.current = spinValue(m_ui->dayThresholdSpinBox, block->dayThreshold.item.current);
    block->warningLight.current = m_ui->alarmLightsCheckBox->isChecked() ? 1 : 0;
    block->promptTone.current = m_ui->toneBroadcastCheckBox->isChecked() ? 1 : 0;
    block->nightEnabled.current = m_ui->nightGroupBox->isChecked() ? 1 : 0;
    block->nightSensitivity.item.current =
        spinValue(m_ui->nightSensitivitySpinBox, block->nightSensitivity.item.current);
    block->nightThreshold.item.current = spinValue(m_ui->nightThresholdSpinBox, block->nightThreshold.item.current);
    block->night.begin.item.current = timeValue(m_ui->nightStartTimeEdit, block->night.begin.item.current);
    block->night.end.item.current = timeValue(m_ui->nightEndTimeEdit, block->night.end.item.current);

    // Every cell is set to 1 first, so cells beyond the selection's rows and columns are sent as
    // 1.
    std::memset(block->grid, 1, sizeof block->grid);
    int rows = 0;
    int columns = 0;
    // The sent selection is kept, so a later change of region size starts from it. It uses the
    // same column-major layout as load.
    m_gridSelection.reset(new QBitArray(grid->selection(&rows, &columns)));
    block->gridRows = rows;
    block->gridColumns = columns;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r)
            block->grid[r][c] = m_gridSelection->testBit(c * rows + r) ? 1 : 0;
    }

    // Zeroing leaves every slot past the table's rows disabled. No more than kMaxTasks rows are
    // written.
    std::memset(block->schedule, 0, sizeof block->schedule);
    const int count = std::min(m_ui->tableWidget->rowCount(), ShieldTaskManager::kMaxTasks);
    for (int row = 0; row < count; ++row) {
        ArmingPeriod &period = block->schedule[row];
        period.enabled.current = 1;
        const QTableWidgetItem *name = m_ui->tableWidget->item(row, 0);
        // A row with no first cell sends repeat type 0.
        period.repeat.item.current = name ? name->data(Qt::UserRole).toInt() : 0;
        period.begin.item.current = secondsOf(m_ui->tableWidget->item(row, 1));
        period.end.item.current = secondsOf(m_ui->tableWidget->item(row, 2));
    }
    // A refusal leaves the controls as the user set them, to be sent again.
    if (!m_session->saveMotionDetection())
        remoteconfig::tellRefusal(this, tr("设置移动侦测参数失败！"));
}

void MotionDetectionWidget::updateUi()
{
    m_ui->removePushButton->setEnabled(!m_ui->tableWidget->selectedItems().isEmpty());
    // Rows are limited here: addFortification itself does not count them.
    m_ui->addPushButton->setEnabled(m_ui->tableWidget->rowCount() < ShieldTaskManager::kMaxTasks);
}

void MotionDetectionWidget::regionSelected(int index)
{
    GridVideoWidget *grid = gridWidget();
    // Before load, or before the grid exists, there is nothing to draw.
    if (index < 0 || !grid || !m_gridSelection)
        return;
    const QSize size = m_ui->regionComboBox->itemData(index).toSize();
    grid->setGrid(size.width(), size.height(), *m_gridSelection);
}

void MotionDetectionWidget::addFortification()
{
    const int index = m_ui->segmentComboBox->currentIndex();
    // An empty combo means every type already has a row.
    if (index < 0)
        return;
    addPeriodRow({m_ui->segmentComboBox->currentText(), m_ui->segmentComboBox->currentData(Qt::UserRole).toUInt(),
                  secondsOfDay(m_ui->fortificationStartTimeEdit->time()),
                  secondsOfDay(m_ui->fortificationEndTimeEdit->time())});
    m_ui->segmentComboBox->removeItem(index);
    updateUi();
}

void MotionDetectionWidget::addPeriodRow(const PeriodRow &row)
{
    QTableWidget *table = m_ui->tableWidget;
    // New rows always go at the end of the table.
    const int at = table->rowCount();
    table->insertRow(at);
    auto *name = new QTableWidgetItem(row.name);
    // The repeat type is kept as int data in the name cell, where save and removeFortification
    // read it.
    name->setData(Qt::UserRole, int(row.repeatType));
    name->setTextAlignment(Qt::AlignCenter);
    table->setItem(at, 0, name);
    table->setItem(at, 1, timeCell(row.start));
    table->setItem(at, 2, timeCell(row.end));
}

void MotionDetectionWidget::removeFortification()
{
    QTableWidget *table = m_ui->tableWidget;
    // The selection is asked again after each removal, because removeRow shifts the rows below it.
    while (!table->selectedItems().isEmpty()) {
        // The value lives in the row's first cell, whichever of its cells the selection lists first.
        const int row = table->selectedItems().first()->row();
        const QTableWidgetItem *name = table->item(row, 0);
        const int value = name ? name->data(Qt::UserRole).toInt() : 0;
        table->removeRow(row);
        // A freed type goes to the end of the combo, so its order can drift from kRepeatTypes.
        m_ui->segmentComboBox->addItem(repeatTypeName(quint32(value)), value);
    }
    updateUi();
}
