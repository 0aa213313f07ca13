#pragma once

#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class FirmwareUpgradeForm;
}

// The panel with the firmware image and audio file fields. Its two buttons have their signals; the window starts
// the operations and reads the paths through the accessors.
class FirmwareUpgradeForm : public QWidget
{
    Q_OBJECT

public:
    explicit FirmwareUpgradeForm(QWidget *parent = nullptr);
    ~FirmwareUpgradeForm() override;

    // Where a file dialog for the field text starts: the file's folder, or home when the text is empty.
    static QString startDirectory(const QString &text);

    QString upgradeFile() const;
    QString uploadFile() const;
    // Each button is enabled exactly when rows > 0 and its field is not empty.
    void enableForCheckedRows(int rows);

signals:
    void upgradeRequested();
    void uploadRequested();
    // The text of either field changed.
    void filesChanged();

public slots:
    void browseFirmware();
    void browseUploadFile();

protected:
    void changeEvent(QEvent *event) override;

private:
    const QScopedPointer<Ui::FirmwareUpgradeForm> m_ui;
};
