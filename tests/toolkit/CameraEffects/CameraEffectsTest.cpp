// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/ui/Gui.h"
#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Texture.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"
#include "toolkit/CameraEffects/CameraBorderFlasher.h"
#include "toolkit/CameraEffects/CameraFlicker.h"
#include "toolkit/CameraEffects/CameraShaker.h"

namespace {

using toolkit::CameraBorderFlasher;
using toolkit::CameraFlicker;
using toolkit::CameraShaker;

// Exact in binary, so waits end on the frame the sums say.
constexpr float kFrame = 0.0625f;

// Gives each flasher test its own world and a registered border template. The helpers look the
// overlay up anew on each call, so they follow a reload to the new object. Alpha and Image
// dereference the result, so a flash must have been made first.
struct FlasherTest : ::testing::Test {
    FlasherTest() { CameraBorderFlasher::RegisterBorderTemplate(); }
    // The flasher's overlay, found as a scene would find it.
    engine::SceneObject* Flasher() const {
        // A replaced flasher can still be among the roots while it waits to be destroyed, so
        // objects already marked for that are passed over.
        for (const auto& root : world.scene.roots())
            if (root->GetComponent<CameraBorderFlasher>() && !root->IsDestroyRequested()) return root.get();
        return nullptr;
    }
    float Alpha() const { return Flasher()->GetComponent<engine::CanvasGroup>()->alpha; }
    engine::Image& Image() const { return *Flasher()->Find("Image")->GetComponent<engine::Image>(); }

    testing_support::TestWorld world;
};

TEST_F(FlasherTest, AFlashWithNoColourShowsTheImageWhiteForATenthOfASecond) {
    CameraBorderFlasher::Flash(CameraBorderFlasher::kBorderTemplatePath);
    // This must stop the test on failure, because the helpers below would dereference null.
    ASSERT_NE(Flasher(), nullptr);
    EXPECT_EQ(Image().color, engine::Color::white());
    EXPECT_EQ(Alpha(), 1);
    // One frame is 0.0625 s, still short of the tenth.
    world.world.Step(kFrame);
    EXPECT_EQ(Alpha(), 1);
    world.world.Step(kFrame);  // 0.125 s: past the tenth
    EXPECT_EQ(Alpha(), 0);
}

TEST_F(FlasherTest, AColourAndASpriteAreTakenAndTheFirstFlashsEndHidesASecondOne) {
    const engine::Sprite sprite{64, 32, 100};
    CameraBorderFlasher::Flash(CameraBorderFlasher::kBorderTemplatePath, 0.5f, &sprite, engine::Color{1, 0, 0, 0.5f});
    engine::SceneObject* flasher = Flasher();
    EXPECT_EQ(Image().color, (engine::Color{1, 0, 0, 0.5f}));
    ASSERT_TRUE(Image().sprite.has_value());
    EXPECT_EQ(Image().sprite->width, 64);
    world.Step(4, kFrame);  // 0.25 s
    // On its own this flash would last until 0.75 s. It takes over the colour at once, turning the
    // image white because none is given, but does not move the end set by the first flash.
    CameraBorderFlasher::Flash(CameraBorderFlasher::kBorderTemplatePath, 0.5f);
    EXPECT_EQ(Flasher(), flasher);  // the same flasher
    EXPECT_EQ(Image().color, engine::Color::white());
    // Seven frames since the first flash make 0.4375 s, so the overlay is still shown.
    world.Step(3, kFrame);
    EXPECT_EQ(Alpha(), 1);
    world.Step(1, kFrame);  // 0.5 s: the first one ends, though the second has time left
    EXPECT_EQ(Alpha(), 0);
    // Reloading replaces the flasher.
    CameraBorderFlasher::Flash(CameraBorderFlasher::kBorderTemplatePath, 0.1f, nullptr, std::nullopt, true);
    EXPECT_NE(Flasher(), flasher);
    // The old object is only marked at this point, with no frame run since the reload, so its
    // pointer can still be read.
    EXPECT_TRUE(flasher->IsDestroyRequested());
}

TEST(FlasherMissing, AFlashFromATemplateThatIsNotThereWarnsAndShowsNothing) {
    testing_support::TestWorld world;
    CameraBorderFlasher::Flash("Nowhere/NoFlasher", 0.1f, nullptr, std::nullopt, true);
    EXPECT_TRUE(engine::Log::Contains("CameraBorderFlasher", engine::LogLevel::Warning));
    // A failed load must not leave an empty object behind in the scene.
    EXPECT_TRUE(world.scene.roots().empty());
}

// Sees the pass's colour and depth after the flicker drew.
struct PassWatcher : engine::Behaviour {
    std::vector<engine::Color> colors;
    std::vector<int> depths;
    void OnGUI() override {
        colors.push_back(engine::Gui::color());
        depths.push_back(engine::Gui::depth());
    }
};

TEST(CameraFlickerTest, ARequestCoversTheScreenInItsOwnFrameOnlyAndLeavesThePassAsItWas) {
    testing_support::TestWorld world;
    // The second argument replaces the colour's own alpha: 1 goes in and 0.25 is drawn.
    CameraFlicker::FlickerSingleFrame(engine::Color{0.2f, 0.4f, 0.6f, 1}, 0.25f);
    ASSERT_NE(world.scene.Find("CameraFlicker"), nullptr);
    // Added after the request has created the flicker, so that the watcher's turn in the pass
    // comes later and it sees what the flicker left behind.
    auto& watcher = world.scene.CreateObject("Watcher").AddComponent<PassWatcher>();
    world.world.Step(kFrame);
    const std::vector<engine::GuiDraw>& draws = engine::Gui::Draws(world.world);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].screenRect, (engine::Rect{0, 0, 1000, 500}));
    EXPECT_EQ(draws[0].color, (engine::Color{0.2f, 0.4f, 0.6f, 0.25f}));
    EXPECT_EQ(draws[0].texture, engine::Texture::whiteTexture());
    EXPECT_EQ(draws[0].depth, -1000);
    // OnGUI ran twice in the single step, yet only one draw was recorded above. Both times the
    // colour was back to white and the depth to 0, so the flicker's tint and its depth of -1000 do
    // not leak into other drawing.
    EXPECT_EQ(watcher.colors, (std::vector<engine::Color>{engine::Color::white(), engine::Color::white()}));
    EXPECT_EQ(watcher.depths, (std::vector<int>{0, 0}));
    for (int frame = 0; frame < 3; ++frame) {
        world.world.Step(kFrame);
        EXPECT_TRUE(engine::Gui::Draws(world.world).empty()) << frame;
    }
    // Without a texture: the engine's black one, untinted; a new request draws again.
    CameraFlicker::FlickerSingleFrame();
    world.world.Step(kFrame);
    ASSERT_EQ(engine::Gui::Draws(world.world).size(), 1u);
    EXPECT_EQ(engine::Gui::Draws(world.world)[0].texture, engine::Texture::blackTexture());
    EXPECT_EQ(engine::Gui::Draws(world.world)[0].color, engine::Color::white());
}

