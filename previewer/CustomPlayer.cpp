/*
 * Carries decoded output from the task thread to the renderers and the loudspeaker. play installs
 * the decoder callback and starts run() on the thread pool. The decoder then calls back once per
 * frame, and onDecodedFrame routes audio to the output and video to each live renderer under the
 * list lock. Stopping sets the flag, lets the subclass interrupt the task and waits for it, then
 * blanks the renderers.
 */
#include "CustomPlayer.h"

#include "AudioOutput.h"
#include "VideoRenderer.h"

#include <QtConcurrent>

// A handle of 0 means no service was created, so only a non-zero one is destroyed; the int holding
// it is freed either way.
void CustomPlayer::DecoderDeleter::operator()(int *handle) const
{
    if (*handle)
        SDR_DestroyMediaServices(*handle);
    delete handle;
}

CustomPlayer::CustomPlayer(QObject *parent)
    : QObject(parent), m_decoder(new int(SDR_CreateMediaServices(0))), m_audio(new AudioOutput)
{}

CustomPlayer::~CustomPlayer()
{
    // Whatever might still come out of the decoder is dropped from here on.
    m_stop = true;
    endTask();
    clearRenderers();
    // The audio output and the decoder go only after endTask, because the task's callback uses
    // both.
    delete m_audio;
    m_audio = nullptr;
    m_decoder.reset();
}

bool CustomPlayer::isMuted() const
{
    return m_audio->isPaused();
}

bool CustomPlayer::isRunning() const
{
    return m_task.isRunning();
}

void CustomPlayer::addRenderer(VideoRenderer *renderer)
{
    if (!renderer)
        return;
    // A direct connection runs the removal in the deleting thread before the renderer is gone.
    // UniqueConnection keeps a renderer added twice connected once, and removeAll drops both
    // entries.
    connect(renderer, SIGNAL(aboutToBeDeleted()), this, SLOT(onRendererDeleted()),
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    std::lock_guard<std::mutex> guard(m_renderersLock);
    m_renderers.append(renderer);
}

void CustomPlayer::removeRenderer(VideoRenderer *renderer)
{
    {
        std::lock_guard<std::mutex> guard(m_renderersLock);
        m_renderers.removeAll(renderer);
    }
    disconnect(renderer, SIGNAL(aboutToBeDeleted()), this, SLOT(onRendererDeleted()));
}

void CustomPlayer::onRendererDeleted()
{
    // sender() is the renderer being deleted; only its pointer is used, to find and remove it.
    removeRenderer(static_cast<VideoRenderer *>(sender()));
}

int CustomPlayer::decode(const uint8_t *data, int length)
{
    return SDR_DecodeStream(*m_decoder, data, length);
}

StreamShape CustomPlayer::refusedShape() const
{
    StreamShape shape = {};
    SDR_GetRefusedShape(*m_decoder, &shape);
    return shape;
}

void CustomPlayer::play()
{
    endTask();
    // The callback is in place before the task can decode anything.
    SDR_SetDecoderCallback(*m_decoder, decoderCallback, this);
    m_stop = false;
    // The task captures this; the destructor's endTask waits for it before any member goes.
    m_task = QtConcurrent::run([this] { run(); });
}

void CustomPlayer::setMuted(bool muted)
{
    m_audio->setPaused(muted);
}

void CustomPlayer::stop()
{
    endTask();
    clearRenderers();
}

void CustomPlayer::endTask()
{
    if (!m_task.isRunning())
        return;
    // The flag is set before interrupt, so a task woken by the interrupt sees it at once.
    m_stop = true;
    interrupt();
    m_task.waitForFinished();
}

void CustomPlayer::clearRenderers()
{
    std::lock_guard<std::mutex> guard(m_renderersLock);
    for (const QPointer<VideoRenderer> &renderer : qAsConst(m_renderers)) {
        if (renderer) {
            renderer->clear();
            renderer->update();
        }
    }
}

// A null frame is ignored; the decoder gets 0 back for every call.
int CustomPlayer::decoderCallback(int, DecodedFrame *frame, void *user)
{
    if (frame)
        static_cast<CustomPlayer *>(user)->onDecodedFrame(*frame);
    return 0;
}

void CustomPlayer::onDecodedFrame(const DecodedFrame &frame)
{
    // Checked for every frame, so output still coming while a task is being ended reaches neither
    // the renderers nor the audio.
    if (m_stop)
        return;
    if (frame.type == SDR_FRAME_AUDIO) {
        m_audio->queueAudio(frame.data[0], frame.lineSize[0]);
    } else if (frame.type == SDR_FRAME_VIDEO) {
        {
            std::lock_guard<std::mutex> guard(m_renderersLock);
            for (const QPointer<VideoRenderer> &renderer : qAsConst(m_renderers)) {
                if (renderer)
                    renderer->setFrame(frame);
            }
        }
        // Called after the lock is released, so a subclass's handler never runs while holding the
        // renderer list.
        pictureDecoded();
    }
}
