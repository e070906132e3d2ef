// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One live touch as the touch manager sees it: a finger, or a held mouse button. Positions are
// world units unless named Screen (pixels from the bottom-left corner). The record is carried
// from one refresh to the next while its id is reported, so its start values and its consumed
// mark last for the whole touch.
#include <cstdint>
#include <string>

#include "engine/core/Input.h"
#include "engine/base/Math.h"

namespace toolkit {

// Wider than a finger id, so the mouse's buttons can have ids no finger can have.
using TouchId = std::int64_t;

class TouchPoint {
public:
    TouchId ID = 0;  // finger id, or the mouse button's (TouchManager::MouseId)
    engine::TouchPhase Phase = engine::TouchPhase::Began;
    engine::Vector2 StartPosition;
    engine::Vector2 LastPosition;  // of the refresh before; equal to Position in the first
    engine::Vector2 Position;
    engine::Vector2 StartScreenPosition;
    engine::Vector2 LastScreenPosition;
    engine::Vector2 ScreenPosition;
    float TouchStartTime = 0;  // game time when the record was made

    // A consumer that has handled the touch marks it, so that others leave it alone.
    void Consume() { Consumed = true; }
    bool IsConsumed() const { return Consumed; }

    // Game time since the record was made.
    float Duration() const;
    // Per refresh, not per second.
    engine::Vector2 Velocity() const { return Position - LastPosition; }
    engine::Vector2 ScreenVelocity() const { return ScreenPosition - LastScreenPosition; }
    bool IsContinuous() const {
        return Phase == engine::TouchPhase::Moved || Phase == engine::TouchPhase::Stationary;
    }
    // "ID: (x,y) Phase", as in "3: (1.5,-2) Moved".
    std::string ToString() const;

private:
    bool Consumed = false;
};

// The name of a phase as written in ToString ("Began", "Moved", ...).
const char* PhaseName(engine::TouchPhase phase);

}  // namespace toolkit
