// SPDX-License-Identifier: GPL-3.0-or-later
// The icons fireworks-icongen draws at build time, as an image library reads them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

TEST(Icon, EverySizeDecodesAsARoundedBurstOnTheNightSky) {
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(size);
        const std::string file =
            std::string(FIREWORKS_ICON_DIR) + "/" + FIREWORKS_APP_ID + "-" + std::to_string(size) + ".png";
        SDL_Surface* image = IMG_Load(file.c_str());
        ASSERT_NE(image, nullptr) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(image);
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(rgba->w, size);
        EXPECT_EQ(rgba->h, size);
        // At a fraction of the side, from the top-left corner.
        auto at = [&](double x, double y) {
            const int px = static_cast<int>(x * size), py = static_cast<int>(y * size);
            const auto* p = static_cast<const Uint8*>(rgba->pixels) + py * rgba->pitch + px * 4;
            return Pixel{p[0], p[1], p[2], p[3]};
        };
        const Pixel corner = at(0, 0), sky = at(0.5, 0.03), core = at(0.5, 0.5), topRay = at(0.5, 0.27);
        SDL_FreeSurface(rgba);
        EXPECT_LT(corner.a, 16) << "the corners are rounded off";
        EXPECT_EQ(sky.a, 255);
        EXPECT_LT(sky.r + sky.g, 120) << "a dark sky";
        EXPECT_GT(sky.b, sky.g);
        EXPECT_GT(core.r + core.g + core.b, 660) << "a bright core";
        if (size >= 64) {  // smaller, a ray is too thin to fill a pixel
            EXPECT_GT(topRay.r, 200) << "the top ray is red";
            EXPECT_LT(topRay.g + topRay.b, 200);
        }
    }
}

}  // namespace
