// A label document as a file on disk holds it: the head (magic and version) and the records after it, up to and past
// the reader's budget. Loading never crashes; a refused file adds nothing and its message names the file; what loads
// stays within the budget and saves to bytes that load again to the same bytes.
#include "LabelDocument.h"
#include "QRCodeItem.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

struct Fixture {
    Fixture()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_label_document_file";
        static char *argv[] = {name, nullptr};
        qInstallMessageHandler(quiet);
        new QApplication(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Tamsel"));
        if (!folder.isValid())
            std::abort();
    }

    // Every input is written to disk: a folder in memory, where there is one, keeps runs quick.
    QTemporaryDir folder{
        (QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
        QStringLiteral("/fuzz_label_document_file-XXXXXX")};
};

void failWith(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture f;
    const QString path = f.folder.filePath(QStringLiteral("input.tmz"));
    if (!write(path, QByteArray(reinterpret_cast<const char *>(data), int(size))))
        std::abort();

    QGraphicsScene scene;
    QList<QGraphicsItem *> items;
    QString error;
    if (!loadDocument(path, &scene, &items, &error)) {
        if (!scene.items().isEmpty() || !items.isEmpty())
            failWith("a refused file added items");
        if (!error.contains(QLatin1String("input.tmz")))
            failWith("the message does not name the file:", error);
        // A record that the walk accepted but Qt could not read means the two disagree on a layout.
        if (error.contains(QLatin1String("could not be read")))
            failWith("walk and reader disagree:", error);
        return 0;
    }
    if (items.size() > kMaxItems || scene.items().size() != items.size())
        failWith("over the item budget");
    qint64 pixels = 0;
    for (QGraphicsItem *item : items) {
        if (auto *qr = qgraphicsitem_cast<QRCodeItem *>(item))
            pixels += qint64(qr->shearHorizontal()) * qr->shearVertical();
    }
    if (pixels > kMaxQrPixels)
        failWith("over the QR budget");

    const QByteArray saved = documentBytes(&scene);
    const QString again = f.folder.filePath(QStringLiteral("again.tmz"));
    if (!write(again, saved))
        std::abort();
    QGraphicsScene reloaded;
    if (!loadDocument(again, &reloaded, nullptr, &error))
        failWith("a saved document does not load:", error);
    if (documentBytes(&reloaded) != saved)
        failWith("a second save differs");
    return 0;
}
