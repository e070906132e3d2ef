// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/ScreenCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"
#include "tests/support/ToyProcess.h"
#include "toolkit/CameraEffects/CameraFlicker.h"

namespace {

// Checks PNG screenshots at three levels: a world rendered straight to a file, requests queued
// through ScreenCapture and saved after a step, and the whole toy run as a process with a
// screenshot option. Each test writes into its own TempFolder and reads the result back from disk,
// so the encoded file is what gets judged. Picture holds the decoded pixels in one fixed layout,
// so two files can be compared with a plain equality.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row from the top
    bool operator==(const Picture&) const = default;
};

// The decoded pixels of a PNG file; an empty picture when it does not load.
Picture DecodePng(const std::string& path) {
    Picture picture;
    SDL_Surface* image = IMG_Load(path.c_str());
    if (!image) return picture;
    // One known 32-bit format whatever the PNG held, so that each pixel can be read as a Uint32
    // below.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(image);
    if (!rgb) return picture;
    picture.width = rgb->w;
    picture.height = rgb->h;
    for (int y = 0; y < rgb->h; ++y) {
        // The pitch is in bytes and may exceed the width times four, so the row offset is added to
        // a byte pointer before the cast.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch);
        for (int x = 0; x < rgb->w; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(row[x], rgb->format, &r, &g, &b);
            // Pure green (0, 255, 0) becomes 0x00FF00. The top byte stays zero, so alpha never
            // takes part in a comparison.
            picture.pixels.push_back((std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b);
        }
    }
    SDL_FreeSurface(rgb);
    return picture;
}

TEST(Screenshot, WritesAPngOfTheLastFrameWithNoDisplay) {
    // Video must be off beforehand, or the same check after the render would say nothing about the
    // render.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    testing_support::TestWorld world(1234, 160, 90);
    world.AddCamera().backgroundColor = {0, 0, 0, 1};
    engine::Physics::setGravity({0, 0, 0});
    auto& ps = world.scene.CreateObject("Sparks").AddComponent<engine::ParticleSystem>();
    // With no speed and no gravity the spark stays at the origin, where the middle pixel is
    // sampled later.
    ps.main.startSpeed = 0;
    ps.main.startColor = {0, 1, 0, 1};
    world.world.Step(0.0f);

    testing_support::TempFolder folder;
    const std::string path = (folder.Path() / "shot.png").string();
    std::string error;
    ASSERT_TRUE(sdlbackend::RenderWorldToPng(world.world, 160, 90, path, error)) << error;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    SDL_Surface* image = IMG_Load(path.c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 160);
    EXPECT_EQ(image->h, 90);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB888, 0);
    auto green = [rgb](int x, int y) {
        Uint8 r, g, b;
        // Dividing by 4 turns a byte offset into a pixel index: with a pitch of 640, row 45 starts
        // at 7200 and column 80 is 7280.
        SDL_GetRGB(static_cast<const Uint32*>(rgb->pixels)[y * rgb->pitch / 4 + x], rgb->format, &r, &g, &b);
        return static_cast<int>(g);
    };
    EXPECT_GT(green(80, 45), 150);  // the spark at the world's origin, in the middle
    EXPECT_EQ(green(5, 5), 0);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(image);
}

TEST(Screenshot, RequestedScreenshotsAreWrittenAtTheScreensSizeWithWhatTheFrameDrew) {
    testing_support::TestWorld world(1234, 160, 90);
    world.AddCamera().backgroundColor = {0, 0, 0, 1};
    toolkit::CameraFlicker::FlickerSingleFrame(engine::Color{0, 0, 1}, 1);
    testing_support::TempFolder folder;
    const std::string path = (folder.Path() / "requested.png").string();
    engine::ScreenCapture::CaptureScreenshot(path);
    // The folder is never created, so this request must fail with a warning without stopping the
    // other one; the count of 1 below is the files written.
    engine::ScreenCapture::CaptureScreenshot((folder.Path() / "no such folder" / "lost.png").string());
    world.world.Step(0.02f);
    EXPECT_EQ(sdlbackend::SaveRequestedScreenshots(world.world), 1);
    EXPECT_TRUE(engine::Log::Contains("Screenshot: could not write", engine::LogLevel::Warning));
    const Picture picture = DecodePng(path);
    // The size is asserted first because a failed decode leaves no pixels, and index 45 * 160 + 80
    // = 7280 would run past the end.
    ASSERT_EQ(picture.width, 160);
    ASSERT_EQ(picture.height, 90);
    EXPECT_EQ(picture.pixels[45 * 160 + 80], 0x0000FFu);  // the flicker over everything
    // Taken once: a later frame writes nothing.
    world.world.Step(0.02f);
    EXPECT_EQ(sdlbackend::SaveRequestedScreenshots(world.world), 0);
}

TEST(Screenshot, BadRequestsFailWithAReason) {
    testing_support::TestWorld world;
    world.AddCamera();
    testing_support::TempFolder folder;
    // Each case breaks one thing, the size or the destination.
    struct Case {
        int width, height;
        std::string path;
    } cases[] = {
        {0, 100, (folder.Path() / "a.png").string()},
        {100, -5, (folder.Path() / "b.png").string()},
        {100000, 100, (folder.Path() / "c.png").string()},
        {100, 100, (folder.Path() / "no such folder" / "d.png").string()},
        {100, 100, ""},
        {100, 100, "/dev/full"},  // every write fails: no space left
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a reason left by an earlier one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(sdlbackend::RenderWorldToPng(world.world, c.width, c.height, c.path, error)) << c.path;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Screenshot, TheToyRunTwiceWithOneSeedDrawsTheSamePixelsAndAnotherSeedOthers) {
    testing_support::TempFolder folder;
    // Runs the toy for 30 frames of 0.25 s, 7.5 s of game time, and decodes its screenshot. The
    // data folder is named after the picture, so no run finds what another saved.
    auto shoot = [&](int seed, const std::string& name) {
        const std::string path = (folder.Path() / name).string();
        // Quarter-second frames: the drag's last bursts come after the splash has gone. Each run
        // starts afresh, with What's New open over the menu.
        const auto run = testing_support::RunToy("--headless --frames 30 --dt 0.25 --seed " + std::to_string(seed) +
                                                 " --input tests/data/drag-across.txt --screenshot " + path +
                                                 " --data-dir " + (folder.Path() / (name + ".data")).string());
        EXPECT_EQ(run.status, 0) << run.output;
        return DecodePng(path);
    };
    const Picture first = shoot(5, "first.png");
    // Two pictures that failed to load would compare equal, so the size is settled before any
    // comparison.
    ASSERT_EQ(first.width, 1280);
    ASSERT_EQ(first.height, 720);
    const Picture again = shoot(5, "again.png");
    const Picture other = shoot(6, "other.png");
    EXPECT_TRUE(first == again) << "the same seed and input drew different pixels";
    // Equal sizes make the inequality below speak of pixels; an empty picture would otherwise pass
    // as different.
    ASSERT_EQ(other.pixels.size(), first.pixels.size());
    EXPECT_FALSE(first == other) << "another seed drew the very same pixels";
}

}  // namespace
