// Text and HTML that another program puts on the clipboard, pasted into a label: the first byte says which formats
// the data carries, the rest is the UTF-8 data. A paste returns soon, never crashes, takes at most kMaxPastedChars
// characters, takes plain text as it stands, and makes a text item that lays out.
#include "LabelDocument.h"
#include "TextItem.h"
#include "fuzz_support.h"

#include <QGraphicsScene>
#include <QMimeData>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication("fuzz_label_clipboard");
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
