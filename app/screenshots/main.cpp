// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the screenshots docs/screens.md shows: each screen of the toy run headless, as a player
// would reach it, at a phone's portrait size and at a desktop's size, and the menu, settings and
// credits also on a long phone and a tablet upright. The labels are measured with the fonts
// they are drawn in, as in the app.
//
//   fireworks-screenshots OUTPUT_FOLDER [--lang CODE] [--only NAME,...] [WIDTHxHEIGHT...]
//
// Writes NAME-WIDTHxHEIGHT.png for every screen (every screen at each size given instead, when
// sizes are given); exits 1 when one cannot be written. With --lang the screens are in that
// language (its catalogue from the locale folder beside the assets) and the files are
// NAME-CODE-WIDTHxHEIGHT.png; --only takes those screens alone (menu, settings, ...).
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/Screenshot.h"
#include "backend/sdl/TextRenderer.h"
#include "engine/platform/Application.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"
#include "engine/base/Random.h"
#include "engine/ui/RectTransform.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/text/Translation.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextMeasure.h"
#include "engine/ui/Toggle.h"
#include "game/GameController.h"
#include "game/GameStates/ScenePaths.h"
#include "game/PlayScene.h"
#include "game/Settings/SettingsManager.h"

#ifndef FIREWORKS_VERSION
#define FIREWORKS_VERSION "0.0.0"
#endif

