// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SDL events to engine input events: a pure function, so every rule can be tested with
// hand-made SDL_Events.
//
// - Fingers: SDL gives positions normalised to the window; they become drawable pixels from
//   the bottom-left corner. The 64-bit touch device and finger ids fold into one int.
// - Mouse: window coordinates (y down) become drawable pixels (y up), scaled for high-DPI
//   windows whose drawable is larger than the window. Mouse events that SDL makes from
//   touches are dropped (the finger already counts), as are finger events made from the mouse.
// - Keys: by SDL's key name; a key the engine has no code for is KeyCode::Other; repeats are
//   dropped.
// - Focus lost, or the app about to go to the background: every finger and button is ended.
// - The accelerometer: m/s^2 (SDL: +g away from the earth at rest) to the engine's g
//   (a device lying face up reads (0, 0, -1)).
// Anything else gives nothing; the frame loop handles quit, resize and lifecycle itself.
#include <cstdint>
#include <optional>

#include <SDL.h>

#include "engine/core/Input.h"

namespace sdlbackend {

struct EventContext {
    int windowWidth = 1, windowHeight = 1;      // SDL window units (mouse coordinates)
    int drawableWidth = 1, drawableHeight = 1;  // pixels (engine::Screen)
    SDL_SensorID accelerometer = -1;            // instance id of the open accelerometer
};

std::optional<engine::InputEvent> TranslateEvent(const SDL_Event& event, const EventContext& context);

// One int per finger of one touch device, never negative.
int FoldFingerId(SDL_TouchID touch, SDL_FingerID finger);

}  // namespace sdlbackend
