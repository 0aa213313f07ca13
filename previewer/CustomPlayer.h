// A player: a decoder service, a play task on Qt's global thread pool, a stop flag, the renderers it feeds and its
// own audio output. Subclasses say what the task does (run); whatever it hands to decode comes out as pictures on
// every renderer and sound on the audio output, until the player stops.
//
// Threads: construction, play, stop, setMuted, addRenderer, removeRenderer and destruction on the GUI thread; run,
// decode and the decoder's callback on the task's thread. The stop flag is the only hand-off to the task. The
// renderer list has a lock of its own, held while a picture is handed out, so a renderer can be added or removed
// (or deleted, which removes it) at any time and is never reached afterwards.
#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "sdr_decoder.h"

class AudioOutput;
class VideoRenderer;

class CustomPlayer : public QObject
{
    Q_OBJECT

public:
    explicit CustomPlayer(QObject *parent = nullptr);
    // Ends the task (a subclass whose run uses its own members ends it first, see endTask), clears the renderers.
    ~CustomPlayer() override;

    bool isMuted() const;
    // True while the play task runs (it also ends by itself, for instance when the log-in fails).
    bool isRunning() const;
    // Appends the renderer (duplicates are fed twice); deleting it removes it.
    void addRenderer(VideoRenderer *renderer);
    void removeRenderer(VideoRenderer *renderer);
    // Task thread: one stream buffer to the decoder; its SDR_ result.
    int decode(const uint8_t *data, int length);
    // Task thread: what the decoder refused last with SDR_ERR_BOUND (zeros when nothing was).
    StreamShape refusedShape() const;

public slots:
    // Ends a running task, then starts run() anew.
    void play();
    void setMuted(bool muted);
    // Ends a running task, then clears and repaints the renderers. Decoder output is dropped until the next play.
    void stop();

protected:
    // The play task; runs until it sees stopRequested() or ends by itself.
    virtual void run() = 0;
    // GUI thread, the stop flag set, the task still running: cuts short whatever the task waits on, so that the
    // wait for it stays short whatever the camera does.
    virtual void interrupt() {}
    // Decoder thread: a picture went to the renderers.
    virtual void pictureDecoded() {}
    bool stopRequested() const { return m_stop; }
    // Sets the stop flag, interrupts and waits for a running task; for subclass destructors, before their members
    // go.
    void endTask();

private slots:
    void onRendererDeleted();

private:
    struct DecoderDeleter {
        void operator()(int *handle) const;
    };

    static int decoderCallback(int handle, DecodedFrame *frame, void *user);
    void onDecodedFrame(const DecodedFrame &frame);
    void clearRenderers();

    std::unique_ptr<int, DecoderDeleter> m_decoder;
    QFuture<void> m_task;
    std::atomic<bool> m_stop{false};
    std::mutex m_renderersLock;
    QList<QPointer<VideoRenderer>> m_renderers;
    AudioOutput *m_audio = nullptr;
};
