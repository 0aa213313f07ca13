#include "QrcodeDialog.h"
#include "ui_QrcodeDialog.h"

#include "common/QrSymbol.h"
#include "common/SafeWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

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

bool QrcodeDialog::saveTo(QString fileName, QString *error) const
{
    if (!fileName.toLower().endsWith(QLatin1String(".png")))
        fileName += QLatin1String(".png");
    // Written beside the file and put in its place only when whole: an earlier picture of that name stays as it was.
    return korvane::writeImageAtomically(fileName, m_picture, "png", error);
}

void QrcodeDialog::save()
{
    if (m_picture.isNull())
        return;
    const QString app = QCoreApplication::applicationName();
    const QString fileName = korvane::askSaveFileName(this, tr("%1 - Save As").arg(app), QStringLiteral("."),
                                                      tr("%1 (*.png)").arg(app), QStringLiteral("png"));
    if (fileName.isEmpty())
        return;
    QString error;
    if (!saveTo(fileName, &error))
        QMessageBox::warning(this, tr("Error"),
                             tr("Failed to save %1: %2").arg(QDir::toNativeSeparators(fileName), error));
}
