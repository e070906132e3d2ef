// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/AudioDevice.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"

namespace sdlbackend {
namespace {
// A driver that plays nowhere is no sound card, unless someone asked for it by name (the disk
// driver writes a file, which tests and benchmarks use); "dummy" never is.
bool PlaysNowhere(const std::string& driver) {
    if (driver == "dummy") return true;
    if (driver != "disk") return false;
    // SDL_AUDIODRIVER may hold a comma-separated list, so the name is searched for within it:
    // "disk,alsa" counts as asking for disk.
    const char* asked = SDL_getenv("SDL_AUDIODRIVER");
    return !asked || std::string(asked).find(driver) == std::string::npos;
}
}  // namespace

void UnderrunCounter::OnCallback(double now, double buffer) {
    // A negative last_ means there is no earlier callback to measure from. With 512 frames at
    // 48000 Hz a buffer lasts about 10.7 ms, so a gap of 25 ms counts once and one of 20 ms does
    // not.
    if (last_ >= 0 && now - last_ > 2 * buffer) ++count_;
    last_ = now;
}

bool AudioDevice::Open() {
    Close();
    // Every failure below leaves through here, so whatever was already started is undone by Close.
    auto noSound = [&](const std::string& why) {
        engine::Log::Warning("no sound: " + why + "; the toy plays silently");
        Close();
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return noSound(SDL_GetError());
    // Set only after success, so that Close quits the subsystem exactly as often as it was
    // started.
    initialised_ = true;
    driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    if (PlaysNowhere(driver_)) return noSound("the \"" + driver_ + "\" audio driver plays nowhere");
    // ALSA with no card at all answers an open with lines of its own on standard error.
    if (driver_ == "alsa" && SDL_GetNumAudioDevices(0) <= 0) return noSound("no sound card was found");
    SDL_AudioSpec want{}, have{};
    want.freq = engine::AudioMixer::kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = engine::AudioMixer::kChannels;
    want.samples = kBufferFrames;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    // Only the rate and buffer size may differ from the request; SDL converts format and channels,
    // so Callback can rely on float samples in the mixer's channel count.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) return noSound(std::string("cannot open the sound card: ") + SDL_GetError());
    // SDL opens a device paused, so the rate, buffer size and counter are set before the first
    // callback can read them.
    mixer_.SetOutputRate(have.freq);
    bufferFrames_ = std::max<int>(1, have.samples);
    counter_.Restart();
    engine::Log::Info("sound: " + driver_ + ", " + std::to_string(have.freq) + " Hz, buffer of " +
                      std::to_string(have.samples) + " frames");
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// Can be called repeatedly and after a partial Open, as each step checks and clears its own state.
// The device goes before the subsystem it belongs to.
void AudioDevice::Close() {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback to return
    device_ = 0;
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
}

void AudioDevice::Pause(bool paused) {
    if (!device_) return;
    // The callback uses counter_ on the audio thread, hence the lock. Without the restart, a pause
    // of five seconds would count as a late callback on resuming.
    SDL_LockAudioDevice(device_);
    counter_.Restart();
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioDevice::OnDeviceRemoved(SDL_AudioDeviceID which) {
    if (!device_ || which != device_) return;
    engine::Log::Warning("no sound: the sound card went away; the toy plays silently");
    Close();
    // With the device closed, RenderSilently takes over, and its clock must run at the rate the
    // mixer was last given.
    silentClock_ = engine::AudioFrameClock(mixer_.outputRate());
}

void AudioDevice::RenderSilently(double seconds) {
    // While a device is open the callback renders; doing it here too would advance the voices
    // twice.
    if (device_) return;
    mixer_.Render(nullptr, silentClock_.FramesFor(seconds));
}

void AudioDevice::Callback(void* self, Uint8* stream, int bytes) {
    auto& device = *static_cast<AudioDevice*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float) * engine::AudioMixer::kChannels);
    device.mixer_.Render(reinterpret_cast<float*>(stream), frames);
    // Bytes beyond the last whole frame are silenced: with two channels, 4100 bytes give 512
    // frames and 4 bytes to clear.
    const int rest = bytes - frames * static_cast<int>(sizeof(float)) * engine::AudioMixer::kChannels;
    if (rest > 0) std::memset(stream + bytes - rest, 0, static_cast<std::size_t>(rest));
    device.callbacks_.fetch_add(1, std::memory_order_relaxed);
    const double now = static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    device.counter_.OnCallback(now, static_cast<double>(device.bufferFrames_) / device.mixer_.outputRate());
    // Publishes the plain count through an atomic, so underruns() can be read from another thread
    // without the device lock.
    device.underruns_.store(device.counter_.count(), std::memory_order_relaxed);
}

}  // namespace sdlbackend
