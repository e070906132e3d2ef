// SPDX-License-Identifier: GPL-3.0-or-later
// The storm: ten fingers sweeping across the screen as fast as they can launch, 600 frames at
// 60 frames per second. Prints a line of figures, then the same storm drawn with twenty fingers,
// two children at once, which only the spark budget keeps within a frame. The sound of each frame is mixed after its
// step and timed on its own; then the storm runs once more at the pace of a 60 Hz display with
// the mixer on a sound card (SDL's disk driver, writing nowhere, when the machine has none) to
// count the card's underruns.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/sdl/AudioDevice.h"
#include "backend/sdl/OffscreenCanvas.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/base/Random.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/core/World.h"
#include "game/FireworkController.h"
#include "game/GameController.h"
#include "game/GameStates/GameStateManager.h"
#include "game/PlayScene.h"
#include "game/RoundFirework.h"
#include "tests/support/AllocationCounter.h"
#include "Storm.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 720, kFrames = 600, kFingers = 10;
constexpr float kDt = 1.0f / 60.0f;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using bench::EnqueueFingers;
using bench::Percentile;
}  // namespace

namespace bench {
// Nearest rank without interpolation, so the result is one of the values: for 600 values and p
// 0.5, ceil(300) - 1 picks index 299. An empty list gives 0. The list is a copy, so sorting it
// leaves the caller's frames in order.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto size = static_cast<double>(values.size());
    const auto index = static_cast<std::size_t>(std::min(size - 1, std::ceil(p * size) - 1));
    return values[index];
}

// 60 px a frame is 4.7 % of the width: the shortest launch delay, one firework every other frame.
void EnqueueFingers(int frame, int fingers) {
    for (int f = 0; f < fingers; ++f) {
        const float travel = 60.0f * static_cast<float>(frame) + 97.0f * static_cast<float>(f);
        const float span = kWidth - 40.0f;
        const float along = std::fmod(travel, 2 * span);
        const float x = 20 + (along < span ? along : 2 * span - along);
        const float y = (static_cast<float>(f) + 0.5f) * kHeight / static_cast<float>(fingers);
        engine::Input::Enqueue(engine::InputEvent::TouchAt(
            f, frame == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved, x, y));
    }
}
}  // namespace bench

namespace {

struct StormFigures {
    std::vector<double> simMs, totalMs, audioMs;
    int peakVoices = 0;
    long long peakFireworks = 0;
    int peakParticles = 0;
    double warmAllocationsPerFrame = 0;
    double warmFireworksPerFrame = 0;
    double drawMs = 0;
    long long sparksDrawn = 0;
};

StormFigures RunStorm(bool draw, int sparkBudget, int fingers = kFingers, const std::string& screenshot = {}) {
    StormFigures out;
    engine::Random::Seed(1);
    engine::World world;
    engine::ParticleSystem::SetSparkBudget(sparkBudget);  // the world's own budget
    world.LoadScene(bench::kStormSceneName);
    std::unique_ptr<sdlbackend::OffscreenCanvas> drawer;
    if (draw) {
        drawer = std::make_unique<sdlbackend::OffscreenCanvas>(kWidth, kHeight);
        drawer->Warm();
    }
    std::uint64_t warmAllocStart = 0;
    long long warmFireworkStart = 0;
    engine::AudioFrameClock audioClock;
    std::vector<float> sound(static_cast<std::size_t>(std::ceil(kDt * engine::AudioMixer::kOutputRate) + 2) *
                             engine::AudioMixer::kChannels);
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == kFrames / 2) {
            warmAllocStart = testing_support::AllocationCount();
            warmFireworkStart = game::FireworkController::LaunchedCount();
        }
        EnqueueFingers(frame, fingers);
        const auto t0 = Clock::now();
        world.Step(kDt);
        const auto t1 = Clock::now();
        if (drawer) drawer->Draw(world);
        const auto t2 = Clock::now();
        world.Audio().Render(sound.data(), audioClock.FramesFor(kDt));
        const auto t3 = Clock::now();
        out.simMs.push_back(Ms(t1 - t0));
        out.totalMs.push_back(Ms(t2 - t0));
        out.audioMs.push_back(Ms(t3 - t2));
        if (drawer) {
            out.drawMs += Ms(t2 - t1);
            out.sparksDrawn += drawer->sparksDrawn();
        }
        out.peakVoices = std::max(out.peakVoices, world.Audio().mixedVoices());
        out.peakFireworks = std::max(out.peakFireworks, game::FireworkController::AliveCount());
        out.peakParticles = std::max(out.peakParticles, engine::ParticleSystem::LiveSparkCount());
    }
    if (std::string error; drawer && !screenshot.empty() && !drawer->SavePng(screenshot, error))
        std::fprintf(stderr, "storm: %s\n", error.c_str());
    const double warmFrames = kFrames - kFrames / 2;
    out.warmAllocationsPerFrame = static_cast<double>(testing_support::AllocationCount() - warmAllocStart) / warmFrames;
    out.warmFireworksPerFrame =
        static_cast<double>(game::FireworkController::LaunchedCount() - warmFireworkStart) / warmFrames;
    return out;
}

