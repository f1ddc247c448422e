// The PC speaker's beep through the desktop's audio: a short square wave.
#pragma once

#include <SDL.h>

struct PcSpeaker {
    SDL_AudioDeviceID device = 0;
    bool tried = false;  // opening failed once: no audio, and no retry
};

// Queues one beep. False when there is no audio device to play it on.
bool speaker_beep(PcSpeaker& speaker);
void speaker_close(PcSpeaker& speaker);
