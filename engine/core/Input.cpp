// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Input.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/ProcessState.h"
#include "engine/platform/Screen.h"
#include "engine/core/WorldState.h"

namespace engine {
namespace {
// Turns device events into per-frame state for touches, buttons, keys and sensors. Enqueue stores
// events; BeginFrame first ages the previous frame's state, then applies the queue in order, and
// the getters read the result. A touch or press that starts and ends within one frame has its end
// held back until the next BeginFrame, so polling code sees both the start and the end. The device
// flags live apart from that state, in g_device, and Input::Reset leaves them alone.
struct DeviceState {
    bool touchSupported = false;
    bool mousePresent = true;
};
DeviceState g_device;

using TouchSlot = InputState::TouchSlot;
using ButtonState = InputState::ButtonState;

InputState& State() { return CurrentState().input; }

// Both edges are allowed, so x may equal the width. NaN and infinities become 0 first, since
// std::clamp would let a NaN through.
Vector2 ClampToScreen(float x, float y) {
    auto finiteOr0 = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    return {std::clamp(finiteOr0(x), 0.0f, static_cast<float>(Screen::width())),
            std::clamp(finiteOr0(y), 0.0f, static_cast<float>(Screen::height()))};
}

// Every finger id has at most one slot, so each of its events reaches its newest touch.
TouchSlot* FindTouch(int fingerId) {
    auto& s = State();
    for (int i = 0; i < s.touchCount; ++i)
        if (s.touches[i].touch.fingerId == fingerId) return &s.touches[i];
    return nullptr;
}

bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

// Ends a touch now, or next frame if it began in this one: overwriting Began would hide the
// landing from code that polls once a frame. A touch already over keeps its first ending and its
// place in the lift order.
void EndTouch(TouchSlot& slot, TouchPhase phase) {
    if (IsOver(slot.touch.phase)) return;
    if (slot.touch.phase == TouchPhase::Began) {
        slot.pendingEnd = true;
        slot.endPhase = phase;
    } else {
        slot.touch.phase = phase;
        // Numbers the lifts from 1 within a frame, so fingers that leave together can still be
        // told apart by order. 0 means not lifted.
        slot.touch.liftOrder = ++State().liftCount;
    }
}

// Starts from a fresh slot so that no delta, lift order or pending end of an earlier touch
// survives.
void BeginTouch(TouchSlot& slot, int fingerId, Vector2 position) {
    slot = TouchSlot{};
    slot.touch.fingerId = fingerId;
    slot.touch.position = position;
    slot.touch.phase = TouchPhase::Began;
}

// Finds the finger's slot and moves its touch on one step. An unknown finger gets a new slot
// whether the event says Began, Moved or Stationary, so a lost landing event does not lose the
// finger.
void ApplyTouch(const InputEvent& e) {
    auto& s = State();
    const Vector2 p = ClampToScreen(e.x, e.y);
    TouchSlot* slot = FindTouch(e.id);
    const bool ending = IsOver(e.phase);
    if (!slot) {
        if (ending) return;  // a lift for a finger we never saw
        // Fingers beyond the limit are dropped; a later event of such a finger can still claim a
        // slot once one is free.
        if (s.touchCount >= Input::kMaxTouches) return;
        BeginTouch(s.touches[s.touchCount++], e.id, p);
        return;
    }
    if (!ending && IsOver(slot->touch.phase)) {
        // The id lifted and lands again within this frame (ids are reused): the new touch takes
        // the slot, so the finger is reported once, Began. It moves to the end to keep the
        // touches in the order they began.
        const auto index = slot - s.touches.data();
        // With touches A, B, C and A landing again, the rotation gives B, C, A, and the last slot
        // is then begun anew.
        std::rotate(s.touches.begin() + index, s.touches.begin() + index + 1, s.touches.begin() + s.touchCount);
        BeginTouch(s.touches[s.touchCount - 1], e.id, p);
        return;
    }
    // Adds up over the frame's events: moves from 10 to 14 to 20 leave a delta of 10. The delta
    // must be taken before the position is overwritten.
    slot->touch.deltaPosition += p - slot->touch.position;
    slot->touch.position = p;
    if (ending) {
        EndTouch(*slot, e.phase);
    } else if (slot->pendingEnd) {
        // Landed, lifted and landed again within this frame: one touch, still down.
        slot->pendingEnd = false;
    } else if (e.phase == TouchPhase::Moved && slot->touch.phase == TouchPhase::Stationary) {
        // Only a stationary touch turns to Moved. One that began this frame stays Began, though
        // its position and delta are already up to date.
        slot->touch.phase = TouchPhase::Moved;
    }
}

// Tracks one button or key. down and up last for one frame, held lasts between them. A repeated
// press while held does not set down again, and a release without a press is ignored.
void Press(ButtonState& b, bool down) {
    if (down) {
        if (!b.held) b.down = true;
        b.held = true;
        // A new press cancels a release still waiting from this frame, so the button stays held.
        b.pendingRelease = false;
    } else if (b.held) {
        if (b.down) {
            b.pendingRelease = true;  // pressed and released within one frame: release next frame
        } else {
            b.held = false;
            b.up = true;
        }
    }
}

// Clears the one-frame flags, then carries out a release held back by Press. A quick tap thus
// shows down and held in one frame, and up in the next.
void NewFrameButton(ButtonState& b) {
    b.down = false;
    b.up = false;
    if (b.pendingRelease) {
        b.pendingRelease = false;
        b.held = false;
        b.up = true;
    }
}

// Applies one event to the state at once. BeginFrame calls it for each queued event, and
// SetAcceleration calls it directly.
void Apply(const InputEvent& e) {
    auto& s = State();
    switch (e.kind) {
        case InputEvent::Kind::Touch: ApplyTouch(e); break;
        case InputEvent::Kind::MouseButton: {
            const Vector2 p = ClampToScreen(e.x, e.y);
            s.mousePosition = {p.x, p.y, 0};
            s.mouseUsed = true;
            // The position is taken even for a button number out of range; only the press itself
            // is ignored.
            if (e.id >= 0 && e.id < Input::kMouseButtons) Press(s.mouse[e.id], e.down);
            break;
        }
        case InputEvent::Kind::MouseMove: {
            const Vector2 p = ClampToScreen(e.x, e.y);
            s.mousePosition = {p.x, p.y, 0};
            s.mouseUsed = true;
            break;
        }
        case InputEvent::Kind::MouseWheel:
            // Several wheel events in one frame add up. One bad value drops the event, since a NaN
            // would spoil the whole sum.
            if (std::isfinite(e.x) && std::isfinite(e.y)) s.mouseScrollDelta += Vector2{e.x, e.y};
            break;
        case InputEvent::Kind::Key: {
            const auto k = static_cast<std::size_t>(e.key);
            // The key is used as an index, so the range is checked first. A negative code turns
            // into a huge unsigned number and fails the same test.
            if (e.key == KeyCode::None || k >= s.keys.size()) break;
            Press(s.keys[k], e.down);
            // Records each key-down event in order, including repeats while the key is held, which
            // GetKeyDown does not show. Presses beyond the limit are left out of this list but
            // still change the key's state.
            if (e.down && s.keyPressCount < Input::kMaxKeyPresses) s.keyPresses[s.keyPressCount++] = e.key;
            break;
        }
        case InputEvent::Kind::Tilt:
            // One bad axis spoils the whole reading: keep the last good one.
            if (std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z)) s.acceleration = {e.x, e.y, e.z};
            break;
        case InputEvent::Kind::Orientation: s.orientation = e.orientation; break;
        case InputEvent::Kind::FocusLost:
            // Lifts that will never arrive: end every finger and release every button.
            for (int i = 0; i < s.touchCount; ++i) EndTouch(s.touches[i], TouchPhase::Canceled);
            // Going through Press keeps the normal rules: buttons not held are untouched, and one
            // pressed in this same frame is released in the next.
            for (auto& b : s.mouse) Press(b, false);
            for (auto& b : s.keys) Press(b, false);
            break;
    }
}
}  // namespace

