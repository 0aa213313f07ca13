// Writes the batch program's label template through the designer's own document writer: a QR code of the device
// code beside the serial and the date, within a 4 x 2 inch page (one scene unit per point).
#include "LabelDocument.h"
#include "QRCodeItem.h"
#include "TextItem.h"

#include <QApplication>
#include <QGraphicsScene>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.tmz>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamsel"));

    QGraphicsScene scene(0, 0, 288, 144);
    auto *qr = new QRCodeItem(QPoint(12, 12), &scene);
    qr->setShear(120, 120);
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(12);
    auto *serial = new TextItem(QPoint(144, 36), &scene);
    serial->setPlainText(QStringLiteral("{%serial%}"));
    serial->setFont(font);
    auto *date = new TextItem(QPoint(144, 84), &scene);
    date->setPlainText(QStringLiteral("{%date%}"));
    date->setFont(font);

    QString error;
    if (!saveDocument(QString::fromLocal8Bit(argv[1]), &scene, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
