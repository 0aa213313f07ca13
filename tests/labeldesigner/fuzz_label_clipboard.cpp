// Text and HTML that another program puts on the clipboard, pasted into a label: the first byte says which formats
// the data carries, the rest is the UTF-8 data. A paste returns soon, never crashes, takes at most kMaxPastedChars
// characters, takes plain text as it stands, and makes a text item that lays out.
#include "LabelDocument.h"
#include "TextItem.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QMimeData>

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
    static char name[] = "fuzz_label_clipboard";
    static char *argv[] = {name, nullptr};
    qInstallMessageHandler(quiet);
    new QApplication(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApplication();
    if (size < 1)
        return 0;
    const int formats = data[0];
    const QString content = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QMimeData mime;
    if (formats & 1)
        mime.setHtml(content);
    if (formats & 2)
        mime.setText(content);
    if (!mime.hasHtml() && !mime.hasText())
        return 0;

    QString text;
    QString error;
    if (!pastedText(&mime, &text, &error)) {
        if (error.isEmpty() || content.size() <= kMaxPastedChars)
            std::abort();
        return 0;
    }
    if (text.size() > kMaxPastedChars || (mime.hasText() && text != content))
        std::abort();
    QGraphicsScene scene;
    auto *item = new TextItem(QPoint(0, 0), &scene);
    item->setPlainText(text);
    item->boundingRect();
    return 0;
}
