// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/GUI/TextJuice/TextColorPulseController.h"

#include <algorithm>
#include <cmath>
#include "engine/core/SceneObject.h"

#include "engine/base/Log.h"
#include "engine/core/Rest.h"
#include "engine/core/Time.h"
#include "toolkit/Timing/LerpHelper.h"

namespace toolkit {

// Blends a label between its own colour and TargetFadeColor. Start finds the label and keeps its
// colour as one end of the blend; until that has succeeded, Update does nothing.
void TextColorPulseController::Start() {
    if (!Text) Text = GetComponent<engine::Text>();
    engine::Text* label = Text.Get();
    if (!label) {
        engine::Log::Error(
            "Text cannot be null. Either place TextColorPulseController next to Text Component or assign Text Object "
            "in inspector.");
        return;
    }
    StartingColor = label->color;
    hasText_ = true;
}

void TextColorPulseController::Update() {
    engine::Text* label = Text.Get();
    if (!hasText_ || !label) return;
    engine::Rest::KeepAwake();
    // Folds game time into a triangle wave: r runs from 0 to 2 and p goes 0, 1, 0. With
    // PulseDuration 1 at 3.25 s, r is 1.25 and p is 0.75.
    const double t = engine::Time::time() / PulseDuration;
    const double r = t - 2 * std::floor(t / 2);
    const auto p = static_cast<float>(1 - std::abs(r - 1));
    const float v = std::clamp(LerpHelper::Reverse(LerpHelper::CurveToOneFastSlow(p, 2)), 0.0f, 1.0f);
    label->color = engine::Color::Lerp(StartingColor, TargetFadeColor, v);
}

}  // namespace toolkit
