// This computer's own addresses, which no camera may be given: the computer would lose its address to the camera, or
// answer in its place, and the camera could not be reached. One check and one sentence for every program that sets a
// camera's address.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

namespace korvane {

// Why address cannot be given to a camera when it is one of localAddresses (IPv4 compared; other kinds ignored), as
// one sentence in the interface's language (context "OwnAddress"); empty when it is none of them.
QString ownAddressRefusal(const QHostAddress &address, const QList<QHostAddress> &localAddresses);

} // namespace korvane
