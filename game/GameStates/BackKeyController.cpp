// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameStates/BackKeyController.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/GUI/DialogConfirmController.h"
#include "game/GUI/DialogController.h"
#include "game/GUI/GrownUpGate.h"
#include "game/GameStates/CreditsState.h"
#include "game/GameStates/MenuState.h"
#include "game/GameStates/PlayState.h"
#include "game/GameStates/SettingsState.h"
#include "toolkit/StateMachine/StateMachine.h"

namespace game {

// Spends each Escape press on one step back. Update goes through the frame's key presses and
// offers each Escape to CloseTopmostDialog, which walks the canvases from the last drawn to the
// first and closes one dialog at most. Only a press that closed nothing goes on to the state
// machine and can switch Settings or Credits to the menu.
bool BackKeyController::CloseTopmostDialog() {
    // The canvases in drawing order: the last dialog among them is the one a player sees on top.
    const auto& canvases = engine::EventSystem::SortedCanvases(engine::World::Current());
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        engine::SceneObject& object = (*it)->sceneObject();
        // An object already due for destruction may still be in the list. Passing over it lets a
        // second press in the same frame reach the dialog below.
        if (object.IsDestroyRequested()) continue;
        if (auto* confirm = object.GetComponent<DialogConfirmController>()) {
            confirm->OnClickCancel();
            return true;
        }
        if (auto* gate = object.GetComponent<GrownUpGate>()) {
            gate->Close();
            return true;
        }
        if (auto* info = object.GetComponent<DialogController>()) {
            info->Hide();
            return true;
        }
    }
    return false;
}

void BackKeyController::Update() {
    auto* machine = GetComponent<toolkit::StateMachine>();
    using toolkit::StateMachineState;
    // Play keeps every key for fireworks: a child's Escape must not open or close anything.
    if (machine && machine->CurrentStateName() == StateMachineState::ClassNameOf<PlayState>()) return;
    // Presses are handled one by one, so two in a frame can close a dialog over Settings and then
    // leave Settings.
    const int presses = engine::Input::keyPressCount();
    for (int i = 0; i < presses; ++i) {
        if (engine::Input::GetKeyPress(i) != engine::KeyCode::Escape) continue;
        // The dialog comes first in the test, so it closes even when this object has no state
        // machine.
        if (CloseTopmostDialog() || !machine) continue;
        const std::string& current = machine->CurrentStateName();
        if (current == StateMachineState::ClassNameOf<SettingsState>() ||
            current == StateMachineState::ClassNameOf<CreditsState>())
            machine->SwitchState(StateMachineState::ClassNameOf<MenuState>());
    }
}

}  // namespace game
