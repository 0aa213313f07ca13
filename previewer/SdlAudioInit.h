// SDL's audio subsystem for the life of the process: one static object, made before main, so that it is destroyed
// after every object that plays sound (the SDK wrapper included, which is first used later).
#pragma once

class SdlAudioInit
{
public:
    // SDL installs no signal handlers of its own: SIGINT keeps ending the program, and SIGTERM is the program's own.
    SdlAudioInit();
    ~SdlAudioInit();
    SdlAudioInit(const SdlAudioInit &) = delete;
    SdlAudioInit &operator=(const SdlAudioInit &) = delete;

    // SDL_Init's result: 0 or more when the audio subsystem started.
    int result() const { return m_result; }

private:
    int m_result = -1;
};
