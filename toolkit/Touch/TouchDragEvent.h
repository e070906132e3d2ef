// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drag across the screen made by one or more touches; the first id is the primary touch,
// whose phase the drag follows.
#include <cstdint>
#include <vector>

#include "engine/core/Input.h"
#include "engine/base/Math.h"
#include "toolkit/Touch/TouchPoint.h"
#include "toolkit/Touch/TouchPointDictionary.h"

namespace toolkit {

class TouchDragEvent {
public:
    std::vector<TouchId> DraggingTouchIds;
    engine::Vector2 StartDraggingScreenPoint;
    engine::Vector2 CurrentDraggingScreenPoint;
    engine::TouchPhase Phase = engine::TouchPhase::Began;

    // Every dragging id is still a touch (true for no ids).
    bool StillDragging(const TouchPointDictionary& Touches) const;
    // The primary touch's record, or nullptr.
    TouchPoint* GetPrimaryTouch(TouchPointDictionary& Touches) const;
};

}  // namespace toolkit
