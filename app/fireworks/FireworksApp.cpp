// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fireworks/FireworksApp.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>
#include <nlohmann/json.hpp>

#include "backend/headless/HeadlessRunner.h"
#include "backend/headless/InputScript.h"
#include "backend/headless/WavWriter.h"
#include "backend/sdl/DesktopLock.h"
#include "backend/sdl/ImageDecoder.h"
#include "backend/sdl/Languages.h"
#include "backend/sdl/Screenshot.h"
#include "backend/sdl/SdlApp.h"
#include "backend/sdl/TextRenderer.h"
#include "backend/sdl/UserFolder.h"
#include "engine/platform/Application.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/store/PreferenceStore.h"
#include "engine/base/Random.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/ScreenLock.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/core/Time.h"
#include "engine/text/Translation.h"
#include "engine/core/World.h"
#include "engine/ui/TextMeasure.h"
#include "game/AndroidScreenLock.h"
#include "game/FireworkController.h"
#include "game/FireworksShowController.h"
#include "game/GUI/DialogConfirmController.h"
#include "game/GUI/DialogController.h"
#include "game/GUI/GrownUpGate.h"
#include "game/GalleryScene.h"
#include "game/GameController.h"
#include "game/GameStates/ScenePaths.h"
#include "game/PlayScene.h"
#include "toolkit/ScreenShotter.h"
#include "toolkit/StateMachine/StateMachine.h"

#ifndef FIREWORKS_VERSION
#define FIREWORKS_VERSION "0.0.0"
#endif
#ifndef FIREWORKS_LANGUAGES
#define FIREWORKS_LANGUAGES ""
#endif

