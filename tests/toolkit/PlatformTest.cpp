// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/base/Math.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"
#include "toolkit/Messaging/Callback.h"
#include "toolkit/Messaging/Messenger.h"
#include "toolkit/Platform/DeviceOrientationNotifier.h"
#include "toolkit/Platform/Platform.h"

using engine::DeviceOrientation;
using engine::Input;
using engine::InputEvent;
using engine::Vector2;
using toolkit::CallbackArgs;
using toolkit::DeviceOrientationNotifier;
using toolkit::Messenger;
using toolkit::Platform;
using toolkit::PlatformType;

namespace {

constexpr float kFrame = 1.0f / 16;  // sums exactly, so check times are predictable

// Must match the names the notifier fires, character for character. A mismatch would leave heard
// empty, and the tests that expect silence would pass without checking anything.
const char* const kResolution = "DeviceOrientationNotifier.ResolutionChange";
const char* const kOrientation = "DeviceOrientationNotifier.OrientationChange";

// One received message with its two arguments, the new value first and the previous one second,
// and the game time of its arrival.
struct Heard {
    std::string message;
    // Held as any because the type depends on the message: a Vector2 for the resolution, a
    // DeviceOrientation for the orientation. Tests cast according to the message they expect.
    std::any now;
    std::any before;
    double at;
};

// Subscribes a recorder to both messages before the notifier exists, then drives screen size,
// input and time by hand. Tests read the outcome from heard.
class DeviceOrientationNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears first, then listens: the other way round would remove the recorders again.
        Messenger::RemoveAll();
        Listen(kResolution);
        Listen(kOrientation);
    }
    // The recorders capture this, so they must leave the static bus before the fixture is
    // destroyed.
    void TearDown() override { Messenger::RemoveAll(); }

    void Listen(const char* message) {
        Messenger::On(message, toolkit::Callback([this, message](const CallbackArgs* args) {
                          // A failing ASSERT returns from this lambda alone; it marks the test as
                          // failed and keeps the lines below from reading missing arguments.
                          ASSERT_NE(args, nullptr);
                          ASSERT_EQ(args->size(), 2u);
                          heard.push_back({message, (*args)[0], (*args)[1], engine::Time::time()});
                      }));
    }
    // Queues the event only. The world has to be stepped afterwards for the new orientation to
    // take effect.
    void Turn(DeviceOrientation orientation) { Input::Enqueue(InputEvent::OrientationTo(orientation)); }
    // Turns seconds into whole frames, with 0.5 added because the cast truncates: StepFor(1) gives
    // 16.5, hence 16 frames of 1/16 s.
    void StepFor(float seconds) { world.Step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
    // Held upright in portrait, notifier running and past its first check.
    void StartUpright() {
        Turn(DeviceOrientation::Portrait);
        // Lets the queued portrait event be processed before the notifier is created, so that
        // portrait is the orientation it starts from.
        world.Step(1, kFrame);
        DeviceOrientationNotifier::Initialize();
        StepFor(1);
    }
    // Looks among the roots of the persistent scene and leaves out objects already marked for
    // destruction, which may still be listed there.
    std::size_t NotifierObjects() {
        std::size_t count = 0;
        for (const auto& root : world.world.PersistentScene().roots())
            if (root->name == "DeviceOrientationNotifier" && !root->IsDestroyRequested()) ++count;
        return count;
    }

    testing_support::TestWorld world{1, 500, 1000};  // a portrait screen
    std::vector<Heard> heard;
};

TEST_F(DeviceOrientationNotifierTest, TurningToLandscapeAnnouncesTheResolutionThenTheOrientationWithinACheck) {
    StartUpright();
    ASSERT_TRUE(heard.empty());  // the starting values are not announced

    const double turnedAt = engine::Time::time();
    // Size and orientation change in the same frame, so one check finds both and the order of the
    // two messages is the notifier's own.
    engine::Screen::SetSize(1000, 500);
    Turn(DeviceOrientation::LandscapeLeft);
    // One delay plus one frame covers the worst case, a change made just after a check.
    StepFor(DeviceOrientationNotifier::CheckDelay + kFrame);

    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].message, kResolution);
    EXPECT_EQ(std::any_cast<Vector2>(heard[0].now), Vector2(1000, 500));
    EXPECT_EQ(std::any_cast<Vector2>(heard[0].before), Vector2(500, 1000));
    EXPECT_EQ(heard[1].message, kOrientation);
    EXPECT_EQ(std::any_cast<DeviceOrientation>(heard[1].now), DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(std::any_cast<DeviceOrientation>(heard[1].before), DeviceOrientation::Portrait);
    for (const auto& h : heard) EXPECT_LE(h.at - turnedAt, DeviceOrientationNotifier::CheckDelay + kFrame);

    StepFor(2);  // a change is announced once
    EXPECT_EQ(heard.size(), 2u);
}

