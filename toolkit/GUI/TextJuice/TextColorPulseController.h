// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pulses a label's colour: it rests at TargetFadeColor at game time 0, reaches its own colour
// after PulseDuration seconds and is back at TargetFadeColor after twice that, moving quickly
// near the faded end and slowly near its own colour.
#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "toolkit/UI/ColorExtension.h"

namespace toolkit {

class TextColorPulseController : public engine::Behaviour {
public:
    // The label to pulse; when not set, the label on the same object.
    engine::Ref<engine::Text> Text;
    // White at about a quarter opacity.
    engine::Color TargetFadeColor = ColorExtension::SetA(engine::Color::white(), 64.0f / 255.0f);
    float PulseDuration = 1;

    void Start() override;
    void Update() override;

private:
    engine::Color StartingColor;
    bool hasText_ = false;
};

}  // namespace toolkit
