// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Backdrop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Backdrop, StarsStayWhereTheyAreWhenTheScreenWidens) {
    engine::Backdrop sky;
    const auto narrow = sky.Stars(1000, 1000);
    const auto wide = sky.Stars(2000, 1000);
    ASSERT_GT(narrow.size(), 50u);
    // Twice the width should bring about twice the stars, not exactly twice: 100 on the narrow
    // screen allows 160 to 240 on the wide one.
    EXPECT_NEAR(static_cast<double>(wide.size()) / static_cast<double>(narrow.size()), 2.0, 0.4);
    // Every star of the narrow screen is on the wide one at the same pixel.
    std::size_t found = 0;
    // viewport.x is a fraction of its own screen's width, so each is scaled back to pixels first:
    // pixel 500 is 0.5 on the narrow screen and 0.25 on the wide. Both heights are 1000, so y
    // compares directly.
    for (const auto& a : narrow)
        for (const auto& b : wide)
            if (std::abs(a.viewport.x * 1000 - b.viewport.x * 2000) < 1e-2f && a.viewport.y == b.viewport.y) ++found;
    EXPECT_EQ(found, narrow.size());
    EXPECT_EQ(sky.Stars(1000, 1000).size(), narrow.size());
    for (const auto& s : wide) {
        EXPECT_GE(s.viewport.x, 0);
        EXPECT_LT(s.viewport.x, 1);
        EXPECT_GT(s.brightness, 0);
        EXPECT_LE(s.brightness, sky.starBrightness);
    }
}

TEST(Backdrop, OddSettingsGiveNoStarsRatherThanTrouble) {
    engine::Backdrop sky;
    EXPECT_TRUE(sky.Stars(0, 100).empty());
    EXPECT_TRUE(sky.Stars(100, -1).empty());
    // NaN fails every ordered comparison, so a plain "density <= 0" check would let it through.
    sky.starDensity = std::nanf("");
    EXPECT_TRUE(sky.Stars(100, 100).empty());
    sky.starDensity = 1e30f;  // capped, not a billion stars
    EXPECT_LT(sky.Stars(100, 100).size(), 20000u);
}

}  // namespace
