// The preview layer's decoder on the picture budget's fixtures: a stream whose decoder asks for more than the budget
// is refused with a reason naming the pictures, whatever its parameter sets say (from the stream description too);
// the shapes real cameras send are shown picture for picture. What the decoding holds stays near the budget.
#include "../decoder/budget_fixtures.h"
#include "PictureDecoder.h"
#include "allocated_bytes.h"

#include <QTest>

#include <algorithm>

namespace {

AccessUnit unitOf(const camsim::AccessUnit &unit)
{
    return AccessUnit{QByteArray(reinterpret_cast<const char *>(unit.bytes.data()), int(unit.bytes.size())), unit.key};
}

// The parameter sets in front of the first picture.
QByteArray parameterSetsOf(const camsim::AccessUnit &key, bool h265)
{
    QByteArray sets;
    const std::vector<camsim::NalUnit> nals = camsim::splitNalUnits(
        key.bytes.data(), key.bytes.size(), h265 ? camsim::VideoCodec::H265 : camsim::VideoCodec::H264);
    for (const camsim::NalUnit &nal : nals) {
        if (h265 ? nal.type >= 32 && nal.type <= 34 : nal.type == 7 || nal.type == 8)
            sets += QByteArray("\0\0\0\1", 4) +
                    QByteArray(reinterpret_cast<const char *>(nal.bytes.data()), int(nal.bytes.size()));
    }
    return sets;
}

} // namespace

class TestPictureDecoder : public QObject
{
    Q_OBJECT

private slots:
    void pictureBudget_data();
    void pictureBudget();
};

void TestPictureDecoder::pictureBudget_data()
{
    budget_fixtures::addRows();
}

void TestPictureDecoder::pictureBudget()
{
    QFETCH(QString, file);
    QFETCH(QString, refused);
    const bool h265 = file.endsWith(QLatin1String(".h265"));
    const std::vector<camsim::AccessUnit> units = budget_fixtures::units(file);
    QVERIFY(units.size() >= 8 && units.front().key);
    PictureDecoder decoder;
    QString why;
    // As a stream description brings them: what they claim changes nothing.
    QVERIFY2(decoder.open(h265 ? VideoCodec::H265 : VideoCodec::H264, parameterSetsOf(units.front(), h265), &why),
             qPrintable(why));
    int shown = 0;
    const auto show = [&](QImage picture) {
        QVERIFY(!picture.isNull());
        ++shown;
    };
    const int64_t baseline = allocatedBytes();
    int64_t peak = 0;
    bool ended = false;
    // Twice over: the second time the pictures held for output order by the first come out.
    for (int round = 0; round < 2 && !ended; ++round) {
        for (size_t i = 0; i < units.size() && !ended; ++i) {
            ended = !decoder.decode(unitOf(units[i]), show, &why);
            peak = std::max(peak, allocatedBytes() - baseline);
        }
    }
    if (refused.isEmpty()) {
        QVERIFY2(!ended, qPrintable(why));
        QVERIFY2(shown >= int(units.size()), qPrintable(QString::number(shown)));
    } else {
        QVERIFY(ended);
        QCOMPARE(why, QStringLiteral("holding %1 is beyond what this viewer decodes").arg(refused));
    }
    QVERIFY2(peak < sdr::kPictureBudgetBytes + (64 << 20), qPrintable(QString::number(peak >> 20)));
}

QTEST_APPLESS_MAIN(TestPictureDecoder)
#include "tst_picture_decoder.moc"
