// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Touch/TouchTouchType.h"

namespace toolkit {

// Feeds the fingers the input system reports into the touch map, one UpdateTouchInTouchLists call
// per finger, with the previous refresh's map beside it.
bool TouchTouchType::IsThereATouch() { return engine::Input::touchCount() > 0; }

void TouchTouchType::UpdateTouches(TouchPointDictionary& Touches, const TouchPointDictionary& LastTouches) {
    const int count = engine::Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        // Both positions are handed on: world units first, then the pixels they come from.
        UpdateTouchInTouchLists(Touches, LastTouches, touch.fingerId, WorldPositionOf(touch.position), touch.position,
                                touch.phase);
    }
}

}  // namespace toolkit
