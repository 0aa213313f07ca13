#include "pages/JT808Widget.h"
#include "ui_JT808Widget.h"

#include "session/PageRecord.h"
#include "session/PageReplies.h"
#include "session/WaitFor.h"
#include "session/XvSDKInstance.h"

#include <QAbstractItemView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

struct PlateColor {
    const char *text;
    int code;
};

// Not in code order: 9 ("other") comes last, and there is no 7.
const PlateColor kPlateColors[] = {
    {QT_TRANSLATE_NOOP("JT808Widget", "蓝牌\t【1】"), 1},
    {QT_TRANSLATE_NOOP("JT808Widget", "黄牌\t【2】"), 2},
    {QT_TRANSLATE_NOOP("JT808Widget", "黑牌\t【3】"), 3},
    {QT_TRANSLATE_NOOP("JT808Widget", "白牌\t【4】"), 4},
    {QT_TRANSLATE_NOOP("JT808Widget", "绿牌\t【5】"), 5},
    {QT_TRANSLATE_NOOP("JT808Widget", "黄绿牌\t【6】"), 6},
    {QT_TRANSLATE_NOOP("JT808Widget", "农黄牌\t【8】"), 8},
    {QT_TRANSLATE_NOOP("JT808Widget", "农绿牌\t【92】"), 92},
    {QT_TRANSLATE_NOOP("JT808Widget", "渐变绿牌\t【94】"), 94},
    {QT_TRANSLATE_NOOP("JT808Widget", "其他\t【9】"), 9},
};

bool isDottedQuad(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)")));
    return pattern.match(text).hasMatch();
}

} // namespace

JT808Widget::JT808Widget(XvSDKInstance *session, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::JT808Widget), m_session(session)
{
    m_ui->setupUi(this);
    fillPlateColors();
    m_ui->savePushButton->setEnabled(false);
    m_ui->statusLabel->hide();
    connect(m_ui->savePushButton, SIGNAL(clicked()), this, SLOT(save()));
    QMetaObject::invokeMethod(this, "load", Qt::QueuedConnection);
}

JT808Widget::~JT808Widget() = default;