// Fills in only the fields that Apply reads for this kind of event; the others keep their
// defaults. The factories below do the same.
InputEvent InputEvent::TouchAt(int fingerId, TouchPhase phase, float x, float y) {
    InputEvent e;
    e.kind = Kind::Touch;
    e.id = fingerId;
    e.phase = phase;
    e.x = x;
    e.y = y;
    return e;
}
InputEvent InputEvent::Mouse(int button, bool down, float x, float y) {
    InputEvent e;
    e.kind = Kind::MouseButton;
    e.id = button;
    e.down = down;
    e.x = x;
    e.y = y;
    return e;
}
InputEvent InputEvent::MouseWheel(float x, float y) {
    InputEvent e;
    e.kind = Kind::MouseWheel;
    e.x = x;
    e.y = y;
    return e;
}

InputEvent InputEvent::MouseMove(float x, float y) {
    InputEvent e;
    e.kind = Kind::MouseMove;
    e.x = x;
    e.y = y;
    return e;
}
InputEvent InputEvent::KeyChange(KeyCode key, bool down) {
    InputEvent e;
    e.kind = Kind::Key;
    e.key = key;
    e.down = down;
    return e;
}
InputEvent InputEvent::TiltTo(float x, float y, float z) {
    InputEvent e;
    e.kind = Kind::Tilt;
    e.x = x;
    e.y = y;
    e.z = z;
    return e;
}
InputEvent InputEvent::OrientationTo(DeviceOrientation orientation) {
    InputEvent e;
    e.kind = Kind::Orientation;
    e.orientation = orientation;
    return e;
}
InputEvent InputEvent::LostFocus() {
    InputEvent e;
    e.kind = Kind::FocusLost;
    return e;
}

