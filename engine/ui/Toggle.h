// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An on/off control: a click flips it while it and every group above it are interactable.
// onValueChanged hears every change, whether from a click or from setIsOn, and nothing when
// the value stays. Its graphic (an Image on a child, the check mark) is shown only while on.
// Its target image (its own Image, the box, unless set) shows the state by tint as a button's
// does (Selectable).
#include "engine/core/Object.h"
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Image;

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    // The mark shown while on; its object is made active or inactive with the value.
    Image* graphic() const { return graphic_.Get(); }
    void setGraphic(Image* image);

    void OnPointerClick(const PointerEventData& data) override;

private:
    void ShowGraphic() const;

    bool isOn_ = false;
    Ref<Image> graphic_;
};

}  // namespace engine
