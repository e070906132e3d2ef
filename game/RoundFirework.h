#pragma once
// The "Fireworks/RoundFirework" template: a particle burst, an audio source and the
// firework behaviour.
namespace engine {
class SceneObject;
}

namespace game {

inline constexpr const char* kRoundFireworkPath = "Fireworks/RoundFirework";

// Registers the template with the engine's resources; safe to call more than once.
void RegisterRoundFirework();
// Builds one firework onto the given (empty) object.
void BuildRoundFirework(engine::SceneObject& root);

}  // namespace game
