// The progress loop fed a byte stream cut into arbitrary pieces must behave exactly as with whole messages:
// the same callback values in the same order and the same result, never reading past what it asked for.
// Input: one byte n (count of cut lengths, 0..15), n cut lengths, then the stream.
#include "sdk/upgrade_progress.h"

#include <cstring>
#include <vector>

namespace {

struct Feed {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    const uint8_t *cuts;
    size_t cutCount;
    size_t nextCut = 0;
};

long readPiece(void *context, uint8_t *buffer, size_t capacity, int)
{
    Feed *feed = static_cast<Feed *>(context);
    if (feed->at == feed->size)
        return 0; // the camera closed
    size_t n = feed->cutCount ? feed->cuts[feed->nextCut++ % feed->cutCount] : 16;
    if (n == 0)
        n = 1;
    if (n > capacity)
        n = capacity;
    if (n > feed->size - feed->at)
        n = feed->size - feed->at;
    std::memcpy(buffer, feed->data + feed->at, n);
    feed->at += n;
    return long(n);
}

struct Seen {
    std::vector<int> values;
};

// Cancels on values whose low byte is 0xCA, with that value as the result.
int record(int percent, const char *, void *user)
{
    static_cast<Seen *>(user)->values.push_back(percent);
    return (percent & 0xFF) == 0xCA ? percent : 0;
}

int follow(Feed &feed, Seen &seen, netsdk::UpgradeLoopEnd *end)
{
    netsdk::UpgradeProgressLoop loop;
    loop.read = readPiece;
    loop.context = &feed;
    loop.callback = record;
    loop.user = &seen;
    loop.pauseMs = 0;
    int result = 12345;
    *end = netsdk::upgrade_follow_progress(loop, &result);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t cutCount = data[0] % 16;
    if (size < 1 + cutCount)
        return 0;
    const uint8_t *stream = data + 1 + cutCount;
    const size_t streamSize = size - 1 - cutCount;

    Feed whole{stream, streamSize, 0, nullptr, 0};
    Feed split{stream, streamSize, 0, data + 1, cutCount};
    Seen wholeSeen, splitSeen;
    netsdk::UpgradeLoopEnd wholeEnd, splitEnd;
    const int wholeResult = follow(whole, wholeSeen, &wholeEnd);
    const int splitResult = follow(split, splitSeen, &splitEnd);

    if (wholeResult != splitResult || wholeEnd != splitEnd || wholeSeen.values != splitSeen.values ||
        whole.at != split.at)
        __builtin_trap();
    // One call per whole message, and only whole messages were taken.
    if (split.at != splitSeen.values.size() * netsdk::UPGRADE_MESSAGE_SIZE && splitEnd != netsdk::UPGRADE_LOST)
        __builtin_trap();
    if ((splitEnd == netsdk::UPGRADE_LOST) != (splitResult == -1 && split.at == streamSize))
        __builtin_trap();
    if (splitEnd == netsdk::UPGRADE_DONE && (splitResult != 0 || splitSeen.values.back() < 100))
        __builtin_trap();
    return 0;
}
