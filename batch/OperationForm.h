#pragma once

#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class OperationForm;
}

// The panel of batch-operation buttons and OSD inputs. Each button has its signal; the window decides what runs
// and reads the OSD inputs through the accessors.
class OperationForm : public QWidget
{
    Q_OBJECT

public:
    explicit OperationForm(QWidget *parent = nullptr);
    ~OperationForm() override;

    bool osdEnabled() const;
    // Index 0 to 5 of the date format list.
    int dateFormat() const;
    QString osdTitle() const;
    // The operations on checked rows (all but the search) are enabled exactly when rows > 0.
    void enableForCheckedRows(int rows);
    // The speaker light aging group; this program does not use it.
    void setLightAgingVisible(bool visible);

signals:
    void searchRequested();
    void setIPRequested();
    void syncIPRequested();
    void netcomOpenRequested();
    void netcomCloseRequested();
    void syncTimeRequested();
    void rebootRequested();
    void recoveryRequested();
    void playCheckedRequested();
    void setOSDRequested();
    void imageTestRequested();
    void labelPrintRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateOSDButtonText();

    const QScopedPointer<Ui::OperationForm> m_ui;
};
