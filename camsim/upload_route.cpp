// The upload paths: a multipart POST whose "Filedata" part is a 144-byte head and the file. The head's fields,
// the file's MD5 in the head and the "X-CheckSum" over head and file are checked; 200 takes the file, 400 refuses
// it. When the identity's params name a folder ("upload": {"dir": "..."}), a taken file is written there as
// "<camera id>-<name>". Fault switch "upload": {"status": N} answers every checked upload with N instead.
#include "camera.h"
#include "http_service.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QtEndian>

namespace camsim {

namespace {

// The head size, which also must appear at offset 132 of the head itself.
const int uploadHeadSize = 144;

// The content of the part whose Content-Disposition names "name" (quoted or not); false when there is none.
bool multipartField(const std::string &body, const std::string &boundary, const std::string &name, std::string *out)
{
    // Walks the body part by part. A part's headers run to the first blank line, and its content
    // ends before CRLF plus the next delimiter; "--" right after a delimiter marks the end of the
    // body.
    const std::string delimiter = "--" + boundary;
    size_t at = body.find(delimiter);
    while (at != std::string::npos) {
        size_t headStart = at + delimiter.size();
        if (body.compare(headStart, 2, "--") == 0)
            return false;
        headStart = body.find("\r\n", headStart);
        if (headStart == std::string::npos)
            return false;
        headStart += 2;
        const size_t headEnd = body.find("\r\n\r\n", headStart);
        if (headEnd == std::string::npos)
            return false;
        const size_t next = body.find("\r\n" + delimiter, headEnd + 4);
        if (next == std::string::npos)
            return false;
        const std::string head = body.substr(headStart, headEnd - headStart);
        const size_t key = head.find("name=");
        if (key != std::string::npos) {
            // Takes the text after the first "name=" in the part's headers up to ';' or the line
            // end; for example, name="Filedata" gives Filedata once the quotes are stripped.
            std::string value = head.substr(key + 5, head.find_first_of(";\r\n", key + 5) - (key + 5));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            if (value == name) {
                *out = body.substr(headEnd + 4, next - (headEnd + 4));
                return true;
            }
        }
        // Skips the CRLF so that the search resumes at the next delimiter.
        at = next + 2;
    }
    return false;
}

// Uppercase hex, the form the head and X-CheckSum are compared against.
QByteArray md5Upper(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toUpper();
}

// Checks one upload; returns "" when it is sound, else what is wrong.
QString checkUpload(const HttpRequest &request, uint32_t expectedAction, QJsonObject *fields, QByteArray *file,
                    QString *fileName)
{
    const std::string contentType = request.header("Content-Type");
    const std::string marker = "boundary=";
    const size_t b = contentType.find(marker);
    // rfind at position 0 is a prefix test; the boundary is taken as the rest of the header after
    // "boundary=".
    if (contentType.rfind("multipart/form-data", 0) != 0 || b == std::string::npos)
        return QStringLiteral("not multipart/form-data with a boundary");
    const std::string boundary = contentType.substr(b + marker.size());
    std::string name, data;
    // The file name comes from the Filename part, not from the name field inside the head.
    if (!multipartField(request.body, boundary, "Filename", &name))
        return QStringLiteral("no Filename part");
    if (!multipartField(request.body, boundary, "Filedata", &data))
        return QStringLiteral("no Filedata part");
    *fileName = QString::fromStdString(name);
    fields->insert(QStringLiteral("name"), *fileName);
    // Exactly 144 bytes passes and leaves an empty file.
    if (data.size() < size_t(uploadHeadSize))
        return QStringLiteral("Filedata shorter than its head");

    const QByteArray head = QByteArray::fromStdString(data.substr(0, uploadHeadSize));
    *file = QByteArray::fromStdString(data.substr(uploadHeadSize));
    const uchar *h = reinterpret_cast<const uchar *>(head.constData());
    // Reads a little-endian 32-bit value at a byte offset of the head.
    auto word = [h](int offset) { return qFromLittleEndian<quint32>(h + offset); };
    const QByteArray headName = head.mid(68, 32);
    const QByteArray sentFileMd5 = head.mid(100, 32);
    const QByteArray sentCheckSum = QByteArray::fromStdString(request.header("X-CheckSum"));
    const quint32 fileType = word(140);
    // The fields are logged before any check, so a refused upload's log still shows what was sent.
    fields->insert(QStringLiteral("headName"), QString::fromLatin1(headName.left(headName.indexOf('\0'))));
    fields->insert(QStringLiteral("length"), file->size());
    fields->insert(QStringLiteral("fileType"), double(fileType));
    fields->insert(QStringLiteral("action"), double(word(64)));
    fields->insert(QStringLiteral("fileMd5"), QString::fromLatin1(md5Upper(*file).toLower()));
    fields->insert(QStringLiteral("checkSumMd5"), QString::fromLatin1(md5Upper(head + *file).toLower()));
    fields->insert(QStringLiteral("sentFileMd5"), QString::fromLatin1(sentFileMd5));
    fields->insert(QStringLiteral("sentCheckSum"), QString::fromLatin1(sentCheckSum));

    // Fixed values: the magic at 0, 1 at offsets 4 and 60, and the head size at 132.
    if (word(0) != 0x4B57564Du || word(4) != 1 || word(60) != 1 || word(132) != uint32_t(uploadHeadSize))
        return QStringLiteral("head constants wrong");
    for (int i = 8; i < 56; ++i) {
        if (h[i] != 0)
            return QStringLiteral("head reserved bytes not zero");
    }
    // The file length must appear twice, at 56 and at 136.
    if (word(56) != uint32_t(file->size()) || word(136) != uint32_t(file->size()))
        return QStringLiteral("head length does not match the file");
    // The action must match both in the head at 64 and in the query "Action" as lowercase hex
    // without a prefix; for example, 0x101 must be "101".
    if (word(64) != expectedAction ||
        request.queryValue("Action") != QByteArray::number(expectedAction, 16).toStdString())
        return QStringLiteral("action does not match the path");
    // The 32-byte name field from 68 must hold a NUL.
    if (headName.indexOf('\0') < 0)
        return QStringLiteral("head name not terminated");
    // The ISP action 0x101 takes types 513 and 514; the other path takes 769 to 771.
    const bool typeFits =
        expectedAction == 0x101 ? (fileType == 513 || fileType == 514) : (fileType >= 769 && fileType <= 771);
    if (!typeFits)
        return QStringLiteral("file type does not match the path");
    // Compared byte for byte against uppercase hex, so a lowercase digest from the sender fails.
    if (sentFileMd5 != md5Upper(*file))
        return QStringLiteral("file MD5 in the head is wrong");
    // X-CheckSum covers the 144-byte head followed by the file.
    if (sentCheckSum != md5Upper(head + *file))
        return QStringLiteral("X-CheckSum is wrong");
    return QString();
}

// A failed check answers 400 and logs the reason under "upload". The forced fault status applies
// only to uploads that pass every check, and a faultInt of 0 means no forced status.
HttpResponse takeUpload(HttpService &service, HttpRequest &request, uint32_t action)
{
    HttpResponse response;
    QByteArray file;
    QString name;
    const QString problem = checkUpload(request, action, &response.logFields, &file, &name);
    response.logFields.insert(QStringLiteral("upload"), problem.isEmpty() ? QStringLiteral("ok") : problem);
    if (!problem.isEmpty()) {
        response.status = 400;
        return response;
    }
    const int forced = service.camera().faultInt(QStringLiteral("upload"), QStringLiteral("status"));
    if (forced != 0) {
        response.status = forced;
        return response;
    }
    const QString dir = service.camera()
                            .state()
                            .params.value(QStringLiteral("upload"))
                            .toObject()
                            .value(QStringLiteral("dir"))
                            .toString();
    // The stored name is the camera id, '-' and the base name; for example, "../x/cfg.bin" becomes
    // "<id>-cfg.bin". A failed open or a short write only logs stored false and leaves the status
    // unchanged.
    if (!dir.isEmpty()) {
        // Only the base name: a name from the wire never picks the folder.
        QFile out(QDir(dir).filePath(service.camera().id() + QLatin1Char('-') + QFileInfo(name).fileName()));
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            response.logFields.insert(QStringLiteral("stored"), false);
        else
            response.logFields.insert(QStringLiteral("stored"), out.fileName());
    }
    return response;
}

// The ISP path expects action 0x101, and the OEM path below expects 0x103.
HttpResponse onIspUpload(HttpService &service, HttpRequest &request)
{
    return takeUpload(service, request, 0x101);
}

HttpResponse onOemUpload(HttpService &service, HttpRequest &request)
{
    return takeUpload(service, request, 0x103);
}

} // namespace

CAMSIM_REGISTER_HTTP_ROUTE(UploadIspConfig, "POST", "/System/ISP/UploadConfigFile", onIspUpload)
CAMSIM_REGISTER_HTTP_ROUTE(UploadOemFile, "POST", "/System/OEM/UploadFile", onOemUpload)

} // namespace camsim
