// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"
#include "toolkit/GUI/Popup.h"
#include "toolkit/GUI/PopupController.h"

namespace {

using toolkit::Popup;
using toolkit::PopupController;

// One fixed step per frame.
constexpr float kFrame = 0.02f;

struct PopupTest : ::testing::Test {
    PopupTest() {
        Popup::RegisterTemplate();
        canvas.AddComponent<engine::Canvas>();
        auto& rect = areaObject.AddComponent<engine::RectTransform>();
        rect.setSizeDelta({400, 600});
        area = &areaObject.AddComponent<Popup>();
        world.world.Step(kFrame);  // the area's Start sets SpawnY
    }

    engine::SceneObject& Newest() const { return *area->Popups.back().Get(); }
    static float Y(const engine::SceneObject& popup) { return popup.transform().localPosition.y; }
    static float HeightOf(const engine::SceneObject& popup) {
        return popup.GetComponent<engine::RectTransform>()->rect().height;
    }
    // The template's margin around the text, which is also the stack's spacing.
    float Border() const { return Newest().GetComponent<PopupController>()->Border; }
    static float Alpha(const engine::SceneObject& popup) { return popup.GetComponent<engine::CanvasGroup>()->alpha; }
    // Steps until the game time is at least seconds later than now.
    void StepFor(double seconds) {
        const double until = engine::Time::time() + seconds - 1e-6;
        while (engine::Time::time() < until) world.world.Step(kFrame);
    }

    // Has to come before canvas and areaObject, whose initializers create objects in it.
    testing_support::TestWorld world;
    engine::SceneObject& canvas = world.scene.CreateObject("Canvas");
    engine::SceneObject& areaObject = canvas.CreateChild("PopupArea");
    Popup* area = nullptr;
};

TEST_F(PopupTest, APopupIsOpaqueForFourSecondsFadesInTheFifthAndIsThenRemoved) {
    // The area is 600 high around its centre, so its bottom edge is at -300.
    EXPECT_FLOAT_EQ(area->SpawnY, -300);
    Popup::Show("Hello");
    ASSERT_EQ(area->Popups.size(), 1u);
    engine::SceneObject& popup = Newest();
    EXPECT_EQ(popup.parent(), &areaObject);
    EXPECT_EQ(popup.Find("Text")->GetComponent<engine::Text>()->text, "Hello");
    PopupController& controller = *popup.GetComponent<PopupController>();
    // This reference turns false once the popup is destroyed; the plain references to the popup
    // and its controller must not be used after that.
    engine::Ref<engine::SceneObject> alive = &popup;
    StepFor(3.98);
    EXPECT_EQ(Alpha(popup), 1);
    EXPECT_TRUE(controller.IsShowing());
    StepFor(0.5);
    // About 4.48 s have passed, so some 0.48 of the one-second fade is done.
    EXPECT_NEAR(Alpha(popup), 0.5f, 0.03f);
    StepFor(0.46);
    EXPECT_TRUE(alive);
    EXPECT_GT(Alpha(popup), 0);
    // At about 4.94 s roughly 0.06 of the fade is left; the 0.06 s stepped next reach the end at 5
    // s.
    EXPECT_NEAR(Alpha(popup), 0.06f, 0.011f);
    StepFor(0.06);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(area->Popups.empty());
}

TEST_F(PopupTest, ANewPopupStartsBelowTheNewestAndTheStackSettlesWithoutOverlapping) {
    Popup::Show("First");
    engine::SceneObject& first = Newest();
    const float kBorder = Border();
    ASSERT_GT(kBorder, 0);
    const float h1 = HeightOf(first);
    // Sized around its text: one line of the label, and a border above and below.
    const auto* label = first.Find("Text")->GetComponent<engine::Text>();
    EXPECT_NEAR(h1, label->preferredHeight() + 2 * kBorder, 1e-3f);
    EXPECT_NEAR(first.GetComponent<engine::BoxCollider2D>()->size.y, h1 + kBorder, 1e-3f);
    EXPECT_NEAR(Y(first), -300 - 0.5f * (h1 + 5 * kBorder), 1e-3f);
    Popup::Show("Second, with a longer text that takes two lines");
    engine::SceneObject& second = Newest();
    const float h2 = HeightOf(second);
    EXPECT_GT(h2, h1);
    EXPECT_NEAR(Y(second), Y(first) - 0.5f * h1 - 0.5f * (h2 + 5 * kBorder), 1e-3f);

    StepFor(0.5);
    Popup::Show("Third");
    engine::SceneObject& third = Newest();
    // Below the newest, wherever the pushing has taken it by now.
    EXPECT_NEAR(Y(third), Y(second) - 0.5f * h2 - 0.5f * (HeightOf(third) + 5 * kBorder), 1e-3f);
    StepFor(3);  // pushing the stack above it, it climbs slower
    // The newest rests on the bottom edge; each older one sits above the one after it, a
    // border apart (their colliders are a border taller than they are).
    EXPECT_NEAR(Y(third), -300 + 0.5f * HeightOf(third), 0.5f);
    const engine::SceneObject* order[] = {&third, &second, &first};
    for (int i = 0; i < 2; ++i) {
        const engine::SceneObject& lower = *order[i];
        const engine::SceneObject& upper = *order[i + 1];
        const float gap = (Y(upper) - 0.5f * HeightOf(upper)) - (Y(lower) + 0.5f * HeightOf(lower));
        EXPECT_NEAR(gap, kBorder, 2.5f) << upper.Find("Text")->GetComponent<engine::Text>()->text;
        EXPECT_NEAR(upper.transform().localPosition.x, 0, 0.01f);
    }
    const std::vector<engine::SceneObject*> expected{&first, &second, &third};
    ASSERT_EQ(area->Popups.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(area->Popups[i].Get(), expected[i]);
}

TEST_F(PopupTest, AClickRemovesThatPopupAtOnceAndLeavesTheOthers) {
    Popup::Show("Older");
    Popup::Show("Clicked");
    engine::Ref<engine::SceneObject> older = area->Popups[0];
    engine::Ref<engine::SceneObject> clicked = &Newest();
    // Gives the popups time to rise from below the area before the click is aimed.
    StepFor(1);
    const engine::Canvas& c = *canvas.GetComponent<engine::Canvas>();
    const engine::Rect r = c.ScreenRectOf(*clicked->GetComponent<engine::RectTransform>());
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    // Press and release are fed in separate frames, at the centre of the popup's rectangle on
    // screen.
    engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, x, y));
    world.world.Step(kFrame);
    engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, x, y));
    world.world.Step(kFrame);
    EXPECT_FALSE(clicked);
    ASSERT_EQ(area->Popups.size(), 1u);
    EXPECT_EQ(area->Popups[0].Get(), older.Get());
    // A popup removed twice takes nothing else along.
    Popup::Show("Twice");
    PopupController& twice = *Newest().GetComponent<PopupController>();
    twice.OnClick();
    // No frame runs between the two calls. The second must not fall back to removing the oldest
    // entry, which is what Remove does for a destroyed popup; here that would be Older.
    twice.OnClick();
    ASSERT_EQ(area->Popups.size(), 1u);
    EXPECT_EQ(area->Popups[0].Get(), older.Get());
}

