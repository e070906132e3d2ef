#pragma once
// A control that calls its onClick listeners when clicked (down and up over it) while it and
// every group above it are interactable. Its target image (its own Image unless set) shows
// the state by tint: normal, highlighted under a pointer, pressed while held, disabled.
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Image;

class Button : public Behaviour, public PointerHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    Event<> onClick;
    bool interactable = true;
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // The image that shows the state; its own Image when none was set.
    Image* targetGraphic() const;
    void setTargetGraphic(Image* image) { targetGraphic_ = image; }

    // Interactable itself, active and enabled, and no group above it says otherwise.
    bool IsInteractable() const;
    State state() const;
    // Puts the state's tint on the target image (done every LateUpdate, so it is current when drawn).
    void ApplyTint() const;

    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Ref<Image> targetGraphic_;
    int hovering_ = 0;  // pointers over it
    int pressing_ = 0;  // pointers held down on it
};

}  // namespace engine
