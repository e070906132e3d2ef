#pragma once
// A vertical bar with a handle: value runs from 1 with the handle at the top to 0 at the
// bottom, size (0 to 1) is the handle's share of the bar. Dragging the handle moves the value
// with the finger; onValueChanged hears every change (from a drag, a scroll view or setValue)
// and nothing when the value stays. The bar is this object's RectTransform; the handle is a
// RectTransform under it that is laid out to stretch across the bar at the value's place.
#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class RectTransform;

class Scrollbar : public Behaviour, public DragHandler {
public:
    Event<float> onValueChanged;
    bool interactable = true;

    float value() const { return value_; }
    void setValue(float value);
    float size() const { return size_; }
    void setSize(float size);
    RectTransform* handleRect() const { return handle_.Get(); }
    void setHandleRect(RectTransform* handle);

    bool IsInteractable() const;

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void LateUpdate() override;

private:
    void PlaceHandle() const;

    float value_ = 1;
    float size_ = 0.2f;
    float dragStartValue_ = 1;
    bool dragging_ = false;
    Ref<RectTransform> handle_;
};

}  // namespace engine
