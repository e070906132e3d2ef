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
    // burst to a radius of 1.5..3 units, a quarter of the screen height or a little more; then
    // the sparks droop along the tilt, shrink and fade.
    particles.main.startSize = 0.32f;
    particles.main.drag = 10.0f;
    particles.main.gravityModifier = 0.7f;
    particles.main.maxParticles = 170;
    particles.burstCount = 160;
    particles.speedSpreadMin = 0.3f;
    particles.fadeInFraction = 0.0f;
    particles.fadeOutFraction = 0.5f;
    particles.endSizeFactor = 0.5f;
    root.AddComponent<engine::AudioSource>();
    root.AddComponent<FireworkController>();
}

void RegisterRoundFirework() { engine::Resources::RegisterTemplate(kRoundFireworkPath, BuildRoundFirework); }

}  // namespace game