// The first request, from a button's click in the middle of a frame, makes the flicker and
// shows in that very frame, with the texture itself (not a colour of it).
TEST(CameraFlickerTest, TheFirstRequestFromAClickShowsItsTextureInTheFrameOfTheClick) {
    testing_support::TestWorld world;
    auto& canvasObject = world.scene.CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvasObject.AddComponent<engine::RectTransform>();
    auto& buttonObject = canvasObject.CreateChild("Flicker");
    buttonObject.AddComponent<engine::RectTransform>().setSizeDelta({200, 100});
    buttonObject.AddComponent<engine::Image>();
    // Held by a shared pointer so that the draw can be compared with this very texture further
    // down.
    const auto picture = std::make_shared<const engine::Texture>(
        engine::Texture{"two", 2, 1, {255, 0, 0, 255, 0, 0, 255, 255}});
    buttonObject.AddComponent<engine::Button>().onClick.Add([&] { CameraFlicker::FlickerSingleFrame(picture); });
    world.world.Step(kFrame);
    // Press and release both use the button's centre, so the pair counts as a click on it.
    const engine::Vector2 at = canvas.ScreenRectOf(*buttonObject.GetComponent<engine::RectTransform>()).center();
    engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, at.x, at.y));
    // The press gets a frame of its own; the click comes with the release in the next one.
    world.world.Step(kFrame);
    engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, at.x, at.y));
    world.world.Step(kFrame);  // clicked here
    const std::vector<engine::GuiDraw>& draws = engine::Gui::Draws(world.world);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, picture);
    EXPECT_EQ(draws[0].color, engine::Color::white());
    EXPECT_EQ(draws[0].screenRect, (engine::Rect{0, 0, 1000, 500}));
    world.world.Step(kFrame);
    EXPECT_TRUE(engine::Gui::Draws(world.world).empty());
}

// A frame has run before each shake, so its first step already counts a frame's time.
struct ShakerTest : ::testing::Test {
    ShakerTest() {
        // The rest position is away from the origin, so a shake that reset the camera to zero
        // would fail the tests.
        camera.transform().localPosition = rest;
        world.world.Step(kFrame);
    }
    engine::Vector3 Offset() const { return camera.transform().localPosition - rest; }

    testing_support::TestWorld world;
    // Must stay below world, since members are initialised in the order they are declared and this
    // one is made from it.
    engine::Camera& camera = world.AddCamera();
    const engine::Vector3 rest{1, 2, -10};
};

