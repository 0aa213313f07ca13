// Writes the batch program's label template through the designer's own document writer: a QR code of the device
// code above the serial and the date, laid out for the default page (101.6 x 101.6 mm, one scene unit per point),
// which is the page it prints on unless the user sets another.
#include "LabelDocument.h"
#include "LabelRenderer.h"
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

    QGraphicsScene scene(labelSceneRect(QSizeF(101.6, 101.6)));
    auto *qr = new QRCodeItem(QPoint(64, 24), &scene);
    qr->setShear(160, 160);
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(12);
    auto *serial = new TextItem(QPoint(60, 196), &scene);
    serial->setPlainText(QStringLiteral("{%serial%}"));
    serial->setFont(font);
    auto *date = new TextItem(QPoint(60, 228), &scene);
    date->setPlainText(QStringLiteral("{%date%}"));
    date->setFont(font);

    QString error;
    if (!saveDocument(QString::fromLocal8Bit(argv[1]), &scene, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
