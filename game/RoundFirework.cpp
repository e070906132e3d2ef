#include "game/RoundFirework.h"

#include "engine/Audio.h"
#include "engine/ParticleSystem.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "game/FireworkController.h"

namespace game {

void BuildRoundFirework(engine::SceneObject& root) {
    auto& particles = root.AddComponent<engine::ParticleSystem>();
    // Chosen by eye: with a camera 5 units high a burst at speed 15..30 slowed by this drag
    // opens to about a quarter of the screen height, then sinks gently along the tilt.
    particles.main.startSize = 0.22f;
    particles.main.drag = 4.5f;
    particles.main.gravityModifier = 0.25f;
    particles.main.maxParticles = 160;
    particles.burstCount = 140;
    particles.speedSpreadMin = 0.25f;
    particles.fadeInFraction = 0.0f;
    particles.fadeOutFraction = 0.45f;
    particles.endSizeFactor = 0.55f;
    root.AddComponent<engine::AudioSource>();
    root.AddComponent<FireworkController>();
}

void RegisterRoundFirework() { engine::Resources::RegisterTemplate(kRoundFireworkPath, BuildRoundFirework); }

}  // namespace game