// The storm at the display's pace, drawn at the software budget, its sound on a card.
struct CardFigures {
    std::string driver;
    std::uint64_t underruns = 0, callbacks = 0;
    double seconds = 0;
};
CardFigures RunPacedStormOnACard(int frames) {
    CardFigures out;
    engine::Random::Seed(1);
    engine::World world;
    engine::ParticleSystem::SetSparkBudget(sdlbackend::OffscreenCanvas::SoftwareSparkBudget());
    world.LoadScene(bench::kStormSceneName);
    sdlbackend::OffscreenCanvas drawer(kWidth, kHeight);
    drawer.Warm();
    // Declared after the world, so it is destroyed first and does not outlive the mixer it was
    // given. The loop below calls no Render: in this run the card takes the sound.
    sdlbackend::AudioDevice card(world.Audio());
    bool open = card.Open();
    // The disk driver is tried only when the environment names no driver. SDL reads these
    // variables when its audio starts, so they are set before the second Open.
    if (!open && !std::getenv("SDL_AUDIODRIVER")) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        open = card.Open();
    }
    if (!open) return out;
    out.driver = card.driver();
    const auto period = std::chrono::microseconds(16667);
    const auto start = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        EnqueueFingers(frame);
        world.Step(kDt);
        drawer.Draw(world);
        // Deadlines are counted from the start, not from the last frame, so errors do not add up:
        // frame 299 ends at 300 * 16667 us, 5.0001 s. After a late frame the sleep returns at once
        // until the loop has caught up.
        std::this_thread::sleep_until(start + period * (frame + 1));
    }
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    out.underruns = card.underruns();
    out.callbacks = card.callbacks();
    return out;
}

// Allocations of one firework over its whole life, and of frames with nothing to launch, in a
// warm scene: together they show that the storm allocates for its fireworks and nothing else.
struct FireworkAllocations {
    double perFirework = 0;
    double perIdleFrame = 0;
};
FireworkAllocations MeasureFireworkAllocations() {
    engine::World world;
    world.LoadScene(bench::kStormSceneName);
    const auto* firework = engine::Resources::LoadTemplate(game::kRoundFireworkPath);
    // One firework and 90 steps, 1.5 s of game time. Its life has to fit in them, or some of its
    // allocations would fall into the idle count.
    auto lifetime = [&] {
        engine::Instantiate(firework, {});
        for (int i = 0; i < 90; ++i) world.Step(kDt);
    };
    for (int i = 0; i < 3; ++i) lifetime();  // warm the pools
    // Three readings of one running counter: b - a holds 20 lifetimes, including what their steps
    // allocate, and c - b holds 600 steps with no firework launched. 500 between a and b would
    // print as 25 per firework.
    const std::uint64_t a = testing_support::AllocationCount();
    constexpr int kRounds = 20;
    for (int i = 0; i < kRounds; ++i) lifetime();
    const std::uint64_t b = testing_support::AllocationCount();
    constexpr int kIdleFrames = 600;
    for (int i = 0; i < kIdleFrames; ++i) world.Step(kDt);
    const std::uint64_t c = testing_support::AllocationCount();
    return {static_cast<double>(b - a) / kRounds, static_cast<double>(c - b) / kIdleFrames};
}

