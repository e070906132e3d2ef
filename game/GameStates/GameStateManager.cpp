// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameStates/GameStateManager.h"

#include <exception>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "game/AndroidScreenLock.h"
#include "game/GameStates/CreditsState.h"
#include "game/GameStates/MenuState.h"
#include "game/GameStates/PlayState.h"
#include "game/GameStates/SettingsState.h"
#include "toolkit/Android/AndroidVibrateManager.h"
#include "toolkit/Audio/AudioManager.h"
#include "toolkit/StateMachine/StateMachine.h"

namespace game {

void GameStateManager::RegisterExplosionTracks() {
    toolkit::AudioManager::SetTracks({
        {"Explode", "Audio/Firework Explode 1short2"},
        {"Explode2", "Audio/Firework Explode Immediate"},
        {"Explode3", "Audio/Firework Explode Immediate2"},
        {"Explode4", "Audio/Firework Explode Crackle"},
        {"Explode5", "Audio/Firework Explode Rumble"},
        {"Explode6", "Audio/Firework Explode Snap"},
    });
    // A firework's "Explode" is any of the six, never the same twice in a row.
    toolkit::AudioManager::SetVariants("Explode", {"Explode", "Explode2", "Explode3", "Explode4", "Explode5", "Explode6"});
}

void GameStateManager::Awake() {
    // The vibration bridge lets the Java side's errors through; a phone whose Java side it cannot
    // reach still gets its menu, only without vibration.
    try {
        toolkit::AndroidVibrateManager::Initialize();
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("GameStateManager: the vibration bridge could not start: ") + error.what());
    }
    AndroidScreenLock::Initialize();
    RegisterExplosionTracks();
    // The menu stays first: with no initial name the machine enters the first state.
    const toolkit::StateMachine::StateList states = {
        std::make_shared<MenuState>(),
        std::make_shared<PlayState>(),
        std::make_shared<SettingsState>(),
        std::make_shared<CreditsState>(),
    };
    toolkit::StateMachine::Initialize(sceneObject(), states);
}

}  // namespace game
