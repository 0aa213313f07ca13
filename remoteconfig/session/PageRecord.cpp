/*
 * Carries out page reads and writes through NETSDK_GetParam and NETSDK_SetParam, each behind a
 * WaitFor, and shows refusals in a warning box.
 */
#include "session/PageRecord.h"

#include "session/WaitFor.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <cstring>

namespace remoteconfig {

bool readRecord(const RecordPath &path, int command, void *record, int size, const char *failure)
{
    // The record is zeroed before the handle check, so a caller sees an all-zero record on every
    // failure.
    std::memset(record, 0, size_t(size));
    if (!path.handle)
        return false;
    WaitFor busy(QString(), nullptr);
    // A return of 0 from the SDK means the record was read.
    if (NETSDK_GetParam(path.handle, path.selector, command, record, size) == 0)
        return true;
    if (failure)
        qDebug("%s", failure);
    return false;
}

bool sendRecord(const RecordPath &path, int command, const void *record, int size, const char *failure,
                const WriteWait &wait)
{
    if (!path.handle)
        return false;
    WaitFor busy(wait.text, wait.parent);
    // The SDK only reads the block.
    if (NETSDK_SetParam(path.handle, path.selector, command, const_cast<void *>(record), size) != 0) {
        qDebug("%s", failure);
        return false;
    }
    // The wait runs only after a successful send, while the WaitFor is still held.
    if (wait.ms > 0)
        busy.wait(wait.ms);
    return true;
}

void tellRefusal(QWidget *page, const QString &text)
{
    QMessageBox::warning(page, QCoreApplication::translate("PageRecord", "设置失败"), text, QMessageBox::Ok);
}

bool writeRecord(QWidget *page, const RecordPath &path, int command, const void *record, int size, const char *failure,
                 const QString &told, const QString &waitText, int waitMs)
{
    if (!path.handle)
        return false;
    // A failed send is told here; a missing handle returns false without telling anyone.
    if (sendRecord(path, command, record, size, failure, WriteWait{page, waitText, waitMs}))
        return true;
    tellRefusal(page, told);
    return false;
}

} // namespace remoteconfig
