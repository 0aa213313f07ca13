// The stream client: the StreamHandle, its receive loop (connect, request, acknowledgement, frames, reconnect)
// and the readers of acknowledgements and frames.
#pragma once

#include "netsdk.h"
#include "stream_wire.h"
#include "unique_fd.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Operations installed by start.
struct StreamOps {
    int (*bufferSize)();                                                                 // 2097152
    int (*makeHeader)(const uint8_t *mediaInfo, const uint8_t *frameHead, uint8_t *out); // MakeMediaHeader
    int (*commandHook)(StreamHandle *handle, int command, const uint8_t *data, int length);
    int inlineLoop; // live only: the loop runs on the caller's thread
    int playback;
};

// Events raised to the status callback.
enum StreamEvent {
    STREAM_EVENT_PASS = 16,
    STREAM_EVENT_CONNECTED = 17,
    STREAM_EVENT_CONNECT_FAILED = 18,
    STREAM_EVENT_REQUEST_SENT = 19,
    STREAM_EVENT_REQUEST_FAILED = 20,
    STREAM_EVENT_ACK_ACCEPTED = 21,
    STREAM_EVENT_ACK_REFUSED = 22,
    STREAM_EVENT_CONNECTION_LOST = 23
};

// Loop states and frame results.
enum { STREAM_STATE_CONNECT = 0, STREAM_STATE_REQUEST = 1, STREAM_STATE_ACK = 2, STREAM_STATE_FRAMES = 3 };
enum { STREAM_FRAME_RECV_FAILED = 24, STREAM_FRAME_REFUSED = 25 };

// One stream. Made by CORE_STREAM_Create/Create2, freed by CORE_STREAM_Destory. The lock guards run, play,
// stopped, state, the socket number and the status callback; run and play are also read without it.
struct StreamHandle {
    char host[64] = {};
    int32_t port = 0;
    int32_t channel = 0;
    int32_t stream = 0;
    int32_t playback = 0;
    int32_t begin = 0;
    int32_t end = 0;
    char fileName[64] = {};
    netsdk::UniqueFd sock; // written only by the loop's thread (or before it starts), under the lock

    std::thread thread;         // own receive thread, joined by stop
    std::thread::id loopThread; // thread running the loop, own or inline
    std::mutex lock;
    std::condition_variable wake; // sleeps of the loop end early on stop; stop waits on it for an inline loop
    std::atomic<int> run{0};
    std::atomic<int> play{0};
    int stopped = 1;
    bool loopActive = false; // a loop was started and has not ended yet

    uint8_t *frameBuffer = nullptr;
    int frameBufferSize = 0;
    std::atomic<int> state{STREAM_STATE_CONNECT};
    uint8_t mediaInfo[netsdk::STREAM_MEDIA_INFO_SIZE] = {};
    StreamOps ops = {};
    StreamDataCallback dataCallback = nullptr;
    void *dataUser = nullptr;
    StreamStatusCallback statusCallback = nullptr;
    void *statusUser = nullptr;
    netsdk::StreamParamSets paramSets = {};
};

namespace netsdk {

// A handle for a live stream of host:port (host cut to 63 characters) or a playback of selector's file.
// Null (logged) for a null host or selector, or when memory runs out.
StreamHandle *CORE_STREAM_Create(const char *host, int port, int channel, int stream);
StreamHandle *CORE_STREAM_Create2(const char *host, int port, const PlaybackSelector *selector);
// Stops the stream if it runs, then frees it. -1 for null, or when called from the stream's own callback.
// "Destory" (and "CallBack" below) are the names the SDK's callers know: not to be corrected.
int CORE_STREAM_Destory(StreamHandle *handle);
// Stores the status callback; -1 for a null handle or callback.
int CORE_STREAM_SetStatusCallBack(StreamHandle *handle, StreamStatusCallback callback, void *user);
// Starts the live loop on a thread of its own, or inline on the caller's thread (returns when the loop ends).
// -1 for a null handle, while a loop runs, when the frame buffer cannot be had or the thread cannot be made.
int CORE_STREAM_Start(StreamHandle *handle, StreamDataCallback callback, void *user, int inlineLoop);
// Starts the playback loop on the caller's thread; user serves both callbacks.
int CORE_STREAM_Start2(StreamHandle *handle, StreamDataCallback callback, StreamStatusCallback status, void *user);
// Ends the loop and waits for it (a blocked receive is woken by shutting the socket down), then frees the frame
// buffer. Called from the stream's own callback it only asks the loop to end. Returns 0, -1 for null.
int CORE_STREAM_Stop(StreamHandle *handle);
int CORE_STREAM_SetPause(StreamHandle *handle);
int CORE_STREAM_SetPlay(StreamHandle *handle);

// Installs the operations and callbacks and makes the frame buffer, as start does, without running the loop.
// -1 when the buffer cannot be had.
int stream_install(StreamHandle *handle, StreamDataCallback callback, StreamStatusCallback status, void *user,
                   int inlineLoop, int playback);

// The steps of the loop on handle->sock. The request: 0 sent, -1 not. The acknowledgement: 0 accepted, -1
// refused. A frame: 0 or the data callback's answer, 24 receive failure or a stream out of step (reconnect),
// 25 refused frame (read and dropped), -1 oversized frame (drained) or missing operation.
int stream_send_request(StreamHandle *handle);
int _stream_recv_live_ack(StreamHandle *handle);
int _stream_recv_playback_ack(StreamHandle *handle);
int _stream_recv_live_frame(StreamHandle *handle);
int _stream_recv_playback_frame(StreamHandle *handle);

} // namespace netsdk
