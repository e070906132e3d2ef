// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the touch manager's touches come from: the touch screen (TouchTouchType) and the mouse
// (MouseTouchType). Each refresh the manager asks whether there is anything to report and then
// has each source add to the new map, continuing the records of the map before.
#include <cstdint>

#include "engine/core/Input.h"
#include "engine/base/Math.h"
#include "toolkit/Touch/TouchPoint.h"
#include "toolkit/Touch/TouchPointDictionary.h"

namespace toolkit {

class TouchInputType {
public:
    virtual ~TouchInputType() = default;

    virtual bool IsThereATouch() = 0;
    // Adds this source's touches to Touches.
    virtual void UpdateTouches(TouchPointDictionary& Touches, const TouchPointDictionary& LastTouches) = 0;

    // Continues the record of id from lastTouches (a new one, starting now, when it has none),
    // moves it to the given positions and phase and puts it into touches.
    void UpdateTouchInTouchLists(TouchPointDictionary& touches, const TouchPointDictionary& lastTouches,
                                 TouchId id, engine::Vector2 worldPosition, engine::Vector2 screenPosition,
                                 engine::TouchPhase phase);

protected:
    // The main camera's view of a screen point at depth 0; the point itself without a camera.
    static engine::Vector2 WorldPositionOf(engine::Vector2 screenPosition);
};

}  // namespace toolkit