TEST_F(ShakerTest, AShakeJittersUpToItsMagnitudeThenCalmsAndComesBackToRest) {
    CameraShaker::ShakeDuration(1, 0.5f);
    // The request itself puts the shaker on the camera; nothing in the fixture adds one.
    auto* shaker = camera.GetComponent<CameraShaker>();
    ASSERT_NE(shaker, nullptr);
    EXPECT_TRUE(shaker->IsShaking);
    float largest = 0;
    // After frame k the offset was made with elapsed = k frames; full strength up to 0.75 s.
    for (int k = 1; k <= 15; ++k) {
        world.world.Step(kFrame);
        const float p = static_cast<float>(k) * kFrame;
        // The limit is 0.5 up to 0.75 s and then falls in a straight line to 0 at 1 s. Frame 14 is
        // at 0.875 s, where 4 * 0.875 - 3 = 0.5 leaves 0.25; frame 15 allows 0.125.
        const float bound = 0.5f * (1 - std::clamp(4 * p - 3, 0.0f, 1.0f));
        const engine::Vector3 offset = Offset();
        // The small slack covers rounding, as the offset is found by subtracting the rest position
        // from the moved one.
        EXPECT_LE(std::abs(offset.x), bound + 1e-5f) << k;
        EXPECT_LE(std::abs(offset.y), bound + 1e-5f) << k;
        EXPECT_EQ(offset.z, 0) << k;
        // Only the twelve frames at full strength count towards the largest offset, since the
        // later ones are damped.
        if (p <= 0.75f) largest = std::max({largest, std::abs(offset.x), std::abs(offset.y)});
    }
    EXPECT_GT(largest, 0.3f);  // it does jitter, not just twitch
    world.world.Step(kFrame);  // 1 s
    // The comparison is exact: the camera has to return to the stored position, with no leftover
    // from the offsets added on the way.
    EXPECT_EQ(camera.transform().localPosition, rest);
    EXPECT_FALSE(shaker->IsShaking);
}

TEST_F(ShakerTest, ALongerOrStrongerRequestExtendsTheRunningShakeInsteadOfStartingOne) {
    CameraShaker::ShakeDuration(1, 0.2f);
    auto* shaker = camera.GetComponent<CameraShaker>();
    world.Step(8, kFrame);  // 0.5 s
    CameraShaker::ShakeDuration(2, 0.5f);
    // The new duration counts from the start of the running shake, not from this request, so the
    // end moves to 2 s and not to 2.5 s.
    EXPECT_EQ(shaker->Duration, 2);
    EXPECT_EQ(shaker->Magnitude, 0.5f);
    // Neither a weaker nor a single-frame one takes anything back.
    CameraShaker::ShakeDuration(0.5f, 0.1f);
    // Its 0.9 is stronger than the running 0.5, but a single-frame request leaves a running
    // shake's magnitude alone.
    CameraShaker::ShakeSingleFrame(0.9f);
    EXPECT_EQ(shaker->Duration, 2);
    EXPECT_EQ(shaker->Magnitude, 0.5f);
    EXPECT_EQ(camera.sceneObject().GetComponents<CameraShaker>().size(), 1u);
    // With the 8 frames before, this makes 31 frames, one short of the 32 that fill 2 s.
    world.Step(23, kFrame);  // 1.9375 s
    EXPECT_TRUE(shaker->IsShaking);
    EXPECT_NE(camera.transform().localPosition, rest);
    world.world.Step(kFrame);  // 2 s
    EXPECT_FALSE(shaker->IsShaking);
    EXPECT_EQ(camera.transform().localPosition, rest);
}

TEST_F(ShakerTest, ASingleFrameShakeMovesTheCameraForExactlyOneFrame) {
    CameraShaker::ShakeSingleFrame(0.3f);
    // Read before any step: the request moves the camera at once, and the next step puts it back.
    const engine::Vector3 offset = Offset();
    EXPECT_GT(std::max(std::abs(offset.x), std::abs(offset.y)), 0);
    EXPECT_LE(std::max(std::abs(offset.x), std::abs(offset.y)), 0.3f);
    world.world.Step(kFrame);
    EXPECT_EQ(camera.transform().localPosition, rest);
    EXPECT_FALSE(camera.GetComponent<CameraShaker>()->IsShaking);
}

TEST(ShakerMissing, WithNoCameraAShakeWarnsAndDoesNothing) {
    // No camera is added to this world, so the request has nothing to attach a shaker to and must
    // return after the warning.
    testing_support::TestWorld world;
    CameraShaker::ShakeDuration(1, 1);
    EXPECT_TRUE(engine::Log::Contains("CameraShaker", engine::LogLevel::Warning));
}

}  // namespace
