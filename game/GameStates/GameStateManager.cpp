#include "game/GameStates/GameStateManager.h"

#include <memory>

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
    });
}

void GameStateManager::Awake() {
    toolkit::AndroidVibrateManager::Initialize();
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
