// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/headless/HeadlessRunner.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/World.h"

namespace headless {

// Each frame queues the script's events, steps the world, then renders the sound the clock grants;
// world, script and sink are only borrowed and must outlive the runner.
HeadlessRunner::HeadlessRunner(engine::World& world, InputScript* script, float frameSeconds, AudioSink* audio)
    : world_(world), script_(script),
      dt_(std::isfinite(frameSeconds) && frameSeconds > 0 ? frameSeconds : 1.0f / 60), audio_(audio),
      clock_(world.Audio().outputRate()) {
    // A run that plays fingers is a touch screen's: the screens then treat it as a phone's.
    if (script_ && script_->HasTouches()) engine::Input::SetTouchSupported(true);
    // Sized once, never regrown: the rounding up and two spare frames leave room for carried
    // fractions. At 1/64 s and 48000 Hz, 750 becomes 752 frames.
    if (audio_) buffer_.resize(static_cast<std::size_t>(std::ceil(static_cast<double>(dt_) * world.Audio().outputRate()) + 2) *
                               engine::AudioMixer::kChannels);
}

bool HeadlessRunner::StepFrame() {
    // Uses the count before its increment, so script frame 0 precedes the first step.
    if (script_ && !script_->EnqueueFrame(frame_)) return false;
    world_.Step(dt_);
    ++frame_;
    const int frames = clock_.FramesFor(dt_);
    if (!audio_) {
        world_.Audio().Render(nullptr, frames);
        return true;
    }
    world_.Audio().Render(buffer_.data(), frames);
    audio_->Write(buffer_.data(), frames);
    return true;
}

// Counts further frames, so a second call continues where the first stopped.
bool HeadlessRunner::Run(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i)
        if (!StepFrame()) return false;
    return true;
}

}  // namespace headless