TEST_F(PopupTest, RemovingNoPopupOrADestroyedOneTakesTheOldestEntry) {
    Popup::Show("A");
    Popup::Show("B");
    Popup::Show("C");
    engine::SceneObject* a = area->Popups[0].Get();
    engine::SceneObject* b = area->Popups[1].Get();
    engine::SceneObject* c = area->Popups[2].Get();
    area->Remove(b);
    ASSERT_EQ(area->Popups.size(), 2u);
    EXPECT_EQ(area->Popups[0].Get(), a);
    // With B gone the list is A, C; a null popup takes the front entry, A.
    area->Remove(nullptr);
    ASSERT_EQ(area->Popups.size(), 1u);
    EXPECT_EQ(area->Popups[0].Get(), c);
    Popup::Show("D");
    engine::Destroy(*b);
    area->Remove(b);  // destroyed: the oldest, C, goes instead
    ASSERT_EQ(area->Popups.size(), 1u);
    EXPECT_EQ(area->Popups[0]->Find("Text")->GetComponent<engine::Text>()->text, "D");
}

TEST(PopupWithoutArea, ShowingWithNoAreaWarnsAndMakesNothing) {
    testing_support::TestWorld world;
    // The template is registered all the same, so that the missing area is the only thing to warn
    // about.
    Popup::RegisterTemplate();
    Popup::Show("Nowhere");
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u);
    // An empty scene shows that no popup was left behind as a root object.
    EXPECT_EQ(world.scene.roots().size(), 0u);
}

}  // namespace

namespace {

// A resting loop must not sleep through a popup's life: every frame until it is gone, at any
// frame rate and from any point between two fixed steps (a short frame may have none), the
// world says it is not at rest.
TEST_F(PopupTest, ThePopupKeepsTheWorldAwakeFromItsMakingUntilItHasFadedAndGone) {
    for (const float dt : {1.0f / 30, 1.0f / 60, 1.0f / 240})
        for (int offset = 0; offset < 5; ++offset) {
            SCOPED_TRACE(testing::Message() << dt << " s frames, " << offset << " before the popup");
            world.Step(30 + offset, dt);
            ASSERT_TRUE(world.world.IsAtRest());
            Popup::Show("Hello");
            engine::Ref<engine::SceneObject> alive = &Newest();
            EXPECT_FALSE(world.world.IsAtRest()) << "just made";
            int frames = 0;
            while (alive && frames < 2000) {
                world.world.Step(dt);
                ++frames;
                if (alive) {
                    ASSERT_FALSE(world.world.IsAtRest()) << "frame " << frames;
                }
            }
            EXPECT_FALSE(alive);
        }
}

}  // namespace
