// The picture budget's fixtures (made at build time into <bin>/budget-fixtures, see CMakeLists.txt) and what each
// must come to in a decoder: refused with the picture named, or every picture decoded. The same table serves the
// decoder library and the live-preview layer.
#pragma once

#include "annexb.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <vector>

namespace budget_fixtures {

struct Fixture {
    const char *name;
    const char *file;
    const char *refused; // the refused pictures as the reason names them; empty: every picture decodes
};

inline const std::vector<Fixture> &all()
{
    static const std::vector<Fixture> fixtures = {
        {"H.264 4096 x 4096 4:4:4 8-bit, 16 references, as profile 144 with a flat scaling matrix", "lying.h264",
         "5 pictures of 4096 \u00d7 4096 in 4:4:4 8-bit"},
        {"H.264 4096 x 4096 4:4:4 10-bit, 16 references, cropped to 16 x 16", "cropped.h264",
         "3 pictures of 4096 \u00d7 4096 in 4:4:4 10-bit"},
        {"H.265 4096 x 4096 4:4:4 10-bit, 4 references, conformance window of 16 x 16", "cropped.h265",
         "3 pictures of 4096 \u00d7 4096 in 4:4:4 10-bit"},
        {"H.264 4096 x 2160 10-bit, 4 references, reorder depth 4, B pictures in falling order", "reorder10.h264",
         "9 pictures of 4096 \u00d7 2160 in 4:2:0 10-bit (4 held for output order)"},
        {"H.264 3840 x 2160, 4 references, reorder depth 4, B pictures in falling order", "reorder.h264", ""},
        {"H.264 4096 x 4096 4:0:0, 16 references (decoded as 4:2:0)", "gray.h264",
         "8 pictures of 4096 \u00d7 4096 in 4:2:0 8-bit"},
        {"H.264 8192 x 8192, more pixels than the decoder takes", "huge.h264",
         "a picture of 8192 \u00d7 8192 in 4:2:0 8-bit"},
        {"H.264 8192 x 1024, a side over 4096", "wide.h264", "a picture of 8192 \u00d7 1024 in 4:2:0 8-bit"},
        {"camera: H.264 3840 x 2160, 4 references, 3 B-frames", "camera4k.h264", ""},
        {"camera: H.265 Main10 3840 x 2160, ref=1:bframes=0", "main10.h265", ""},
        {"camera: H.265 Main10 3840 x 2160, ref=3:bframes=4:b-pyramid=1", "main10b.h265", ""},
        {"camera: H.264 1920 x 1080, 16 references", "camera1080.h264", ""},
        {"H.264 counting pictures by order type 1, an offset of 2^31 - 1", "order1.h264", ""},
    };
    return fixtures;
}

// Rows file (QString) and refused (QString) of every fixture.
inline void addRows()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refused");
    for (const Fixture &f : all())
        QTest::newRow(f.name) << QString::fromLatin1(f.file) << QString::fromUtf8(f.refused);
}

// The fixture's pictures as access units, parameter sets in front of the key pictures.
inline std::vector<camsim::AccessUnit> units(const QString &file)
{
    const QString path = qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/budget-fixtures/") + file;
    const camsim::VideoCodec codec =
        file.endsWith(QLatin1String(".h265")) ? camsim::VideoCodec::H265 : camsim::VideoCodec::H264;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!camsim::readFile(path.toStdString(), &bytes, &error))
        qWarning("%s", error.c_str());
    return camsim::groupAccessUnits(camsim::splitNalUnits(bytes.data(), bytes.size(), codec), codec);
}

} // namespace budget_fixtures
