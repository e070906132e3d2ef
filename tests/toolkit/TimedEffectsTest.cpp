// SPDX-License-Identifier: GPL-3.0-or-later
// Every timed effect lasts its own time whatever the frame rate: the same effect at 30 to 240
// frames a second ends within one frame of its duration.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/TestWorld.h"
#include "toolkit/CameraEffects/CameraBorderFlasher.h"
#include "toolkit/CameraEffects/CameraShaker.h"
#include "toolkit/EventChain/CallFunctionLink.h"
#include "toolkit/EventChain/EventChain.h"
#include "toolkit/EventChain/FadeCanvasGroupLink.h"
#include "toolkit/EventChain/WaitLink.h"
#include "toolkit/GUI/TextJuice/FloatingText.h"
#include "toolkit/Transitions/TransitionManager.h"
#include "toolkit/UI/CanvasGroupExtension.h"

namespace {

using toolkit::EventChain;
using toolkit::EventLinkList;
using toolkit::FadeCanvasGroupLink;
using toolkit::TransitionManager;

// Starts the effect in a fresh world and answers whether it is over.
using Start = std::function<std::function<bool()>(testing_support::TestWorld&)>;

// Measures how much game time the toolkit's effects take and compares it with their nominal
// duration at five frame rates. Each table row pairs a duration with a start function, which
// launches an effect in a given world and returns a predicate telling whether it is over. The test
// steps the world until the predicate holds or a frame limit is reached, then checks the elapsed
// time. Effects with a callback report through a shared flag, the others through the state of
// their components.
struct Case {
    const char* name;
    double seconds;
    Start start;
};

// Fills the caller's pointer with a new false flag and returns a predicate that reads it. Call it
// before building the callback that captures done: the lambda copies the pointer at that moment,
// and an earlier copy would be null. Shared ownership keeps the flag alive after the starting
// function has returned.
std::function<bool()> DoneFlag(std::shared_ptr<bool>& done) {
    done = std::make_shared<bool>(false);
    return [done] { return *done; };
}

// The function link stands behind the fade, so the flag is set once the chain has moved on. The
// measured time therefore includes the handover between the two links.
std::function<bool()> ChainFade(testing_support::TestWorld& world, float direction) {
    auto& group = world.scene.CreateObject("Panel").AddComponent<engine::CanvasGroup>();
    std::shared_ptr<bool> done;
    auto over = DoneFlag(done);
    EventChain::Begin(EventLinkList{std::make_shared<FadeCanvasGroupLink>(&group, direction, 1.0f),
                                    std::make_shared<toolkit::CallFunctionLink>([done](const toolkit::CallbackArgs*) { *done = true; })});
    return over;
}

std::function<bool()> Transition(float direction) {
    std::shared_ptr<bool> done;
    auto over = DoneFlag(done);
    TransitionManager::Fade(direction, 1, engine::Color::black(), [done] { *done = true; });
    return over;
}

const Case kCases[] = {
    {"chain fade in", 1, [](testing_support::TestWorld& world) { return ChainFade(world, FadeCanvasGroupLink::FadeIn); }},
    {"chain fade out", 1, [](testing_support::TestWorld& world) { return ChainFade(world, FadeCanvasGroupLink::FadeOut); }},
    {"chain wait", 1,
     [](testing_support::TestWorld&) {
         std::shared_ptr<bool> done;
         auto over = DoneFlag(done);
         // The wait itself changes nothing that could be observed, so a function link behind it
         // marks its end.
         EventChain::Begin(
             EventLinkList{std::make_shared<toolkit::WaitLink>(1.0f),
                           std::make_shared<toolkit::CallFunctionLink>([done](const toolkit::CallbackArgs*) { *done = true; })});
         return over;
     }},
    // A transition starts 0.01 s into its course.
    {"transition fade out", 0.99, [](testing_support::TestWorld&) { return Transition(TransitionManager::FADEOUT); }},
    {"transition fade in", 0.99, [](testing_support::TestWorld&) { return Transition(TransitionManager::FADEIN); }},
    {"group fade out after a wait", 1.5,
     [](testing_support::TestWorld& world) {
         auto& group = world.scene.CreateObject("Panel").AddComponent<engine::CanvasGroup>();
         std::shared_ptr<bool> done;
         auto over = DoneFlag(done);
         // The 0.5 and the 1 passed here add up to the 1.5 seconds of this row, so the callback
         // has to come after both.
         toolkit::CanvasGroupExtension::FadeOut(group, nullptr, 0.5f, 1, [done] { *done = true; });
         return over;
     }},
    {"camera shake", 1,
     [](testing_support::TestWorld& world) {
         engine::Camera& camera = world.AddCamera();
         toolkit::CameraShaker::ShakeDuration(1, 0.1f);
         engine::Ref<toolkit::CameraShaker> shaker = camera.sceneObject().GetComponent<toolkit::CameraShaker>();
         // A vanished shaker also counts as over. Had the lookup found none, the predicate would
         // hold at once and the duration check would fail with 0 s against 1 s.
         return std::function<bool()>([shaker] { return !shaker || !shaker->IsShaking; });
     }},
    {"border flash", 1,
     [](testing_support::TestWorld& world) {
         // The template is registered before Flash asks for it by its path.
         toolkit::CameraBorderFlasher::RegisterBorderTemplate();
         toolkit::CameraBorderFlasher::Flash(toolkit::CameraBorderFlasher::kBorderTemplatePath, 1);
         engine::Ref<engine::CanvasGroup> group;
         // Flash is not asked for a result, so the flasher is found by its component among the
         // scene's root objects.
         for (const auto& root : world.scene.roots())
             if (root->GetComponent<toolkit::CameraBorderFlasher>()) group = root->GetComponent<engine::CanvasGroup>();
         return std::function<bool()>([group] { return !group || group->alpha == 0; });
     }},
    {"floating text", 1,
     [](testing_support::TestWorld&) {
         toolkit::FloatingText::RegisterTemplate();
         engine::Ref<toolkit::FloatingText> text =
             toolkit::FloatingText::Create({0, 0, 0}, {1, 1}, {0, 1}, "+1", engine::Color::white(), 1);
         // The end of this effect is the disappearance of the text itself, seen through the
         // reference turning false.
         return std::function<bool()>([text] { return !text; });
     }},
};

TEST(TimedEffects, EachLastsItsDurationWithinAFrameAtAnyFrameRate) {
    for (const Case& c : kCases)
        for (const int fps : {30, 60, 120, 144, 240}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(fps) + " fps");
            // The manager is static and outlives a world, so its state is reset before each run
            // and once more after the last.
            TransitionManager::Reset();
            testing_support::TestWorld world;
            const float dt = 1.0f / static_cast<float>(fps);
            world.world.Step(dt);  // a running world, as in the toy
            // Read after the warm-up step and before the effect starts, so that step isn't
            // counted.
            const double started = engine::Time::time();
            const std::function<bool()> over = c.start(world);
            int frames = 0;
            // The limit equals four seconds, well above the longest row of 1.5. An effect that
            // never ends then fails the check below instead of hanging the test.
            while (!over() && frames < 4 * fps) {
                world.world.Step(dt);
                ++frames;
            }
            const double lasted = engine::Time::time() - started;
            EXPECT_TRUE(over());
            // An end can be seen only at a frame boundary. At 30 fps a one-second effect may last
            // from about 0.967 to 1.033 s.
            EXPECT_NEAR(lasted, c.seconds, dt + 1e-4);
        }
    TransitionManager::Reset();
}

}  // namespace