namespace {

namespace Paths = game::ScenePaths;
// Steps have this fixed length however long they take to compute, so frame counts below stand for
// game time: 300 frames are 5 s.
constexpr float kDt = 1.0f / 60.0f;

// One run of the toy: a fresh world on a fresh settings folder.
class Run {
public:
    // The order matters. The settings folder has to be open before the last version can be stored
    // in it, and settings, seed and screen size have to be in place before the scene loads and can
    // read them. mkdtemp writes the real name over the XXXXXX in the string itself.
    Run(int width, int height, bool seenThisVersion) : width_(width), height_(height) {
        std::string folder = (std::filesystem::temp_directory_path() / "fireworks-shots-XXXXXX").string();
        if (::mkdtemp(folder.data())) folder_ = folder;
        engine::PreferenceStore::Open(folder_);
        if (seenThisVersion) game::SettingsManager::SetLastVersionRan(engine::Application::version());
        // A fixed seed, so that random choices do not change the pictures from one run of the
        // program to the next.
        engine::Random::Seed(11);
        engine::Screen::SetSize(width, height);
        world_.LoadScene(game::kPlaySceneName);
    }
    ~Run() {
        // The store is closed first, while its folder is still there. remove_all takes an error
        // code so that nothing is thrown out of a destructor.
        engine::PreferenceStore::Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world_.Step(kDt);
    }
    engine::SceneObject* Find(const char* path) { return world_.ActiveScene()->Find(path); }
    // Presses and releases the mouse at the middle of the element, with a step after each so that
    // the two fall in different frames; a click therefore takes two frames. An unknown path does
    // nothing. An object that is found must have a RectTransform and stand on a canvas.
    void Click(const char* path) {
        const engine::SceneObject* object = Find(path);
        if (!object) return;
        const engine::Vector2 at =
            engine::Canvas::Of(*object)->ScreenRectOf(*object->GetComponent<engine::RectTransform>()).center();
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, at.x, at.y));
        Step(1);
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, at.x, at.y));
        Step(1);
    }
    // A finger's tap at a share of the screen's width and height.
    void Tap(float x, float y) {
        const float px = x * static_cast<float>(width_), py = y * static_cast<float>(height_);
        // A new finger number for each tap, used again for its Ended event so that both events
        // belong to one touch. On a 720x1280 screen, Tap(0.25, 0.7) lands at 180, 896.
        engine::Input::Enqueue(engine::InputEvent::TouchAt(++finger_, engine::TouchPhase::Began, px, py));
        Step(1);
        engine::Input::Enqueue(engine::InputEvent::TouchAt(finger_, engine::TouchPhase::Ended, px, py));
        Step(1);
    }
    bool Shoot(const std::string& path) {
        std::string error;
        if (sdlbackend::RenderWorldToPng(world_, width_, height_, path, error)) return true;
        std::fprintf(stderr, "fireworks-screenshots: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }

private:
    int width_, height_;
    std::string folder_;
    engine::World world_;
    int finger_ = 0;
};

// Past the splash (3 s and a 1.5 s fade) at 60 frames a second.
constexpr int kAfterSplash = 300;

struct Shot {
    const char* name;
    bool seenThisVersion;
    std::function<void(Run&)> drive;
    bool onEveryShape = false;  // also on the long phone and the tablet
};

const std::vector<Shot>& Shots() {
    static const std::vector<Shot> shots = {
        {"menu-whats-new", false, [](Run& run) { run.Step(kAfterSplash); }},
        {"menu", true, [](Run& run) { run.Step(kAfterSplash); }, true},
        {"play", true,
         [](Run& run) {
             run.Click(Paths::kPlayButton);
             run.Step(kAfterSplash - 30);
             run.Tap(0.25f, 0.7f);
             run.Step(6);
             run.Tap(0.75f, 0.62f);
             run.Step(8);
             run.Tap(0.4f, 0.3f);
             run.Step(14);
         }},
        {"settings", true,
         [](Run& run) {
             run.Click(Paths::kSettingsButton);
             run.Step(kAfterSplash);
         },
         true},
        {"pinning-confirmation", true,
         [](Run& run) {
             run.Click(Paths::kSettingsButton);
             // This desktop has no screen-lock plugin, so the switch is made usable as on a phone.
             if (auto* object = run.Find(Paths::kScreenPinningToggle))
                 object->GetComponent<engine::Toggle>()->interactable = true;
             run.Click(Paths::kScreenPinningToggle);
             run.Step(kAfterSplash);
         }},
        {"grown-ups-gate", true,
         [](Run& run) {
             run.Click(Paths::kPrivacyPolicyButton);
             run.Step(kAfterSplash);
         }},
        {"credits", true,
         [](Run& run) {
             run.Click(Paths::kCreditsButton);
             run.Step(kAfterSplash);
         },
         true},
    };
    return shots;
}

struct Size {
    int width, height;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: fireworks-screenshots OUTPUT_FOLDER [--lang CODE] [--only NAME,...] [WIDTHxHEIGHT...]\n",
                   stderr);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::vector<Size> asked;
    std::string language, only;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if ((option == "--lang" || option == "--only") && i + 1 < argc) {
            (option == "--lang" ? language : only) = argv[++i];
            continue;
        }
        Size size{};
        char rest = 0;
        if (std::sscanf(argv[i], "%dx%d%c", &size.width, &size.height, &rest) != 2 || size.width <= 0 ||
            size.height <= 0) {
            std::fprintf(stderr, "fireworks-screenshots: not a size: %s\n", argv[i]);
            return 2;
        }
        asked.push_back(size);
    }
    std::error_code made;
    std::filesystem::create_directories(out, made);
    engine::Log::SetEcho(false);
    engine::Application::SetVersion(FIREWORKS_VERSION);
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    game::GameController::IsEditor = true;
    // Measured with the faces they are drawn in, as the app does.
    engine::TextMeasure::SetMetrics(std::make_shared<sdlbackend::TtfFontMetrics>(engine::Resources::AssetsFolder()));
    if (!language.empty()) {
        const auto assets = std::filesystem::path(engine::Resources::AssetsFolder()).lexically_normal();
        const auto locale = (assets.has_filename() ? assets : assets.parent_path()).parent_path() / "locale";
        if (engine::Translation::ChooseAndUse({language}, locale.string(), {}, true).language == "en" &&
            !engine::Translation::IsEnglish(language)) {
            std::fprintf(stderr, "fireworks-screenshots: no catalogue for %s in %s\n", language.c_str(),
                         locale.string().c_str());
            return 1;
        }
    }
    const std::string suffix = language.empty() ? "" : "-" + language;
    game::RegisterPlayScene();
    const std::vector<Size> common = {{720, 1280}, {1280, 720}};
    const std::vector<Size> more = {{1080, 2400}, {768, 1024}};
    int status = 0;
    auto take = [&](const Shot& shot, Size size) {
        Run run(size.width, size.height, shot.seenThisVersion);
        shot.drive(run);
        const std::string name =
            std::string(shot.name) + suffix + "-" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
        if (!run.Shoot((out / name).string())) status = 1;
    };
    // Appended rather than "," + ...: g++ 12 at -O3 sees a false overlap in the latter.
    std::string onlyList = ",";
    onlyList += only;
    onlyList += ",";
    for (const Shot& shot : Shots()) {
        std::string named = ",";
        named += shot.name;
        named += ",";
        if (!only.empty() && onlyList.find(named) == std::string::npos) continue;
        for (const Size& size : asked.empty() ? common : asked) take(shot, size);
        if (asked.empty() && shot.onEveryShape)
            for (const Size& size : more) take(shot, size);
    }
    engine::TextMeasure::SetMetrics(nullptr);
    return status;
}
