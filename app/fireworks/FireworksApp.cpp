#include "app/fireworks/FireworksApp.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "backend/headless/HeadlessRunner.h"
#include "backend/headless/InputScript.h"
#include "backend/headless/WavWriter.h"
#include "backend/sdl/Screenshot.h"
#include "backend/sdl/SdlApp.h"
#include "backend/sdl/TextRenderer.h"
#include "backend/sdl/UserFolder.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/TextMeasure.h"
#include "game/FireworkController.h"
#include "game/GameController.h"
#include "game/PlayScene.h"

#ifndef FIREWORKS_VERSION
#define FIREWORKS_VERSION "0.0.0"
#endif

namespace app {

void PrintStats(std::uint64_t frames) {
    nlohmann::json stats = {
        {"frames", frames},
        {"game_time", engine::Time::time()},
        {"fireworks_launched", game::FireworkController::LaunchedCount()},
        {"fireworks_alive", game::FireworkController::AliveCount()},
        {"particles_alive", engine::ParticleSystem::LiveSparkCount()},
        {"warnings", engine::Log::Count(engine::LogLevel::Warning)},
        {"errors", engine::Log::Count(engine::LogLevel::Error)},
    };
    std::cout << stats.dump() << std::endl;
}

namespace {

int RunHeadless(const CommandLine& c, engine::World& world) {
    std::optional<headless::InputScript> script;
    if (!c.inputPath.empty()) {
        std::string error;
        script = headless::InputScript::Load(c.inputPath, error);
        if (!script) {
            std::fprintf(stderr, "fireworks: %s\n", error.c_str());
            return 2;
        }
    }
    std::optional<headless::WavWriter> sound;
    if (!c.audioOutPath.empty()) {
        std::string error;
        if (!sound.emplace().Open(c.audioOutPath, world.Audio().outputRate(), error)) {
            std::fprintf(stderr, "fireworks: could not write the sound file %s: %s\n", c.audioOutPath.c_str(),
                         error.c_str());
            return 1;
        }
    }
    headless::HeadlessRunner runner(world, script ? &*script : nullptr, c.dt, sound ? &*sound : nullptr);
    if (!runner.Run(c.frames)) {
        std::fprintf(stderr, "fireworks: %s\n", script->error().c_str());
        return 2;
    }
    int status = 0;
    if (sound) {
        std::string error;
        if (!sound->Finish(error)) {
            std::fprintf(stderr, "fireworks: could not write the sound file %s: %s\n", c.audioOutPath.c_str(),
                         error.c_str());
            status = 1;
        }
    }
    if (!c.screenshotPath.empty()) {
        std::string error;
        if (!sdlbackend::RenderWorldToPng(world, c.width, c.height, c.screenshotPath, error)) {
            std::fprintf(stderr, "fireworks: could not write the screenshot %s: %s\n", c.screenshotPath.c_str(),
                         error.c_str());
            status = 1;
        }
    }
    world.NotifyQuit();
    if (c.stats) PrintStats(runner.framesRun());
    return status;
}

}  // namespace

int RunFireworks(const CommandLine& c) {
    engine::Application::SetVersion(FIREWORKS_VERSION);
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    // Desktop builds stand the mouse and arrow keys in for touch and tilt unless told otherwise.
    game::GameController::IsEditor = c.editor.value_or(true);
    if (c.seed) engine::Random::Seed(*c.seed);

    std::string dataDir = c.dataDir;
    if (dataDir.empty()) dataDir = sdlbackend::UserDataFolder();
    engine::Application::SetPersistentDataPath(dataDir);
    engine::PreferenceStore::Open(dataDir);

    engine::Screen::SetSize(c.width, c.height);
    // Labels are measured with the face they are drawn in (a scroll view sized to its text),
    // until the run ends.
    struct Measuring {
        Measuring() {
            engine::TextMeasure::SetMetrics(std::make_shared<sdlbackend::TtfFontMetrics>(engine::Resources::AssetsFolder()));
        }
        ~Measuring() { engine::TextMeasure::SetMetrics(nullptr); }
    } measuring;
    game::RegisterPlayScene();
    int status = 0;
    {
        engine::World world;
        if (!world.LoadScene(game::kPlaySceneName)) return 1;
        if (c.headless) {
            status = RunHeadless(c, world);
        } else {
            sdlbackend::WindowOptions options;
            options.width = c.width;
            options.height = c.height;
            options.forceSoftware = c.software;
            options.maxFrames = c.frames;
            status = sdlbackend::RunWindowed(world, options);
        }
    }
    // Whatever was set since the last flush reaches the disk on a normal quit.
    if (!engine::PreferenceStore::Close() && status == 0) status = 1;
    return status;
}

}  // namespace app
