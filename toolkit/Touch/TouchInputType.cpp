// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Touch/TouchInputType.h"

#include "engine/core/Camera.h"
#include "engine/core/Time.h"

namespace toolkit {

// Builds the touch records for the input sources. A touch known from the last map is copied, which
// keeps its start time and start positions, while an unknown one is seeded from the current input;
// both then take the same update.
void TouchInputType::UpdateTouchInTouchLists(TouchPointDictionary& touches, const TouchPointDictionary& lastTouches,
                                             TouchId id, engine::Vector2 worldPosition,
                                             engine::Vector2 screenPosition, engine::TouchPhase phase) {
    TouchPoint record;
    if (const TouchPoint* last = lastTouches.Get(id)) {
        record = *last;
    } else {
        record.ID = id;
        record.TouchStartTime = static_cast<float>(engine::Time::time());
        // Position is seeded as well, so the shift below gives a new touch a LastPosition equal to
        // its Position.
        record.StartPosition = record.Position = worldPosition;
        record.StartScreenPosition = record.ScreenPosition = screenPosition;
    }
    // Must precede the new position: a touch going from x 10 to 14 ends with 10 here and 14 in
    // Position.
    record.LastPosition = record.Position;
    record.LastScreenPosition = record.ScreenPosition;
    record.Position = worldPosition;
    record.ScreenPosition = screenPosition;
    record.Phase = phase;
    touches.insert_or_assign(id, record);
}

engine::Vector2 TouchInputType::WorldPositionOf(engine::Vector2 screenPosition) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return screenPosition;
    return camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, 0}).xy();
}

}  // namespace toolkit
