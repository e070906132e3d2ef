#include "backend/headless/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string_view>

#include "engine/RectTransform.h"
#include "engine/RegularFile.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

namespace headless {
namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number as people write it: an optional sign, digits with an optional fraction (1, 1., .5,
// -0.5), an optional exponent (1e-50). No hex, no words, nothing around it.
bool IsDecimal(std::string_view t) {
    std::size_t i = 0, digits = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    for (; i < t.size() && IsDigit(t[i]); ++i) ++digits;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && IsDigit(t[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exponent = 0;
        for (; i < t.size() && IsDigit(t[i]); ++i) ++exponent;
        if (exponent == 0) return false;
    }
    return i == t.size();
}

// A finite number of any size: beyond float's range it becomes the largest float of its sign,
// below it zero (positions are clamped to the screen anyway).
bool ParseFloat(const std::string& text, float& out) {
    if (!IsDecimal(text)) return false;
    const double value = std::strtod(text.c_str(), nullptr);  // +-HUGE_VAL on overflow, 0 on underflow
    out = static_cast<float>(std::clamp(value, -double(FLT_MAX), double(FLT_MAX)));
    return true;
}

// Accelerometer readings may also be nan or infinite, as devices send them.
bool ParseReading(const std::string& text, float& out) {
    if (ParseFloat(text, out)) return true;
    std::string word = text.substr(text[0] == '+' || text[0] == '-' ? 1 : 0);
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    if (word != "nan" && word != "inf" && word != "infinity") return false;
    out = word == "nan" ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    if (text[0] == '-') out = -out;
    return true;
}

// Decimal digits with an optional sign, and only when the value fits: nothing wraps onto
// another number.
template <typename Integer>
bool ParseInteger(const std::string& text, Integer& out) {
    std::string_view t = text;
    if (t.size() > 1 && t[0] == '+' && IsDigit(t[1])) t.remove_prefix(1);  // from_chars takes only '-'
    const auto [end, problem] = std::from_chars(t.data(), t.data() + t.size(), out);
    return problem == std::errc() && end == t.data() + t.size();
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
    if (w.size() < 2 || !ParseInteger(w[0], out.frame)) return "expected FRAME KIND ... with a whole frame number >= 0";
    const std::string& kind = w[1];
    if (kind == "touch") {
        int id = 0;
        float x = 0, y = 0;
        if (w.size() != 6 || !ParseFloat(w[4], x) || !ParseFloat(w[5], y)) return "expected FRAME touch ID PHASE X Y";
        if (!ParseInteger(w[2], id))
            return "the touch ID must be a whole number from " + std::to_string(std::numeric_limits<int>::min()) +
                   " to " + std::to_string(std::numeric_limits<int>::max());
        auto phase = ParsePhase(w[3]);
        if (!phase) return "unknown touch phase \"" + w[3] + "\" (began, moved, stationary, ended, canceled)";
        out.event = engine::InputEvent::TouchAt(id, *phase, x, y);
        return {};
    }
    if (kind == "mouse") {
        float x = 0, y = 0;
        int button = 0;
        if ((w.size() != 5 && w.size() != 6) || !ParseFloat(w[3], x) || !ParseFloat(w[4], y))
            return "expected FRAME mouse down|up|move X Y [BUTTON]";
        if (w.size() == 6 && (!ParseInteger(w[5], button) || button < 0 || button > 2)) return "mouse button must be 0, 1 or 2";
        if (w[2] == "move") out.event = engine::InputEvent::MouseMove(x, y);
        else if (w[2] == "down" || w[2] == "up") out.event = engine::InputEvent::Mouse(button, w[2] == "down", x, y);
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
        if (w.size() != 5 || !ParseReading(w[2], x) || !ParseReading(w[3], y) || !ParseReading(w[4], z))
            return "expected FRAME tilt X Y Z";
        out.event = engine::InputEvent::TiltTo(x, y, z);
        return {};
    }
    if (kind == "focus") {
        if (w.size() != 3 || w[2] != "lost") return "expected FRAME focus lost";
        out.event = engine::InputEvent::LostFocus();
        return {};
    }
    if (kind == "scroll") {
        if (w.size() < 4 || !ParseFloat(w.back(), out.scrollValue) || !(out.scrollValue >= 0) || !(out.scrollValue <= 1))
            return "expected FRAME scroll PATH VALUE (VALUE from 0 to 1)";
        out.scrollPath = w[2];
        for (std::size_t i = 3; i + 1 < w.size(); ++i) out.scrollPath += " " + w[i];
        return {};
    }
    if (kind == "click") {
        if (w.size() < 3) return "expected FRAME click PATH";
        out.clickPath = w[2];
        for (std::size_t i = 3; i < w.size(); ++i) out.clickPath += " " + w[i];
        return {};
    }
    return "unknown event kind \"" + kind + "\" (touch, mouse, key, tilt, focus, click, scroll)";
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
        event.line = number;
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
    const std::string name = "input script \"" + path + "\"";
    const std::string tooLarge = name + " is larger than " + std::to_string(kMaxBytes >> 20) + " MB";
    // A pipe with no writer is refused as not a regular file instead of hanging here.
    std::string text;
    int failure = 0;
    switch (engine::ReadRegularFile(path, kMaxBytes, text, failure)) {
        case engine::RegularFileRead::Read: break;
        case engine::RegularFileRead::NotRegular: error = name + " is not a regular file"; return std::nullopt;
        case engine::RegularFileRead::TooLarge: error = tooLarge; return std::nullopt;
        case engine::RegularFileRead::CannotOpen:
        case engine::RegularFileRead::CannotRead:
            error = "cannot read " + name + ": " + std::strerror(failure);
            return std::nullopt;
    }
    return Parse(text, error);
}

namespace {
engine::SceneObject* FindObject(const std::string& path) {
    const engine::World* world = engine::World::CurrentOrNull();
    if (!world) return nullptr;
    engine::SceneObject* object = nullptr;
    for (const auto& scene : world->Scenes())
        if (!object && scene) object = scene->Find(path);
    if (!object && world->HasPersistentScene()) object = const_cast<engine::World*>(world)->PersistentScene().Find(path);
    return object;
}

// The element's centre in screen pixels, or nothing when the path names no interface element.
std::optional<engine::Vector2> ElementCentre(const std::string& path) {
    engine::SceneObject* object = FindObject(path);
    const auto* rt = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    engine::Canvas* canvas = object ? engine::Canvas::Of(*object) : nullptr;
    if (!rt || !canvas) return std::nullopt;
    canvas->Refresh();  // the layout may not have run yet (a click in the first frame)
    return canvas->ScreenRectOf(*rt).center();
}
}  // namespace

bool InputScript::HasTouches() const {
    return std::any_of(events.begin(), events.end(), [](const ScriptedEvent& e) {
        return e.clickPath.empty() && e.scrollPath.empty() && e.event.kind == engine::InputEvent::Kind::Touch;
    });
}

bool InputScript::StepScroll() {
    Scroll& g = *scroll_;
    engine::SceneObject* object = FindObject(g.path);
    auto* view = object ? object->GetComponent<engine::ScrollRect>() : nullptr;
    engine::Canvas* canvas = object ? engine::Canvas::Of(*object) : nullptr;
    if (!view || !canvas || !view->viewport()) {
        error_ = "input script line " + std::to_string(g.line) + ": no scroll view at \"" + g.path + "\"";
        scroll_.reset();
        return false;
    }
    canvas->Refresh();  // the layout may not have run yet (a scroll in the first frame)
    const engine::Scrollbar* bar = view->verticalScrollbar();
    const float value = bar ? bar->value() : view->verticalNormalizedPosition();
    // An end is reached exactly: what waits for "scrolled to the end" tests for 0, not nearly 0.
    const bool atEnd = g.target <= 0 || g.target >= 1;
    const bool reached = atEnd ? value == g.target : std::abs(value - g.target) <= kScrollTolerance;
    if (reached || ++g.frames > kScrollFrames) {
        if (g.pressed) engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, g.x, g.y));
        const bool ok = reached;
        if (!ok)
            error_ = "input script line " + std::to_string(g.line) + ": the scroll view at \"" + g.path +
                     "\" did not reach " + std::to_string(g.target);
        scroll_.reset();
        return ok;
    }
    const engine::Rect area = canvas->ScreenRectOf(*view->viewport());
    if (!g.pressed) {
        g.x = area.center().x;
        g.y = area.center().y;
        g.pressed = true;
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, g.x, g.y));
        return true;
    }
    // The content follows the finger: raising it by d pixels lowers the value by d / range. Moves
    // within the drag threshold add up until the drag begins.
    float want = (value - g.target) * view->ScrollRangePixels();
    if (atEnd) want += g.target <= 0 ? kScrollStep : -kScrollStep;  // past the end: the clamp lands on it
    const float step = std::clamp(want, -kScrollStep, kScrollStep);
    const float next = g.y + step;
    if (next < area.yMin() + 1 || next > area.yMax() - 1) {
        // Out of the view: lift, and take a new stroke from its centre next frame.
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, g.x, g.y));
        g.pressed = false;
        return true;
    }
    g.y = next;
    engine::Input::Enqueue(engine::InputEvent::MouseMove(g.x, g.y));
    return true;
}

