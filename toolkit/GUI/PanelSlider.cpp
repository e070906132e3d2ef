// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/GUI/PanelSlider.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/core/Rest.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "toolkit/Messaging/Messenger.h"
#include "toolkit/Timing/LerpHelper.h"

namespace toolkit {

void PanelSlider::Start() {
    toggleMessage_ = sceneObject().name + kToggleMessage;
    Messenger::On(toggleMessage_, Callback(this, &PanelSlider::OnToggleMessage));
}

void PanelSlider::OnDestroy() {
    if (!toggleMessage_.empty()) Messenger::Un(toggleMessage_, Callback(this, &PanelSlider::OnToggleMessage));
}

void PanelSlider::Update() {
    if (ToggleKey.empty()) return;
    const engine::KeyCode key = engine::Input::KeyCodeFromName(ToggleKey);
    if (key != engine::KeyCode::None && engine::Input::GetKeyDown(key)) OnToggle();
}

void PanelSlider::FixedUpdate() {
    if ((CurrentProgress <= 0 && Direction == -1) || (CurrentProgress >= TransitionDuration && Direction == 1)) return;
    engine::Rest::KeepAwake();
    CurrentProgress += Direction * engine::Time::fixedDeltaTime();
    // The curve runs on past 0..1 (and turns back), so the progress that overshoots by a step is
    // clamped before easing: the panel then comes to rest exactly at its end.
    const float t = std::clamp(CurrentProgress / TransitionDuration, 0.0f, 1.0f);
    const float eased = std::clamp(LerpHelper::SmoothStep2(t), 0.0f, 1.0f);
    transform().localPosition = StartPosition + (EndPosition - StartPosition) * eased;
}

void PanelSlider::OnToggle() {
    Direction = -Direction;
    const std::string& name = sceneObject().name;
    Messenger::Fire(name + kAfterToggleMessage, CallbackArgs{Direction});
    if (Direction > 0) Messenger::Fire(name + kOnShowMessage);
}

void PanelSlider::OnToggleMessage(const CallbackArgs* args) {
    if (!args || args->size() != 1) {
        OnToggle();
        return;
    }
    // A sender's mistake must not throw out of the bus into whoever fired it.
    // Only the way counts: the slide rests at its ends, which it knows as exactly -1 and 1.
    const float* direction = std::any_cast<float>(&args->front());
    if (direction && std::isfinite(*direction) && *direction != 0) {
        Direction = *direction > 0 ? 1.0f : -1.0f;
        return;
    }
    engine::Log::Warning(std::string("PanelSlider: the direction for ")
                             .append(toggleMessage_)
                             .append(direction ? " must be finite and not 0" : " must be a float"));
}

}  // namespace toolkit
