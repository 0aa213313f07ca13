#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QString>

class BoxItem;
class QFile;
class QFileDevice;
class QMimeData;
class QGraphicsItem;
class QGraphicsScene;
class QRCodeItem;
class TextItem;

// Label documents (".tmz": magic, version, then typed item records) and the clipboard's private format (the records
// alone). Reading walks every record within the bytes that remain before Qt's own readers see it, and takes nothing
// unless all records are sound.

constexpr qint32 DocumentMagic = 0x034A9F21;
constexpr qint16 DocumentVersion = 2;
// The stream version of item records, in documents and on the clipboard.
constexpr QDataStream::Version kRecordVersion = QDataStream::Qt_5_13;
// Inputs larger than this are refused before anything is parsed.
constexpr qint64 MaxDocumentBytes = 4 * 1024 * 1024;
// The largest document file: magic, version and records.
constexpr qint64 kMaxDocumentFileBytes = sizeof(DocumentMagic) + sizeof(DocumentVersion) + MaxDocumentBytes;
// What one read (a document or a paste) may add at most: items, and pixels of QR pictures (sixteen of the largest).
// Each QR picture is drawn when it is read; a small file of many large ones would take gigabytes.
constexpr int kMaxItems = 1000;
constexpr qint64 kMaxQrPixels = 16 * 999 * 999;
// Longest text or HTML that a paste takes from another program, and longest text of a record.
constexpr int kMaxPastedChars = 64 * 1024;
// The characters of all texts that one read may add: laying out more keeps the window busy for seconds.
constexpr qint64 kMaxTextChars = 2 * kMaxPastedChars;
// Largest font size of a text record, the text editor's.
constexpr double kMaxFontPointSize = 280;
extern const char *const kLabelMimeType;

// What label items hold against the bounds above. A document or paste that would pass one is refused when read, so
// editing and saving keep within them too: what the window holds, a file may hold.
struct LabelLoad {
    int items = 0;
    qint64 qrPixels = 0;
    qint64 textChars = 0; // texts and QR texts
    int longestText = 0;

    LabelLoad &operator+=(const LabelLoad &other);
};
// One text item, or one QR code, and what it holds.
LabelLoad textLoad(const QString &text);
LabelLoad qrLoad(int width, int height, const QString &text);
// The load of the label items among items; others (the grid) count nothing.
LabelLoad labelLoad(const QList<QGraphicsItem *> &items);
// False, with the bound that load passes and what it would hold in *error, when a label holding it would be refused.
bool withinBounds(const LabelLoad &load, QString *error = nullptr);
// Whether the label items of scene, replaced left out (it may be null) and added put in, keep within the bounds.
bool boundsAllow(const QGraphicsScene *scene, const LabelLoad &added, const QGraphicsItem *replaced,
                 QString *error = nullptr);

// One record each, in the stream's byte order and version.
QDataStream &operator<<(QDataStream &stream, const BoxItem &item);
QDataStream &operator<<(QDataStream &stream, const QRCodeItem &item);
QDataStream &operator<<(QDataStream &stream, const TextItem &item);
// Apply a record to a freshly constructed, selected item. Only for bytes that readItems has walked.
QDataStream &operator>>(QDataStream &stream, BoxItem &item);
QDataStream &operator>>(QDataStream &stream, QRCodeItem &item);
QDataStream &operator>>(QDataStream &stream, TextItem &item);

// Writes (type word, record) for each item in list order; grid items (members of a group), groups and items of any
// other type are skipped.
void writeItems(QDataStream &stream, const QList<QGraphicsItem *> &items);

// Reads the pairs up to the end of the stream into new items of scene, moved by (offset, offset). Items are stacked
// in the order they were written (the first record on top), so a save of what was loaded gives the same bytes.
// When select is set, exactly the new items end selected. On a damaged input (an unknown type word included: records
// carry no length) or one that, with held (what the scene already holds), passes a bound (withinBounds,
// MaxDocumentBytes) nothing is added and *error says which record failed and why; *items gets the new items
// otherwise.
bool readItems(QDataStream &stream, QGraphicsScene *scene, int offset, bool select, QList<QGraphicsItem *> *items,
               QString *error = nullptr, const LabelLoad &held = LabelLoad());

// Why file could not be opened for reading, in the user's language where the reason is a common one; the system's own
// words otherwise.
QString readFailure(const QFileDevice &file);

// Opens file read-only, attaches stream to it and checks magic and version; on success the stream stands at the
// first record with its version set for the records. *error gets the message for the user otherwise.
bool openDocumentStream(QFile &file, QDataStream &stream, QString *error = nullptr);

// The whole document of scene's items, topmost first.
QByteArray documentBytes(const QGraphicsScene *scene);
// Writes the document atomically. A document that the reader would refuse is not written; any failure leaves an
// earlier file whole and says why. *written gets the bytes of the file on success.
bool saveDocument(const QString &path, const QGraphicsScene *scene, QString *error = nullptr,
                  QByteArray *written = nullptr);
// Opens and reads path into scene (see readItems); scene is left as it was when this fails, and *error names the
// file. *read gets the bytes of the file that were loaded.
bool loadDocument(const QString &path, QGraphicsScene *scene, QList<QGraphicsItem *> *items, QString *error = nullptr,
                  QByteArray *read = nullptr);

// The records of items, as the clipboard carries them.
QByteArray itemBytes(const QList<QGraphicsItem *> &items);
// Puts the records of items on the clipboard under kLabelMimeType.
void copyItems(const QList<QGraphicsItem *> &items);

// The text that a paste of clipboard data other than the private format makes: its plain text, or the text of its
// HTML when it has none (rich text is never taken as it stands). False, with the reason, for more than
// kMaxPastedChars characters of text or of HTML.
bool pastedText(const QMimeData *mime, QString *text, QString *error = nullptr);
