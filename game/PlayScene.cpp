#include "game/PlayScene.h"

#include "engine/Backdrop.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "game/GameController.h"
#include "game/GamePlaySceneController.h"
#include "game/RoundFirework.h"
#include "toolkit/Audio/AudioManager.h"

namespace game {

void BuildPlayScene(engine::Scene& scene) {
    // The explosion tracks under the names the fireworks play them by.
    toolkit::AudioManager::SetTracks({
        {"Explode", "Audio/Firework Explode 1short2"},
        {"Explode2", "Audio/Firework Explode Immediate"},
        {"Explode3", "Audio/Firework Explode Immediate2"},
    });

    auto& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = engine::Camera::kMainTag;
    cameraObject.transform().localPosition = {0, 0, -10};
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 5;
    camera.backgroundColor = {0.01f, 0.01f, 0.04f, 1};
    cameraObject.AddComponent<engine::Backdrop>();

    auto& play = scene.CreateObject("GamePlay");
    play.AddComponent<GamePlaySceneController>();
    play.AddComponent<GameController>();
}

void RegisterPlayScene() {
    RegisterRoundFirework();
    engine::World::RegisterScene(kPlaySceneName, BuildPlayScene);
}

}  // namespace game
