/*
 * Wraps one SDL audio device opened in queue mode with no callback. Blocks are pushed with
 * SDL_QueueAudio and played in order, and the whole queue is cleared once it reaches the limit.
 */
#include "AudioOutput.h"

#include <QDebug>

#include <SDL.h>

AudioOutput::AudioOutput()
{
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = 8000;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    // 320 sample frames per buffer is 40 ms at 8000 Hz.
    wanted.samples = 320;
    // No obtained format and no allowed changes: SDL converts to whatever the hardware takes.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_device == 0)
        qDebug("Open Audio device failed by %s", SDL_GetError());
}

AudioOutput::~AudioOutput()
{
    if (m_device)
        SDL_CloseAudioDevice(m_device);
}

bool AudioOutput::isPaused() const
{
    return m_device == 0 || SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_PAUSED;
}

void AudioOutput::queueAudio(const uint8_t *data, int length)
{
    if (!data || length <= 0 || isPaused())
        return;
    SDL_QueueAudio(m_device, data, Uint32(length));
    const Uint32 queued = SDL_GetQueuedAudioSize(m_device);
    // Checked after queueing, so the block just added is dropped along with the backlog.
    if (queued >= Uint32(kQueueLimit)) {
        qDebug() << "音频队列堆积 " << queued << " 现在清空";
        SDL_ClearQueuedAudio(m_device);
    }
}

void AudioOutput::setPaused(bool paused)
{
    if (m_device)
        SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}
