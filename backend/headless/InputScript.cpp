#include "backend/headless/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace headless {
namespace {
bool ParseFloat(const std::string& text, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

bool ParseInt(const std::string& text, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

std::optional<engine::TouchPhase> ParsePhase(const std::string& word) {
    using engine::TouchPhase;
    if (word == "began") return TouchPhase::Began;
    if (word == "moved") return TouchPhase::Moved;
    if (word == "stationary") return TouchPhase::Stationary;
    if (word == "ended") return TouchPhase::Ended;
    if (word == "canceled" || word == "cancelled") return TouchPhase::Canceled;
    return std::nullopt;
}

// Returns an empty string when the line parsed, else what is wrong with it.
std::string ParseLine(const std::vector<std::string>& w, ScriptedEvent& out) {
    long long frame = 0;
    if (w.size() < 2 || !ParseInt(w[0], frame) || frame < 0) return "expected FRAME KIND ... with a frame number >= 0";
    out.frame = static_cast<std::uint64_t>(frame);
    const std::string& kind = w[1];
    if (kind == "touch") {
        long long id = 0;
        float x = 0, y = 0;
        if (w.size() != 6 || !ParseInt(w[2], id) || !ParseFloat(w[4], x) || !ParseFloat(w[5], y))
            return "expected FRAME touch ID PHASE X Y";
        auto phase = ParsePhase(w[3]);
        if (!phase) return "unknown touch phase \"" + w[3] + "\" (began, moved, stationary, ended, canceled)";
        out.event = engine::InputEvent::TouchAt(static_cast<int>(id), *phase, x, y);
        return {};
    }
    if (kind == "mouse") {
        float x = 0, y = 0;
        long long button = 0;
        if ((w.size() != 5 && w.size() != 6) || !ParseFloat(w[3], x) || !ParseFloat(w[4], y))
            return "expected FRAME mouse down|up|move X Y [BUTTON]";
        if (w.size() == 6 && (!ParseInt(w[5], button) || button < 0 || button > 2)) return "mouse button must be 0, 1 or 2";
        if (w[2] == "move") out.event = engine::InputEvent::MouseMove(x, y);
        else if (w[2] == "down" || w[2] == "up") out.event = engine::InputEvent::Mouse(static_cast<int>(button), w[2] == "down", x, y);
        else return "unknown mouse action \"" + w[2] + "\" (down, up, move)";
        return {};
    }
    if (kind == "key") {
        if (w.size() != 4 || (w[3] != "down" && w[3] != "up")) return "expected FRAME key NAME down|up";
        const engine::KeyCode key = engine::Input::KeyCodeFromName(w[2]);
        if (key == engine::KeyCode::None) return "unknown key name \"" + w[2] + "\"";
        out.event = engine::InputEvent::KeyChange(key, w[3] == "down");
        return {};
    }
    if (kind == "tilt") {
        float x = 0, y = 0, z = 0;
        // NaN and huge readings are allowed on purpose: devices send them.
        if (w.size() != 5 || !ParseFloat(w[2], x) || !ParseFloat(w[3], y) || !ParseFloat(w[4], z))
            return "expected FRAME tilt X Y Z";
        out.event = engine::InputEvent::TiltTo(x, y, z);
        return {};
    }
    if (kind == "focus") {
        if (w.size() != 3 || w[2] != "lost") return "expected FRAME focus lost";
        out.event = engine::InputEvent::LostFocus();
        return {};
    }
    return "unknown event kind \"" + kind + "\" (touch, mouse, key, tilt, focus)";
}
}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        ScriptedEvent event{};
        if (std::string why = ParseLine(w, event); !why.empty()) {
            error = "input script line " + std::to_string(number) + ": " + why + ": " + line;
            return std::nullopt;
        }
        script.events.push_back(event);
    }
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read input script \"" + path + "\"";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

void InputScript::EnqueueFrame(std::uint64_t frame) {
    while (cursor_ < events.size() && events[cursor_].frame < frame) ++cursor_;
    while (cursor_ < events.size() && events[cursor_].frame == frame) engine::Input::Enqueue(events[cursor_++].event);
}

}  // namespace headless
