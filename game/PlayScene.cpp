#include "game/PlayScene.h"

#include "engine/Backdrop.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "game/GameController.h"
#include "game/GamePlaySceneController.h"
#include "game/RoundFirework.h"

namespace game {

void BuildPlayScene(engine::Scene& scene) {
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
