#include "backend/headless/HeadlessRunner.h"

#include <cmath>

#include "engine/World.h"

namespace headless {

HeadlessRunner::HeadlessRunner(engine::World& world, InputScript* script, float frameSeconds)
    : world_(world), script_(script), dt_(std::isfinite(frameSeconds) && frameSeconds > 0 ? frameSeconds : 1.0f / 60) {}

void HeadlessRunner::StepFrame() {
    if (script_) script_->EnqueueFrame(frame_);
    world_.Step(dt_);
    ++frame_;
}

void HeadlessRunner::Run(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) StepFrame();
}

}  // namespace headless
