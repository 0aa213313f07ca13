/*
 * Receives a camera's live or playback stream over one TCP connection and hands each frame, with a
 * MediaHeader in front, to a data callback. A StreamHandle is shared between the caller and the
 * loop. The loop reads run, play and state at each step, while the socket, the callbacks,
 * loopActive and loopThread are changed under its lock. The loop walks CONNECT, REQUEST, ACK and
 * FRAMES. A failed request, a refused ack or a lost frame receive closes the socket and starts
 * again from CONNECT. Each step is reported to the status callback, and a non-zero answer from it
 * ends the loop. Calls go Create, then Start or Start2, then SetPause/SetPlay as needed, then Stop
 * and Destory; Stop asks the loop to end and, unless called from its own callback, waits until it
 * has.
 */
#include "client_stream.h"

#include "byte_order.h"
#include "core_connect.h"
#include "core_transport.h"
#include "sdk_log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/socket.h>
#include <sys/time.h>

namespace netsdk {

namespace {

// Connect limit for the stream socket; unlike the side channels, it is fixed here and not taken
// from channel_limits.
const int kConnectMs = 2000;
// Each wait for the rest of an ack or frame, and each request send, lasts at most this long.
const int kIoMs = 5000;
const char kLoopName[] = "_STREAM_RecvStreamThread";

// Installed as ops.bufferSize. The frame buffer is allocated at this size, and a frame plus its
// MediaHeader larger than it is drained and dropped.
int bufferSize()
{
    return STREAM_BUFFER_SIZE;
}

// Installed as the command hook: prints the type of each ack that passed stream_ack_ok and accepts
// it by answering 0.
int logStreamCommand(StreamHandle *, int command, const uint8_t *, int)
{
    std::printf("enCmdType:%d \n", command);
    std::fflush(stdout);
    return 0;
}

// Sleeps up to ms; returns early when the stream is asked to stop.
void idle(StreamHandle *h, int ms)
{
    std::unique_lock<std::mutex> guard(h->lock);
    // Waits on wake under the handle lock, so a Stop's notify_all ends the sleep at once instead
    // of after ms.
    h->wake.wait_for(guard, std::chrono::milliseconds(ms), [h] { return h->run.load() == 0; });
}

void setState(StreamHandle *h, int state)
{
    std::lock_guard<std::mutex> guard(h->lock);
    h->state = state;
}

// Takes the socket out of the handle before closing it, so that stop never shuts down a number that may have
// been reused meanwhile.
void closeSocket(StreamHandle *h)
{
    // The socket is closed when fd leaves this scope, after the lock has been released.
    UniqueFd fd;
    {
        std::lock_guard<std::mutex> guard(h->lock);
        fd = std::move(h->sock);
    }
}

// Calls the status callback; false when it answered non-zero (the loop then ends).
bool raiseEvent(StreamHandle *h, int event)
{
    // Callback and user are copied together under the lock so they always match. The call itself
    // runs unlocked, so the callback may call Stop or SetPause without deadlocking on the lock.
    StreamStatusCallback callback;
    void *user;
    {
        std::lock_guard<std::mutex> guard(h->lock);
        callback = h->statusCallback;
        user = h->statusUser;
    }
    // Once stop has been asked for, the loop only winds down: no further callbacks.
    if (h->run.load() == 0)
        return false;
    if (!callback)
        return true;
    int answer = callback(event, nullptr, user);
    if (answer == 0)
        return true;
    NETSDK_LOG_RESULT(kLoopName, 1, answer);
    return false;
}

// Receives exactly length bytes: the byte count, 0 when the peer closed, or a negative error.
int recvAll(int fd, void *buffer, size_t length)
{
    // While a stream flows the bytes are mostly there already: take them without a wait first.
    ssize_t n = length ? ::recv(fd, buffer, length, MSG_DONTWAIT) : 0;
    if (n == ssize_t(length))
        return int(length);
    if (n == 0)
        return 0;
    // EAGAIN, EWOULDBLOCK and EINTR mean nothing has come yet, and they fall through to the
    // waiting receive with nothing taken.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        return socket_error_code(errno);
    // Example: for length 100, a first read of 40 leaves 60 to wait for at offset 40, and the
    // result still reports all 100.
    const size_t got = n > 0 ? size_t(n) : 0;
    // A result of 0 or below is passed on; any positive result is reported as the full length.
    int r = _socket_recv_timeout(fd, static_cast<uint8_t *>(buffer) + got, length - got, 0, kIoMs);
    return r <= 0 ? r : int(length);
}

// Reads and drops n bytes through a fixed buffer; false when the connection failed meanwhile.
bool drain(int fd, uint64_t n)
{
    // Example: 40000 bytes are dropped as 16384, 16384 and 7232.
    uint8_t scratch[16384];
    while (n > 0) {
        size_t chunk = n < sizeof scratch ? size_t(n) : sizeof scratch;
        if (recvAll(fd, scratch, chunk) != int(chunk))
            return false;
        n -= chunk;
    }
    return true;
}

int recvAck(StreamHandle *h, bool playback)
{
    const char *fn = playback ? "_stream_recv_playback_ack" : "_stream_recv_live_ack";
    const int type = playback ? STREAM_MSG_PLAYBACK_ACK : STREAM_MSG_LIVE_ACK;
    uint8_t ack[STREAM_ACK_SIZE];
    // A closed peer, an error or a time-out before the whole ack arrives fails with log code 1.
    int count = recvAll(h->sock.get(), ack, sizeof ack);
    if (count <= 0) {
        NETSDK_LOG_RESULT(fn, 1, 1);
        return -1;
    }
    if (!stream_ack_ok(ack, count, type))
        return -1;
    if (h->ops.commandHook) {
        // The hook sees the media information that follows the message head; a refusal leaves the
        // earlier mediaInfo in place.
        int answer = h->ops.commandHook(h, type, ack + STREAM_MESSAGE_HEAD_SIZE, STREAM_MEDIA_INFO_SIZE);
        if (answer != 0) {
            NETSDK_LOG_RESULT(fn, 2, answer);
            return -1;
        }
    }
    // Kept because every live frame's header is built from it; playback frames carry their own
    // information.
    std::memcpy(h->mediaInfo, ack + STREAM_MESSAGE_HEAD_SIZE, STREAM_MEDIA_INFO_SIZE);
    return 0;
}

// Copies the parameter sets of a key frame into the cache and the MediaHeader.
void takeParamSets(StreamHandle *h, const uint8_t *payload, uint32_t length, uint8_t *header)
{
    const uint32_t codec = get_le32(header + MH_CODEC);
    // Frames without 1 at MH_WORD32, or coded other than H.264 or H.265, leave both the cache and
    // the header untouched.
    if (header[MH_WORD32] != 1 || (codec != CODEC_H264 && codec != CODEC_H265))
        return;
    StreamParamSets sets;
    // A failed scan keeps the earlier cached sets and the header as makeHeader wrote it.
    if (stream_scan_param_sets(payload, length, codec, &sets) != 0) {
        NETSDK_LOG_RESULT("_stream_prase_mediainfo", 1, -1); // "prase": the logged name, as it stands
        return;
    }
    h->paramSets = sets;
    stream_put_param_sets(sets, header);
}

// Returns 0 when the frame was delivered or there is no data callback, otherwise the callback's
// answer. STREAM_FRAME_RECV_FAILED makes the loop reconnect; STREAM_FRAME_REFUSED and -1 drop only
// this frame.
int recvFrame(StreamHandle *h, bool playback)
{
    const char *fn = playback ? "_stream_recv_playback_frame" : "_stream_recv_live_frame";
    // The buffer is null before the first install and after a Stop has freed it.
    if (!h->frameBuffer || !h->ops.bufferSize || !h->ops.makeHeader) {
        NETSDK_LOG_NULL(fn, 1);
        return -1;
    }
    // Message head, frame head and (playback) media information arrive in one read: a head that does not match
    // leaves no trustworthy length to skip by, so the loop starts over on a new connection anyway.
    uint8_t heads[STREAM_PLAYBACK_HEAD_LENGTH];
    // A live read takes the message and frame heads; a playback read also takes the frame
    // information that follows them.
    const size_t headsLength =
        playback ? STREAM_PLAYBACK_HEAD_LENGTH : STREAM_MESSAGE_HEAD_SIZE + STREAM_FRAME_HEAD_SIZE;
    int r = recvAll(h->sock.get(), heads, headsLength);
    if (r <= 0) {
        if (h->run.load() == 1) // not the shutdown of a stop
            NETSDK_LOG_RESULT(fn, 2, r);
        return STREAM_FRAME_RECV_FAILED;
    }
    StreamMessageHead message = stream_parse_message_head(heads);
    // A live message must be exactly its two heads long; a playback message is at least its heads
    // and may be longer.
    bool lengthOk = playback ? message.length >= STREAM_PLAYBACK_HEAD_LENGTH : message.length == headsLength;
    if (!message.magic || !lengthOk) {
        NETSDK_LOG_RESULT(fn, 3, message.length);
        return STREAM_FRAME_RECV_FAILED;
    }
    const uint8_t *frameHead = heads + STREAM_MESSAGE_HEAD_SIZE;
    const uint8_t *frameInfo = frameHead + STREAM_FRAME_HEAD_SIZE;
    StreamFrameHead frame = stream_parse_frame_head(frameHead);
    // A frame head without the dollar mark is logged with its first byte, and the connection is
    // given up.
    if (!frame.dollar) {
        NETSDK_LOG_RESULT(fn, 4, frameHead[0]);
        return STREAM_FRAME_RECV_FAILED;
    }
    // On a skip flag with a skip count above 1, the rest of the playback message past its heads is
    // read and dropped.
    if (playback && message.skipFlag != 0 && message.skipCount > 1 &&
        !drain(h->sock.get(), message.length - STREAM_PLAYBACK_HEAD_LENGTH)) {
        NETSDK_LOG_RESULT(fn, 5, -1);
        return STREAM_FRAME_RECV_FAILED;
    }
    const uint16_t expectedType = playback ? STREAM_MSG_PLAYBACK_FRAME : STREAM_MSG_LIVE_FRAME;
    // A message of the other kind is drained by its frame length and refused, keeping the socket
    // aligned on the next head.
    if (message.type != expectedType) {
        NETSDK_LOG_RESULT(fn, 6, 1);
        return drain(h->sock.get(), frame.length) ? STREAM_FRAME_REFUSED : STREAM_FRAME_RECV_FAILED;
    }
    // Widened so that a frame length near the 32-bit limit cannot wrap when MEDIA_HEADER_SIZE is
    // added.
    const uint64_t total = uint64_t(frame.length) + MEDIA_HEADER_SIZE;
    // Both the installed size and the buffer actually allocated bound the frame. An oversized
    // frame is drained and dropped with -1, and the loop stays in the frame state.
    if (total > uint64_t(h->ops.bufferSize()) || total > uint64_t(h->frameBufferSize)) {
        NETSDK_LOG_RESULT(fn, 7, 1);
        return drain(h->sock.get(), frame.length) ? -1 : STREAM_FRAME_RECV_FAILED;
    }
    // The buffer holds the MediaHeader first and the payload right after it, so a single callback
    // gets both.
    uint8_t *payload = h->frameBuffer + MEDIA_HEADER_SIZE;
    // The payload is received whole or not delivered at all, so only the header in front needs clearing.
    std::memset(h->frameBuffer, 0, MEDIA_HEADER_SIZE);
    if (frame.length > 0) {
        r = recvAll(h->sock.get(), payload, frame.length);
        if (r <= 0) {
            NETSDK_LOG_RESULT(fn, 8, r);
            return STREAM_FRAME_RECV_FAILED;
        }
    }
    uint8_t header[MEDIA_HEADER_SIZE];
    // Live headers come from the ack's media information, playback headers from each frame's own
    // information.
    r = h->ops.makeHeader(playback ? frameInfo : h->mediaInfo, frameHead, header);
    if (r != 0) {
        NETSDK_LOG_RESULT(fn, 9, r);
        return STREAM_FRAME_REFUSED;
    }
    // Without a data callback, the frame is read and dropped, and the parameter-set cache is not
    // updated.
    if (!h->dataCallback)
        return 0;
    takeParamSets(h, payload, frame.length, header);
    // The header goes in front of the payload only after the scan may have added the parameter
    // sets to it.
    std::memcpy(h->frameBuffer, header, sizeof header);
    return h->dataCallback(h, h->channel, h->stream, playback ? STREAM_MSG_PLAYBACK_FRAME : STREAM_MSG_LIVE_FRAME,
                           h->frameBuffer, int(total), h->dataUser);
}

void connectStep(StreamHandle *h, bool &go)
{
    UniqueFd fd(socket_connect_timeout(h->host, uint16_t(h->port), kConnectMs));
    if (!fd.valid()) {
        // A short pause before reporting, so a host that refuses at once is not redialled in a
        // tight loop; a stop cuts the pause short.
        idle(h, 100);
        go = raiseEvent(h, STREAM_EVENT_CONNECT_FAILED);
        return;
    }
    socket_set_blocking(fd.get(), true);
    timeval tv = {0, 5000};
    // A receive time-out of 5000 microseconds (5 ms) on the blocking socket.
    setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    {
        // The socket is published and the state advanced under the lock. A Stop therefore either
        // finds this socket and shuts it down, or has already cleared run, which is checked just
        // below.
        std::lock_guard<std::mutex> guard(h->lock);
        h->sock = std::move(fd);
        h->state = STREAM_STATE_REQUEST;
        // A stop that came during the connect found no socket to shut down.
        if (h->run.load() == 0)
            ::shutdown(h->sock.get(), SHUT_RDWR);
    }
    go = raiseEvent(h, STREAM_EVENT_CONNECTED);
}

int receiveLoop(StreamHandle *h)
{
    const bool playback = h->ops.playback != 0;
    // Each start begins with a fresh connection.
    setState(h, STREAM_STATE_CONNECT);
    bool go = true;
    while (go && h->run.load() == 1) {
        // While paused, the loop checks the flag every 20 ms; the connection is left as it is.
        if (h->play.load() == 0) {
            idle(h, 20);
            continue;
        }
        // PASS is raised before every step, so the status callback can end the loop between steps.
        if (!raiseEvent(h, STREAM_EVENT_PASS))
            break;
        switch (h->state.load()) {
        case STREAM_STATE_CONNECT:
            connectStep(h, go);
            break;
        case STREAM_STATE_REQUEST:
            // A failed request closes the socket and goes back to CONNECT, so the next step dials
            // again.
            if (stream_send_request(h) != 0) {
                closeSocket(h);
                setState(h, STREAM_STATE_CONNECT);
                go = raiseEvent(h, STREAM_EVENT_REQUEST_FAILED);
            } else {
                setState(h, STREAM_STATE_ACK);
                go = raiseEvent(h, STREAM_EVENT_REQUEST_SENT);
            }
            break;
        case STREAM_STATE_ACK:
            if ((playback ? _stream_recv_playback_ack(h) : _stream_recv_live_ack(h)) == 0) {
                setState(h, STREAM_STATE_FRAMES);
                go = raiseEvent(h, STREAM_EVENT_ACK_ACCEPTED);
            } else {
                closeSocket(h);
                setState(h, STREAM_STATE_CONNECT);
                go = raiseEvent(h, STREAM_EVENT_ACK_REFUSED);
            }
            break;
        case STREAM_STATE_FRAMES: {
            int r = playback ? _stream_recv_playback_frame(h) : _stream_recv_live_frame(h);
            // A delivered frame is followed straight by the next read, skipping the 10 ms idle.
            if (r == 0)
                continue;
            // Only a receive failure costs the connection. A refused or oversized frame, or a
            // non-zero callback answer, stays in the frame state and reads on after the idle.
            if (r == STREAM_FRAME_RECV_FAILED) {
                closeSocket(h);
                setState(h, STREAM_STATE_CONNECT);
                go = raiseEvent(h, STREAM_EVENT_CONNECTION_LOST);
            }
            break;
        }
        default:
            break;
        }
        if (go)
            idle(h, 10);
    }
    // Whatever ended the loop, the socket is closed and the handle is marked stopped; Stop waits
    // for loopActive to become false.
    closeSocket(h);
    {
        std::lock_guard<std::mutex> guard(h->lock);
        h->run = 0;
        h->stopped = 1;
        h->loopActive = false;
        // Cleared so that calls made later from this thread are no longer taken as calls from
        // inside the loop.
        h->loopThread = std::thread::id();
    }
    h->wake.notify_all();
    return 0;
}

int runLoop(StreamHandle *h)
{
    {
        std::lock_guard<std::mutex> guard(h->lock);
        // Recorded so that Stop and Destory can recognize a call made from one of this loop's
        // callbacks.
        h->loopThread = std::this_thread::get_id();
    }
    return receiveLoop(h);
}

// Common part of both starts; runs or launches the loop.
int start(StreamHandle *h, const char *fn, StreamDataCallback callback, StreamStatusCallback status, void *user,
          int inlineLoop, int playback)
{
    if (!h) {
        NETSDK_LOG_NULL(fn, 1);
        return -1;
    }
    {
        std::lock_guard<std::mutex> guard(h->lock);
        // Only one loop per handle: a start while one is active fails with code 2.
        if (h->loopActive) {
            NETSDK_LOG_RESULT(fn, 2, -1);
            return -1;
        }
    }
    // A loop that ended by itself still has its thread to collect.
    if (h->thread.joinable())
        h->thread.join();
    if (stream_install(h, callback, status, user, inlineLoop, playback) != 0) {
        NETSDK_LOG_NULL(fn, 3);
        return -1;
    }
    {
        std::lock_guard<std::mutex> guard(h->lock);
        // play is set back to 1, so a pause from an earlier run does not carry into this start.
        h->run = 1;
        h->stopped = 0;
        h->play = 1;
        h->loopActive = true;
    }
    // Inline, this call returns only when the loop ends, with the loop's 0.
    if (inlineLoop)
        return runLoop(h);
    // std::thread throws std::system_error when no thread can be made; the flags are rolled back
    // so a later start is allowed.
    try {
        h->thread = std::thread(runLoop, h);
    } catch (...) {
        std::lock_guard<std::mutex> guard(h->lock);
        h->run = 0;
        h->stopped = 1;
        h->loopActive = false;
        NETSDK_LOG_RESULT(fn, 4, -1);
        return -1;
    }
    return 0;
}

StreamHandle *create(const char *fn, const char *host, int port, int channel, int stream)
{
    if (!host) {
        NETSDK_LOG_NULL(fn, 1);
        return nullptr;
    }
    StreamHandle *h = new (std::nothrow) StreamHandle();
    if (!h) {
        NETSDK_LOG_NULL(fn, 2);
        return nullptr;
    }
    // At most sizeof host - 1 bytes are copied, keeping the last byte for the terminator; a longer
    // host is cut short.
    std::memcpy(h->host, host, strnlen(host, sizeof h->host - 1));
    h->port = port;
    h->channel = channel;
    h->stream = stream;
    return h;
}

int setPlayFlag(StreamHandle *h, int play, const char *fn)
{
    if (!h) {
        NETSDK_LOG_NULL(fn, 1);
        return -1;
    }
    std::lock_guard<std::mutex> guard(h->lock);
    // Only the flag changes; the loop notices it at its next step, and a pause keeps the
    // connection open.
    h->play = play;
    return 0;
}

} // namespace

StreamHandle *CORE_STREAM_Create(const char *host, int port, int channel, int stream)
{
    return create("CORE_STREAM_Create", host, port, channel, stream);
}

StreamHandle *CORE_STREAM_Create2(const char *host, int port, const PlaybackSelector *selector)
{
    if (!selector) {
        NETSDK_LOG_NULL("CORE_STREAM_Create2", 3);
        return nullptr;
    }
    StreamHandle *h = create("CORE_STREAM_Create2", host, port, selector->channel, selector->stream);
    if (h) {
        // The playback span and file name are kept for the request that is rebuilt after each
        // connect.
        h->begin = selector->begin;
        h->end = selector->end;
        std::memcpy(h->fileName, selector->fileName, strnlen(selector->fileName, sizeof h->fileName - 1));
    }
    return h;
}

int CORE_STREAM_Destory(StreamHandle *h)
{
    if (!h) {
        NETSDK_LOG_NULL("CORE_STREAM_Destory", 1);
        return -1;
    }
    {
        std::lock_guard<std::mutex> guard(h->lock);
        // Destroying the handle from a callback of its own loop is refused, because the loop still
        // uses the handle after that callback returns.
        if (h->loopActive && h->loopThread == std::this_thread::get_id()) {
            NETSDK_LOG_RESULT("CORE_STREAM_Destory", 2, -1);
            return -1;
        }
    }
    CORE_STREAM_Stop(h);
    delete h;
    return 0;
}

int CORE_STREAM_SetStatusCallBack(StreamHandle *h, StreamStatusCallback callback, void *user)
{
    // A null callback is refused, so this call cannot clear an installed callback.
    if (!h || !callback) {
        NETSDK_LOG_NULL("CORE_STREAM_SetStatusCallBack", 1);
        return -1;
    }
    std::lock_guard<std::mutex> guard(h->lock);
    h->statusCallback = callback;
    h->statusUser = user;
    return 0;
}

int stream_install(StreamHandle *h, StreamDataCallback callback, StreamStatusCallback status, void *user,
                   int inlineLoop, int playback)
{
    h->ops.bufferSize = bufferSize;
    h->ops.makeHeader = MakeMediaHeader;
    h->ops.commandHook = logStreamCommand;
    // Playback always runs inline, whatever inlineLoop says.
    h->ops.inlineLoop = playback ? 1 : inlineLoop;
    h->ops.playback = playback;
    h->dataCallback = callback;
    h->dataUser = user;
    // Only playback installs the status callback here, with the data callback's user; a live
    // stream keeps whatever SetStatusCallBack set.
    if (playback) {
        std::lock_guard<std::mutex> guard(h->lock);
        h->statusCallback = status;
        h->statusUser = user;
        h->playback = 1;
    }
    int size = h->ops.bufferSize();
    // A buffer of the right size is kept across starts; after a Stop has freed it, a zero-filled
    // one is allocated anew.
    if (!h->frameBuffer || h->frameBufferSize != size) {
        delete[] h->frameBuffer;
        h->frameBuffer = new (std::nothrow) uint8_t[size_t(size)]();
        h->frameBufferSize = h->frameBuffer ? size : 0;
        if (!h->frameBuffer)
            return -1;
    }
    return 0;
}

int CORE_STREAM_Start(StreamHandle *h, StreamDataCallback callback, void *user, int inlineLoop)
{
    return start(h, "CORE_STREAM_Start", callback, nullptr, user, inlineLoop, 0);
}

// Playback with an inline loop: this call returns only when the loop has ended.
int CORE_STREAM_Start2(StreamHandle *h, StreamDataCallback callback, StreamStatusCallback status, void *user)
{
    return start(h, "CORE_STREAM_Start2", callback, status, user, 1, 1);
}

int CORE_STREAM_Stop(StreamHandle *h)
{
    if (!h) {
        NETSDK_LOG_NULL("CORE_STREAM_Stop", 1);
        return -1;
    }
    {
        std::lock_guard<std::mutex> guard(h->lock);
        h->run = 0;
        // Wakes a receive that would otherwise wait out its limit; the loop closes the socket itself.
        if (h->sock.valid())
            ::shutdown(h->sock.get(), SHUT_RDWR);
        if (h->loopActive && h->loopThread == std::this_thread::get_id())
            return 0; // called from a callback: the loop ends when it returns
    }
    h->wake.notify_all();
    // A threaded loop is joined; an inline loop running on another caller's thread is waited for
    // through loopActive below.
    if (h->thread.joinable())
        h->thread.join();
    {
        std::unique_lock<std::mutex> guard(h->lock);
        // Returns at once when no loop is active.
        h->wake.wait(guard, [h] { return !h->loopActive; });
    }
    // Freed only once the loop is done with it; the next start reallocates it.
    delete[] h->frameBuffer;
    h->frameBuffer = nullptr;
    h->frameBufferSize = 0;
    closeSocket(h);
    return 0;
}

int CORE_STREAM_SetPause(StreamHandle *h)
{
    return setPlayFlag(h, 0, "CORE_STREAM_SetPause");
}

int CORE_STREAM_SetPlay(StreamHandle *h)
{
    return setPlayFlag(h, 1, "CORE_STREAM_SetPlay");
}

int stream_send_request(StreamHandle *h)
{
    // The buffer has the playback request's size and also holds the live request.
    uint8_t request[STREAM_PLAYBACK_REQUEST_SIZE];
    size_t length;
    if (h->ops.playback) {
        stream_make_playback_request(request, h->channel, h->stream, h->begin, h->end, h->fileName);
        length = STREAM_PLAYBACK_REQUEST_SIZE;
    } else {
        stream_make_live_request(request, h->channel, h->stream);
        length = STREAM_LIVE_REQUEST_SIZE;
    }
    int r = _socket_send_timeout(h->sock.get(), request, length, 0, kIoMs);
    // Anything short of the whole request, a time-out included, counts as failure, and the loop
    // then reconnects.
    if (r != int(length)) {
        NETSDK_LOG_RESULT(h->ops.playback ? "_stream_request_playback_cmd" : "_stream_request_live_cmd", 1, 1);
        return -1;
    }
    return 0;
}

// The loop calls these four by these names; each passes its playback flag on to recvAck or
// recvFrame.
int _stream_recv_live_ack(StreamHandle *h)
{
    return recvAck(h, false);
}

int _stream_recv_playback_ack(StreamHandle *h)
{
    return recvAck(h, true);
}

int _stream_recv_live_frame(StreamHandle *h)
{
    return recvFrame(h, false);
}

int _stream_recv_playback_frame(StreamHandle *h)
{
    return recvFrame(h, true);
}

} // namespace netsdk
