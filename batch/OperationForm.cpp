#include "OperationForm.h"
#include "ui_OperationForm.h"

OperationForm::OperationForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::OperationForm)
{
    ui->setupUi(this);
}

OperationForm::~OperationForm()
{
    delete ui;
}

void OperationForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
