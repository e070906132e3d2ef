// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {
// Keeps value and size within 0 to 1 and shows them through the handle's anchors. A drag goes
// through setValue like any other change, so the handle moves and listeners hear it the same way.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

// Compared after clamping, so 1.5 on a bar at 1 is no change. The handle is placed before
// listeners run.
void Scrollbar::setValue(float value) {
    value = Clamp01(value);
    if (value == value_) return;
    value_ = value;
    PlaceHandle();
    onValueChanged.Invoke(value_);
}

void Scrollbar::setSize(float size) {
    size_ = Clamp01(size);
    PlaceHandle();
}

void Scrollbar::setHandleRect(RectTransform* handle) {
    handle_ = handle;
    PlaceHandle();
}

Image* Scrollbar::DefaultTargetGraphic() const {
    if (const RectTransform* handle = handle_.Get())
        if (Image* image = handle->GetComponent<Image>()) return image;
    return Selectable::DefaultTargetGraphic();
}

void Scrollbar::OnBeginDrag(const PointerEventData&) {
    dragging_ = IsInteractable();
    dragStartValue_ = value_;
}

void Scrollbar::OnDrag(const PointerEventData& data) {
    // Checked again on each move, so a bar disabled in mid-drag stops following.
    if (!dragging_ || !IsInteractable()) return;
    const auto* bar = GetComponent<RectTransform>();
    const Canvas* canvas = Canvas::Of(sceneObject());
    if (!bar || !canvas) return;
    // The handle's travel: the bar less the handle.
    const float travel = canvas->ScreenRectOf(*bar).height * (1 - size_);
    // A handle that fills the bar has no travel to divide by.
    if (!(travel > 0)) return;
    // On a bar 200 high with size 0.2 the travel is 160, so 40 pixels up adds 0.25.
    setValue(dragStartValue_ + (data.position.y - data.pressPosition.y) / travel);
}

void Scrollbar::LateUpdate() {
    Selectable::LateUpdate();
    PlaceHandle();
}

void Scrollbar::PlaceHandle() const {
    RectTransform* handle = handle_.Get();
    if (!handle) return;
    // Value 0.5 with size 0.2 spans 0.4 to 0.6 of the bar.
    const float bottom = value_ * (1 - size_);
    handle->setAnchorMin({0, bottom});
    handle->setAnchorMax({1, bottom + size_});
    // Zero size delta and position make the handle fill its anchor box exactly.
    handle->setSizeDelta({0, 0});
    handle->setAnchoredPosition({0, 0});
}

}  // namespace engine