void JT808Widget::fillPlateColors()
{
    for (const PlateColor &color : kPlateColors)
        m_ui->plateColorComboBox->addItem(tr(color.text), color.code);
    // The list shows each entry whole: drawn as menu entries, the code after the tab went to the right edge and was
    // cut there; as plain view entries the tab leads to the code, and the list is as wide as its widest entry (the
    // combo itself stays as the form has it).
    QComboBox *colors = m_ui->plateColorComboBox;
    colors->setItemDelegate(new QStyledItemDelegate(colors));
    QAbstractItemView *list = colors->view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                          list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void JT808Widget::load()
{
    // Its reads block; input given meanwhile belongs to no control.
    WaitFor busy(WaitFor::readingText(), this);
    const QJsonDocument document = m_session ? m_session->jt808Config() : QJsonDocument();
    if (document.isNull()) {
        showStatus(tr("读取JT808参数失败，不能保存"));
        return;
    }
    remoteconfig::Jt808Config reply;
    QString why;
    if (!remoteconfig::readJt808Config(document, &reply, &why)) {
        showStatus(tr("JT808参数无法读取，不能保存：%1").arg(why));
        return;
    }
    using remoteconfig::quoted;
    QStringList notes;
    if (!reply.missing.isEmpty())
        qDebug("JT808 reply without %s: read as false, 0 or empty",
               qPrintable(reply.missing.join(QStringLiteral(", "))));

    m_ui->jt808GroupBox->setChecked(reply.enabled);
    m_cameraHost = reply.serverHost;
    m_ui->serverHostWidget->setIP(m_cameraHost);
    m_shownHost = m_ui->serverHostWidget->getIP();
    if (!m_cameraHost.isEmpty() && !isDottedQuad(m_cameraHost)) {
        notes.append(
            tr("服务器地址“%1”不是IPv4地址，无法在此显示；不修改地址时保存将保留它").arg(quoted(m_cameraHost)));
        m_ui->serverHostWidget->setToolTip(quoted(m_cameraHost));
    }
    // A port the camera left out is the box's 1, with nothing of the camera's to tell about.
    setNumber(m_ui->serverPortSpinBox, m_ui->serverPortLabel, reply.serverPort,
              reply.missing.contains(QLatin1String("server_port")) ? nullptr : &notes);
    setText(m_ui->plateNumberLineEdit, m_ui->Label, reply.plateNumber, &notes);

    // A number arrives as its decimal text; a colour without an entry gets one of its own, so that a save writes
    // back what the camera gave (as a number when it is one).
    const QString colorText = reply.plateColor;
    int index = -1;
    for (int k = 0; k < m_ui->plateColorComboBox->count(); ++k)
        if (m_ui->plateColorComboBox->itemData(k).toString() == colorText)
            index = k;
    if (index < 0 && !colorText.isEmpty()) {
        bool isNumber = false;
        const qlonglong code = colorText.toLongLong(&isNumber);
        m_ui->plateColorComboBox->addItem(tr("未知\t【%1】").arg(quoted(colorText)),
                                          isNumber ? QVariant(code) : QVariant(colorText));
        index = m_ui->plateColorComboBox->count() - 1;
    }
    m_ui->plateColorComboBox->setCurrentIndex(index);

    setText(m_ui->terminalIdLineEdit, m_ui->terminalIdLabel, reply.terminalId, &notes);
    setText(m_ui->terminalModelLineEdit, m_ui->terminalModelLabel, reply.terminalModel, &notes);
    setText(m_ui->manufacturerIdLineEdit, m_ui->manufacturerIdLabel, reply.manufacturerId, &notes);
    setNumber(m_ui->provinceIdSpinBox, m_ui->provinceIdLabel, reply.provinceId, &notes);
    setNumber(m_ui->cityIdSpinBox, m_ui->cityIdLabel, reply.cityId, &notes);

    m_loaded = true;
    m_ui->savePushButton->setEnabled(true);
    showStatus(notes.join(QLatin1Char('\n')));
}

void JT808Widget::setNumber(QSpinBox *box, QLabel *label, qint64 number, QStringList *notes)
{
    // A number the camera gave outside the box's range is clamped, and the user told.
    box->setValue(int(qBound<qint64>(box->minimum(), number, box->maximum())));
    if (notes && box->value() != number)
        notes->append(tr("%1: 摄像机的值%2超出范围，保存时将改为%3").arg(label->text()).arg(number).arg(box->value()));
}

void JT808Widget::setText(QLineEdit *edit, QLabel *label, const QString &text, QStringList *notes)
{
    // An edit takes at most its maximum length (32,767 characters unless the form sets fewer); a save writes what it
    // holds, and the user is told.
    edit->setText(text);
    if (text.size() > edit->maxLength())
        notes->append(tr("%1“%2”超过%3个字符，保存时将只保留前%3个")
                          .arg(label->text(), remoteconfig::quoted(text))
                          .arg(edit->maxLength()));
}

void JT808Widget::save()
{
    if (!m_session || !m_loaded)
        return;
    const QString shown = m_ui->serverHostWidget->getIP();
    const bool edited = shown != m_shownHost;
    // The camera restarts after a write: an unusable address must not reach it.
    if (edited && !isDottedQuad(shown)) {
        showStatus(tr("服务器地址不完整或无效: %1").arg(shown));
        m_ui->serverHostWidget->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString host = edited ? shown : m_cameraHost;

    QJsonObject request{
        {QStringLiteral("enabled"), m_ui->jt808GroupBox->isChecked()},
        {QStringLiteral("server_host"), host},
        {QStringLiteral("server_port"), m_ui->serverPortSpinBox->value()},
        {QStringLiteral("plate_number"), m_ui->plateNumberLineEdit->text()},
        {QStringLiteral("terminal_id"), m_ui->terminalIdLineEdit->text()},
        {QStringLiteral("terminal_model"), m_ui->terminalModelLineEdit->text()},
        {QStringLiteral("manufacturer_id"), m_ui->manufacturerIdLineEdit->text()},
        {QStringLiteral("province_id"), m_ui->provinceIdSpinBox->value()},
        {QStringLiteral("city_id"), m_ui->cityIdSpinBox->value()},
    };
    // No current item only when the camera gave no colour: nothing is invented for it.
    if (m_ui->plateColorComboBox->currentIndex() >= 0)
        request.insert(QStringLiteral("plate_color"), QJsonValue::fromVariant(m_ui->plateColorComboBox->currentData()));

    if (!m_session->setJt808Config(QJsonDocument(request))) {
        remoteconfig::tellRefusal(this, tr("保存JT808参数失败"));
        return;
    }
    m_cameraHost = host;
    m_shownHost = shown;
    {
        WaitFor waitFor(tr("正在配置JT808参数，请等待IPC重启..."), this);
        waitFor.wait(15000);
    }
    showStatus(tr("JT808参数已保存"));
}

void JT808Widget::showStatus(const QString &text)
{
    m_ui->statusLabel->setText(text);
    m_ui->statusLabel->setVisible(!text.isEmpty());
}
