// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The play scene: the camera with the night sky, the launcher, the canvas with every screen's
// panel, the splash over them, and "GamePlayScene", whose game state manager starts the app.
namespace engine {
class Scene;
}

namespace game {

inline constexpr const char* kPlaySceneName = "GamePlay";
// The night sky and the launcher alone, with its sounds: fireworks with no screens over them.
inline constexpr const char* kSkySceneName = "Sky";

// Registers the scene and the templates it uses; call once before loading it.
void RegisterPlayScene();
void BuildPlayScene(engine::Scene& scene);
// The main camera, ten units tall, looking at the night sky.
void BuildNightSkyCamera(engine::Scene& scene);
// Only the sky and the launcher: fireworks under the fingers, with no screens over them.
void BuildLauncher(engine::Scene& scene);

}  // namespace game
