// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh engine for one test: the process-wide state reset (empty log, assets and application
// as at start-up), a world with an empty scene, a known screen size and a seeded random
// generator. The world's own state (time, input, gravity, particles) starts clean with it.
#include <cstdint>

#include "engine/core/Camera.h"
#include "engine/base/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/base/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics.h"

namespace testing_support {

struct TestWorld {
    explicit TestWorld(std::uint64_t seed = 1234, int width = 1000, int height = 500) {
        engine::ResetProcessState();
        engine::Screen::SetSize(width, height);
        engine::Random::Seed(seed);
    }
    // Adds the usual main camera: orthographic, 5 units half height, looking at the origin.
    engine::Camera& AddCamera() {
        auto& object = scene.CreateObject("Main Camera");
        object.tag = engine::Camera::kMainTag;
        object.transform().localPosition = {0, 0, -10};
        return object.AddComponent<engine::Camera>();
    }
    // A burst of count long-lived sparks flying out from the origin, gravity off: a picture that
    // stays on the screen for as long as a drawing test wants.
    engine::ParticleSystem& AddStillStandingBurst(int count, float speed, float size) {
        engine::Physics::setGravity({0, 0, 0});
        auto& ps = scene.CreateObject("Sparks").AddComponent<engine::ParticleSystem>();
        ps.burstCount = count;
        ps.main.maxParticles = count;
        ps.main.startSpeed = speed;
        ps.main.startLifetime = 10;
        ps.main.startSize = size;
        return ps;
    }
    void Step(int frames, float dt) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }

    engine::World world;
    engine::Scene& scene = world.CreateScene("Test");
};

}  // namespace testing_support