int Input::touchCount() { return State().touchCount; }
// An index outside 0..touchCount-1 gives a default Touch. Indexes can shift between frames as
// fingers lift, so follow a finger by its fingerId.
Touch Input::GetTouch(int index) {
    const auto& s = State();
    if (index < 0 || index >= s.touchCount) return {};
    return s.touches[index].touch;
}

bool Input::touchSupported() { return g_device.touchSupported; }
bool Input::mousePresent() { return g_device.mousePresent; }
void Input::SetTouchSupported(bool supported) { g_device.touchSupported = supported; }
void Input::SetMousePresent(bool present) { g_device.mousePresent = present; }
// Puts back the defaults, no touch and a mouse, which Input::Reset does not do.
void detail::ResetInputDevice() { g_device = DeviceState{}; }

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < kMouseButtons && State().mouse[button].held;
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < kMouseButtons && State().mouse[button].down;
}
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < kMouseButtons && State().mouse[button].up; }
Vector3 Input::mousePosition() { return State().mousePosition; }
bool Input::mouseUsed() { return State().mouseUsed; }
Vector2 Input::mouseScrollDelta() { return State().mouseScrollDelta; }

// The cast to an unsigned type lets one comparison refuse both negative and too large codes.
// GetKeyDown and GetKeyUp do the same.
bool Input::GetKey(KeyCode key) {
    const auto k = static_cast<std::size_t>(key);
    return k < State().keys.size() && State().keys[k].held;
}
bool Input::GetKeyDown(KeyCode key) {
    const auto k = static_cast<std::size_t>(key);
    return k < State().keys.size() && State().keys[k].down;
}
bool Input::GetKeyUp(KeyCode key) {
    const auto k = static_cast<std::size_t>(key);
    return k < State().keys.size() && State().keys[k].up;
}
int Input::keyPressCount() { return State().keyPressCount; }
KeyCode Input::GetKeyPress(int index) {
    const auto& s = State();
    return index >= 0 && index < s.keyPressCount ? s.keyPresses[index] : KeyCode::None;
}
bool Input::anyKey() {
    for (const auto& k : State().keys)
        if (k.held) return true;
    for (const auto& b : State().mouse)
        if (b.held) return true;
    return false;
}

