// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Transitions/SceneChangeButtonController.h"

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "toolkit/Transitions/TransitionManager.h"

namespace toolkit {

void SceneChangeButtonController::Start() {
    if (auto* button = sceneObject().GetComponent<engine::Button>()) button->onClick.Add([this] { OnClick(); });
}

void SceneChangeButtonController::OnClick() {
    if (LoadingNextScene) return;
    LoadingNextScene = true;
    // The load replaces this controller's scene, so the callback must not outlive it unchecked.
    engine::Ref<SceneChangeButtonController> self = this;
    TransitionManager::Fade(TransitionManager::FADEOUT, FadeOutDuration, FadeOutColor, [self] {
        SceneChangeButtonController* controller = self.Get();
        if (!controller) return;
        const std::string destination = controller->DestinationSceneName;
        engine::World::Current().LoadSceneInPlace(destination);
        // The old scene is freed only at the end of the frame, so the controller is still here.
        if (SceneChangeButtonController* still = self.Get()) still->LoadingNextScene = false;
    });
}

}  // namespace toolkit
