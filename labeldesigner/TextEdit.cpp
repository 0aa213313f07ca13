#include "TextEdit.h"
#include "ui_TextEdit.h"

#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLabel>
#include <QTextCharFormat>
#include <QToolBar>

TextEdit::TextEdit(QWidget *parent) : QWidget(parent), m_ui(new Ui::TextEdit)
{
    m_font = QFont(QStringLiteral("Microsoft Yahei"));
    m_font.setPointSizeF(3);
    m_ui->setupUi(this);
    m_textEdit = m_ui->plainTextEdit;
    m_textEdit->setPlainText(
        tr("The content in {} will be replaced. %1 %2").arg(QStringLiteral("{%serial%}"), QStringLiteral("{%date%}")));

    // A tool bar cannot be laid out inside a plain widget by a form, so its contents are made here.
    m_toolBar = new QToolBar(tr("Font"), m_ui->toolFrame);
    m_toolBar->setObjectName(QStringLiteral("fontToolBar"));
    m_toolBar->addWidget(new QLabel(tr("Font:"), m_toolBar));
    m_fontComboBox = new QFontComboBox(m_toolBar);
    m_fontComboBox->setObjectName(QStringLiteral("fontComboBox"));
    m_fontComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fontComboBox->setMinimumContentsLength(14);
    m_fontComboBox->setCurrentFont(m_font);
    m_toolBar->addWidget(m_fontComboBox);
    m_toolBar->addWidget(new QLabel(tr("Size:"), m_toolBar));
    m_fontSizeSpinBox = new QDoubleSpinBox(m_toolBar);
    m_fontSizeSpinBox->setObjectName(QStringLiteral("fontSizeSpinBox"));
    m_fontSizeSpinBox->setDecimals(1);
    m_fontSizeSpinBox->setSingleStep(0.1);
    m_fontSizeSpinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fontSizeSpinBox->setRange(1.0, 280.0);
    m_fontSizeSpinBox->setValue(m_font.pointSizeF());
    m_toolBar->addWidget(m_fontSizeSpinBox);
    // Never folded behind the tool bar's extension button: the size box must stay in sight.
    m_toolBar->setMinimumWidth(m_toolBar->sizeHint().width());
    m_ui->toolFrameLayout->addWidget(m_toolBar);

    // Connected only now: the combo may show a substitute for a family that is not installed, and that must not
    // replace the family asked for.
    connect(m_fontComboBox, &QFontComboBox::currentFontChanged, this, &TextEdit::setFontFamily);
    connect(m_fontSizeSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &TextEdit::setFontPointSize);
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, &TextEdit::textChanged);
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

TextEdit::~TextEdit() = default;

void TextEdit::setPlainText(const QString &text)
{
    m_textEdit->setPlainText(text);
}

QString TextEdit::toPlainText() const
{
    return m_textEdit->toPlainText();
}

void TextEdit::setFont(const QFont &f)
{
    if (f == m_font)
        return;
    m_font = f;
    // Both widgets echo into m_font through the connections: block them so that the font is kept as given.
    const QSignalBlocker comboBlocker(m_fontComboBox);
    const QSignalBlocker sizeBlocker(m_fontSizeSpinBox);
    m_fontComboBox->setCurrentFont(f);
    m_fontSizeSpinBox->setValue(f.pointSizeF());
}

void TextEdit::setFontFamily(const QFont &f)
{
    m_font.setFamily(f.family());
}

void TextEdit::setFontPointSize(double points)
{
    m_font.setPointSizeF(points);
}

void TextEdit::currentCharFormatChanged(const QTextCharFormat &format)
{
    // A plain text's formats usually carry neither property; the default of an absent one is no choice of the user.
    if (format.hasProperty(QTextFormat::FontFamily))
        m_fontComboBox->setCurrentFont(format.font());
    if (format.hasProperty(QTextFormat::FontPointSize))
        m_fontSizeSpinBox->setValue(format.doubleProperty(QTextFormat::FontPointSize));
}