Vector3 Input::acceleration() { return State().acceleration; }
DeviceOrientation Input::deviceOrientation() { return State().orientation; }
// Bypasses the queue, so the value can be read at once rather than after the next BeginFrame. A
// reading with a non-finite axis is still ignored.
void Input::SetAcceleration(Vector3 acceleration) { Apply(InputEvent::TiltTo(acceleration.x, acceleration.y, acceleration.z)); }

// Named keys are matched exactly, letters in either case. Letters, digits and function keys are
// found by offset, which needs their KeyCode values to be consecutive. Anything else gives None.
KeyCode Input::KeyCodeFromName(std::string_view name) {
    struct Named {
        const char* name;
        KeyCode code;
    };
    static constexpr Named kNames[] = {
        {"Up", KeyCode::UpArrow},       {"Down", KeyCode::DownArrow}, {"Left", KeyCode::LeftArrow},
        {"Right", KeyCode::RightArrow}, {"Escape", KeyCode::Escape},  {"Space", KeyCode::Space},
        {"Return", KeyCode::Return},    {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},
    };
    for (const auto& n : kNames)
        if (name == n.name) return n.code;
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    }
    // A lone "F" was already taken as the letter above. "F12" reads 1, then 1 * 10 + 2 = 12, and
    // gives F1 + 11; "F0" and "F13" fall through to None.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return KeyCode::None;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    return KeyCode::None;
}

void Input::Enqueue(const InputEvent& event) {
    auto& q = State().queue;
    // A flood of events between two frames must not grow without bound.
    if (q.size() < Input::kMaxQueuedEvents) q.push_back(event);
}

// Call once per frame, before anything reads input. Ageing must come before the queue is applied,
// or the fresh down, up and scroll values would be wiped before anyone saw them.
void Input::BeginFrame(float frameSeconds) {
    auto& s = State();
    s.frameSeconds = frameSeconds;
    s.liftCount = 0;
    // Lifted fingers leave; the rest are stationary until an event says otherwise.
    int kept = 0;
    // Closes the gaps in place: kept never passes i, so no slot is overwritten before it is read,
    // and the touches keep their order.
    for (int i = 0; i < s.touchCount; ++i) {
        TouchSlot slot = s.touches[i];
        // An ended touch was visible for the whole previous frame, so it can go now.
        if (IsOver(slot.touch.phase)) continue;
        slot.touch.liftOrder = 0;
        if (slot.pendingEnd) {
            slot.touch.phase = slot.endPhase;
            // Lifts held back from the last frame are numbered before those in the queue, as they
            // happened first.
            slot.touch.liftOrder = ++s.liftCount;
            slot.pendingEnd = false;
        } else {
            slot.touch.phase = TouchPhase::Stationary;
        }
        slot.touch.deltaPosition = {};
        slot.touch.deltaTime = frameSeconds;
        s.touches[kept++] = slot;
    }
    s.touchCount = kept;
    for (auto& b : s.mouse) NewFrameButton(b);
    for (auto& b : s.keys) NewFrameButton(b);
    // Resetting the count is enough, since GetKeyPress does not look past it.
    s.keyPressCount = 0;
    s.mouseScrollDelta = {};
    for (const auto& e : s.queue) Apply(e);
    s.queue.clear();
    // Keep touches inside a window that shrank since they landed.
    for (int i = 0; i < s.touchCount; ++i) {
        auto& t = s.touches[i].touch;
        // Only the position is pulled in; the delta still tells of the finger's own movement.
        t.position = ClampToScreen(t.position.x, t.position.y);
    }
}

// Forgets all input, including events still queued, without reporting any lift or release: touches
// and held keys simply vanish.
void Input::Reset() {
    auto& s = State();
    s.touches = {};
    s.touchCount = 0;
    s.mouse = {};
    s.keys = {};
    s.keyPressCount = 0;
    s.mousePosition = {};
    s.mouseUsed = false;
    s.mouseScrollDelta = {};
    s.acceleration = {};
    s.orientation = DeviceOrientation::Unknown;
    s.queue.clear();
}

}  // namespace engine
