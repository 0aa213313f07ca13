#include "TextItemDialog.h"
#include "ui_TextItemDialog.h"

#include "LabelDocument.h"
#include "TextItem.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

TextItemDialog::TextItemDialog(TextItem *item, const QPoint &position, QGraphicsScene *scene, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::TextItemDialog), m_item(item), m_position(position), m_scene(scene)
{
    m_ui->setupUi(this);
    QPushButton *ok = m_ui->buttonBox->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_ui->buttonBox->button(QDialogButtonBox::Cancel)->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    if (m_item) {
        m_ui->textEdit->setPlainText(m_item->toPlainText());
        m_ui->textEdit->setFont(m_item->font());
    }
    connect(m_ui->textEdit, &TextEdit::textChanged, this, &TextItemDialog::updateUi);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &TextItemDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &TextItemDialog::reject);
    setWindowTitle(tr("%1 - %2 Text Item").arg(QCoreApplication::applicationName(), item ? tr("Edit") : tr("Add")));
    updateUi();
}

TextItemDialog::~TextItemDialog() = default;

void TextItemDialog::updateUi()
{
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!m_ui->textEdit->toPlainText().isEmpty());
}

void TextItemDialog::accept()
{
    const QString text = m_ui->textEdit->toPlainText();
    // OK is disabled then; a direct call must not leave an invisible empty text on the label either.
    if (text.isEmpty())
        return;
    // Refused while the dialog is open, so that the text can be shortened: a label over a bound would not open again.
    QString over;
    if (!boundsAllow(m_scene, textLoad(text), m_item, &over)) {
        QMessageBox::warning(this, tr("Error"), tr("The text is not taken: %1.").arg(over));
        return;
    }
    if (!m_item)
        m_item = new TextItem(m_position, m_scene);
    m_item->setPlainText(text);
    m_item->setFont(m_ui->textEdit->font());
    m_item->update();
    QDialog::accept();
}
