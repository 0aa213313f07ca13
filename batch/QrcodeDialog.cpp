#include "QrcodeDialog.h"
#include "ui_QrcodeDialog.h"

#include <QFileDialog>
#include <QPainter>
#include <qrencode.h>

static void initResources()
{
    // The resources live in a static library: register them before the form loads its picture.
    Q_INIT_RESOURCE(batch);
}

QrcodeDialog::QrcodeDialog(const QString &text, QWidget *parent)
    : QDialog(parent), ui(new Ui::QrcodeDialog), m_text(text), m_picture(makePicture(text))
{
    initResources();
    ui->setupUi(this);
    ui->qrLabel->setPixmap(QPixmap::fromImage(m_picture));
    connect(ui->qrcodeSaveAsPushButton, &QPushButton::clicked, this, &QrcodeDialog::save);
}

QrcodeDialog::~QrcodeDialog()
{
    delete ui;
}

QImage QrcodeDialog::makePicture(const QString &text)
{
    constexpr int side = 400;
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QByteArray bytes = text.toLocal8Bit();
    QRcode *code = QRcode_encodeString(bytes.constData(), 2, QR_ECLEVEL_Q, QR_MODE_8, 1);
    if (!code)
        return image;
    const int width = code->width > 0 ? code->width : 1;
    const qreal size = qreal(side) / width;
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int row = 0; row < width; ++row)
        for (int column = 0; column < width; ++column)
            if (code->data[row * width + column] & 1)
                painter.drawRect(QRectF(column * size, row * size, size, size));
    painter.end();
    QRcode_free(code);
    return image;
}

bool QrcodeDialog::saveTo(QString fileName) const
{
    if (!fileName.toLower().endsWith(QLatin1String(".png")))
        fileName += QLatin1String(".png");
    return m_picture.save(fileName, "PNG");
}

void QrcodeDialog::save()
{
    if (m_picture.isNull())
        return;
    const QString app = QCoreApplication::applicationName();
    const QString fileName = QFileDialog::getSaveFileName(this, tr("%1 - Save As").arg(app), QStringLiteral("."),
                                                          tr("%1 (*.png)").arg(app));
    if (fileName.isEmpty())
        return;
    saveTo(fileName);
}
