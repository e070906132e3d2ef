// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"
#include "toolkit/Transitions/SceneChangeButtonController.h"
#include "toolkit/Transitions/TransitionManager.h"

namespace {

using toolkit::SceneChangeButtonController;
using toolkit::TransitionManager;

// Frames of 0.125 s: exact steps, each past the routine's 0.01 s wait.
constexpr float kFrame = 0.125f;
// The point the raycasts probe. The overlay has to be hit here while it blocks, and once a fade-in
// has ended nothing at all may be hit here.
const engine::Vector2 kScreenCentre{500, 250};

// The manager is reached through static calls, so one left by an earlier test would carry its fade
// into the next. Resetting on both sides keeps the tests independent. The member world is built
// before the constructor body and destroyed after the destructor body, so a world exists during
// both resets.
struct TransitionsTest : ::testing::Test {
    TransitionsTest() { TransitionManager::Reset(); }
    ~TransitionsTest() override { TransitionManager::Reset(); }

    // The overlay is the only image the manager makes.
    static engine::Image* Overlay() {
        // Looked up afresh on each call, so a test sees the overlay of whichever manager exists
        // now. The result is null when no object has this path.
        engine::SceneObject* image = engine::World::Current().PersistentScene().Find("TransitionManager/Image");
        return image ? image->GetComponent<engine::Image>() : nullptr;
    }

