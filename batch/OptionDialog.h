#pragma once

#include <QDialog>

namespace Ui {
class OptionDialog;
}

// Language and search time-out; stored on OK, taking effect at the next start and the next search.
class OptionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OptionDialog(QWidget *parent = nullptr);
    ~OptionDialog() override;

public slots:
    void accept() override;

private:
    Ui::OptionDialog *ui;
};