// The particle update alone: 30,000 long-lived sparks in 200 systems, as at a storm's peak.
double ParticleUpdateNanosPerParticle() {
    engine::World world;
    auto& scene = world.CreateScene("Particles");
    std::vector<engine::ParticleSystem*> systems;
    for (int i = 0; i < 200; ++i) {
        auto& ps = scene.CreateObject("Sparks").AddComponent<engine::ParticleSystem>();
        ps.main.startLifetime = 1e6f;
        ps.main.maxParticles = 150;
        ps.main.drag = 4.5f;
        ps.burstCount = 150;
        ps.useSparkBudget = false;
        systems.push_back(&ps);
    }
    const engine::Vector3 gravity{0, -9.8f, 0};
    for (auto* ps : systems) ps->Simulate(kDt, gravity);  // the burst
    constexpr int kSteps = 2000;
    const auto t0 = Clock::now();
    for (int step = 0; step < kSteps; ++step)
        for (auto* ps : systems) ps->Simulate(kDt, gravity);
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    long long particles = 0;
    for (auto* ps : systems) particles += ps->particleCount();
    return ns / (static_cast<double>(particles) * kSteps);
}

// The particles' work on the game's own path, per live spark and frame: the storm's bursts from
// the real template (births, deaths, drag, streaks) with the fireworks' own colour steps, less the
// same storm whose bursts have no sparks (everything else a firework does stays: its start, its
// sound, its routine, its flash). Runs alternate and each frame keeps its fastest of three, so a
// busy machine's pauses drop out; the first quarter (the pools warming) is left out.
double GamePathNanosPerSpark() {
    constexpr int kRepeats = 3;
    auto storm = [](bool sparks, std::vector<double>& frameMs, std::vector<std::int64_t>& sparkSteps) {
        engine::Resources::RegisterTemplate(game::kRoundFireworkPath, [sparks](engine::SceneObject& root) {
            game::BuildRoundFirework(root);
            if (!sparks) root.GetComponent<engine::ParticleSystem>()->burstCount = 0;
        });
        engine::Random::Seed(1);
        engine::World world;
        world.LoadScene(bench::kStormSceneName);
        engine::ParticleSystem::TakeSimulatedParticleSteps();
        for (int frame = 0; frame < kFrames; ++frame) {
            EnqueueFingers(frame);
            const auto t0 = Clock::now();
            world.Step(kDt);
            const double ms = Ms(Clock::now() - t0);
            const auto i = static_cast<std::size_t>(frame);
            frameMs[i] = std::min(frameMs[i], ms);
            sparkSteps[i] = engine::ParticleSystem::TakeSimulatedParticleSteps();
        }
    };
    const auto frames = static_cast<std::size_t>(kFrames);
    std::vector<double> with(frames, 1e9), without(frames, 1e9);
    std::vector<std::int64_t> steps(frames, 0), none(frames, 0);
    for (int r = 0; r < kRepeats; ++r) {
        storm(true, with, steps);
        storm(false, without, none);
    }
    game::RegisterRoundFirework();
    double ms = 0;
    std::int64_t sparkSteps = 0;
    for (std::size_t i = frames / 4; i < frames; ++i) {
        ms += with[i] - without[i];
        sparkSteps += steps[i];
    }
    return sparkSteps > 0 ? ms * 1e6 / static_cast<double>(sparkSteps) : 0;
}
}  // namespace

namespace bench {
// Has to run before the storm scene is loaded by name or the firework's template by its path, as
// the runs in this bench do.
void RegisterStormScene() {
    game::RegisterRoundFirework();
    engine::World::RegisterScene(kStormSceneName, [](engine::Scene& scene) {
        game::BuildLauncher(scene);
        game::GameStateManager::RegisterExplosionTracks();
    });
}
}  // namespace bench

