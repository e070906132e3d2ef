// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/GUI/Buttons/CanvasGroupAlphaButtonController.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "toolkit/UI/CanvasGroupExtension.h"

namespace toolkit {

void CanvasGroupAlphaButtonController::Awake() {
    if (auto* button = GetComponent<engine::Button>()) clickListener_ = button->onClick.Add([this] { OnToggle(); });
}

void CanvasGroupAlphaButtonController::OnDestroy() {
    // The listener captures this, so it must not outlive the controller; handle 0 marks that none
    // was added.
    if (auto* button = GetComponent<engine::Button>(); button && clickListener_ != 0)
        button->onClick.Remove(clickListener_);
    clickListener_ = 0;
}

void CanvasGroupAlphaButtonController::OnToggle() {
    engine::SceneObject* target = CanvasGroupTarget.Get();
    if (!target) {
        engine::Log::Error("CanvasGroupTarget is not set!");
        return;
    }
    auto* group = target->GetComponent<engine::CanvasGroup>();
    if (!group) {
        engine::Log::Error("CanvasGroupTarget needs to have a CanvasGroup!");
        return;
    }
    CanvasGroupExtension::ToggleVisible(*group);
}

}  // namespace toolkit
