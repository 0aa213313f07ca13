// The previewer's loudspeaker: SDL2 in queue mode at 8000 Hz, mono, signed 16-bit. Muting pauses the device, and a
// paused device refuses new sound, so nothing stale plays on unmuting. A backlog of 32768 bytes or more (about two
// seconds) is dropped whole.
//
// Threads: queueAudio on the decoder's thread, everything else on the GUI thread; SDL serialises its calls on one
// device. The owner ends every queueAudio caller before deleting the output.
#pragma once

#include <cstdint>

class AudioOutput
{
public:
    // Opens the default playback device, paused. Without a device (SDL's audio not initialised, no hardware) the
    // output stays silent and reads as paused.
    AudioOutput();
    virtual ~AudioOutput();
    AudioOutput(const AudioOutput &) = delete;
    AudioOutput &operator=(const AudioOutput &) = delete;

    // True without a device or while paused.
    bool isPaused() const;
    // Queues length bytes of PCM; nothing without a device, while paused, or for a null or empty block.
    void queueAudio(const uint8_t *data, int length);
    void setPaused(bool paused);
    // SDL's id of the device; 0 when it did not open.
    uint32_t deviceId() const { return m_device; }

    static const int kQueueLimit = 32768; // bytes

private:
    uint32_t m_device = 0;
};
