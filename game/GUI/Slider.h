// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A horizontal slider for a grown-up's thumb: the whole row is the target, a tap puts the knob
// under the finger and a drag moves it with the finger. value runs from 0 (knob at the left) to
// 1 (at the right); the knob stays inside the row at both ends, and the fill reaches its centre.
// onValueChanged hears every change (a tap, a drag, setValue), nothing when the value stays.
// The knob's image shows the state by tint as a button's does; a slider that is not
// interactable ignores pointers.
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace game {

class Slider : public engine::Selectable, public engine::DragHandler {
public:
    engine::Event<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float value);
    // The knob (a child RectTransform, kept its own width) and the fill stretched up to it.
    void setParts(engine::RectTransform* knob, engine::RectTransform* fill);
    engine::RectTransform* knob() const { return knob_.Get(); }

    // The value a pointer at this screen x stands for: the knob's centre under it.
    float ValueAt(float screenX) const;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnBeginDrag(const engine::PointerEventData& data) override;
    void OnDrag(const engine::PointerEventData& data) override;
    void LateUpdate() override;

protected:
    engine::Image* DefaultTargetGraphic() const override;

private:
    void PlaceParts() const;

    float value_ = 1;
    engine::Ref<engine::RectTransform> knob_;
    engine::Ref<engine::RectTransform> fill_;
};

}  // namespace game
