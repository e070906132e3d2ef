#pragma once
// What a component implements to hear pointers (the mouse and every finger). Any component
// of an object may implement it; the event system sends a pointer's events to the handlers of
// the nearest object, from the one under the pointer upwards, that has any. A behaviour that
// is disabled hears nothing.
#include "engine/Math.h"

namespace engine {

struct PointerEventData {
    // EventSystem::kMousePointerId for the mouse, else the finger id.
    int pointerId = 0;
    // Screen pixels from the bottom-left corner.
    Vector2 position;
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
