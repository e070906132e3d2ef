// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/RoundFirework.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/FireworkController.h"

namespace game {

void SoftOpening::Start() {
    decided_ = true;
    auto* mine = GetComponent<engine::ParticleSystem>();
    if (!mine) return;
    const engine::Vector3 here = transform().position();
    constexpr float kReachSquared = kNeighbourReach * kNeighbourReach;
    bool neighbour = false;
    // A storm has hundreds of systems: the cheap tests come first, the component lookup last.
    for (const engine::ParticleSystem* other : engine::World::Current().ParticleSystems()) {
        if (!other || other == mine || !other->givesWayInCrowd || other->IsDestroyRequested()) continue;
        // One that has yet to open opens with this one; one that has not decided yet will look at this one.
        const float age = other->burstAge();
        if (age >= kPaceSeconds) continue;
        const engine::Vector3 there = age >= 0 ? other->FlashNow().position : other->transform().position();
        const float dx = there.x - here.x, dy = there.y - here.y;
        if (!(dx * dx + dy * dy < kReachSquared)) continue;
        const auto* opening = other->sceneObject().GetComponent<SoftOpening>();
        if (!opening || !opening->decided() || opening->soft()) continue;
        neighbour = true;
        break;
    }
    if (!neighbour) return;
    soft_ = true;
    mine->flashBrightness *= kFlashLight;
    mine->fadeInFraction = kFadeInFraction;
}

void BuildRoundFirework(engine::SceneObject& root) {
    auto& particles = root.AddComponent<engine::ParticleSystem>();
    // Chosen by eye on a camera 10 units high. The sparks leave as from a round shell, a little
    // uneven in speed and size; drag that grows with speed brakes them hard at first and gently
    // later, so speed 15..30 opens a burst to a radius of about 2..2.8 units that keeps growing
    // slowly while the sparks droop along the tilt, each dragging a short streak, shrink,
    // twinkle and go out. A brief flash at the centre, small and white-hot with thin rays shooting
    // out of it, opens the burst.
    particles.main.startSize = 0.34f;
    particles.main.drag = 2.0f;
    particles.main.quadraticDrag = 0.8f;
    particles.main.gravityModifier = 0.6f;
    particles.main.maxParticles = 170;
    particles.burstCount = 160;
    particles.sphereShell = true;
    particles.speedSpreadMin = 0.85f;
    particles.sizeSpreadMin = 0.6f;
    particles.fadeInFraction = 0.0f;
    particles.fadeOutFraction = 0.35f;
    particles.endSizeFactor = 0.6f;
    particles.twinkleFraction = 0.4f;
    particles.twinkleRate = 18.0f;
    particles.twinkleDepth = 0.85f;
    particles.trailTime = 0.15f;
    particles.trailMaxLength = 2.5f;
    particles.flashDuration = 0.2f;
    particles.flashSize = 0.9f;
    particles.flashBrightness = 1.6f;
    particles.flashRays = 14;
    particles.flashRayReach = 1.6f;
    particles.givesWayInCrowd = true;
    root.AddComponent<engine::AudioSource>();
    root.AddComponent<FireworkController>();
    root.AddComponent<SoftOpening>();
}

void RegisterRoundFirework() { engine::Resources::RegisterTemplate(kRoundFireworkPath, BuildRoundFirework); }

}  // namespace game
