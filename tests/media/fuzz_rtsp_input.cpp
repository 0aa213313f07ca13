// What a camera sends to the preview layer: RTSP replies and RTP interleaved on the one connection. Input: a first
// byte that cuts the rest into reads (0: one read; n: reads of n * 8 bytes, the clock moving 1 s a read), then the
// bytes as they arrive. The client answers as it would (its requests go nowhere), every frame it completes is decoded
// and converted, and every picture is read whole.
#include "PictureDecoder.h"
#include "RtspClient.h"

#include <cstdlib>

extern "C" {
#include <libavutil/log.h>
}

namespace {

const int kMaxUnits = 24; // decoding is the slow part; what matters is that units arrive at all
volatile uint8_t g_sink;

void readWhole(const QImage &picture)
{
    if (picture.width() > PictureDecoder::kMaxSide || picture.height() > PictureDecoder::kMaxSide ||
        picture.format() != QImage::Format_RGB32)
        std::abort();
    uint8_t sum = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar *line = picture.constScanLine(y);
        for (int x = 0; x < picture.width() * 4; ++x)
            sum += line[x];
    }
    g_sink = sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    if (size < 1)
        return 0;
    const size_t read = data[0] == 0 ? size : size_t(data[0]) * 8;
    RtspClient client(QStringLiteral("rtsp://admin:p%40ss@127.0.0.1:554/mpeg4cif"), 10000);
    client.start(0);
    PictureDecoder decoder;
    bool decoderOpen = false;
    int units = 0;
    qint64 now = 0;
    QString why;
    for (size_t at = 1; at < size && !client.failed(); at += read, now += 1000) {
        client.receive(reinterpret_cast<const char *>(data + at), std::min(read, size - at), now);
        client.takeOutgoing();
        for (const AccessUnit &unit : client.takeUnits()) {
            if (unit.bytes.size() > RtpDepacketizer::kMaxUnitBytes || units++ >= kMaxUnits)
                continue;
            if (!decoderOpen && !decoder.open(client.codec(), client.parameterSets(), &why))
                return 0;
            decoderOpen = true;
            if (!decoder.decode(
                    unit,
                    [&](QImage picture) {
                        readWhole(picture);
                        decoder.recycle(std::move(picture));
                    },
                    &why))
                return 0;
        }
        client.tick(now);
    }
    return 0;
}