int RunStormBench(int argc, char** argv) {
    engine::Log::SetEcho(false);
    engine::Screen::SetSize(kWidth, kHeight);
    game::GameController::IsEditor = false;
    bench::RegisterStormScene();
    if (argc >= 2 && std::string(argv[1]) == "--particles") {
        // The particle figures alone: quick enough to run after every change to the update.
        const StormFigures sim = RunStorm(false, 0);
        const double update = ParticleUpdateNanosPerParticle();
        const double gamePath = GamePathNanosPerSpark();
        std::printf("storm: sim median %.3f ms p99 %.3f ms | particle update %.3f ns/particle (game path, colour "
                    "steps included: %.3f ns per live spark)\n",
                    Percentile(sim.simMs, 0.5), Percentile(sim.simMs, 0.99), update, gamePath);
        return 0;
    }

    const StormFigures full = RunStorm(false, 0);
    const int budget = sdlbackend::OffscreenCanvas::SoftwareSparkBudget();
    if (argc >= 2 && std::string(argv[1]) == "--in-frame") {
        // The simulation between drawn frames beside it alone: what the drawing's eviction costs it.
        const StormFigures drawn = RunStorm(true, budget);
        const StormFigures budgeted = RunStorm(false, budget);
        const StormFigures drawnFull = RunStorm(true, 0);
        std::printf("storm: ten fingers, sim inside a drawing frame median %.3f ms p99 %.3f (alone %.3f p99 %.3f) with "
                    "the budget, %.3f ms p99 %.3f (alone %.3f p99 %.3f) without\n",
                    Percentile(drawn.simMs, 0.5), Percentile(drawn.simMs, 0.99), Percentile(budgeted.simMs, 0.5),
                    Percentile(budgeted.simMs, 0.99), Percentile(drawnFull.simMs, 0.5),
                    Percentile(drawnFull.simMs, 0.99), Percentile(full.simMs, 0.5), Percentile(full.simMs, 0.99));
        return 0;
    }
    // With --screenshots FOLDER the last frames of the storms drawn with the budget are saved there.
    const std::string folder = argc >= 3 && std::string(argv[1]) == "--screenshots" ? argv[2] : "";
    auto shot = [&](const char* name) { return folder.empty() ? std::string() : folder + "/" + name + ".png"; };
    const StormFigures drawn = RunStorm(true, budget, kFingers, shot("storm-ten"));
    const StormFigures budgeted = RunStorm(false, budget);
    const StormFigures drawnFull = RunStorm(true, 0);
    const StormFigures twenty = RunStorm(true, budget, 2 * kFingers, shot("storm-twenty"));
    const double nsPerParticle = ParticleUpdateNanosPerParticle();
    const double gamePathNs = GamePathNanosPerSpark();
    const FireworkAllocations allocations = MeasureFireworkAllocations();
    const CardFigures card = RunPacedStormOnACard(300);

    std::printf(
        "storm: sim median %.3f ms p99 %.3f ms | sim+draw (budget %d) median %.3f ms p99 %.3f ms | "
        "sim+draw (no budget) median %.3f ms p99 %.3f ms | draw %.1f ns per spark drawn (budget), %.1f (no budget) | peak fireworks %lld particles %d (budgeted %d) | "
        "particle update %.3f ns/particle (game path, colour steps included: %.3f ns per live spark) | "
        "warm allocations %.1f/frame for %.2f fireworks/frame "
        "(one firework's whole life allocates %.1f times; an idle frame %.2f) | "
        "sound median %.4f ms p99 %.4f ms per frame (%.2f %% of a core), peak voices %d\n",
        Percentile(full.simMs, 0.5), Percentile(full.simMs, 0.99), budget, Percentile(drawn.totalMs, 0.5),
        Percentile(drawn.totalMs, 0.99), Percentile(drawnFull.totalMs, 0.5), Percentile(drawnFull.totalMs, 0.99),
        1e6 * drawn.drawMs / static_cast<double>(std::max(1LL, drawn.sparksDrawn)),
        1e6 * drawnFull.drawMs / static_cast<double>(std::max(1LL, drawnFull.sparksDrawn)),
        full.peakFireworks, full.peakParticles, drawn.peakParticles, nsPerParticle, gamePathNs, full.warmAllocationsPerFrame,
        full.warmFireworksPerFrame, allocations.perFirework, allocations.perIdleFrame, Percentile(full.audioMs, 0.5),
        Percentile(full.audioMs, 0.99), Percentile(full.audioMs, 0.5) / (1000.0 * kDt) * 100, full.peakVoices);
    std::printf(
        "storm, twenty fingers: sim+draw (budget %d) median %.3f ms p99 %.3f ms, peak fireworks %lld particles %d | "
        "ten fingers, sim inside a drawing frame median %.3f ms (alone %.3f) with the budget, %.3f ms (alone %.3f) "
        "without\n",
        budget, Percentile(twenty.totalMs, 0.5), Percentile(twenty.totalMs, 0.99), twenty.peakFireworks,
        twenty.peakParticles, Percentile(drawn.simMs, 0.5), Percentile(budgeted.simMs, 0.5),
        Percentile(drawnFull.simMs, 0.5), Percentile(full.simMs, 0.5));
    if (card.driver.empty())
        std::printf("sound card: none could be opened\n");
    else
        std::printf("sound card (%s driver), %.1f s at 60 Hz: %llu underruns in %llu callbacks\n", card.driver.c_str(),
                    card.seconds, static_cast<unsigned long long>(card.underruns),
                    static_cast<unsigned long long>(card.callbacks));
    return 0;
}
