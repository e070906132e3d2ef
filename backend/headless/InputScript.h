#pragma once
// A script of input events for headless runs, one per line: `FRAME KIND ...`
//   FRAME touch ID PHASE X Y      PHASE: began, moved, stationary, ended, canceled
//   FRAME mouse ACTION X Y [BUTTON]  ACTION: down, up, move; BUTTON 0 left (default), 1 right, 2 middle
//   FRAME key NAME down|up        NAME as SDL spells keys: Up, Down, Left, Right, P, ...
//   FRAME tilt X Y Z              the accelerometer from that frame on
//   FRAME focus lost              the window loses focus
// X and Y are pixels from the bottom-left corner. Blank lines and lines starting with # are
// ignored. Frames count from 0.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"

namespace headless {

struct ScriptedEvent {
    std::uint64_t frame;
    engine::InputEvent event;
};

struct InputScript {
    std::vector<ScriptedEvent> events;  // in file order (stable by frame)

    // Parses the text; on the first malformed line returns nullopt and sets error to a
    // message naming the line number.
    static std::optional<InputScript> Parse(const std::string& text, std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    // Queues the events of one frame into the engine's input.
    void EnqueueFrame(std::uint64_t frame);

private:
    std::size_t cursor_ = 0;
};

}  // namespace headless
