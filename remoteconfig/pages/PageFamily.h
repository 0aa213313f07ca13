// The base of the dialog's page families: the host and the form whose fixed pages a family loads and saves, and the
// reads and writes every page goes through. Their texts are the dialog's (its translation context).
#pragma once

#include "pages/PageHost.h"
#include "session/PageRecord.h"

#include <QCoreApplication>

namespace Ui {
class RemoteConfigDialog;
}

class PageFamily
{
    Q_DECLARE_TR_FUNCTIONS(RemoteConfigDialog)
public:
    PageFamily(PageHost &host, Ui::RemoteConfigDialog *ui) : m_host(host), m_ui(ui) {}
    PageFamily(const PageFamily &) = delete;
    PageFamily &operator=(const PageFamily &) = delete;

protected:
    ~PageFamily() = default;

    // The fixed pages' way to the camera, or the same login with a selector of the page's own.
    remoteconfig::RecordPath path() const { return m_host.recordPath(); }
    remoteconfig::RecordPath path(StreamSelector *selector) const { return {m_host.recordPath().handle, selector}; }
    template <class Record> std::unique_ptr<Record> read(int command, const char *failure) const
    {
        return remoteconfig::readRecord<Record>(path(), command, failure);
    }
    // Into a page's record, or one part of its records.
    template <class Record>
    bool read(const remoteconfig::RecordPath &from, int command, Record &record, const char *failure) const
    {
        return remoteconfig::readRecord(from, command, &record, int(sizeof(Record)), failure);
    }
    template <class Record> bool read(int command, Record &record, const char *failure) const
    {
        return read(path(), command, record, failure);
    }
    // A page's write over the dialog: a refusal is logged as failure and told in its translation; after a success,
    // waitMs (when positive) is waited out behind a progress dialog with waitText.
    template <class Record>
    bool write(const remoteconfig::RecordPath &to, int command, const Record &record, const char *failure,
               const QString &waitText = QString(), int waitMs = 0)
    {
        return remoteconfig::writeRecord(m_host.pageWindow(), to, command, record, failure, tr(failure), waitText,
                                         waitMs);
    }
    template <class Record>
    bool write(int command, const Record &record, const char *failure, const QString &waitText = QString(),
               int waitMs = 0)
    {
        return write(path(), command, record, failure, waitText, waitMs);
    }

    PageHost &m_host;
    Ui::RemoteConfigDialog *const m_ui;
};
