// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the interface's controls share (Button, Toggle, Scrollbar): interactable, and the look of
// their state as a tint of their target image (normal, highlighted under a pointer, pressed
// while held, disabled), put on it every LateUpdate so that it is current when drawn. A control
// is interactable while it is, its object is active, it is enabled and no group above it says
// otherwise.
#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Image;

class Selectable : public Behaviour, public PointerHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // The image that shows the state; when none was set, DefaultTargetGraphic().
    Image* targetGraphic() const;
    void setTargetGraphic(Image* image);

    bool IsInteractable() const;
    State state() const;
    // Puts the state's tint on the target image.
    void ApplyTint() const;

    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    // The control's own Image.
    virtual Image* DefaultTargetGraphic() const;

private:
    Ref<Image> targetGraphic_;
    int hovering_ = 0;  // pointers over it
    int pressing_ = 0;  // pointers held down on it
};

}  // namespace engine
