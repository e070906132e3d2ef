// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/EventTranslator.h"

#include <algorithm>
#include <cmath>

namespace sdlbackend {
namespace {
using engine::InputEvent;
using engine::TouchPhase;

// The y flip happens while the position is still normalised, so the window size isn't needed: at
// f.y = 0.25 on a drawable 800 pixels high, y is 0.75 * 800 = 600.
std::optional<InputEvent> FromFinger(const SDL_TouchFingerEvent& f, TouchPhase phase, const EventContext& c) {
    if (f.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;  // the mouse pretending to be a finger
    const float x = f.x * static_cast<float>(c.drawableWidth);
    const float y = (1.0f - f.y) * static_cast<float>(c.drawableHeight);
    return InputEvent::TouchAt(FoldFingerId(f.touchId, f.fingerId), phase, x, y);
}

// Mouse x 100 in a window 400 units wide with an 800-pixel drawable gives 200. The max keeps a
// window width of 0 from dividing by zero.
float ScaleX(int x, const EventContext& c) {
    return static_cast<float>(x) * static_cast<float>(c.drawableWidth) / static_cast<float>(std::max(1, c.windowWidth));
}
// Scales first, then measures up from the bottom edge: y 100 in a window 300 units high with a
// 600-pixel drawable gives 600 - 200 = 400.
float FlipY(int y, const EventContext& c) {
    const float scale = static_cast<float>(c.drawableHeight) / static_cast<float>(std::max(1, c.windowHeight));
    return static_cast<float>(c.drawableHeight) - static_cast<float>(y) * scale;
}

std::optional<InputEvent> FromButton(const SDL_MouseButtonEvent& b, const EventContext& c) {
    if (b.which == SDL_TOUCH_MOUSEID) return std::nullopt;
    int button;
    // The engine's numbers differ from SDL's order, where middle comes before right. Extra buttons
    // give no event.
    switch (b.button) {
        case SDL_BUTTON_LEFT: button = 0; break;
        case SDL_BUTTON_RIGHT: button = 1; break;
        case SDL_BUTTON_MIDDLE: button = 2; break;
        default: return std::nullopt;
    }
    return InputEvent::Mouse(button, b.state == SDL_PRESSED, ScaleX(b.x, c), FlipY(b.y, c));
}

std::optional<InputEvent> FromKey(const SDL_KeyboardEvent& k) {
    if (k.repeat) return std::nullopt;
    // A key the engine has no code for is still a key a child pressed.
    engine::KeyCode code = engine::Input::KeyCodeFromName(SDL_GetKeyName(k.keysym.sym));
    // Android's Back is the phone's Escape: it closes a dialog or leaves a screen.
    if (k.keysym.sym == SDLK_AC_BACK) code = engine::KeyCode::Escape;
    if (code == engine::KeyCode::None) code = engine::KeyCode::Other;
    // Press and release go through the same mapping, so a release carries the same code as its
    // press.
    return InputEvent::KeyChange(code, k.state == SDL_PRESSED);
}

std::optional<InputEvent> FromSensor(const SDL_SensorEvent& s, const EventContext& c) {
    // A negative id means no accelerometer is open. Readings from another sensor, such as a
    // gyroscope, would otherwise be taken for tilt.
    if (c.accelerometer < 0 || s.which != c.accelerometer) return std::nullopt;
    // Divides by g and turns the sign round: a device held upright reads about +9.81 on y, which
    // becomes -1.
    const float k = -1.0f / SDL_STANDARD_GRAVITY;
    return InputEvent::TiltTo(s.data[0] * k, s.data[1] * k, s.data[2] * k);
}
}  // namespace

// Keeps no table: the same pair of ids gives the same int each time, so a finger's down, motion
// and up events match. Touch 0 with finger 0 folds to 0, so 0 is a valid id.
int FoldFingerId(SDL_TouchID touch, SDL_FingerID finger) {
    // A full 64-bit mix (splitmix64's finaliser), so no pattern of ids folds onto another.
    std::uint64_t f = static_cast<std::uint64_t>(finger) ^ (static_cast<std::uint64_t>(touch) * 0x9E3779B97F4A7C15ull);
    f = (f ^ (f >> 30)) * 0xBF58476D1CE4E5B9ull;
    f = (f ^ (f >> 27)) * 0x94D049BB133111EBull;
    f ^= f >> 31;
    // Keeps the low 31 bits; clearing the top one keeps the int from going negative.
    return static_cast<int>(static_cast<std::uint32_t>(f) & 0x7FFFFFFFu);
}

std::optional<InputEvent> TranslateEvent(const SDL_Event& e, const EventContext& c) {
    switch (e.type) {
        case SDL_FINGERDOWN: return FromFinger(e.tfinger, TouchPhase::Began, c);
        case SDL_FINGERMOTION: return FromFinger(e.tfinger, TouchPhase::Moved, c);
        case SDL_FINGERUP: return FromFinger(e.tfinger, TouchPhase::Ended, c);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return FromButton(e.button, c);
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return InputEvent::MouseMove(ScaleX(e.motion.x, c), FlipY(e.motion.y, c));
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            // A flipped wheel reports reversed amounts, so -1 becomes 1 here.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            return InputEvent::MouseWheel(static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip);
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: return FromKey(e.key);
        case SDL_SENSORUPDATE: return FromSensor(e.sensor, c);
        // A release that happens while the app is away may not arrive, which would leave a finger
        // held down.
        case SDL_APP_WILLENTERBACKGROUND: return InputEvent::LostFocus();
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return InputEvent::LostFocus();
            return std::nullopt;
        default: return std::nullopt;
    }
}

}  // namespace sdlbackend
