// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Toggle.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

namespace engine {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::setGraphic(Image* image) {
    graphic_ = image;
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) setIsOn(!isOn_);
}

void Toggle::ShowGraphic() const {
    Image* image = graphic_.Get();
    // Not the toggle's own object: hiding that would hide the toggle.
    if (image && &image->sceneObject() != &sceneObject()) image->sceneObject().SetActive(isOn_);
}

}  // namespace engine
