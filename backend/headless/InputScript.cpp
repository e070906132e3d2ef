// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <string_view>

#include "engine/ui/RectTransform.h"
#include "engine/base/RegularFile.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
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
bool ParseFloat(std::string_view text, float& out) {
    if (!IsDecimal(text)) return false;
    const std::string terminated(text);
    const double value = std::strtod(terminated.c_str(), nullptr);  // +-HUGE_VAL on overflow, 0 on underflow
    out = static_cast<float>(std::clamp(value, -double(FLT_MAX), double(FLT_MAX)));
    return true;
}

// Accelerometer readings may also be nan or infinite, as devices send them.
bool ParseReading(std::string_view text, float& out) {
    if (ParseFloat(text, out)) return true;
    std::string word(text.substr(text[0] == '+' || text[0] == '-' ? 1 : 0));
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    if (word != "nan" && word != "inf" && word != "infinity") return false;
    out = word == "nan" ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    if (text[0] == '-') out = -out;
    return true;
}

// Decimal digits with an optional sign, and only when the value fits: nothing wraps onto
// another number.
template <typename Integer>
bool ParseInteger(std::string_view t, Integer& out) {
    if (t.size() > 1 && t[0] == '+' && IsDigit(t[1])) t.remove_prefix(1);  // from_chars takes only '-'
    const auto [end, problem] = std::from_chars(t.data(), t.data() + t.size(), out);
    return problem == std::errc() && end == t.data() + t.size();
}

std::optional<engine::TouchPhase> ParsePhase(std::string_view word) {
    using engine::TouchPhase;
    if (word == "began") return TouchPhase::Began;
    if (word == "moved") return TouchPhase::Moved;
    if (word == "stationary") return TouchPhase::Stationary;
    if (word == "ended") return TouchPhase::Ended;
    if (word == "canceled" || word == "cancelled") return TouchPhase::Canceled;
    return std::nullopt;
}

// The words from the third on, one space between each: a click's or scroll's path.
std::string JoinFrom(const std::vector<std::string_view>& w, std::size_t first, std::size_t end) {
    std::string joined;
    for (std::size_t i = first; i < end; ++i) joined.append(i > first ? " " : "").append(w[i]);
    return joined;
}

using Kind = engine::InputEvent::Kind;

// Returns an empty string when the line parsed, else what is wrong with it. A click or a scroll
// leaves its path in path.
std::string ParseLine(const std::vector<std::string_view>& w, ScriptedEvent& out, std::string& path) {
    if (w.size() < 2 || !ParseInteger(w[0], out.frame)) return "expected FRAME KIND ... with a whole frame number >= 0";
    const std::string_view kind = w[1];
    if (kind == "touch") {
        if (w.size() != 6 || !ParseFloat(w[4], out.x) || !ParseFloat(w[5], out.y)) return "expected FRAME touch ID PHASE X Y";
        if (!ParseInteger(w[2], out.id))
            return "the touch ID must be a whole number from " + std::to_string(std::numeric_limits<int>::min()) +
                   " to " + std::to_string(std::numeric_limits<int>::max());
        const auto phase = ParsePhase(w[3]);
        if (!phase) return "unknown touch phase \"" + std::string(w[3]) + "\" (began, moved, stationary, ended, canceled)";
        out.input = Kind::Touch;
        out.phase = static_cast<std::uint8_t>(*phase);
        return {};
    }
    if (kind == "mouse") {
        if ((w.size() != 5 && w.size() != 6) || !ParseFloat(w[3], out.x) || !ParseFloat(w[4], out.y))
            return "expected FRAME mouse down|up|move X Y [BUTTON]";
        if (w.size() == 6 && (!ParseInteger(w[5], out.id) || out.id < 0 || out.id > 2)) return "mouse button must be 0, 1 or 2";
        if (w[2] == "move") {
            out.input = Kind::MouseMove;
            out.id = 0;
        } else if (w[2] == "down" || w[2] == "up") {
            out.input = Kind::MouseButton;
            out.down = w[2] == "down";
        } else {
            return "unknown mouse action \"" + std::string(w[2]) + "\" (down, up, move)";
        }
        return {};
    }
    if (kind == "key") {
        if (w.size() != 4 || (w[3] != "down" && w[3] != "up")) return "expected FRAME key NAME down|up";
        out.key = engine::Input::KeyCodeFromName(std::string(w[2]));
        if (out.key == engine::KeyCode::None) return "unknown key name \"" + std::string(w[2]) + "\"";
        out.input = Kind::Key;
        out.down = w[3] == "down";
        return {};
    }
    if (kind == "tilt") {
        if (w.size() != 5 || !ParseReading(w[2], out.x) || !ParseReading(w[3], out.y) || !ParseReading(w[4], out.z))
            return "expected FRAME tilt X Y Z";
        out.input = Kind::Tilt;
        return {};
    }
    if (kind == "focus") {
        if (w.size() != 3 || w[2] != "lost") return "expected FRAME focus lost";
        out.input = Kind::FocusLost;
        return {};
    }
    if (kind == "scroll") {
        if (w.size() < 4 || !ParseFloat(w.back(), out.x) || !(out.x >= 0) || !(out.x <= 1))
            return "expected FRAME scroll PATH VALUE (VALUE from 0 to 1)";
        out.kind = ScriptedEvent::Kind::Scroll;
        path = JoinFrom(w, 2, w.size() - 1);
        return {};
    }
    if (kind == "click") {
        if (w.size() < 3) return "expected FRAME click PATH";
        out.kind = ScriptedEvent::Kind::Click;
        path = JoinFrom(w, 2, w.size());
        return {};
    }
    return "unknown event kind \"" + std::string(kind) + "\" (touch, mouse, key, tilt, focus, click, scroll)";
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Calls take(number, line) for every line of the text, without its line end; stops when take
// returns false.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!take(++number, line)) return;
    }
}

