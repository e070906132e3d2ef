#pragma once
// An on/off control: a click flips it while it and every group above it are interactable.
// onValueChanged hears every change, whether from a click or from setIsOn, and nothing when
// the value stays. Its graphic (an Image on a child, the check mark) is shown only while on.
#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Image;

class Toggle : public Behaviour, public PointerHandler {
public:
    Event<bool> onValueChanged;
    bool interactable = true;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    // The mark shown while on; its object is made active or inactive with the value.
    Image* graphic() const { return graphic_.Get(); }
    void setGraphic(Image* image);

    // Interactable itself, active and enabled, and no group above it says otherwise.
    bool IsInteractable() const;

    void OnPointerClick(const PointerEventData& data) override;

private:
    void ShowGraphic() const;

    bool isOn_ = false;
    Ref<Image> graphic_;
};

}  // namespace engine
