#pragma once
// Drives a World frame by frame with a fixed frame time and scripted input: no window,
// no sound card, the same result on every run with the same seed.
#include <cstdint>

#include "backend/headless/InputScript.h"

namespace engine {
class World;
}

namespace headless {

class HeadlessRunner {
public:
    // The script may be null (no input). Frame times must be positive; others become 1/60 s.
    HeadlessRunner(engine::World& world, InputScript* script, float frameSeconds);

    // Queues this frame's scripted input, then steps the world once.
    void StepFrame();
    void Run(std::uint64_t frames);
    std::uint64_t framesRun() const { return frame_; }

private:
    engine::World& world_;
    InputScript* script_;
    float dt_;
    std::uint64_t frame_ = 0;
};

}  // namespace headless
