#pragma once

#include <QDialog>
#include <QImage>
#include <QScopedPointer>

namespace Ui {
class QrcodeDialog;
}

// Shows the app download picture beside a QR code of the given text (a device's MAC without colons); the code
// can be saved as PNG (a failed save is told).
class QrcodeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QrcodeDialog(const QString &text, QWidget *parent = nullptr);
    ~QrcodeDialog() override;

    QImage picture() const { return m_picture; }
    // 400 x 400 picture of the text's QR symbol (version 2, level Q, 8-bit); white when encoding fails.
    static QImage makePicture(const QString &text);
    // Saves the picture as PNG, adding ".png" unless the name ends in it (any letter case). False, with the system's
    // reason, when it could not be written whole; a file of that name is then left as it was.
    bool saveTo(QString fileName, QString *error = nullptr) const;

public slots:
    void save();

private:
    const QScopedPointer<Ui::QrcodeDialog> m_ui;
    QString m_text;
    QImage m_picture;
};