    testing_support::TestWorld world;
};

TEST_F(TransitionsTest, FadeOutRisesToOpaqueAndBlocksThenFadeInFallsToClearAndLetsThrough) {
    struct Case {
        float direction;
        float first;  // alpha inside the call
        float last;   // alpha at the end, unclamped
    };
    // Duration 1: a fade starts 0.01 into its course and moves 0.125 a frame; the eighth frame
    // is the first outside 0..1.
    for (const Case c : {Case{TransitionManager::FADEOUT, 0.01f, 1.01f}, Case{TransitionManager::FADEIN, 0.99f, -0.01f}}) {
        SCOPED_TRACE(c.direction);
        int finished = 0;
        const engine::Color color{0.25f, 0.5f, 0.75f, 0.125f};
        // The colour's own alpha, 0.125, plays no part: the fade sets alpha itself, to 0.01 or
        // 0.99 by the time the call returns.
        TransitionManager::Fade(c.direction, 1, color, [&] { ++finished; });
        engine::Image* overlay = Overlay();
        ASSERT_NE(overlay, nullptr);
        EXPECT_FLOAT_EQ(overlay->color.r, 0.25f);
        EXPECT_FLOAT_EQ(overlay->color.b, 0.75f);
        EXPECT_NEAR(overlay->color.a, c.first, 1e-5f);
        EXPECT_TRUE(TransitionManager::IsFading());
        for (int frame = 1; frame < 8; ++frame) {
            world.world.Step(kFrame);
            // Computed from the start rather than from the previous frame, so an error cannot
            // build up unnoticed. At frame 4 a fade-out is at 0.01 + 0.5 = 0.51 and a fade-in at
            // 0.99 - 0.5 = 0.49.
            EXPECT_NEAR(overlay->color.a, c.first + c.direction * kFrame * static_cast<float>(frame), 1e-5f) << frame;
            EXPECT_TRUE(TransitionManager::IsFading()) << frame;
            EXPECT_EQ(finished, 0) << frame;
            // While it fades it catches touches.
            EXPECT_EQ(engine::EventSystem::Raycast(kScreenCentre), &overlay->sceneObject()) << frame;
        }
        // The eighth step adds the last 0.125, giving 0.01 + 1 = 1.01 or 0.99 - 1 = -0.01. Leaving
        // 0..1 ends the fade, and the value is kept as it is, not pulled back into the range.
        world.world.Step(kFrame);
        EXPECT_NEAR(overlay->color.a, c.last, 1e-5f);
        EXPECT_FALSE(TransitionManager::IsFading());
        EXPECT_EQ(finished, 1);
        // Further frames must neither repeat the callback nor move the alpha.
        world.Step(3, kFrame);
        EXPECT_EQ(finished, 1);
        EXPECT_NEAR(overlay->color.a, c.last, 1e-5f);
        // A fade-out goes on catching touches after its end, since the screen is then covered; a
        // fade-in stops catching them.
        const bool covered = c.direction > 0;
        EXPECT_EQ(overlay->raycastTarget, covered);
        EXPECT_EQ(engine::EventSystem::Raycast(kScreenCentre), covered ? &overlay->sceneObject() : nullptr);
    }
}

TEST_F(TransitionsTest, AFadeOfAtMostOneHundredthOfASecondEndsInsideTheCall) {
    for (const float direction : {TransitionManager::FADEOUT, TransitionManager::FADEIN})
        for (const float duration : {0.01f, 0.005f}) {
            // Names the pair in a failure message, as four combinations run through the same
            // checks.
            SCOPED_TRACE(std::to_string(direction) + " " + std::to_string(duration));
            // Starts as true so that the check for false passes only if the callback ran and saw
            // the fade already over.
            bool fadingInCallback = true;
            int finished = 0;
            TransitionManager::Fade(direction, duration, engine::Color::white(), [&] {
                ++finished;
                // The manager must have left its fading state before it calls back, not after.
                fadingInCallback = TransitionManager::IsFading();
            });
            EXPECT_EQ(finished, 1);
            EXPECT_FALSE(fadingInCallback);
            EXPECT_FALSE(TransitionManager::IsFading());
            ASSERT_NE(Overlay(), nullptr);
            EXPECT_EQ(Overlay()->raycastTarget, direction > 0);
            // A frame later the finished fade must not call back a second time.
            world.world.Step(kFrame);
            EXPECT_EQ(finished, 1);
        }
}

TEST_F(TransitionsTest, OneManagerKeptAcrossSceneLoads) {
    engine::World::RegisterScene("Test/Transitions/Next", [](engine::Scene&) {});
    TransitionManager::FadeOut(0.25f, engine::Color::black());
    engine::Image* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    // A Ref tests false once its object is destroyed, so it can show whether the overlay outlived
    // the load, where a plain pointer could not.
    const engine::Ref<engine::Image> kept = overlay;
    EXPECT_NE(overlay->sceneObject().parent()->GetComponent<engine::Canvas>(), nullptr);
    // The load comes in the middle of the fade, before any frame has been stepped.
    ASSERT_NE(world.world.LoadSceneInPlace("Test/Transitions/Next"), nullptr);
    // Half a second is more than enough: 0.01 + 2 x 0.125 = 0.26 is already past the 0.25 s
    // duration.
    world.Step(4, kFrame);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(TransitionManager::IsFading());
    // The next fade uses the same overlay.
    TransitionManager::FadeIn(0.25f, engine::Color::black());
    EXPECT_EQ(Overlay(), kept.Get());
    // One root means that neither the load nor the second fade made another manager.
    EXPECT_EQ(world.world.PersistentScene().roots().size(), 1u);
    world.Step(4, kFrame);
    // At most 0 rather than equal to 0, because the last step overshoots and is not clamped.
    EXPECT_LE(kept->color.a, 0);
}

TEST_F(TransitionsTest, AManagerPlacedInASceneBecomesTheInstance) {
    // Starts out in an ordinary scene, so the test can tell whether the manager moves.
    auto& placed = world.scene.CreateObject("Placed").AddComponent<TransitionManager>();
    TransitionManager::FadeOut(0.25f, engine::Color::black());
    EXPECT_EQ(placed.sceneObject().scene(), &world.world.PersistentScene());
    // The placed manager is the only root: the static call used it and did not make its own beside
    // it.
    EXPECT_EQ(world.world.PersistentScene().roots().size(), 1u);
    // Destroyed, the next use makes a new one.
    engine::Destroy(placed.sceneObject());
    // Destruction takes effect at the end of a frame, so one has to pass before the next use.
    world.world.Step(kFrame);
    TransitionManager::FadeIn(0.25f, engine::Color::black());
    ASSERT_NE(Overlay(), nullptr);
}

TEST_F(TransitionsTest, SceneChangeButtonFadesOutThenLoadsItsSceneOnceAndTheNewSceneStartsCovered) {
    int nextLoads = 0;
    engine::World::RegisterScene("Test/Transitions/Next", [&](engine::Scene&) { ++nextLoads; });
    // Set by the Menu builder when that scene loads. The test stops using it at the fourth frame,
    // when Next takes Menu's place.
    engine::Button* button = nullptr;
    engine::World::RegisterScene("Test/Transitions/Menu", [&](engine::Scene& scene) {
        auto& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        auto& object = canvas.CreateChild("Play");
        object.AddComponent<engine::Image>();
        button = &object.AddComponent<engine::Button>();
        auto& controller = object.AddComponent<SceneChangeButtonController>();
        controller.DestinationSceneName = "Test/Transitions/Next";
        // Alpha 0 here does not make the overlay transparent: the fade still has to end at full
        // cover.
        controller.FadeOutColor = {0.5f, 0.25f, 0, 0};
        controller.FadeOutDuration = 0.5f;
    });
    world.world.LoadSceneInPlace("Test/Transitions/Menu");
    world.world.Step(kFrame);  // the controller's Start wires the click
    button->onClick.Invoke();
    ASSERT_TRUE(TransitionManager::IsFading());
    // 0.01 + 0.125 k reaches 0.5 at the fourth frame.
    for (int frame = 1; frame < 4; ++frame) {
        world.world.Step(kFrame);
        button->onClick.Invoke();  // ignored: a fade is under way, and it goes on undisturbed
        // Alpha is the elapsed time over the duration: 0.27, 0.52 and 0.77. A click that restarted
        // the fade would throw it back to 0.02.
        EXPECT_NEAR(Overlay()->color.a, (0.01f + kFrame * static_cast<float>(frame)) / 0.5f, 1e-5f) << frame;
        EXPECT_EQ(nextLoads, 0) << frame;
    }
    // The fourth frame reaches 0.51 / 0.5 = 1.02, and the scene loads within that same frame.
    world.world.Step(kFrame);
    EXPECT_EQ(nextLoads, 1);
    EXPECT_FALSE(TransitionManager::IsFading());
    ASSERT_NE(world.world.ActiveScene(), nullptr);
    EXPECT_EQ(world.world.ActiveScene()->name(), "Test/Transitions/Next");
    // The clicks made during the fade must not have queued further loads.
    world.Step(5, kFrame);
    EXPECT_EQ(nextLoads, 1);
    engine::Image* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    // Loading does not uncover the screen. The overlay keeps its colour and goes on blocking in
    // the new scene, until something fades it in.
    EXPECT_GE(overlay->color.a, 1);
    EXPECT_FLOAT_EQ(overlay->color.r, 0.5f);
    EXPECT_FLOAT_EQ(overlay->color.g, 0.25f);
    EXPECT_EQ(engine::EventSystem::Raycast(kScreenCentre), &overlay->sceneObject());
}

TEST_F(TransitionsTest, SceneChangeButtonTakesClicksAgainOnceItsLoadHasBeenAskedFor) {
    // A destination that does not load leaves the button in its scene, ready again.
    auto& object = world.scene.CreateObject("Play");
    auto& button = object.AddComponent<engine::Button>();
    auto& controller = object.AddComponent<SceneChangeButtonController>();
    // No scene is registered under this name, so the load fails and the button and controller
    // references stay valid.
    controller.DestinationSceneName = "Test/Transitions/Nowhere";
    controller.FadeOutDuration = 0.25f;
    // Lets the controller's Start run, which connects it to the click.
    world.world.Step(kFrame);
    button.onClick.Invoke();
    // Two frames bring the fade to 0.26 s, past its 0.25 s, so the load has been asked for by now.
    world.Step(2, kFrame);
    ASSERT_FALSE(TransitionManager::IsFading());
    button.onClick.Invoke();
    // A new fade shows that the click was accepted; a controller still waiting on its first load
    // would have ignored it.
    EXPECT_TRUE(TransitionManager::IsFading());
}

}  // namespace
