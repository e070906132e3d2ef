// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {

// Counts the pointers over and pressing a control, derives one state from the counts and from
// whether it is interactable, and paints that state onto the target image. Pointer events change
// only the counts; the tint follows in LateUpdate, so a tint set elsewhere on that image is
// overwritten.
Image* Selectable::targetGraphic() const {
    if (Image* set = targetGraphic_.Get()) return set;
    return DefaultTargetGraphic();
}

void Selectable::setTargetGraphic(Image* image) { targetGraphic_ = image; }

Image* Selectable::DefaultTargetGraphic() const { return GetComponent<Image>(); }

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(sceneObject());
}

// The order is the priority: disabled hides a press, and a press hides a hover.
Selectable::State Selectable::state() const {
    if (!IsInteractable()) return State::Disabled;
    if (pressing_ > 0) return State::Pressed;
    if (hovering_ > 0) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyTint() const {
    Image* image = targetGraphic();
    if (!image) return;
    switch (state()) {
        case State::Normal: image->tint = normalColor; break;
        case State::Highlighted: image->tint = highlightedColor; break;
        case State::Pressed: image->tint = pressedColor; break;
        case State::Disabled: image->tint = disabledColor; break;
    }
}

// A count, not a flag, so one of two pointers leaving keeps the highlight.
void Selectable::OnPointerEnter(const PointerEventData&) { ++hovering_; }
void Selectable::OnPointerExit(const PointerEventData&) {
    if (hovering_ > 0) --hovering_;
}
void Selectable::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) ++pressing_;
}
void Selectable::OnPointerUp(const PointerEventData&) {
    // A press refused while not interactable, or cleared by OnDisable, can still be followed by
    // its release.
    if (pressing_ > 0) --pressing_;
}

void Selectable::OnDisable() {
    hovering_ = 0;
    pressing_ = 0;
}

void Selectable::LateUpdate() { ApplyTint(); }

}  // namespace engine
