#pragma once

#include <QWidget>

namespace Ui {
class FirmwareUpgradeForm;
}

// The panel with the firmware image and audio file fields; the main window enables and wires the two buttons.
class FirmwareUpgradeForm : public QWidget
{
    Q_OBJECT

public:
    explicit FirmwareUpgradeForm(QWidget *parent = nullptr);
    ~FirmwareUpgradeForm() override;

    // Where a file dialog for the field text starts: the file's folder, or home when the text is empty.
    static QString startDirectory(const QString &text);

    Ui::FirmwareUpgradeForm *ui;

public slots:
    void browseFirmware();
    void browseUploadFile();

protected:
    void changeEvent(QEvent *event) override;
};
