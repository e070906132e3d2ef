// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"
#include "toolkit/ScreenShotter.h"

namespace {

using toolkit::ScreenShotter;

// Takes calendar numbers as written and converts them to what std::tm stores: years since 1900 and
// months from 0. January 2024 becomes tm_year 124 and tm_mon 0.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    // Zeroes the fields not set below, such as the weekday, which would otherwise hold
    // indeterminate values.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(ScreenShotterTest, TheFileNameIsTheLocalDateAndTimeToTheMillisecond) {
    EXPECT_EQ(ScreenShotter::FileName(At(2024, 1, 31, 23, 59, 59), 123), "ScreenShot20240131T235959123.png");
    // Each part is padded with zeros to a fixed width, so 7 milliseconds become 007. Fixed widths
    // make names sort by time.
    EXPECT_EQ(ScreenShotter::FileName(At(2024, 2, 3, 4, 5, 6), 7), "ScreenShot20240203T040506007.png");
    EXPECT_EQ(ScreenShotter::FileName(At(1999, 12, 1, 0, 0, 0), 0), "ScreenShot19991201T000000000.png");
}

TEST(ScreenShotterTest, AScreenshotGoesIntoThePersistentDataFolderAndIsLoggedByName) {
    testing_support::TestWorld world;
    engine::Application::SetPersistentDataPath("/data/toy");
    ScreenShotter::TakeScreenShot();
    const std::vector<std::string> requests = engine::ScreenCapture::TakeRequests(world.world);
    ASSERT_EQ(requests.size(), 1u);
    // "/data/toy/" + ScreenShot, eight digits, T, nine digits + ".png"
    const std::string folder = "/data/toy/";
    // rfind with position 0 can match at the very start only, so a result of 0 means that the path
    // begins with the folder.
    ASSERT_EQ(requests[0].rfind(folder, 0), 0u) << requests[0];
    const std::string name = requests[0].substr(folder.size());
    // The name comes from the current time and cannot be predicted, so each digit is replaced by #
    // and only the pattern is compared.
    std::string shape = name;
    for (char& ch : shape)
        if (ch >= '0' && ch <= '9') ch = '#';
    EXPECT_EQ(shape, "ScreenShot########T#########.png") << name;
    // In the log the bare file name follows the prefix directly, without the folder.
    EXPECT_TRUE(engine::Log::Contains("Screenshot saved: " + name, engine::LogLevel::Info));
}

TEST(ScreenShotterTest, TheKeyPTakesOneOnlyInDevelopmentRuns) {
    for (const auto platform : {engine::RuntimePlatform::LinuxEditor, engine::RuntimePlatform::LinuxPlayer}) {
        testing_support::TestWorld world;
        engine::Application::SetPlatform(platform);
        world.scene.CreateObject("Shotter").AddComponent<ScreenShotter>();
        // Steps once before the key goes down, so the component is already running when the press
        // arrives.
        world.world.Step(0.02f);
        engine::Input::Enqueue(engine::InputEvent::KeyChange(engine::KeyCode::P, true));
        // The key is not released, so a check for "held" instead of "pressed this frame" would
        // take three screenshots in the editor run instead of one.
        world.Step(3, 0.02f);  // held: pressed in the first of these frames only
        const bool development = platform == engine::RuntimePlatform::LinuxEditor;
        EXPECT_EQ(engine::ScreenCapture::TakeRequests(world.world).size(), development ? 1u : 0u);
    }
}

}  // namespace
