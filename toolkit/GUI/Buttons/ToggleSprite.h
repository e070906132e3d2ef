// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An on/off image: it shows OnSprite while on and OffSprite while off, and tells
// ToggleCallback the state after every update (also when the state did not change). The image
// is not touched at creation: until the first update it shows what the scene gave it.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace toolkit {

class ToggleSprite : public engine::Behaviour {
public:
    std::optional<engine::Sprite> OnSprite;
    std::optional<engine::Sprite> OffSprite;
    // A key name as Input::KeyCodeFromName reads it ("Space", "T"); empty for none.
    std::string ToggleKey;
    std::function<void(bool)> ToggleCallback;

    void Awake() override;
    void Update() override;

    bool IsOn() const { return _IsOn; }
    // Stores the state and updates, also when it is unchanged.
    void SetIsOn(bool value);
    void Toggle();

private:
    void UpdateToggle();

    bool _IsOn = true;
    engine::Ref<engine::Image> Image;
};

}  // namespace toolkit
