// How every configuration page reads, writes and tells. A page reads a fresh record (null when the camera does not
// give it, the failure logged), saves from a copy of the record its last complete load read and keeps the copy only
// once the camera took it, keeps the wait cursor up while the camera is asked, waits out a setting the camera applies
// later behind WaitFor, and tells a refusal once, in a warning box with the page as parent. The fixed pages use these
// with the dialog's login; the session object uses them for the records of the widget pages, which tell its
// refusals through tellRefusal.
//
// GUI thread only: every call blocks until the camera answers or the SDK gives up.
#pragma once

#include "sdk/netsdk.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

namespace remoteconfig {

// The way to the camera's records: the login handle and the stream selector (neither owned). Without a handle
// nothing is asked, logged or told, and every call fails.
struct RecordPath {
    LoginHandle *handle = nullptr;
    StreamSelector *selector = nullptr;
};

// Reads command into record, zero-filled first; false when the camera does not give it, with failure logged (when
// given).
bool readRecord(const RecordPath &path, int command, void *record, int size, const char *failure);

// A fresh record of command; null when it could not be read.
template <class Record> std::unique_ptr<Record> readRecord(const RecordPath &path, int command, const char *failure)
{
    auto record = std::make_unique<Record>();
    if (readRecord(path, command, record.get(), int(sizeof(Record)), failure))
        return record;
    return nullptr;
}

// After a write that the camera applies later: ms milliseconds behind a progress dialog with text over parent.
struct WriteWait {
    QWidget *parent = nullptr;
    QString text;
    int ms = 0;
};

// Sends record with the wait cursor up from before the call until after the wait that follows a success. False when
// the camera refuses, with failure logged; tells nobody (the page that asked does, with tellRefusal).
bool sendRecord(const RecordPath &path, int command, const void *record, int size, const char *failure,
                const WriteWait &wait = WriteWait());

// The one way a refused write is told: a warning box with the page as parent, so that the user never takes an
// unsaved page for saved.
void tellRefusal(QWidget *page, const QString &text);

// A page's write: sendRecord, the wait over the page; a refusal logged as failure and told as told.
bool writeRecord(QWidget *page, const RecordPath &path, int command, const void *record, int size, const char *failure,
                 const QString &told, const QString &waitText = QString(), int waitMs = 0);

template <class Record>
bool writeRecord(QWidget *page, const RecordPath &path, int command, const Record &record, const char *failure,
                 const QString &told, const QString &waitText = QString(), int waitMs = 0)
{
    return writeRecord(page, path, command, &record, int(sizeof(Record)), failure, told, waitText, waitMs);
}

// The record of a page's last complete load, beside the page's save button: the button is enabled exactly while a
// record is held, so that a page cannot be saved without a complete load. A save fills a copy (draft()) and commits
// what the camera took, so that fields the page does not show keep the camera's values.
template <class Record> class PageRecord
{
public:
    explicit PageRecord(QAbstractButton *save) : m_save(save) {}

    // A load begins: nothing can be saved until it completes.
    void drop()
    {
        m_record.reset();
        if (m_save)
            m_save->setEnabled(false);
    }
    // The same, with a zeroed record for the load to read into and then keep.
    std::unique_ptr<Record> begin()
    {
        drop();
        return std::make_unique<Record>();
    }
    // The load completed.
    void keep(std::unique_ptr<Record> record)
    {
        m_record = std::move(record);
        if (m_save)
            m_save->setEnabled(bool(m_record));
    }
    explicit operator bool() const { return bool(m_record); }
    const Record &operator*() const { return *m_record; }
    const Record *operator->() const { return m_record.get(); }
    Record draft() const { return *m_record; }
    void commit(const Record &written) { *m_record = written; }
    // Of a record kept in parts, one part the camera took.
    template <class Part> void commit(Part Record::*part, const Part &written) { (*m_record).*part = written; }

private:
    std::unique_ptr<Record> m_record;
    QPointer<QAbstractButton> m_save;
};

} // namespace remoteconfig
