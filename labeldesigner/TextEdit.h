#pragma once

#include <QFont>
#include <QPointer>
#include <QScopedPointer>
#include <QWidget>

class QDoubleSpinBox;
class QFontComboBox;
class QPlainTextEdit;
class QTextCharFormat;
class QToolBar;

namespace Ui {
class TextEdit;
}

// A plain-text editor under a font tool bar (family and point size). The chosen font is only kept, for the text
// item, not applied to the editor's own display.
class TextEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TextEdit(QWidget *parent = nullptr);
    ~TextEdit() override;

    void setPlainText(const QString &text);
    QString toPlainText() const;
    // Shows f in the tool bar and keeps it; an equal font changes nothing.
    void setFont(const QFont &f);
    QFont font() const { return m_font; }

signals:
    void textChanged();

public slots:
    void setFontPointSize(double points);
    // Takes only the family of f.
    void setFontFamily(const QFont &f);
    // Shows the family and point size that format carries (QPlainTextEdit itself reports no format changes).
    void currentCharFormatChanged(const QTextCharFormat &format);

private:
    const QScopedPointer<Ui::TextEdit> m_ui;
    QToolBar *m_toolBar;
    QFontComboBox *m_fontComboBox;
    QDoubleSpinBox *m_fontSizeSpinBox;
    QPointer<QPlainTextEdit> m_textEdit;
    QFont m_font;
};
