// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GUI/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace game {

void Slider::setValue(float value) {
    value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    if (value == value_) return;
    value_ = value;
    PlaceParts();
    onValueChanged.Invoke(value_);
}

void Slider::setParts(engine::RectTransform* knob, engine::RectTransform* fill) {
    knob_ = knob;
    fill_ = fill;
    PlaceParts();
}

engine::Image* Slider::DefaultTargetGraphic() const {
    if (const engine::RectTransform* knob = knob_.Get())
        if (engine::Image* image = knob->GetComponent<engine::Image>()) return image;
    return Selectable::DefaultTargetGraphic();
}

float Slider::ValueAt(float screenX) const {
    const auto* row = GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::Canvas::Of(sceneObject());
    if (!row || !canvas) return value_;
    const engine::Rect r = canvas->ScreenRectOf(*row);
    const float knob = knob_ ? canvas->ScreenRectOf(*knob_.Get()).width : 0;
    const float travel = r.width - knob;
    if (!(travel > 0)) return value_;
    return (screenX - r.xMin() - knob * 0.5f) / travel;
}

void Slider::OnPointerDown(const engine::PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) setValue(ValueAt(data.position.x));
}

void Slider::OnBeginDrag(const engine::PointerEventData& data) { OnDrag(data); }

void Slider::OnDrag(const engine::PointerEventData& data) {
    if (IsInteractable()) setValue(ValueAt(data.position.x));
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    PlaceParts();
}

void Slider::PlaceParts() const {
    // The knob's pivot stays in its middle (its parts are placed from it): anchored at the value's
    // share of the row and moved back by that share of itself, its left edge meets the row's left
    // at 0 and its right edge the row's right at 1.
    const engine::RectTransform* knob = knob_.Get();
    const float width = knob ? knob->sizeDelta().x : 0;
    if (engine::RectTransform* k = knob_.Get()) {
        k->setAnchorMin({value_, 0.5f});
        k->setAnchorMax({value_, 0.5f});
        k->setAnchoredPosition({(0.5f - value_) * width, 0});
    }
    // The fill from the row's left end to the knob's centre.
    if (engine::RectTransform* fill = fill_.Get()) {
        const float extra = (0.5f - value_) * width;
        fill->setAnchorMin({0, 0.5f});
        fill->setAnchorMax({value_, 0.5f});
        fill->setSizeDelta({extra, fill->sizeDelta().y});
        fill->setAnchoredPosition({extra * 0.5f, 0});
    }
}

}  // namespace game
