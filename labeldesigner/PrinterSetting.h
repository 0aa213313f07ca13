#pragma once

#include <QDialog>
#include <QScopedPointer>
#include <QSizeF>

namespace Ui {
class PrinterSetting;
}

// The "Page Setting" dialog: the custom page size, typed in inches, millimetres or points and kept in millimetres,
// and the print resolution. OK stores both in AppSettings (and tells when the file could not be written); a side that
// is not a positive number of millimetres up to kMaxPageSideMM keeps OK disabled.
class PrinterSetting : public QDialog
{
    Q_OBJECT

public:
    explicit PrinterSetting(QWidget *parent = nullptr);
    ~PrinterSetting() override;

    // Millimetres, as last entered.
    QSizeF pageSize() const { return m_pageSize; }

public slots:
    void accept() override;

private slots:
    // Shows the size in the checked unit.
    void onRadioButtonToggled(bool checked);
    // Takes the typed size, converted from the checked unit.
    void onPageSizeTextChanged(const QString &text);

private:
    void loadSettings();
    // False, with the reason, when the settings file could not be written.
    bool saveSettings(QString *error);
    double unitToMM() const;
    bool sizeValid() const;
    void updateOk();

    const QScopedPointer<Ui::PrinterSetting> m_ui;
    QSizeF m_pageSize = QSizeF(-1, -1);
};
