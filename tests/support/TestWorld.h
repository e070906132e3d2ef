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
    void Step(int frames, float dt) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }

    engine::World world;
    engine::Scene& scene = world.CreateScene("Test");
};

}  // namespace testing_support
