/*
 * Sounds a bell through SDL audio. The device is opened on the first beep, each beep queues a
 * square wave lasting kBellMs at kBellHz, and closing waits briefly for queued sound before
 * shutting audio down.
 */
#include "host/sdl/pc_speaker.h"

#include <cstdint>
#include <vector>

#include "common/platform/timing.h"

namespace {

constexpr int kSampleRate = 22050;
constexpr int16_t kAmplitude = 2500;  // a speaker is loud; keep it polite
// Beeps beyond this much queued sound are dropped rather than piling up.
constexpr uint32_t kMaxQueuedBytes = kSampleRate * 2;

bool open_device(PcSpeaker& speaker) {
    if (speaker.device != 0) return true;
    // A failed open is not retried; later beeps just return false.
    if (speaker.tried) return false;
    speaker.tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    speaker.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (speaker.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(speaker.device, 0);
    return true;
}

}  // namespace

bool speaker_beep(PcSpeaker& speaker) {
    if (!open_device(speaker)) return false;
    // Beyond one second of queued 16-bit mono sound the beep is dropped but still reported as
    // sounded.
    if (SDL_GetQueuedAudioSize(speaker.device) > kMaxQueuedBytes) return true;
    std::vector<int16_t> samples(kSampleRate * kBellMs / 1000);
    for (size_t i = 0; i < samples.size(); ++i) {
        // i * 2 * kBellHz / kSampleRate counts half periods, so the level flips every half period
        // of the bell tone.
        bool high = (i * 2 * kBellHz / kSampleRate) % 2 == 0;
        samples[i] = high ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    }
    SDL_QueueAudio(speaker.device, samples.data(), static_cast<uint32_t>(samples.size() * sizeof(int16_t)));
    return true;
}

void speaker_close(PcSpeaker& speaker) {
    if (speaker.device != 0) {
        // Let a beep that is still sounding finish.
        for (int waited_ms = 0; waited_ms < kBellMs * 2; waited_ms += 10) {
            if (SDL_GetQueuedAudioSize(speaker.device) == 0) break;
            SDL_Delay(10);
        }
        SDL_CloseAudioDevice(speaker.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        speaker.device = 0;
    }
}
