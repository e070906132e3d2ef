// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Touch/MouseTouchType.h"

namespace toolkit {
namespace {
// Turns mouse buttons into touch records. UpdateTouches reads the position once for all buttons,
// picks a phase for each reported one and hands it to the base class, which continues the record
// from the last map. A release counts as reported too, because otherwise a button let go would
// vanish without an Ended record.
bool IsReported(int button) {
    return engine::Input::GetMouseButton(button) || engine::Input::GetMouseButtonUp(button);
}
}  // namespace

bool MouseTouchType::IsThereATouch() {
    for (int button = 0; button < engine::Input::kMouseButtons; ++button)
        if (IsReported(button)) return true;
    return false;
}

void MouseTouchType::UpdateTouches(TouchPointDictionary& Touches, const TouchPointDictionary& LastTouches) {
    const engine::Vector3 mouse = engine::Input::mousePosition();
    const engine::Vector2 screenPosition{mouse.x, mouse.y};
    for (int button = 0; button < engine::Input::kMouseButtons; ++button) {
        if (!IsReported(button)) continue;
        const TouchId id = IdBase + button + 1;
        // Stays Moved when the last map has no record of this button, as there is no earlier
        // position to compare with.
        engine::TouchPhase phase = engine::TouchPhase::Moved;
        if (engine::Input::GetMouseButtonDown(button)) {
            phase = engine::TouchPhase::Began;
        } else if (engine::Input::GetMouseButtonUp(button)) {
            phase = engine::TouchPhase::Ended;
        } else if (const TouchPoint* last = LastTouches.Get(id);
                   last && (last->ScreenPosition - screenPosition).sqrMagnitude() < kStationarySquaredDistance) {
            phase = engine::TouchPhase::Stationary;
        }
        UpdateTouchInTouchLists(Touches, LastTouches, id, WorldPositionOf(screenPosition), screenPosition, phase);
    }
}

}  // namespace toolkit
