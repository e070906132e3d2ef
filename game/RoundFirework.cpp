#include "game/RoundFirework.h"

#include "engine/Audio.h"
#include "engine/ParticleSystem.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "game/FireworkController.h"

namespace game {

void BuildRoundFirework(engine::SceneObject& root) {
    auto& particles = root.AddComponent<engine::ParticleSystem>();
    // Chosen by eye: with a camera 10 units high, speed 15..30 slowed by this drag opens a
    // burst to a radius of 1.9..3.7 units, about a quarter of the screen height, after which
    // the sparks sink gently along the tilt.
    particles.main.startSize = 0.34f;
    particles.main.drag = 8.0f;
    particles.main.gravityModifier = 0.25f;
    particles.main.maxParticles = 180;
    particles.burstCount = 170;
    particles.speedSpreadMin = 0.25f;
    particles.fadeInFraction = 0.0f;
    particles.fadeOutFraction = 0.45f;
    particles.endSizeFactor = 0.55f;
    root.AddComponent<engine::AudioSource>();
    root.AddComponent<FireworkController>();
}

void RegisterRoundFirework() { engine::Resources::RegisterTemplate(kRoundFireworkPath, BuildRoundFirework); }

}  // namespace game
