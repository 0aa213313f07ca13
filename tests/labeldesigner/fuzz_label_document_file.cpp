// A label document as a file on disk holds it: the head (magic and version) and the records after it, up to and past
// the reader's budget. Loading never crashes; a refused file adds nothing and its message names the file; what loads
// stays within the budget and saves to bytes that load again to the same bytes.
#include "LabelDocument.h"
#include "QRCodeItem.h"
#include "fuzz_support.h"

#include <QFile>
#include <QGraphicsScene>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

struct Fixture {
    Fixture()
    {
        fuzzsupport::ensureApplication("fuzz_label_document_file");
        QCoreApplication::setApplicationName(QStringLiteral("Tamsel"));
        if (!folder.isValid())
            std::abort();
    }

    QTemporaryDir folder{fuzzsupport::memoryFolder("fuzz_label_document_file")};
};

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
            fuzzsupport::failWith("a refused file added items");
        if (!error.contains(QLatin1String("input.tmz")))
            fuzzsupport::failWith("the message does not name the file:", error);
        // A record that the walk accepted but Qt could not read means the two disagree on a layout.
        if (error.contains(QLatin1String("could not be read")))
            fuzzsupport::failWith("walk and reader disagree:", error);
        return 0;
    }
    if (items.size() > kMaxItems || scene.items().size() != items.size())
        fuzzsupport::failWith("over the item budget");
    qint64 pixels = 0;
    for (QGraphicsItem *item : items) {
        if (auto *qr = qgraphicsitem_cast<QRCodeItem *>(item))
            pixels += qint64(qr->shearHorizontal()) * qr->shearVertical();
    }
    if (pixels > kMaxQrPixels)
        fuzzsupport::failWith("over the QR budget");

    const QByteArray saved = documentBytes(&scene);
    const QString again = f.folder.filePath(QStringLiteral("again.tmz"));
    if (!write(again, saved))
        std::abort();
    QGraphicsScene reloaded;
    if (!loadDocument(again, &reloaded, nullptr, &error))
        fuzzsupport::failWith("a saved document does not load:", error);
    if (documentBytes(&reloaded) != saved)
        fuzzsupport::failWith("a second save differs");
    return 0;
}
