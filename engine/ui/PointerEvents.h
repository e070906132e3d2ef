// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a component implements to hear pointers (the mouse and every finger). Any component
// of an object may implement it; the event system sends a pointer's events to the handlers of
// the nearest object, from the one under the pointer upwards, that has any. A behaviour that
// is disabled hears nothing.
#include "engine/base/Math.h"

namespace engine {

struct PointerEventData {
    // EventSystem::kMousePointerId for the mouse, else the finger id.
    int pointerId = 0;
    // Screen pixels from the bottom-left corner.
    Vector2 position;
    // Where it went down, and how far it moved since the last frame (drags), in screen pixels.
    Vector2 pressPosition;
    Vector2 delta;
    // The mouse wheel's turn this frame (OnScroll): y > 0 away from the user.
    Vector2 scrollDelta;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& /*data*/) {}
    virtual void OnPointerExit(const PointerEventData& /*data*/) {}
    virtual void OnPointerDown(const PointerEventData& /*data*/) {}
    virtual void OnPointerUp(const PointerEventData& /*data*/) {}
    // Down and up on the same object, the pointer still over it (a finger lifted, not canceled).
    virtual void OnPointerClick(const PointerEventData& /*data*/) {}
};

}  // namespace engine

namespace engine {

// Drags: a pointer held down and moved kDragThreshold pixels from where it went down begins
// a drag of the nearest object, from the one it went down on upwards, with a DragHandler; that
// object hears OnDrag in every frame the pointer moves and OnEndDrag when it comes up. A
// pointer that dragged does not click.
class DragHandler {
public:
    static constexpr float kDragThreshold = 10;
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& /*data*/) {}
    virtual void OnDrag(const PointerEventData& /*data*/) {}
    virtual void OnEndDrag(const PointerEventData& /*data*/) {}
};

// The mouse wheel over an element: the nearest object upwards with a ScrollHandler hears it.
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& data) = 0;
};

}  // namespace engine
