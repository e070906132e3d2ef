// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The splash over everything at start: fully opaque for ShowDuration seconds of game time, then
// fading linearly to exactly 0 over FadeDuration. Only the alpha is touched, so whether the
// splash catches touches stays as the scene made it (it lets them through).
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

class SplashController : public engine::Behaviour {
public:
    float ShowDuration = 3;
    float FadeDuration = 1.5f;

    void Start() override;
    engine::Routine Fade();

private:
    engine::Ref<engine::CanvasGroup> Group;
};

}  // namespace game
