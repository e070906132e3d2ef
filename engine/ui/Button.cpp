/*
 * Counts the pointers over and pressing a button, derives a single state from those counts and its
 * interactability, and in LateUpdate writes that state's colour to the target image's tint. Clicks
 * reach onClick only while the button is interactable.
 */
#include "engine/ui/Button.h"

#include "engine/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {

Image* Button::targetGraphic() const {
    if (Image* set = targetGraphic_.Get()) return set;
    return GetComponent<Image>();
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(sceneObject());
}

// The order of the tests is the priority: a button both hovered and pressed shows Pressed, and
// Disabled hides both.
Button::State Button::state() const {
    if (!IsInteractable()) return State::Disabled;
    if (pressing_ > 0) return State::Pressed;
    if (hovering_ > 0) return State::Highlighted;
    return State::Normal;
}

void Button::ApplyTint() const {
    Image* image = targetGraphic();
    if (!image) return;
    switch (state()) {
        case State::Normal: image->tint = normalColor; break;
        case State::Highlighted: image->tint = highlightedColor; break;
        case State::Pressed: image->tint = pressedColor; break;
        case State::Disabled: image->tint = disabledColor; break;
    }
}

void Button::OnPointerEnter(const PointerEventData&) { ++hovering_; }
void Button::OnPointerExit(const PointerEventData&) {
    if (hovering_ > 0) --hovering_;
}
void Button::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) ++pressing_;
}
// Not gated by IsInteractable, so a press still ends if the button became non-interactable
// meanwhile. The zero check absorbs an up whose down was ignored.
void Button::OnPointerUp(const PointerEventData&) {
    if (pressing_ > 0) --pressing_;
}
void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnDisable() {
    hovering_ = 0;
    pressing_ = 0;
}

void Button::LateUpdate() { ApplyTint(); }

}  // namespace engine
