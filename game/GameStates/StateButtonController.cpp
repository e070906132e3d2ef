// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameStates/StateButtonController.h"

#include "engine/core/SceneObject.h"
#include "game/GameStates/SceneLookup.h"
#include "game/GameStates/ScenePaths.h"

namespace game {

// Start looks up the machine and the Button on its own object; DestinationStateName is read at
// each click, so it can be set after the component is added.
void StateButtonController::Start() {
    StateMachine = FindRequired<toolkit::StateMachine>("StateButtonController", ScenePaths::kGamePlayScene);
    Button = GetComponent<engine::Button>();
    if (!Button) {
        engine::Log::Error(std::string("StateButtonController: no Button on ").append(sceneObject().path()));
        return;
    }
    // Tested at the click, because the button's listener may outlast this component.
    engine::Ref<StateButtonController> self = this;
    Button->onClick.Add([self] {
        if (self) self->OnButtonClick();
    });
}

void StateButtonController::OnButtonClick() {
    if (toolkit::StateMachine* machine = StateMachine.Get()) machine->SwitchState(DestinationStateName);
}

}  // namespace game
