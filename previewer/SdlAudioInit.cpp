/*
 * Starts SDL audio with SDL's signal handlers off, and quits SDL only after a successful start.
 */
#include "SdlAudioInit.h"

#include <SDL.h>

SdlAudioInit::SdlAudioInit()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    m_result = SDL_Init(SDL_INIT_AUDIO);
}

SdlAudioInit::~SdlAudioInit()
{
    if (m_result >= 0)
        SDL_Quit();
}