namespace app {
namespace {

// Returns the first match in the order of the world's scenes, or nullptr, which PrintStats relies
// on when the loaded scene has no such object.
engine::SceneObject* FindInWorld(const engine::World& world, const char* path) {
    for (const auto& scene : world.Scenes())
        if (engine::SceneObject* object = scene->Find(path)) return object;
    return nullptr;
}

int CountDialogs(const engine::SceneObject& object) {
    int count = object.GetComponent<game::DialogController>() || object.GetComponent<game::DialogConfirmController>() ||
                object.GetComponent<game::GrownUpGate>();
    for (const auto& child : object.children()) count += CountDialogs(*child);
    return count;
}

int CountDialogs(const engine::World& world) {
    int count = 0;
    for (const auto& scene : world.Scenes())
        for (const auto& root : scene->roots()) count += CountDialogs(*root);
    return count;
}

}  // namespace

namespace {
// The run's figures but the log's counts, which are read when they are printed.
nlohmann::json WorldStats(const engine::World& world, std::uint64_t frames) {
    std::string state;
    if (const engine::SceneObject* manager = FindInWorld(world, game::ScenePaths::kGamePlayScene))
        if (const auto* machine = manager->GetComponent<toolkit::StateMachine>()) state = machine->CurrentStateName();
    bool showEnabled = false;
    const char* bedtime = game::FireworksShowController::NameOf(game::FireworksShowController::Bedtime::Off);
    if (const engine::SceneObject* panel = FindInWorld(world, game::ScenePaths::kPlayPanel))
        if (const auto* show = panel->GetComponent<game::FireworksShowController>()) {
            showEnabled = show->IsEnabled;
            bedtime = game::FireworksShowController::NameOf(show->bedtime());
        }
    // As the window loop would see it after the last frame: resting, and for how long (null: until input).
    const double due = world.SecondsUntilDue();
    nlohmann::json stats = {
        {"frames", frames},
        {"game_time", engine::Time::time()},
        {"fireworks_launched", game::FireworkController::LaunchedCount()},
        {"fireworks_alive", game::FireworkController::AliveCount()},
        {"particles_alive", engine::ParticleSystem::LiveSparkCount()},
        {"state", state},
        {"show_enabled", showEnabled},
        {"dialogs_open", CountDialogs(world)},
        {"pinned", game::AndroidScreenLock::IsLocked()},
        {"bedtime", bedtime},
        {"language", engine::Translation::Language()},
        {"at_rest", world.IsAtRest()},
        {"seconds_until_due", std::isfinite(due) ? nlohmann::json(due) : nlohmann::json(nullptr)},
    };
    return stats;
}

void PrintStats(nlohmann::json stats) {
    stats["warnings"] = engine::Log::Count(engine::LogLevel::Warning);
    stats["errors"] = engine::Log::Count(engine::LogLevel::Error);
    std::cout << stats.dump() << std::endl;
}
}  // namespace

void PrintStats(const engine::World& world, std::uint64_t frames) { PrintStats(WorldStats(world, frames)); }

namespace {

// With --stats, the world's figures are left in stats, to be printed once the run has ended.
int RunHeadless(const CommandLine& c, engine::World& world, std::optional<nlohmann::json>& stats) {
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
    if (c.sparkBudget) engine::ParticleSystem::SetSparkBudget(static_cast<int>(*c.sparkBudget));
    headless::HeadlessRunner runner(world, script ? &*script : nullptr, c.dt, sound ? &*sound : nullptr);
    for (std::uint64_t frame = 0; frame < c.frames; ++frame) {
        if (!runner.StepFrame()) {
            std::fprintf(stderr, "fireworks: %s\n", script->error().c_str());
            return 2;
        }
        // Screenshots asked for in the frame, drawn as the frame ended.
        sdlbackend::SaveRequestedScreenshots(world);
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
    if (c.stats) stats = WorldStats(world, runner.framesRun());
    return status;
}

// Without its assets the toy would run silent and without text: it stops at once instead.
bool UseAssetsFolder(const CommandLine& c) {
    // --assets wins over the environment variable. getenv gives null for an unset variable, which
    // a std::string must not be assigned; a variable set to nothing leaves given empty, just like
    // an unset one.
    std::string given = c.assetsDir;
    if (given.empty())
        if (const char* variable = std::getenv("FIREWORKS_ASSETS")) given = variable;
    const auto search = engine::Resources::FindAssetsFolder(given, engine::Resources::RunningProgram());
    if (search.folder.empty()) {
        std::string looked;
        for (const std::string& place : search.looked) looked += (looked.empty() ? "" : ", ") + place;
        std::fprintf(stderr,
                     "fireworks: no assets folder (the sounds, fonts and texts); looked in: %s. "
                     "Name one with --assets DIR or FIREWORKS_ASSETS=DIR.\n",
                     looked.empty() ? "nowhere (the program's own path is unknown)" : looked.c_str());
        return false;
    }
    engine::Resources::SetAssetsFolder(search.folder);
    return true;
}

// The catalogues lie in locale/ beside the assets folder: share/locale beside share/fireworks
// installed, the build's locale/ beside its assets/, /locale beside /assets in the page.
void UseLanguage(const CommandLine& c) {
    std::filesystem::path assets = std::filesystem::path(engine::Resources::AssetsFolder()).lexically_normal();
    if (!assets.has_filename()) assets = assets.parent_path();
    std::vector<std::string> shipped;
    std::istringstream codes(FIREWORKS_LANGUAGES);
    for (std::string code; codes >> code;) shipped.push_back(code);
    const bool asked = !c.language.empty();
    engine::Translation::ChooseAndUse(asked ? std::vector<std::string>{c.language} : sdlbackend::PreferredLanguages(),
                                      (assets.parent_path() / "locale").string(), shipped, asked);
}

}  // namespace

int RunFireworks(const CommandLine& c) {
    if (!UseAssetsFolder(c)) return 1;
    UseLanguage(c);
    engine::Application::SetVersion(FIREWORKS_VERSION);
#if defined(__ANDROID__)
    // The screens tell a phone's App Pinning from the desktop's child lock by it.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
#else
    engine::Application::SetPlatform(c.dev ? engine::RuntimePlatform::LinuxEditor : engine::RuntimePlatform::LinuxPlayer);
#endif
    // Desktop builds stand the mouse and arrow keys in for touch and tilt unless told otherwise.
    game::GameController::IsEditor = c.editor.value_or(true);
    if (c.seed) engine::Random::Seed(*c.seed);
    // Sprites decode as they load, before anything is drawn (and in headless runs too).
    sdlbackend::RegisterImageDecoder();

    std::string dataDir = c.dataDir;
    if (dataDir.empty()) dataDir = sdlbackend::UserDataFolder();
    engine::Application::SetPersistentDataPath(dataDir);
    engine::PreferenceStore::Open(dataDir);

    engine::Screen::SetSize(c.width, c.height);
    // Labels are measured with the face they are drawn in (a scroll view sized to its text, a
    // popup's height), until the run ends.
    struct Measuring {
        Measuring() {
            engine::TextMeasure::SetMetrics(sdlbackend::TtfFontMetrics::Shared(engine::Resources::AssetsFolder()));
        }
        ~Measuring() { engine::TextMeasure::SetMetrics(nullptr); }
    } measuring;
    game::RegisterPlayScene();
    game::RegisterGalleryScene();
    int status = 0;
    std::optional<nlohmann::json> stats;
    // A window can be locked: the settings screen offers the lock once it sees one installed.
    sdlbackend::DesktopLock desktopLock;
    struct Installed {
        explicit Installed(engine::ScreenLock* lock) { engine::ScreenLock::Install(lock); }
        ~Installed() { engine::ScreenLock::Install(nullptr); }
    };
    std::optional<Installed> installed;
#if !defined(__ANDROID__)
    if (!c.headless && sdlbackend::DesktopLock::Available()) installed.emplace(&desktopLock);
#endif
    {
        engine::World world;
        const char* name = c.scene == "gallery" ? game::kGallerySceneName
                           : c.scene == "sky"   ? game::kSkySceneName
                                                : game::kPlaySceneName;
        engine::Scene* scene = world.LoadScene(name);
        if (!scene) return 1;
        // A development run saves a screenshot on P, in whichever scene it shows.
        if (c.dev) scene->CreateObject("ScreenShotter").AddComponent<toolkit::ScreenShotter>();
        if (c.headless) {
            status = RunHeadless(c, world, stats);
        } else {
            sdlbackend::WindowOptions options;
            // Without --size the window fits the screen it opens on.
            if (c.sizeGiven) {
                options.width = c.width;
                options.height = c.height;
            }
            options.forceSoftware = c.software;
            options.maxFrames = c.frames;
            options.lock = &desktopLock;
            // Counted frames are each run and drawn; an open-ended run rests when nothing moves.
            options.restWhenStill = c.frames == 0;
            status = sdlbackend::RunWindowed(world, options);
        }
    }
    // Whatever was set since the last flush reaches the disk on a normal quit.
    if (!engine::PreferenceStore::Close() && status == 0) status = 1;
    // After the last save, so that its errors are counted.
    if (stats) PrintStats(std::move(*stats));
    return status;
}

}  // namespace app
