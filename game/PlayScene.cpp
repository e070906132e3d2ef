// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/PlayScene.h"

#include "engine/render/Backdrop.h"
#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/GUI/DialogTemplates.h"
#include "game/GameController.h"
#include "game/GamePlaySceneController.h"
#include "game/GameStates/BackKeyController.h"
#include "game/GameStates/GameStateManager.h"
#include "game/GameStates/ScenePaths.h"
#include "game/PlaySceneCanvas.h"
#include "game/RoundFirework.h"

namespace game {

// Builds two scenes in layers: the camera goes in first, the launcher's controllers next, and the
// play scene adds its canvas and state machine on top. RegisterPlayScene hands World a builder for
// each name.
void BuildNightSkyCamera(engine::Scene& scene) {
    auto& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = engine::Camera::kMainTag;
    cameraObject.transform().localPosition = {0, 0, -10};
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    // Half the view's height: 5 shows y from -5 to 5 around the camera.
    camera.orthographicSize = 5;
    camera.backgroundColor = {0.01f, 0.01f, 0.04f, 1};
    cameraObject.AddComponent<engine::Backdrop>();
}

void BuildLauncher(engine::Scene& scene) {
    BuildNightSkyCamera(scene);
    auto& play = scene.CreateObject("GamePlay");
    play.AddComponent<GamePlaySceneController>();
    play.AddComponent<GameController>();
}

void BuildPlayScene(engine::Scene& scene) {
    BuildLauncher(scene);
    BuildPlaySceneCanvas(scene);
    // Last: its states look up the panels above when it wakes.
    auto& screens = scene.CreateObject(ScenePaths::kGamePlayScene);
    screens.AddComponent<GameStateManager>();
    screens.AddComponent<BackKeyController>();
}

void RegisterPlayScene() {
    // Templates go in before the scenes, so a scene cannot be loaded by name while they are
    // missing.
    RegisterRoundFirework();
    RegisterDialogTemplates();
    engine::World::RegisterScene(kPlaySceneName, BuildPlayScene);
    engine::World::RegisterScene(kSkySceneName, [](engine::Scene& scene) {
        // This scene gets no GameStateManager component, so the tracks are registered by the
        // static call, before the launcher is built.
        GameStateManager::RegisterExplosionTracks();
        BuildLauncher(scene);
    });
}

}  // namespace game
