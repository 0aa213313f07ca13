#include "VlcMedia.h"

VlcMedia::VlcMedia(const QString &location, VlcInstance *) : m_location(location) {}

VlcMedia::~VlcMedia() = default;
