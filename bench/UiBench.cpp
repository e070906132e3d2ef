// SPDX-License-Identifier: GPL-3.0-or-later
// The interface over the storm: the world drawn alone, with a menu-like canvas, with a
// settings-like canvas and with the toy's own widgets (a glass card, rounded buttons with icons,
// switches), each over the same ten fingers at 1280 x 720 with the software renderer. The
// fingers also sweep over the controls (their hover tints change); nothing else in the
// interface changes, so once warm it should add well under a millisecond and no allocations to
// a frame. With --screenshots FOLDER the last frame of each run is saved there (world.png,
// menu.png, settings.png, glass.png), to compare the pictures of two builds.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/sdl/OffscreenCanvas.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/base/Random.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GUI/Look.h"
#include "game/GUI/SceneWidgets.h"
#include "game/GameController.h"
#include "tests/support/AllocationCounter.h"
#include "Storm.h"

namespace {
using Clock = std::chrono::steady_clock;
// Each run goes through 600 frames, ten simulated seconds: the first 300 are stepped and drawn but
// neither timed nor counted, the last 300 give the figures. kMeasuredFrames also divides the
// allocation count, so it must stay above zero.
constexpr int kWidth = 1280, kHeight = 720, kWarmFrames = 300, kMeasuredFrames = 300;
constexpr float kDt = 1.0f / 60.0f;

// Selects which interface Run lays over the storm. None adds nothing and gives the baseline that
// the other runs are compared with.
enum class Screen { None, Menu, Settings, Glass };

// Sets only size and position, leaving anchors and pivot as the new component has them. Callers
// pass offsets of both signs, such as 280 for the menu's title and -270 for its last button.
engine::RectTransform& Place(engine::SceneObject& object, engine::Vector2 position, engine::Vector2 size) {
    auto& rt = object.AddComponent<engine::RectTransform>();
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(position);
    return rt;
}

// Stretched over its parent, less a margin.
engine::RectTransform& Fill(engine::SceneObject& object, float margin = 0) {
    auto& rt = object.AddComponent<engine::RectTransform>();
    rt.setAnchorMin({0, 0});
    rt.setAnchorMax({1, 1});
    // With the anchors at the parent's corners, the size delta is added to the parent's size, so
    // the margin counts twice on each axis: a margin of 14 in an 80 x 80 toggle gives -28 and a 52
    // x 52 mark.
    rt.setSizeDelta({-2 * margin, -2 * margin});
    rt.setAnchoredPosition({0, 0});
    return rt;
}

engine::Text& Label(engine::SceneObject& parent, const std::string& text, int fontSize, float margin = 0) {
    auto& object = parent.CreateChild("Label");
    Fill(object, margin);
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = {0.1f, 0.1f, 0.2f, 1};
    label.alignment = engine::TextAnchor::MiddleCenter;
    // The label covers its whole parent, so it must not be a touch target itself, or it would
    // stand between the finger and the button's image.
    label.raycastTarget = false;
    return label;
}

// No click handler is attached, so a finger sweeping over the button can't start anything that
// would change the scene being measured. The label is a child that fills the button and follows
// its size.
void AddButton(engine::SceneObject& parent, const std::string& text, engine::Vector2 position, engine::Vector2 size,
               int fontSize) {
    auto& object = parent.CreateChild("Button " + text);
    Place(object, position, size);
    object.AddComponent<engine::Image>().color = {1, 0.85f, 0.3f, 0.95f};
    object.AddComponent<engine::Button>();
    Label(object, text, fontSize);
}

// Callers hang their panel under the returned canvas's scene object, so the refresh has to happen
// here, before any child exists.
engine::Canvas& AddCanvas(engine::Scene& scene, const char* name) {
    auto& object = scene.CreateObject(name);
    auto& canvas = object.AddComponent<engine::Canvas>();
    canvas.Refresh();  // children are placed at the final resolution
    return canvas;
}

void BuildMenu(engine::Scene& scene) {
    auto& root = AddCanvas(scene, "Menu").sceneObject();
    auto& panel = root.CreateChild("Panel");
    Fill(panel);
    auto& backdrop = panel.AddComponent<engine::Image>();
    backdrop.color = {0.05f, 0.05f, 0.2f, 0.6f};
    backdrop.raycastTarget = false;  // the fingers still reach the sky between the buttons
    auto& title = panel.CreateChild("Title");
    Place(title, {0, 280}, {900, 110});
    auto& text = title.AddComponent<engine::Text>();
    // Bold, colour, size and italic tags share one string, so the title exercises styled text as
    // well as plain labels.
    text.text = "<b>Fire</b><color=yellow>works</color> <size=56><i>for little hands</i></size>";
    text.fontSize = 84;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.raycastTarget = false;
    const char* names[] = {"Play", "Colours", "Sounds", "Settings", "About"};
    // The centres lie at 150, 45, -60, -165 and -270; with a height of 90 and a step of 105, 15
    // units of sky stay open between buttons. The bound must match the number of names.
    for (int i = 0; i < 5; ++i)
        AddButton(panel, names[i], {0, 150 - 105.0f * static_cast<float>(i)}, {520, 90}, 48);
}

// Rows of toggle, caption and button fill the left half, a scroll view and its bar the right.
// Across, the toggles span -510 to -430, the captions -410 to -110, the buttons -100 to -20, the
// view 90 to 570 and the bar 585 to 615, so a wider column needs its neighbours moved.
void BuildSettings(engine::Scene& scene) {
    auto& root = AddCanvas(scene, "Settings").sceneObject();
    auto& panel = root.CreateChild("Panel");
    Fill(panel);
    auto& backdrop = panel.AddComponent<engine::Image>();
    backdrop.color = {0.1f, 0.1f, 0.1f, 0.5f};
    backdrop.raycastTarget = false;
    const char* names[] = {"Music", "Bangs", "Trails", "Big sparks"};
    for (int i = 0; i < 4; ++i) {
        const float y = 250 - 110.0f * static_cast<float>(i);
        auto& toggleObject = panel.CreateChild(std::string("Toggle ") + names[i]);
        Place(toggleObject, {-470, y}, {80, 80});
        toggleObject.AddComponent<engine::Image>().color = {1, 1, 1, 0.9f};
        auto& toggle = toggleObject.AddComponent<engine::Toggle>();
        auto& mark = toggleObject.CreateChild("Checkmark");
        Fill(mark, 14);
        auto& markImage = mark.AddComponent<engine::Image>();
        markImage.color = {0.2f, 0.7f, 0.2f, 1};
        // The mark lies over the toggle's own image, which is the part meant to receive the touch.
        markImage.raycastTarget = false;
        toggle.setGraphic(&markImage);
        // Music and Trails start on, Bangs and Big sparks off, so both states are on the screen.
        toggle.setIsOn(i % 2 == 0);
        auto& labelObject = panel.CreateChild("Caption");
        Place(labelObject, {-260, y}, {300, 80});
        auto& caption = labelObject.AddComponent<engine::Text>();
        caption.text = names[i];
        caption.fontSize = 44;
        caption.alignment = engine::TextAnchor::MiddleLeft;
        caption.raycastTarget = false;
        AddButton(panel, "?", {-60, y}, {80, 80}, 48);
    }
    // The scroll view: a viewport, a long label as its content, a bar beside it.
    auto& view = panel.CreateChild("Help");
    Place(view, {330, 0}, {480, 560});
    view.AddComponent<engine::Image>().color = {1, 1, 1, 0.15f};
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    auto& content = view.CreateChild("Content");
    auto& contentRect = content.AddComponent<engine::RectTransform>();
    // Both anchors sit on the view's top edge and the pivot is at the content's top, so the
    // content hangs down from there. Its width is the view's less 20, thus 460; its height is a
    // fixed 1600 against a view of 560, which leaves 1040 to scroll.
    contentRect.setAnchorMin({0, 1});
    contentRect.setAnchorMax({1, 1});
    contentRect.setPivot({0.5f, 1});
    contentRect.setSizeDelta({-20, 1600});
    contentRect.setAnchoredPosition({0, 0});
    std::string help;
    for (int i = 1; i <= 12; ++i)
        help += "<b>" + std::to_string(i) + ".</b> Touch the sky and a firework flies up where your finger is. "
                "Sweep a finger to launch a trail of them, or use all ten.\n";
    auto& helpText = content.AddComponent<engine::Text>();
    helpText.text = help;
    helpText.fontSize = 28;
    helpText.raycastTarget = false;
    scroll.setContent(&contentRect);
    auto& bar = panel.CreateChild("Scrollbar");
    Place(bar, {600, 0}, {30, 560});
    bar.AddComponent<engine::Image>().color = {1, 1, 1, 0.3f};
    auto& scrollbar = bar.AddComponent<engine::Scrollbar>();
    auto& handle = bar.CreateChild("Handle");
    auto& handleRect = handle.AddComponent<engine::RectTransform>();
    handle.AddComponent<engine::Image>().color = {1, 1, 1, 0.8f};
    scrollbar.setHandleRect(&handleRect);
    // The bar is a sibling of the view, not its child, so the two are tied together only by this
    // call.
    scroll.setVerticalScrollbar(&scrollbar);
}

// The toy's own widgets, whose shapes are drawn smooth: a glass card over most of the screen,
// rounded buttons with their icons, round info buttons and switches.
void BuildGlass(engine::Scene& scene) {
    namespace W = game::SceneWidgets;
    namespace Look = game::Look;
    auto& root = AddCanvas(scene, "Glass").sceneObject();
    auto& card = root.CreateChild("Card");
    W::Place(card, {0, 0}, {1100, 620});
    W::MakeGlass(card);
    const W::Icon icons[] = {W::Icon::Play, W::Icon::Gear, W::Icon::Star, W::Icon::Document};
    const engine::Color colours[] = {Look::kWarm, Look::kViolet, Look::kTeal, Look::kSlate};
    for (int i = 0; i < 4; ++i) {
        auto& button = W::AddButton(card, "Button", "Button", colours[i], icons[i], {440, 120}, 40);
        // Even indices go left and odd ones right, the first two in the upper row: (-250, 170),
        // (250, 170), (-250, 20), (250, 20). The size repeats the one given to AddButton; change
        // both together.
        W::Place(button.sceneObject(), {i % 2 == 0 ? -250.0f : 250.0f, i < 2 ? 170.0f : 20.0f}, {440, 120});
    }
    for (int i = 0; i < 2; ++i) {
        auto& toggle = W::AddSwitch(card, "Switch", "Switch", {400, 96});
        W::Place(toggle.sceneObject(), {i == 0 ? -250.0f : 250.0f, -160}, {400, 96});
        auto& info = W::AddInfoButton(card, "Info", 96);
        W::Place(info.sceneObject(), {i == 0 ? -480.0f : 480.0f, -160}, {96, 96});
    }
}

// frameMs holds the measured frames alone, in the order they ran; Percentile sorts its own copy.
struct Figures {
    std::vector<double> frameMs;
    double allocationsPerFrame = 0;
};

// Simulation and drawing of each measured frame, after the warm-up; the last frame goes to
// screenshot when one is named.
Figures Run(Screen screen, const std::string& screenshot) {
    Figures out;
    // The same seed before every world, with the same fingers, keeps the storms alike, so that the
    // interface is what differs between runs.
    engine::Random::Seed(1);
    engine::World world;
    // The budget belongs to the current world, so it is set after the world is made and before the
    // scene loads.
    engine::ParticleSystem::SetSparkBudget(sdlbackend::OffscreenCanvas::SoftwareSparkBudget());
    engine::Scene* scene = world.LoadScene(bench::kStormSceneName);
    if (screen == Screen::Menu) BuildMenu(*scene);
    if (screen == Screen::Settings) BuildSettings(*scene);
    if (screen == Screen::Glass) BuildGlass(*scene);
    sdlbackend::OffscreenCanvas drawer(kWidth, kHeight);
    drawer.Warm();
    std::uint64_t allocationsAtStart = 0;
    for (int frame = 0; frame < kWarmFrames + kMeasuredFrames; ++frame) {
        // Taken before the frame's input is queued, so the count covers input, step and drawing of
        // exactly 300 frames. It also spans the growth of frameMs, which is alike in each run and
        // cancels in the differences.
        if (frame == kWarmFrames) allocationsAtStart = testing_support::AllocationCount();
        // Must come before the step, and the count must start at 0: frame 0 sends Began, later
        // frames Moved. The queueing stays outside the timed part.
        bench::EnqueueFingers(frame);
        const auto t0 = Clock::now();
        world.Step(kDt);
        drawer.Draw(world);
        const auto t1 = Clock::now();
        if (frame >= kWarmFrames) out.frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    // Read before the picture is saved, so that writing the file adds nothing to the figure.
    out.allocationsPerFrame =
        static_cast<double>(testing_support::AllocationCount() - allocationsAtStart) / kMeasuredFrames;
    std::string error;
    // A failed save is only reported; the figures are still returned.
    if (!screenshot.empty() && !drawer.SavePng(screenshot, error))
        std::fprintf(stderr, "cannot write %s: %s\n", screenshot.c_str(), error.c_str());
    return out;
}
}  // namespace

// main drops its own first argument, so argv[0] is "ui" here and argc is 1 without options.
// Anything but no options or the flag with a folder prints the usage and returns 2.
int RunUiBench(int argc, char** argv) {
    std::string folder;
    if (argc == 3 && std::string(argv[1]) == "--screenshots") {
        folder = argv[2];
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: fireworks-bench ui [--screenshots FOLDER]\n");
        return 2;
    }
    // Without a folder this yields an empty name, which Run takes as nothing to save; with folder
    // "out", "menu" becomes "out/menu.png".
    auto shot = [&](const char* name) { return folder.empty() ? std::string() : folder + "/" + name + ".png"; };
    engine::Log::SetEcho(false);
    engine::Screen::SetSize(kWidth, kHeight);
    game::GameController::IsEditor = false;
    // Run loads the scene by name, so it must be registered before the first run.
    bench::RegisterStormScene();

    const Figures world = Run(Screen::None, shot("world"));
    const Figures menu = Run(Screen::Menu, shot("menu"));
    const Figures settings = Run(Screen::Settings, shot("settings"));
    const Figures glass = Run(Screen::Glass, shot("glass"));
    const double worldMedian = bench::Percentile(world.frameMs, 0.5);
    // Differences are taken between the percentiles of two runs, not frame by frame: medians of
    // 4.3 and 4.0 ms print +0.300. Of 300 values the median is the 150th smallest and p95 the
    // 285th. The world's own line shows zero differences.
    auto line = [&](const char* name, const Figures& f) {
        const double median = bench::Percentile(f.frameMs, 0.5);
        std::printf("%-9s median %.3f ms p95 %.3f ms per frame (+%.3f ms median, +%.3f ms p95) | "
                    "%.2f allocations/frame (+%.2f)\n",
                    name, median, bench::Percentile(f.frameMs, 0.95), median - worldMedian,
                    bench::Percentile(f.frameMs, 0.95) - bench::Percentile(world.frameMs, 0.95),
                    f.allocationsPerFrame, f.allocationsPerFrame - world.allocationsPerFrame);
    };
    std::printf("ui over the storm, %d x %d software renderer, %d frames after %d of warm-up:\n", kWidth, kHeight,
                kMeasuredFrames, kWarmFrames);
    line("world", world);
    line("menu", menu);
    line("settings", settings);
    line("glass", glass);
    return 0;
}
