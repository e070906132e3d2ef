// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives a World frame by frame with a fixed frame time and scripted input: no window,
// no sound card, the same result on every run with the same seed.
//
// After each step the world's mixer renders that frame's sound, frame time x output rate
// frames with the fractions carried over (AudioFrameClock), so sounds start, play and end in
// step with the frames; the sound goes to the sink when there is one.
#include <cstdint>
#include <vector>

#include "backend/headless/InputScript.h"
#include "engine/audio/AudioMixer.h"

namespace engine {
class World;
}

namespace headless {

// Receives a run's sound: interleaved stereo at the mixer's output rate.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void Write(const float* samples, int frames) = 0;
};

class HeadlessRunner {
public:
    // The script and the sink may be null (no input; the sound is mixed and dropped). Frame
    // times must be positive; others become 1/60 s. A script with touch lines makes the device
    // one with a touch screen (Input::touchSupported), as a phone running it would be.
    HeadlessRunner(engine::World& world, InputScript* script, float frameSeconds, AudioSink* audio = nullptr);

    // Queues this frame's scripted input, steps the world once and renders the frame's sound.
    // False, with nothing stepped, when the script cannot go on (a click at no element).
    bool StepFrame();
    // Stops at the first frame that cannot be run; false then.
    bool Run(std::uint64_t frames);
    std::uint64_t framesRun() const { return frame_; }
    std::uint64_t audioFramesRendered() const { return clock_.total(); }

private:
    engine::World& world_;
    InputScript* script_;
    float dt_;
    AudioSink* audio_;
    engine::AudioFrameClock clock_;
    std::vector<float> buffer_;
    std::uint64_t frame_ = 0;
};

}  // namespace headless