bool InputScript::EnqueueFrame(std::uint64_t frame) {
    // Releases of last frame's clicks first: they belong to this frame's start.
    std::size_t kept = 0;
    for (const Release& r : releases_) {
        if (r.frame <= frame) engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, r.x, r.y));
        else releases_[kept++] = r;
    }
    releases_.resize(kept);
    if (scroll_ && !StepScroll()) return false;
    while (cursor_ < events.size() && events[cursor_].frame < frame) ++cursor_;
    for (; cursor_ < events.size() && events[cursor_].frame == frame; ++cursor_) {
        const ScriptedEvent& e = events[cursor_];
        if (!e.scrollPath.empty()) {
            scroll_ = Scroll{e.scrollPath, e.scrollValue, e.line};
            if (!StepScroll()) {
                ++cursor_;
                return false;
            }
            continue;
        }
        if (e.clickPath.empty()) {
            engine::Input::Enqueue(e.event);
            continue;
        }
        const std::optional<engine::Vector2> centre = ElementCentre(e.clickPath);
        if (!centre) {
            error_ = "input script line " + std::to_string(e.line) + ": no interface element at \"" + e.clickPath + "\"";
            ++cursor_;
            return false;
        }
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, centre->x, centre->y));
        releases_.push_back({frame + 1, centre->x, centre->y});
    }
    return true;
}

}  // namespace headless
