#pragma once
// A fresh engine for one test: a world with an empty scene, a known screen size, a seeded
// random generator and an empty log.
#include <cstdint>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/World.h"

namespace testing_support {

struct TestWorld {
    explicit TestWorld(std::uint64_t seed = 1234, int width = 1000, int height = 500) {
        engine::Screen::SetSize(width, height);
        engine::Random::Seed(seed);
        engine::Log::Clear();
    }
    // Adds the usual main camera: orthographic, 5 units half height, looking at the origin.
    engine::Camera& AddCamera() {
        auto& object = scene.CreateObject("Main Camera");
        object.tag = "MainCamera";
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
