// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/WindowPlacement.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
using sdlbackend::kAssumedFrame;
using sdlbackend::PlaceWindow;
using sdlbackend::WindowArea;
using sdlbackend::WindowFrame;

TEST(WindowPlacement, TheWindowAndItsFrameFitEveryScreenInItsOrientationAsLargeAsTheyMay) {
    const struct {
        int width, height;
        int expectWidth, expectHeight;  // with a 32-pixel panel at the top and the assumed frame
    } screens[] = {
        {1280, 720, 1137, 640},  {1366, 768, 1223, 688}, {1920, 1080, 1280, 720}, {720, 1280, 675, 1200},
        {1080, 1920, 720, 1280}, {800, 600, 784, 441},   {3840, 2160, 1280, 720},
    };
    const WindowFrame frames[] = {kAssumedFrame, {24, 1, 1, 1}, {}};
    for (const auto& screen : screens) {
        for (const WindowFrame& frame : frames) {
            const WindowArea usable{0, 32, screen.width, screen.height - 32};
            const WindowArea at = PlaceWindow(usable, frame);
            SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height << " frame " << frame.top << ","
                                            << frame.left << " gives " << at.width << "x" << at.height << " at "
                                            << at.x << "," << at.y);
            // Nothing off the usable area: not the title bar, not the bottom edge.
            const int left = at.x - frame.left - usable.x, top = at.y - frame.top - usable.y;
            const int right = usable.x + usable.width - (at.x + at.width + frame.right);
            const int bottom = usable.y + usable.height - (at.y + at.height + frame.bottom);
            EXPECT_GE(left, 0);
            EXPECT_GE(top, 0);
            EXPECT_GE(right, 0);
            EXPECT_GE(bottom, 0);
            EXPECT_LE(std::abs(left - right), 1) << "centred";
            EXPECT_LE(std::abs(top - bottom), 1) << "centred";
            // The screen's own orientation, the toy's shape within a pixel of rounding.
            const bool upright = screen.height > screen.width;
            EXPECT_EQ(at.height > at.width, upright);
            const int longSide = upright ? at.height : at.width, shortSide = upright ? at.width : at.height;
            EXPECT_LE(std::abs(longSide * 9 - shortSide * 16), 16);
            // As large as that shape goes: the toy's own size, or up against the room's edges.
            EXPECT_TRUE(longSide == 1280 || (left <= 1 && right <= 1) || (top <= 1 && bottom <= 1));
            EXPECT_LE(longSide, 1280) << "a large screen gets a window, not the whole screen";
            if (frame == kAssumedFrame) {
                EXPECT_EQ(at.width, screen.expectWidth);
                EXPECT_EQ(at.height, screen.expectHeight);
            }
        }
    }
}

TEST(WindowPlacement, ASizeAskedForIsKeptAndPlacedWithinReach) {
    const WindowArea usable{0, 0, 1920, 1080};
    EXPECT_EQ(PlaceWindow(usable, kAssumedFrame, 640, 480), (WindowArea{640, 316, 640, 480}));
    // Larger than the screen: kept, from the top-left, so its title bar can still be reached.
    const WindowArea small{100, 30, 800, 570};
    EXPECT_EQ(PlaceWindow(small, kAssumedFrame, 1280, 720), (WindowArea{108, 70, 1280, 720}));
    // A tiny screen (or none reported) still gives a window.
    const WindowArea none = PlaceWindow({0, 0, 0, 0}, kAssumedFrame);
    EXPECT_GE(none.width, 1);
    EXPECT_GE(none.height, 1);
}

}  // namespace
