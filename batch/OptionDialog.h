#pragma once

#include <QDialog>
#include <QScopedPointer>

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
    const QScopedPointer<Ui::OptionDialog> m_ui;
};
