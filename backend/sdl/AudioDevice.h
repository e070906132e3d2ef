// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound card of a windowed run. Opens the default output (48 kHz float stereo; a card that
// wants another rate gets its own, and SDL converts the rest) and mixes the world's voices in
// SDL's audio callback, on SDL's audio thread. The main thread only queues commands to the
// mixer (AudioMixer.h), so a frame that stalls never starves the card, and a tap is heard one
// callback after the frame that made it: about 11 ms of buffer plus the rest of that frame.
//
// Without a card (no driver, no device, the "dummy" driver, or a device that goes away) the
// run is silent with one warning line, and RenderSilently advances the voices by each frame's
// time on the main thread, so sounds still end in their time and the game sees it.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/audio/AudioMixer.h"

namespace sdlbackend {

// Counts the callbacks that came late: more than two buffers after the one before, so the card
// had run out of sound in between (SDL tells no more than when it calls).
class UnderrunCounter {
public:
    void OnCallback(double nowSeconds, double bufferSeconds);
    void Restart() { last_ = -1; }
    std::uint64_t count() const { return count_; }

private:
    double last_ = -1;
    std::uint64_t count_ = 0;
};

class AudioDevice {
public:
    static constexpr int kBufferFrames = 512;  // 10.7 ms at 48 kHz

    explicit AudioDevice(engine::AudioMixer& mixer) : mixer_(mixer) {}
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Starts playing; false (with one warning logged) when there is no card to play on.
    bool Open();
    void Close();
    bool isOpen() const { return device_ != 0; }
    // Pauses the card (the app went to the background) or resumes it.
    void Pause(bool paused);
    // An SDL_AUDIODEVICEREMOVED event for our device: closes it, warns once and goes silent.
    void OnDeviceRemoved(SDL_AudioDeviceID which);
    // Without a card: advances the mixer by one frame's time on this thread, sound dropped.
    void RenderSilently(double seconds);

    const std::string& driver() const { return driver_; }
    int outputRate() const { return mixer_.outputRate(); }
    std::uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    std::uint64_t callbacks() const { return callbacks_.load(std::memory_order_relaxed); }

    // SDL's callback; public so that tests can drive it with a buffer of their own.
    static void Callback(void* self, Uint8* stream, int bytes);

private:
    engine::AudioMixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
    std::string driver_;
    int bufferFrames_ = kBufferFrames;
    engine::AudioFrameClock silentClock_;
    // The callback's own, on SDL's audio thread.
    UnderrunCounter counter_;
    std::atomic<std::uint64_t> underruns_{0};
    std::atomic<std::uint64_t> callbacks_{0};
};

}  // namespace sdlbackend