// The bytes as they can be shown in a message: a control byte (an escape sequence, a NUL that
// would cut the message short) or any byte past ASCII as \xNN, a backslash doubled.
std::string Escaped(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out.append("\\\\");
        } else if (byte < 0x20 || byte >= 0x7f) {
            out.append("\\x").push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool IsBlankOrComment(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}
}  // namespace

engine::InputEvent ScriptedEvent::Event() const {
    engine::InputEvent e;
    e.kind = input;
    e.id = id;
    e.phase = static_cast<engine::TouchPhase>(phase);
    e.down = down;
    e.key = key;
    e.x = x;
    e.y = y;
    e.z = z;
    return e;
}

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
    static_assert(sizeof(ScriptedEvent) == 32, "a script's events stay compact");
    InputScript script;
    // Room for every event at once: growing as they come would hold up to three times as much.
    std::size_t lines = 0;
    ForEachLine(text, [&](int, std::string_view line) { return lines += !IsBlankOrComment(line), true; });
    script.events.reserve(lines);

    std::vector<std::string_view> w;
    bool ok = true;
    ForEachLine(text, [&](int number, std::string_view line) {
        if (IsBlankOrComment(line)) return true;
        w.clear();
        for (std::size_t i = 0; i < line.size();) {
            while (i < line.size() && IsSpace(line[i])) ++i;
            const std::size_t start = i;
            while (i < line.size() && !IsSpace(line[i])) ++i;
            if (i > start) w.push_back(line.substr(start, i - start));
        }
        ScriptedEvent event;
        std::string path;
        if (std::string why = ParseLine(w, event, path); !why.empty()) {
            error = "input script line " + std::to_string(number) + ": " + Escaped(why) + ": \"" + Escaped(line) + "\"";
            ok = false;
            return false;
        }
        if (event.kind != ScriptedEvent::Kind::Input) {
            event.id = static_cast<std::int32_t>(script.targets.size());
            script.targets.push_back({std::move(path), number});
        }
        script.events.push_back(event);
        return true;
    });
    if (!ok) return std::nullopt;
    auto byFrame = [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; };
    if (!std::is_sorted(script.events.begin(), script.events.end(), byFrame))
        std::stable_sort(script.events.begin(), script.events.end(), byFrame);

    // What a frame queues: its own lines (a click's press, a scroll's first step), the releases of
    // the frame before's clicks, and one step of a scroll begun earlier that may still be going.
    std::optional<std::uint64_t> lastScroll;
    std::size_t clicksBefore = 0;
    std::uint64_t frameBefore = 0;
    for (std::size_t i = 0; i < script.events.size();) {
        const std::uint64_t frame = script.events[i].frame;
        std::size_t count = 0, clicks = 0;
        bool scroll = false;
        for (; i < script.events.size() && script.events[i].frame == frame; ++i) {
            ++count;
            clicks += script.events[i].kind == ScriptedEvent::Kind::Click;
            scroll = scroll || script.events[i].kind == ScriptedEvent::Kind::Scroll;
        }
        const bool follows = i > count && frameBefore + 1 == frame;
        const bool scrolling = lastScroll && frame - *lastScroll <= std::uint64_t{kScrollFrames};
        const std::size_t queued = count + (follows ? clicksBefore : 0) + (scrolling ? 1 : 0);
        if (queued > kMaxEventsPerFrame) {
            error = "input script frame " + std::to_string(frame) + ": " + std::to_string(queued) +
                    " events, more than the " + std::to_string(kMaxEventsPerFrame) +
                    " one frame takes; spread them over more frames";
            return std::nullopt;
        }
        frameBefore = frame;
        clicksBefore = clicks;
        if (scroll) lastScroll = frame;
    }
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
        return e.kind == ScriptedEvent::Kind::Input && e.input == engine::InputEvent::Kind::Touch;
    });
}

bool InputScript::StepScroll() {
    Scroll& g = *scroll_;
    engine::SceneObject* object = FindObject(g.path);
    auto* view = object ? object->GetComponent<engine::ScrollRect>() : nullptr;
    engine::Canvas* canvas = object ? engine::Canvas::Of(*object) : nullptr;
    if (!view || !canvas || !view->viewport()) {
        error_ = "input script line " + std::to_string(g.line) + ": no scroll view at \"" + Escaped(g.path) + "\"";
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
            error_ = "input script line " + std::to_string(g.line) + ": the scroll view at \"" + Escaped(g.path) +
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
        if (e.kind == ScriptedEvent::Kind::Scroll) {
            const ScriptTarget& target = targets[static_cast<std::size_t>(e.id)];
            scroll_ = Scroll{target.path, e.x, target.line};
            if (!StepScroll()) {
                ++cursor_;
                return false;
            }
            continue;
        }
        if (e.kind == ScriptedEvent::Kind::Input) {
            engine::Input::Enqueue(e.Event());
            continue;
        }
        const ScriptTarget& target = targets[static_cast<std::size_t>(e.id)];
        const std::optional<engine::Vector2> centre = ElementCentre(target.path);
        if (!centre) {
            error_ = "input script line " + std::to_string(target.line) + ": no interface element at \"" +
                     Escaped(target.path) + "\"";
            ++cursor_;
            return false;
        }
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, centre->x, centre->y));
        releases_.push_back({frame + 1, centre->x, centre->y});
    }
    return true;
}

}  // namespace headless
