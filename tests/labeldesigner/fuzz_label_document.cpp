// The item records of a label document or a clipboard paste, as a damaged or hostile file may hold them. Reading
// never crashes; what the bounded walk accepts Qt's own readers read to the record's end; what was read saves to
// bytes that read back and save again to the same bytes.
#include "LabelDocument.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QGraphicsItem>
#include <QGraphicsScene>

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

void ensureApplication()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_label_document";
    static char *argv[] = {name, nullptr};
    qInstallMessageHandler(quiet);
    new QApplication(argc, argv);
}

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
    ensureApplication();
    QGraphicsScene scene;
    QString error;
    if (!read(QByteArray(reinterpret_cast<const char *>(data), int(size)), &scene, &error)) {
        if (error.isEmpty() || !scene.items().isEmpty())
            std::abort();
        // A record that the walk accepted but Qt could not read means the two disagree on a layout.
        if (error.contains(QLatin1String("could not be read"))) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
        return 0;
    }
    const QByteArray saved = itemBytes(scene.items(Qt::DescendingOrder));
    QGraphicsScene again;
    if (!read(saved, &again, &error)) {
        std::fprintf(stderr, "saved records do not read back: %s\n", qPrintable(error));
        std::abort();
    }
    if (itemBytes(again.items(Qt::DescendingOrder)) != saved) {
        std::fprintf(stderr, "a second save differs\n");
        std::abort();
    }
    return 0;
}
