#pragma once

#include <QWidget>

namespace Ui {
class OperationForm;
}

// The panel of batch-operation buttons and OSD inputs; the main window wires its buttons.
class OperationForm : public QWidget
{
    Q_OBJECT

public:
    explicit OperationForm(QWidget *parent = nullptr);
    ~OperationForm() override;

    Ui::OperationForm *ui;

protected:
    void changeEvent(QEvent *event) override;
};
