// SPDX-License-Identifier: GPL-3.0-or-later
// flashes [--dt SECONDS] [--only NAME] [--series]: the toy drawn frame by frame in memory (the software
// path, 1280x720) and every frame measured for flashes (tests/support/FlashMeter.h): general
// and red flashes per second, in the worst area of a quarter of a 10 degree field at a tablet
// (136 px), in 80 px areas and over the whole screen. Runs a ten-finger storm, the idle show,
// one burst, a child tapping one spot five times a second and the gallery with its camera effects;
// the storm also at the CPU's spark budget.
// --series prints the screen's mean luminance of every frame. Above 3 a second fails the guidelines.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backend/sdl/OffscreenCanvas.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/base/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/core/World.h"
#include "game/FireworksShowController.h"
#include "game/GalleryScene.h"
#include "game/GameController.h"
#include "game/GameStates/GameStateManager.h"
#include "game/PlayScene.h"
#include "game/RoundFirework.h"
#include "tests/support/FlashMeter.h"
#include "Storm.h"

namespace {
constexpr int kWidth = 1280, kHeight = 720;

struct Scenario {
    const char* name;
    const char* scene;
    double seconds;
    std::function<void(int frame, float dt)> input;  // before each step
    std::function<void(engine::Scene&)> setup;       // after the scene loads
};

void Tap(int frame, int atFrame, float x, float y) {
    if (frame == atFrame) engine::Input::Enqueue(engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, x, y));
    if (frame == atFrame + 1) engine::Input::Enqueue(engine::InputEvent::TouchAt(0, engine::TouchPhase::Ended, x, y));
}

int TapFrames(float dt, float seconds) { return std::max(2, static_cast<int>(seconds / dt + 0.5f)); }

bool printSeries = false;

void Run(const Scenario& s, float dt) {
    engine::Random::Seed(3);
    engine::World world;
    world.LoadScene(s.scene);
    if (s.setup) s.setup(*world.Scenes().front());
    sdlbackend::OffscreenCanvas canvas(kWidth, kHeight);
    canvas.Warm();
    const double fps = 1.0 / dt;
    testing_support::FlashMeter tablet(kWidth, kHeight, fps, testing_support::kTabletWindowPixels);
    testing_support::FlashMeter small(kWidth, kHeight, fps, 80);
    testing_support::FlashMeter screen(kWidth, kHeight, fps, 0);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kWidth) * kHeight);
    const int frames = static_cast<int>(s.seconds / dt + 0.5);
    for (int f = 0; f < frames; ++f) {
        if (s.input) s.input(f, dt);
        world.Step(dt);
        canvas.Draw(world);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) frame[static_cast<std::size_t>(y) * kWidth + x] = canvas.PixelAt(x, y);
        auto pixel = [&](int x, int y) { return frame[static_cast<std::size_t>(y) * kWidth + x]; };
        tablet.AddFrame(pixel);
        small.AddFrame(pixel);
        screen.AddFrame(pixel);
        if (printSeries) {
            double sum = 0;
            for (std::uint32_t p : frame) sum += testing_support::RelativeLuminance(p);
            std::printf("%s frame %d mean luminance %.4f\n", s.name, f, sum / static_cast<double>(frame.size()));
        }
    }
    const auto t = tablet.Finish(), a = small.Finish(), w = screen.Finish();
    const bool pass = t.maxFlashesPerSecond <= 3 && t.maxRedFlashesPerSecond <= 3;
    std::printf(
        "%-9s %4.1f s at %.0f fps: flashes/s 136px %d (largest change %.3f, changes %d, worst at %d,%d from %.1f s), 80px %d, screen %d | "
        "red flashes/s 136px %d, 80px %d | screen mean luminance %.3f..%.3f | %s\n",
        s.name, s.seconds, fps, t.maxFlashesPerSecond, t.largestChange, t.maxTransitionsPerSecond, t.worstX, t.worstY, t.worstSecond,
        a.maxFlashesPerSecond, w.maxFlashesPerSecond, t.maxRedFlashesPerSecond, a.maxRedFlashesPerSecond,
        screen.screenMin(), screen.screenMax(), pass ? "under the thresholds" : "OVER the thresholds");
}
}  // namespace

int RunFlashBench(int argc, char** argv) {
    engine::Log::SetEcho(false);
    engine::Screen::SetSize(kWidth, kHeight);
    game::GameController::IsEditor = false;
    bench::RegisterStormScene();
    game::RegisterPlayScene();
    game::RegisterGalleryScene();
    float dt = 1.0f / 60.0f;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dt") == 0 && i + 1 < argc) dt = std::strtof(argv[++i], nullptr);
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
        else if (std::strcmp(argv[i], "--series") == 0) printSeries = true;
    }
    if (!(dt > 0.001f && dt <= 0.25f)) {
        std::fprintf(stderr, "--dt needs seconds in (0.001, 0.25]\n");
        return 2;
    }
    const std::vector<Scenario> scenarios = {
        {"storm", bench::kStormSceneName, 10, [](int f, float) { bench::EnqueueFingers(f); }, {}},
        {"storm-cpu", bench::kStormSceneName, 10, [](int f, float) { bench::EnqueueFingers(f); },
         [](engine::Scene&) { engine::ParticleSystem::SetSparkBudget(sdlbackend::OffscreenCanvas::SoftwareSparkBudget()); }},
        {"show", game::kSkySceneName, 20, {},
         [](engine::Scene& scene) {
             auto& show = scene.CreateObject("Show").AddComponent<game::FireworksShowController>();
             show.IsEnabled = true;
             show.StartDelay = 0;
         }},
        {"burst", game::kSkySceneName, 2, [](int f, float) { Tap(f, 0, 640, 300); }, {}},
        // A child tapping one spot five times a second.
        {"tapping", game::kSkySceneName, 6, [](int f, float step) { Tap(f, f - f % TapFrames(step, 0.2f), 640, 300); }, {}},
        {"effects", game::kGallerySceneName, 12, {}, {}},
    };
    for (const Scenario& s : scenarios)
        if (only.empty() || only == s.name) Run(s, dt);
    return 0;
}
