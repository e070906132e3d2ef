// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A script of input events for headless runs, one per line: `FRAME KIND ...`
//   FRAME touch ID PHASE X Y      PHASE: began, moved, stationary, ended, canceled (a script
//                                 with touches is run as a touch-screen device: HeadlessRunner)
//   FRAME mouse ACTION X Y [BUTTON]  ACTION: down, up, move; BUTTON 0 left (default), 1 right, 2 middle
//   FRAME key NAME down|up        NAME as SDL spells keys: Up, Down, Left, Right, P, ...
//   FRAME tilt X Y Z              the accelerometer from that frame on
//   FRAME focus lost              the window loses focus
//   FRAME click PATH              the left button pressed in FRAME and released in FRAME+1 at the
//                                 centre of the interface element at scene path PATH (the rest
//                                 of the line), found when FRAME comes; it takes the mouse's way
//                                 in, so what covers, hides or disables the element stops it
//   FRAME scroll PATH VALUE       from FRAME on, drags the scroll view at PATH with the mouse (a
//                                 press on its viewport, moves, a release; more strokes when one
//                                 leaves the viewport) until its vertical scrollbar (or, with
//                                 none, its position) reads VALUE (0 to 1) within
//                                 kScrollTolerance. Another scroll line replaces one under way
// X and Y are pixels from the bottom-left corner, finite decimal numbers (1e-50, -0.5 and .5
// are fine; tilt may also be nan or inf). Frames count from 0 and IDs are whole decimal numbers
// that fit an int. Blank lines and lines starting with # are ignored. Lines need not be in frame
// order: each event happens in its own frame, events of one frame in the order of their lines.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace headless {

// One line's event, kept to 32 bytes: a script of the largest size holds millions of them.
struct ScriptedEvent {
    enum class Kind : std::uint8_t { Input, Click, Scroll };
    std::uint64_t frame = 0;
    float x = 0, y = 0, z = 0;  // a position or the tilt; a scroll's value in x
    std::int32_t id = 0;        // a finger or mouse button; a click's or scroll's index in targets
    engine::KeyCode key = engine::KeyCode::None;
    engine::InputEvent::Kind input = engine::InputEvent::Kind::Touch;
    Kind kind = Kind::Input;
    std::uint8_t phase = 0;  // a touch's TouchPhase
    bool down = false;

    // What the engine receives for an Input line.
    engine::InputEvent Event() const;
};

// What a click or a scroll line names, and the line, for a message.
struct ScriptTarget {
    std::string path;
    int line = 0;
};

struct InputScript {
    // The largest script file Load reads.
    static constexpr std::uint64_t kMaxBytes = 64u << 20;
    // How near a scroll brings the value, the most it moves the pointer in a frame (pixels), and
    // the frames it may take before the run stops.
    static constexpr float kScrollTolerance = 0.01f;
    static constexpr float kScrollStep = 24;
    static constexpr int kScrollFrames = 600;

    std::vector<ScriptedEvent> events;  // in file order (stable by frame)
    std::vector<ScriptTarget> targets;  // of the click and scroll lines

    // The most events one frame may hold: what the engine's input queue takes between two frames,
    // counting the releases of the frame before's clicks and a scroll's drag.
    static constexpr std::size_t kMaxEventsPerFrame = engine::Input::kMaxQueuedEvents;

    // Parses the text; on the first malformed line returns nullopt and sets error to a
    // message naming the line number ("input script line N: ..."), on a frame with more than
    // kMaxEventsPerFrame events one naming the frame ("input script frame F: ..."). The line is
    // quoted with its control bytes escaped.
    static std::optional<InputScript> Parse(const std::string& text, std::string& error);
    // Reads a regular file of at most kMaxBytes and parses it.
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    // Whether any line is a touch: a run of such a script is a touch-screen device's.
    bool HasTouches() const;

    // Queues the events of one frame into the current world's input. False when a click names
    // no element of the world's scenes, a scroll no scroll view or a scroll never reaches its
    // value; error() then names the line.
    bool EnqueueFrame(std::uint64_t frame);
    const std::string& error() const { return error_; }

private:
    struct Release {
        std::uint64_t frame;
        float x, y;
    };
    struct Scroll {
        std::string path;
        float target = 0;
        int line = 0;
        bool pressed = false;
        float x = 0, y = 0;
        int frames = 0;
    };
    bool StepScroll();

    std::optional<Scroll> scroll_;
    std::size_t cursor_ = 0;
    std::vector<Release> releases_;
    std::string error_;
};

}  // namespace headless
