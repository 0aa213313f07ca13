// The item records of a label document or a clipboard paste, as a damaged or hostile file may hold them. Reading
// never crashes; what the bounded walk accepts Qt's own readers read to the record's end; what was read saves to
// bytes that read back and save again to the same bytes.
#include "LabelDocument.h"
#include "fuzz_support.h"

#include <QBuffer>
#include <QDataStream>
#include <QGraphicsItem>
#include <QGraphicsScene>

#include <cstdlib>

namespace {

bool read(const QByteArray &bytes, QGraphicsScene *scene, QString *error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setVersion(QDataStream::Qt_5_13);
    return readItems(stream, scene, 0, false, nullptr, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication("fuzz_label_document");
    QGraphicsScene scene;
    QString error;
    if (!read(QByteArray(reinterpret_cast<const char *>(data), int(size)), &scene, &error)) {
        if (error.isEmpty() || !scene.items().isEmpty())
            std::abort();
        // A record that the walk accepted but Qt could not read means the two disagree on a layout.
        if (error.contains(QLatin1String("could not be read")))
            fuzzsupport::failWith("walk and reader disagree:", error);
        return 0;
    }
    const QByteArray saved = itemBytes(scene.items(Qt::DescendingOrder));
    QGraphicsScene again;
    if (!read(saved, &again, &error))
        fuzzsupport::failWith("saved records do not read back:", error);
    if (itemBytes(again.items(Qt::DescendingOrder)) != saved)
        fuzzsupport::failWith("a second save differs");
    return 0;
}
