#include "QrcodeDialog.h"
#include "ui_QrcodeDialog.h"

#include "common/QrSymbol.h"

#include <QFileDialog>

static void initResources()
{
    // The resources live in a static library: register them before the form loads its picture.
    Q_INIT_RESOURCE(batch);
}

QrcodeDialog::QrcodeDialog(const QString &text, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::QrcodeDialog), m_text(text), m_picture(makePicture(text))
{
    initResources();
    m_ui->setupUi(this);
    m_ui->qrLabel->setPixmap(QPixmap::fromImage(m_picture));
    connect(m_ui->qrcodeSaveAsPushButton, &QPushButton::clicked, this, &QrcodeDialog::save);
}

QrcodeDialog::~QrcodeDialog() = default;

QImage QrcodeDialog::makePicture(const QString &text)
{
    constexpr int side = 400;
    QImage image = korvane::drawQrSymbol(text, side, side);
    if (image.isNull()) {
        image = QImage(side, side, QImage::Format_ARGB32);
        image.fill(Qt::white);
    }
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
    const QString fileName =
        QFileDialog::getSaveFileName(this, tr("%1 - Save As").arg(app), QStringLiteral("."), tr("%1 (*.png)").arg(app));
    if (fileName.isEmpty())
        return;
    saveTo(fileName);
}
