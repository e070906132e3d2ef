// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Touch/TouchDragEvent.h"

namespace toolkit {

// Checks a drag's touch ids against the current touch map and finds the record that leads it.
bool TouchDragEvent::StillDragging(const TouchPointDictionary& Touches) const {
    for (const TouchId id : DraggingTouchIds)
        if (!Touches.contains(id)) return false;
    return true;
}

TouchPoint* TouchDragEvent::GetPrimaryTouch(TouchPointDictionary& Touches) const {
    // Emptiness is tested first because front() needs an element.
    return DraggingTouchIds.empty() ? nullptr : Touches.Get(DraggingTouchIds.front());
}

}  // namespace toolkit
