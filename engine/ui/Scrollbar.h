// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A vertical bar with a handle: value runs from 1 with the handle at the top to 0 at the
// bottom, size (0 to 1) is the handle's share of the bar. Dragging the handle moves the value
// with the finger; onValueChanged hears every change (from a drag, a scroll view or setValue)
// and nothing when the value stays. The bar is this object's RectTransform; the handle is a
// RectTransform under it that is laid out to stretch across the bar at the value's place. The
// handle's Image (the bar's own without a handle, or the target set) shows the state by tint as
// a button's does (Selectable): pressed while a pointer holds the bar or the handle.
#include "engine/core/Object.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

class Scrollbar : public Selectable, public DragHandler {
public:
    Event<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float value);
    float size() const { return size_; }
    void setSize(float size);
    RectTransform* handleRect() const { return handle_.Get(); }
    void setHandleRect(RectTransform* handle);

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void LateUpdate() override;

protected:
    Image* DefaultTargetGraphic() const override;

private:
    void PlaceHandle() const;

    float value_ = 1;
    float size_ = 0.2f;
    float dragStartValue_ = 1;
    bool dragging_ = false;
    Ref<RectTransform> handle_;
};

}  // namespace engine
