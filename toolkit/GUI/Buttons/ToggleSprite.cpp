// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/GUI/Buttons/ToggleSprite.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"

namespace toolkit {

void ToggleSprite::Awake() { Image = GetComponent<engine::Image>(); }

void ToggleSprite::Update() {
    if (ToggleKey.empty()) return;
    const engine::KeyCode key = engine::Input::KeyCodeFromName(ToggleKey);
    if (key != engine::KeyCode::None && engine::Input::GetKeyDown(key)) Toggle();
}

void ToggleSprite::SetIsOn(bool value) {
    _IsOn = value;
    UpdateToggle();
}

void ToggleSprite::Toggle() {
    _IsOn = !_IsOn;
    UpdateToggle();
}

void ToggleSprite::UpdateToggle() {
    if (engine::Image* image = Image.Get()) image->sprite = _IsOn ? OnSprite : OffSprite;
    if (ToggleCallback) ToggleCallback(_IsOn);
}

}  // namespace toolkit
