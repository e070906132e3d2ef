// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"
#include "toolkit/Timing/AutoBehaviour.h"
#include "toolkit/UI/CanvasGroupExtension.h"
#include "toolkit/UI/ColorExtension.h"
#include "toolkit/UI/ImageExtension.h"
#include "toolkit/UI/SpriteRendererExtension.h"

using engine::CanvasGroup;
using toolkit::AutoBehaviour;
namespace CanvasGroupExtension = toolkit::CanvasGroupExtension;
namespace ImageExtension = toolkit::ImageExtension;
namespace SpriteRendererExtension = toolkit::SpriteRendererExtension;
namespace ColorExtension = toolkit::ColorExtension;

namespace {

// An eighth of a second: elapsed times add up exactly, so boundaries land on a frame.
constexpr float kEighth = 0.125f;

// The three values that visibility is made of, used both to set a group up and to state what it
// should become.
struct GroupState {
    float alpha;
    bool interactable;
    bool blocksRaycasts;
};

// Compares alpha exactly, without tolerance, so it suits values such as 0, 0.5 and 1 that a float
// holds exactly. The label tells which case or moment failed.
void ExpectGroup(const CanvasGroup& group, GroupState expected, const char* label) {
    EXPECT_EQ(group.alpha, expected.alpha) << label;
    EXPECT_EQ(group.interactable, expected.interactable) << label;
    EXPECT_EQ(group.blocksRaycasts, expected.blocksRaycasts) << label;
}

class FadeHelpersTest : public ::testing::Test {
protected:
    // Each call makes a new object with no AutoBehaviour on it. The fade tests rely on a new group
    // being opaque with both flags on.
    CanvasGroup& NewGroup(const char* name = "Panel") {
        return world.scene.CreateObject(name).AddComponent<CanvasGroup>();
    }
    // Eight frames make one second, so Frames(4) is half a second and Frames(24) is three.
    void Frames(int count) { world.Step(count, kEighth); }
    testing_support::TestWorld world;
};

// --- Visibility ------------------------------------------------------------------------------------

TEST_F(FadeHelpersTest, SetVisibleAndSetAlphaSetAlphaAndTheSolidFlagsTogether) {
    struct Case {
        const char* label;
        // A plain function pointer, so the lambdas in the table can capture nothing and work only
        // on the group they are given.
        void (*apply)(CanvasGroup&);
        GroupState expected;
    };
    // The second argument of SetVisible counts only when showing: a hidden group loses both flags
    // even when solid is asked for. SetAlpha has no such rule and sets the flags as told, whatever
    // the alpha.
    const Case cases[] = {
        {"SetVisible(true)", [](CanvasGroup& g) { CanvasGroupExtension::SetVisible(g, true); }, {1, true, true}},
        {"SetVisible(true, false)", [](CanvasGroup& g) { CanvasGroupExtension::SetVisible(g, true, false); },
         {1, false, false}},
        {"SetVisible(false, true)", [](CanvasGroup& g) { CanvasGroupExtension::SetVisible(g, false, true); },
         {0, false, false}},
        {"SetVisible(false, false)", [](CanvasGroup& g) { CanvasGroupExtension::SetVisible(g, false, false); },
         {0, false, false}},
        {"SetAlpha(0.5, false)", [](CanvasGroup& g) { CanvasGroupExtension::SetAlpha(g, 0.5f, false); },
         {0.5f, false, false}},
        // Invisible, yet it still catches touches.
        {"SetAlpha(0, true)", [](CanvasGroup& g) { CanvasGroupExtension::SetAlpha(g, 0, true); }, {0, true, true}},
    };
    // From either starting state, so that a flag left alone shows.
    const GroupState starts[] = {{0.25f, true, true}, {0.25f, false, false}};
    // Every case runs on a new group from both starts. The starting alpha of 0.25 matches no
    // expected value, so an alpha left alone shows too.
    for (const Case& c : cases) {
        for (const GroupState& start : starts) {
            CanvasGroup& group = NewGroup();
            group.alpha = start.alpha;
            group.interactable = start.interactable;
            group.blocksRaycasts = start.blocksRaycasts;
            c.apply(group);
            ExpectGroup(group, c.expected, c.label);
        }
    }
}

TEST_F(FadeHelpersTest, OnlyAFullyOpaqueGroupIsVisibleAndRequiresSolidAsksForBothFlags) {
    struct Case {
        GroupState group;
        bool requiresSolid;
        bool visible;
    };
    // There is no tolerance below 1: 0.999 already counts as not visible. The rows with a single
    // flag on show that one flag is not enough when solidity is required, while without that
    // demand the flags are not looked at.
    const Case cases[] = {
        {{0.999f, true, true}, false, false}, {{0.999f, true, true}, true, false},
        {{1, false, false}, false, true},     {{1, false, false}, true, false},
        {{1, true, false}, true, false},      {{1, false, true}, true, false},
        {{1, true, true}, true, true},        {{0, true, true}, false, false},
    };
    for (const Case& c : cases) {
        CanvasGroup& group = NewGroup();
        group.alpha = c.group.alpha;
        group.interactable = c.group.interactable;
        group.blocksRaycasts = c.group.blocksRaycasts;
        EXPECT_EQ(CanvasGroupExtension::IsVisible(group, c.requiresSolid), c.visible)
            << c.group.alpha << " " << c.group.interactable << c.group.blocksRaycasts << " " << c.requiresSolid;
    }
    EXPECT_TRUE(CanvasGroupExtension::IsVisible(NewGroup()));  // the default argument asks for no solidity
}

TEST_F(FadeHelpersTest, ToggleVisibleHidesOnlyAnOpaqueGroupAndShowsAnyOtherSolid) {
    const struct {
        GroupState before, after;
    } cases[] = {
        {{0.4f, false, false}, {1, true, true}},  // half faded: shown, not hidden
        {{0, false, false}, {1, true, true}},
        {{1, true, true}, {0, false, false}},
        {{1, false, false}, {0, false, false}},
    };
    // Alpha alone decides the direction. The last row is opaque but not solid, and it is still
    // hidden rather than made solid.
    for (const auto& c : cases) {
        CanvasGroup& group = NewGroup();
        group.alpha = c.before.alpha;
        group.interactable = c.before.interactable;
        group.blocksRaycasts = c.before.blocksRaycasts;
        CanvasGroupExtension::ToggleVisible(group);
        ExpectGroup(group, c.after, "toggled");
    }
}

// --- Canvas-group fade ---------------------------------------------------------------------------

TEST_F(FadeHelpersTest, AFadeWaitsThenFallsLinearlyAndHidesTheGroupOnTheFirstFrameItsDurationHasPassed) {
    CanvasGroup& group = NewGroup();
    int called = 0;
    // The arguments after the behaviour are the wait and then the duration, both 6 s here. With a
    // null behaviour the fade runs on an AutoBehaviour on the group's own object, which is added
    // if there is none.
    const engine::RoutineHandle fade = CanvasGroupExtension::FadeOut(group, nullptr, 6, 6, [&] {
        ++called;
        // Checked inside the callback because the order matters: code that is called back may
        // count on the group being hidden already.
        ExpectGroup(group, {0, false, false}, "hidden before the callback");
    });
    EXPECT_TRUE(fade);
    EXPECT_NE(group.sceneObject().GetComponent<AutoBehaviour>(), nullptr);
    for (int frame = 1; frame <= 48; ++frame) {  // the 6 s wait, and the fade's first step
        Frames(1);
        // Frame 48 ends the wait and begins the fade with no fading time elapsed, so alpha is
        // still 1 there.
        ASSERT_EQ(group.alpha, 1.0f) << frame;
    }
    Frames(24);  // 3 s of fading
    EXPECT_EQ(group.alpha, 0.5f);
    Frames(23);  // the last frame before 6 s of fading
    // 47 frames are 5.875 s of the 6, which leaves 1 - 47/48 = 1/48. The comparison has a
    // tolerance because 1/48 has no exact float.
    EXPECT_NEAR(group.alpha, 1.0f / 48, 1e-6);
    // Still solid: it catches touches until the end.
    EXPECT_TRUE(group.interactable);
    EXPECT_TRUE(group.blocksRaycasts);
    EXPECT_EQ(called, 0);
    // The 48th fading frame reaches the full 6 s: alpha becomes exactly 0, both flags go off and
    // the callback runs, all in this frame.
    Frames(1);
    ExpectGroup(group, {0, false, false}, "after 6 s of fading");
    EXPECT_EQ(called, 1);
    // Two more seconds, to show that the callback is not repeated.
    Frames(16);
    EXPECT_EQ(called, 1);
}

TEST_F(FadeHelpersTest, AFadeOfNoWaitAndNoDurationHidesTheGroupAndCallsBackBeforeItReturns) {
    CanvasGroup& group = NewGroup();
    int called = 0;
    CanvasGroupExtension::FadeOut(group, nullptr, 0, 0, [&] { ++called; });
    // No frame has been stepped, so all of this happened inside the call.
    ExpectGroup(group, {0, false, false}, "at once");
    EXPECT_EQ(called, 1);
}

TEST_F(FadeHelpersTest, AFadeStartsFromTheAlphaTheGroupHasAfterTheWait) {
    CanvasGroup& group = NewGroup();
    // A wait of 1 s, then 2 s of fading, so the fade begins at frame 8 and is half done at frame
    // 16.
    CanvasGroupExtension::FadeOut(group, nullptr, 1, 2);
    Frames(4);
    group.alpha = 0.6f;  // changed half way through the wait
    Frames(4);           // the wait is over: the fade notes 0.6
    EXPECT_FLOAT_EQ(group.alpha, 0.6f);
    Frames(8);           // half the fade
    // Half of the 0.6 noted after the wait. Had the fade noted the alpha at the call, this would
    // be 0.5.
    EXPECT_FLOAT_EQ(group.alpha, 0.3f);
}

TEST_F(FadeHelpersTest, AStoppedFadeKeepsItsPartialAlphaAndNeverCallsBack) {
    CanvasGroup& group = NewGroup();
    int called = 0;
    const engine::RoutineHandle fade = CanvasGroupExtension::FadeOut(group, nullptr, 0, 2, [&] { ++called; });
    Frames(8);
    EXPECT_EQ(group.alpha, 0.5f);
    // No behaviour is passed, so the stop looks for the AutoBehaviour on the group's object, the
    // one FadeOut put there.
    CanvasGroupExtension::StopFadeOut(group, fade);
    // Five more seconds, well past the 2 s duration, so a fade still running would have ended.
    Frames(40);
    // The flags change only at the end of a fade, so a stopped one leaves the group half
    // transparent yet solid.
    ExpectGroup(group, {0.5f, true, true}, "stopped half way");
    EXPECT_EQ(called, 0);
    // The message belongs to the case where no host is found; here there was one.
    EXPECT_FALSE(engine::Log::Contains("No behaviour to stop fade out!"));
}

TEST_F(FadeHelpersTest, StoppingWithoutABehaviourWhereNoneIsHostedLogsAndMakesNone) {
    CanvasGroup& group = NewGroup();
    // An empty handle is enough, since the search for a host fails before there is anything to
    // stop.
    CanvasGroupExtension::StopFadeOut(group, {});
    EXPECT_TRUE(engine::Log::Contains("No behaviour to stop fade out!", engine::LogLevel::Info));
    // Unlike FadeOut, stopping must not add an AutoBehaviour to the object as a side effect.
    EXPECT_EQ(group.sceneObject().GetComponent<AutoBehaviour>(), nullptr);
}

TEST_F(FadeHelpersTest, AFadeOnAGivenBehaviourIsStoppedThereAndOnlyThere) {
    CanvasGroup& group = NewGroup();
    auto& host = world.scene.CreateObject("Host").AddComponent<AutoBehaviour>();
    int called = 0;
    const engine::RoutineHandle fade = CanvasGroupExtension::FadeOut(group, &host, 0, 2, [&] { ++called; });
    // The given host runs the fade, so the group's object gets no AutoBehaviour of its own.
    EXPECT_EQ(group.sceneObject().GetComponent<AutoBehaviour>(), nullptr);
    Frames(4);
    // Without the behaviour it looks on the group's object, finds no host and stops nothing.
    CanvasGroupExtension::StopFadeOut(group, fade);
    EXPECT_TRUE(engine::Log::Contains("No behaviour to stop fade out!", engine::LogLevel::Info));
    EXPECT_EQ(group.sceneObject().GetComponent<AutoBehaviour>(), nullptr);
    // Alpha goes from 0.75 to 0.5 over these frames, which proves that the stop without the host
    // had no effect.
    Frames(4);
    EXPECT_EQ(group.alpha, 0.5f);
    CanvasGroupExtension::StopFadeOut(group, fade, &host);
    // Two more seconds would have finished the fade, so an alpha still at 0.5 shows that it was
    // stopped this time.
    Frames(16);
    EXPECT_EQ(group.alpha, 0.5f);
    EXPECT_EQ(called, 0);
}

TEST_F(FadeHelpersTest, FadesOfGroupsOnOneObjectShareItsAutoBehaviourAndStopOneByOne) {
    engine::SceneObject& object = world.scene.CreateObject("Panels");
    CanvasGroup& first = object.AddComponent<CanvasGroup>();
    CanvasGroup& second = object.AddComponent<CanvasGroup>();
    // Both fades start at once with different durations, 2 s and 1 s, so their alphas can be told
    // apart.
    const engine::RoutineHandle firstFade = CanvasGroupExtension::FadeOut(first, nullptr, 0, 2);
    const engine::RoutineHandle secondFade = CanvasGroupExtension::FadeOut(second, nullptr, 0, 1);
    // The second fade reuses the AutoBehaviour that the first one added.
    EXPECT_EQ(object.GetComponents<AutoBehaviour>().size(), 1u);
    // The handles must differ, because the handle is all that tells the two fades apart on their
    // shared host.
    EXPECT_NE(firstFade, secondFade);
    Frames(4);
    CanvasGroupExtension::StopFadeOut(first, firstFade);
    Frames(4);
    // Stopped after 0.5 s of 2, so 1 - 0.25 = 0.75. The second fade meanwhile reaches its full 1 s
    // at frame 8.
    EXPECT_EQ(first.alpha, 0.75f);
    ExpectGroup(second, {0, false, false}, "the other fade ran on");
}

// --- Images and colours ----------------------------------------------------------------------------

TEST_F(FadeHelpersTest, AnImageTakesAnAlphaKeepingItsColourAndIsVisibleAtAnyAlphaAboveZero) {
    auto& image = world.scene.CreateObject("Image").AddComponent<engine::Image>();
    image.color = {0.25f, 0.5f, 0.75f, 1};
    ImageExtension::SetAlpha(image, 0.01f);
    EXPECT_EQ(image.color, (engine::Color{0.25f, 0.5f, 0.75f, 0.01f}));
    EXPECT_EQ(ImageExtension::GetAlpha(image), 0.01f);
    // An image counts as visible at 0.01, whereas a canvas group has to be at full alpha.
    EXPECT_TRUE(ImageExtension::IsVisible(image));
    ImageExtension::SetAlpha(image, 0);
    EXPECT_FALSE(ImageExtension::IsVisible(image));
}

TEST(ColorExtensionTest, SetAReturnsACopyWithOnlyItsAlphaReplaced) {
    const engine::Color color{0.25f, 0.5f, 0.75f, 1};
    EXPECT_EQ(ColorExtension::SetA(color, 0.5f), (engine::Color{0.25f, 0.5f, 0.75f, 0.5f}));
    // The colour passed in keeps its alpha, so callers have to use the returned value.
    EXPECT_EQ(color.a, 1.0f);
}

// --- Sprite renderers ------------------------------------------------------------------------------

TEST_F(FadeHelpersTest, TheWorldSpaceSizeIsTheSpritesPixelsPerUnitTimesTheWorldScale) {
    engine::SceneObject& parent = world.scene.CreateObject("Parent");
    // Scaling both parent and child shows that the world scale is used: together they give 2 x 1
    // across and 1 x 3 up.
    parent.transform().localScale = {2, 1, 1};
    engine::SceneObject& child = parent.CreateChild("Sprite");
    child.transform().localScale = {1, 3, 1};
    auto& renderer = child.AddComponent<engine::SpriteRenderer>();
    // A renderer without a sprite has size zero.
    EXPECT_EQ(SpriteRendererExtension::GetWorldSpaceSize(&renderer), (engine::Vector3{0, 0, 0}));
    renderer.sprite = engine::Sprite{200, 100, 100};
    // 200 by 100 pixels at 100 pixels per unit is 2 by 1 units; scaled by 2 and 3 that is 4 by 3.
    // Depth stays 0.
    EXPECT_EQ(SpriteRendererExtension::GetWorldSpaceSize(&renderer), (engine::Vector3{4, 3, 0}));
    // A null renderer is accepted and also gives zero, which is why the function takes a pointer.
    EXPECT_EQ(SpriteRendererExtension::GetWorldSpaceSize(nullptr), (engine::Vector3{0, 0, 0}));
}

TEST_F(FadeHelpersTest, ASpriteFadeWithTheDefaultsCallsBackAtItsLastAlphaAndThenDestroysTheObject) {
    engine::SceneObject& object = world.scene.CreateObject("Sprite");
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.color = {0.25f, 0.5f, 0.75f, 0.75f};
    // Tells whether the object still exists at the end, when the plain references to it and its
    // renderer may no longer be used.
    const engine::Ref<engine::SceneObject> ref(&object);
    int called = 0;
    SpriteRendererExtension::FadeOut(renderer, nullptr, 0, 3, true, [&] {
        ++called;
        // The callback comes before the destruction is asked for, so it can still use the object
        // and its renderer.
        EXPECT_FALSE(object.IsDestroyRequested());
        // Not set to 0: the last frame before 3 s had passed.
        EXPECT_NEAR(renderer.color.a, 0.75f / 24, 1e-6);
    });
    EXPECT_NE(object.GetComponent<AutoBehaviour>(), nullptr);
    Frames(12);
    // 1.5 s of 3 leaves half of the starting 0.75. The other three channels stay as they were.
    EXPECT_EQ(renderer.color, (engine::Color{0.25f, 0.5f, 0.75f, 0.375f}));
    Frames(11);
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(object.IsDestroyRequested());
    // The 24th frame completes 3 s: the callback runs, then the object is marked for destruction.
    Frames(1);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(ref);  // destroyed at the end of that frame
}

TEST_F(FadeHelpersTest, BothFadesLastThreeSecondsOnTheirObjectsAutoBehaviourByDefault) {
    CanvasGroup& group = NewGroup();
    engine::SceneObject& spriteObject = world.scene.CreateObject("Sprite");
    auto& renderer = spriteObject.AddComponent<engine::SpriteRenderer>();
    const engine::Ref<engine::SceneObject> sprite(&spriteObject);
    CanvasGroupExtension::FadeOut(group);
    SpriteRendererExtension::FadeOut(renderer);
    // The sprite fade adds a single AutoBehaviour to the sprite's own object, as the group fade
    // does for a group.
    EXPECT_EQ(spriteObject.GetComponents<AutoBehaviour>().size(), 1u);
    // 2.875 s: neither fade may have ended yet, so the default is not shorter than 3 s and the
    // next frame can settle it.
    Frames(23);
    EXPECT_GT(group.alpha, 0);
    EXPECT_TRUE(sprite);
    EXPECT_FALSE(spriteObject.IsDestroyRequested());
    Frames(1);
    ExpectGroup(group, {0, false, false}, "after 3 s");
    // The two defaults end differently: the group is hidden but stays, while the sprite's object
    // is destroyed.
    EXPECT_FALSE(sprite);
}

TEST_F(FadeHelpersTest, AKeptSpriteWaitsFadesFromItsAlphaAfterTheWaitAndStaysFaintlyVisible) {
    auto& renderer = world.scene.CreateObject("Sprite").AddComponent<engine::SpriteRenderer>();
    SpriteRendererExtension::SetAlpha(renderer, 0.5f);
    EXPECT_EQ(renderer.color, (engine::Color{1, 1, 1, 0.5f}));
    int called = 0;
    // A wait of 1 s, a fade of 1 s, and false to keep the object afterwards.
    SpriteRendererExtension::FadeOut(renderer, nullptr, 1, 1, false, [&] { ++called; });
    Frames(4);
    EXPECT_EQ(renderer.color.a, 0.5f);
    // Raised half way through the wait. The fade has to start from this 1, not from the 0.5 it had
    // at the call.
    renderer.color.a = 1;
    Frames(4);
    EXPECT_EQ(renderer.color.a, 1.0f);
    Frames(4);
    EXPECT_EQ(renderer.color.a, 0.5f);
    Frames(4);
    EXPECT_EQ(called, 1);
    // The eighth fading frame only ends the fade and leaves alpha alone, so what stays is the
    // seventh frame's value, 1 - 7/8 = 0.125. A canvas group would have been set to 0 here.
    EXPECT_EQ(renderer.color.a, 0.125f);
    // Half a second later the object is still there and its alpha has not moved.
    Frames(4);
    EXPECT_FALSE(renderer.IsDestroyRequested());
    EXPECT_EQ(renderer.color.a, 0.125f);
}

}  // namespace
