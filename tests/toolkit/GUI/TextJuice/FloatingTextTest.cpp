// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"
#include "toolkit/GUI/TextJuice/FloatingText.h"

namespace {

using toolkit::FloatingText;

// Exact in binary, so the fade's sum of frame times lands on its duration; each frame passes
// the fade's 0.01 s wait.
constexpr float kFrame = 1.0f / 64;

// Frames are 1/64 s long, so 32 of them make the half-way point, 63 leave the text just alive and
// the 64th completes its second.
TEST(FloatingTextTest, TheShortFormRisesAtFourUnitsASecondFadesLateAndVanishesAfterASecond) {
    testing_support::TestWorld world;
    world.AddCamera();
    FloatingText::RegisterTemplate();
    FloatingText* floating = FloatingText::Create({1, 2, 0}, "Hooray", {1, 0.5f, 0, 1});
    ASSERT_NE(floating, nullptr);
    engine::SceneObject& object = floating->sceneObject();
    // The Ref turns false once the object is destroyed, whereas the plain reference and the
    // pointers below must not be used after that.
    engine::Ref<engine::SceneObject> alive = &object;
    const auto* text = object.Find("Canvas/Text")->GetComponent<engine::Text>();
    const auto* group = object.Find("Canvas")->GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(text->text, "Hooray");
    EXPECT_EQ(text->color, (engine::Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(object.transform().localScale, (engine::Vector3{1, 1, 0}));
    EXPECT_EQ(group->alpha, 1);

    // Half a second at 4 units a second lifts the text by 2, from y = 2 to y = 4; x keeps its
    // starting value.
    world.Step(32, kFrame);
    EXPECT_NEAR(object.transform().position().y, 2 + 4 * 0.5f, 1e-3f);
    EXPECT_NEAR(object.transform().position().x, 1, 1e-5f);
    EXPECT_NEAR(group->alpha, 0.857f, 0.005f);  // stays near 1 for most of its life
    world.Step(31, kFrame);
    EXPECT_TRUE(alive);
    EXPECT_GT(group->alpha, 0);
    world.Step(1, kFrame);
    EXPECT_FALSE(alive);
}

TEST(FloatingTextTest, TheLongFormTakesItsSizeVelocityAndDuration) {
    testing_support::TestWorld world;
    world.AddCamera();
    FloatingText::RegisterTemplate();
    FloatingText* floating = FloatingText::Create({0, 0, 0}, {2, 3}, {-1, 0}, "Wide", engine::Color::white(), 0.5f);
    ASSERT_NE(floating, nullptr);
    engine::Ref<engine::SceneObject> alive = &floating->sceneObject();
    EXPECT_EQ(alive->transform().localScale, (engine::Vector3{2, 3, 0}));
    // Movement advances in fixed steps of 0.02 s, not per frame: 31 frames last 0.484 s but hold
    // only 24 whole steps, so x is -0.48. The tolerance is tight enough to tell the two apart.
    world.Step(31, kFrame);
    EXPECT_TRUE(alive);
    EXPECT_NEAR(alive->transform().position().x, -0.48f, 1e-3f);  // 24 fixed steps
    world.Step(1, kFrame);
    EXPECT_FALSE(alive);
}

}  // namespace
