// SPDX-License-Identifier: GPL-3.0-or-later
// The --input script's text: any bytes either parse or are refused with a message naming a line
// of the script (or a frame with too many events) and showing no raw control bytes; what parses
// comes in frame order with positions the engine can take, and played into a world frame by
// frame, as a headless run does, leaves the input in bounds: at most kMaxTouches touches,
// touches and the mouse on the screen, a finite tilt.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/headless/InputScript.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/platform/Screen.h"
#include "engine/core/World.h"
#include "tests/fuzz/FuzzCheck.h"

using engine::Input;
using fuzzing::Check;

namespace {

constexpr int kWidth = 320, kHeight = 200;

bool OnScreen(float x, float y) { return x >= 0 && x <= kWidth && y >= 0 && y <= kHeight; }

void CheckInputInBounds() {
    Check(Input::touchCount() >= 0 && Input::touchCount() <= Input::kMaxTouches, "at most kMaxTouches touches");
    for (int i = 0; i < Input::touchCount(); ++i) {
        const engine::Touch touch = Input::GetTouch(i);
        Check(OnScreen(touch.position.x, touch.position.y), "a touch is on the screen");
        Check(std::isfinite(touch.deltaPosition.x) && std::isfinite(touch.deltaPosition.y), "a touch moves a finite way");
    }
    const engine::Vector3 mouse = Input::mousePosition();
    Check(OnScreen(mouse.x, mouse.y), "the mouse is on the screen");
    const engine::Vector3 tilt = Input::acceleration();
    Check(std::isfinite(tilt.x) && std::isfinite(tilt.y) && std::isfinite(tilt.z), "the tilt is finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::Log::SetEcho(false);
        engine::Screen::SetSize(kWidth, kHeight);
        return true;
    }();
    (void)ready;

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = headless::InputScript::Parse(text, error);
    if (!script) {
        const std::string prefix = "input script line ";
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        Check(error.find_first_of(std::string("\0\x1b\r\n", 4)) == std::string::npos, "a refusal shows no control bytes");
        if (error.starts_with("input script frame ")) {
            // A frame's events besides its own lines are the last frame's click releases and one scroll step.
            Check(lines + 1 > headless::InputScript::kMaxEventsPerFrame, "a frame refused as too full has that many lines");
            return 0;
        }
        Check(error.starts_with(prefix), "a refusal names the line or the frame");
        const std::size_t line = std::stoul(error.substr(prefix.size()));
        Check(line >= 1 && line <= lines, "the line named is in the script");
        return 0;
    }
    const auto& events = script->events;
    Check(std::is_sorted(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return a.frame < b.frame; }),
          "events come in frame order");
    for (const auto& scripted : events) {
        const engine::InputEvent e = scripted.Event();
        using Kind = engine::InputEvent::Kind;
        if (e.kind == Kind::Touch || e.kind == Kind::MouseButton || e.kind == Kind::MouseMove)
            Check(std::isfinite(e.x) && std::isfinite(e.y), "a position is finite");
        if (e.kind == Kind::MouseButton) Check(e.id >= 0 && e.id < Input::kMouseButtons, "a mouse button exists");
    }

    // Only the frames that have events: frame numbers may be far apart, and nothing happens between.
    engine::World world;
    for (std::size_t i = 0; i < events.size();) {
        const std::uint64_t frame = events[i].frame;
        script->EnqueueFrame(frame);
        world.Step(1.0f / 60);
        CheckInputInBounds();
        while (i < events.size() && events[i].frame == frame) ++i;
    }
    world.Step(1.0f / 60);  // what ended in the last frame is gone in the next
    CheckInputInBounds();
    return 0;
}
