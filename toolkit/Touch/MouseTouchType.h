// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Touches from the mouse: each of the left, right and middle buttons that is held, or was
// released this frame, is a touch with id IdBase + button + 1 at the mouse position. A button is Began in
// the frame it is pressed, Ended in the frame it is released, and in between Stationary while
// the mouse has not moved since the refresh before, else Moved.
#include "toolkit/Touch/TouchInputType.h"

namespace toolkit {

class MouseTouchType : public TouchInputType {
public:
    // Squared screen distance below which a held button counts as not moved.
    static constexpr float kStationarySquaredDistance = 9.9999994e-11f;

    // 0 (ids 1, 2, 3) or a base above every finger id, set by the manager.
    TouchId IdBase = 0;

    bool IsThereATouch() override;
    void UpdateTouches(TouchPointDictionary& Touches, const TouchPointDictionary& LastTouches) override;
};

}  // namespace toolkit
