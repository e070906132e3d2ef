#pragma once
// The play scene: the explosion tracks, the camera with the night sky, and the launcher.
namespace engine {
class Scene;
}

namespace game {

inline constexpr const char* kPlaySceneName = "GamePlay";

// Registers the scene and the templates it uses; call once before loading it.
void RegisterPlayScene();
void BuildPlayScene(engine::Scene& scene);

}  // namespace game