// A flat or unknown reading neither sends a message nor replaces the remembered orientation. Going
// from portrait to flat and back is therefore silent as well, since portrait is compared with
// portrait.
TEST_F(DeviceOrientationNotifierTest, LyingFlatOrUnknownIsIgnoredAndTheLastUprightOrientationStaysCurrent) {
    StartUpright();
    for (DeviceOrientation flat : {DeviceOrientation::FaceUp, DeviceOrientation::FaceDown, DeviceOrientation::Unknown}) {
        Turn(flat);
        StepFor(1);
        EXPECT_TRUE(heard.empty()) << "laid " << static_cast<int>(flat);
        Turn(DeviceOrientation::Portrait);
        StepFor(1);
        EXPECT_TRUE(heard.empty()) << "lifted back from " << static_cast<int>(flat);
    }

    // Lifted into another upright orientation: compared with the last upright one, not the flat one.
    Turn(DeviceOrientation::FaceUp);
    StepFor(1);
    Turn(DeviceOrientation::PortraitUpsideDown);
    StepFor(1);
    // Just one message, from portrait to upside down. Had FaceUp been remembered, the previous
    // value would be wrong.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(std::any_cast<DeviceOrientation>(heard[0].now), DeviceOrientation::PortraitUpsideDown);
    EXPECT_EQ(std::any_cast<DeviceOrientation>(heard[0].before), DeviceOrientation::Portrait);
}

// Flat readings are ignored during later checks, but a flat orientation at start is taken as the
// first value. It is then reported as the previous one when the device is first held upright.
TEST_F(DeviceOrientationNotifierTest, AFlatStartIsReplacedByTheFirstUprightOrientation) {
    Turn(DeviceOrientation::FaceUp);
    world.Step(1, kFrame);
    DeviceOrientationNotifier::Initialize();
    StepFor(1);
    EXPECT_TRUE(heard.empty());
    Turn(DeviceOrientation::LandscapeRight);
    StepFor(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(std::any_cast<DeviceOrientation>(heard[0].now), DeviceOrientation::LandscapeRight);
    EXPECT_EQ(std::any_cast<DeviceOrientation>(heard[0].before), DeviceOrientation::FaceUp);
}

TEST_F(DeviceOrientationNotifierTest, OneNotifierKeptAcrossScenesAndARecreatedOneReportsToo) {
    StartUpright();
    // A second call while a notifier exists must not add another, or each change would be
    // announced twice.
    DeviceOrientationNotifier::Initialize();
    EXPECT_EQ(NotifierObjects(), 1u);
    // The notifier lives in the persistent scene and not in the scene that was current when it was
    // made, which is why the unload below leaves it running.
    EXPECT_EQ(world.scene.FindByName("DeviceOrientationNotifier"), nullptr);

    world.world.CreateScene("Next");
    world.world.UnloadScene(world.scene);
    engine::Screen::SetSize(1000, 500);
    StepFor(1);
    ASSERT_EQ(heard.size(), 1u) << "the notifier should outlive the scene it was made in";

    engine::Destroy(world.world.PersistentScene().Find("DeviceOrientationNotifier"));
    StepFor(1);
    EXPECT_EQ(NotifierObjects(), 0u);
    // Changed back while no notifier exists, so nobody announces it. The new notifier must start
    // from this size, 500 by 1000.
    engine::Screen::SetSize(500, 1000);
    StepFor(1);
    EXPECT_EQ(heard.size(), 1u) << "a destroyed notifier stops checking";

    DeviceOrientationNotifier::Initialize();
    EXPECT_EQ(NotifierObjects(), 1u);
    // Gives the new notifier time to run its first checks. If it still compared with the old one's
    // 1000 by 500, it would send a message here and the count below would be 3.
    StepFor(1);
    engine::Screen::SetSize(1000, 500);
    StepFor(1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].message, kResolution);
    EXPECT_EQ(std::any_cast<Vector2>(heard[1].before), Vector2(500, 1000));
}

// The expected values follow the compiler's __ANDROID__ macro, so each build checks its own
// branch; the web answer is false in both.
TEST(PlatformTest, TheBuildsPlatformIsCachedAndClassified) {
#if defined(__ANDROID__)
    EXPECT_EQ(Platform::CurrentPlatform(), PlatformType::Android);
    EXPECT_TRUE(Platform::IsMobile());
#else
    EXPECT_EQ(Platform::CurrentPlatform(), PlatformType::Standalone);
    EXPECT_FALSE(Platform::IsMobile());
#endif
    EXPECT_FALSE(Platform::IsWeb());
    EXPECT_EQ(Platform::CurrentPlatform(), Platform::CurrentPlatform());
}

}  // namespace
