// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws a switch that cannot be changed (a feature the device lacks) half transparent, label and
// all, so that it looks as dead as it is. It sets only the alpha of the group on its object.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"

namespace game {

class DisabledLookController : public engine::Behaviour {
public:
    static constexpr float kDisabledAlpha = 0.5f;

    void LateUpdate() override {
        engine::Toggle* toggle = GetComponent<engine::Toggle>();
        engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
        if (toggle && group) group->alpha = toggle->interactable ? 1.0f : kDisabledAlpha;
    }
};

}  // namespace game
