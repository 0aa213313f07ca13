// A media address (here an RTSP address: "rtsp://user:password@host:port/path", user and password
// percent-encoded). A player copies the address when it opens the media, so the media may be deleted while it plays.
#pragma once

#include <QObject>
#include <QString>

class VlcInstance;

class VlcMedia : public QObject
{
    Q_OBJECT
public:
    // The instance is taken for the calling shape only; the media does not depend on it.
    VlcMedia(const QString &location, VlcInstance *instance);
    ~VlcMedia() override;

    QString currentLocation() const { return m_location; }

private:
    QString m_location;
};
