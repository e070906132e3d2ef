// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/FlashMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

namespace {

constexpr int kSide = 320;
constexpr double kFps = 60;

// Frames of a dark picture with a square of some colour drawn over it at the centre.
testing_support::FlashMeter::Result Measure(int squarePixels, double seconds, const std::function<std::uint32_t(double t)>& colourAt) {
    testing_support::FlashMeter meter(kSide, kSide, kFps, testing_support::kTabletWindowPixels);
    const int lo = (kSide - squarePixels) / 2, hi = lo + squarePixels;
    for (int f = 0; f < static_cast<int>(seconds * kFps); ++f) {
        const std::uint32_t colour = colourAt(f / kFps);
        meter.AddFrame([&](int x, int y) { return x >= lo && x < hi && y >= lo && y < hi ? colour : 0x050510u; });
    }
    return meter.Finish();
}
// On for the first half of each period, off for the second.
std::function<std::uint32_t(double)> Blink(double hertz, std::uint32_t on) {
    return [=](double t) { return std::fmod(t * hertz, 1.0) < 0.5 ? on : 0x050510u; };
}

TEST(FlashMeter, CountsBlinksPerSecondAndPassesThreeButNotFour) {
    const struct {
        const char* what;
        int square;
        std::function<std::uint32_t(double)> colour;
        int flashes, redFlashes;
    } cases[] = {
        {"white square at 3 Hz", 136, Blink(3, 0xFFFFFF), 3, 0},
        {"white square at 4 Hz", 136, Blink(4, 0xFFFFFF), 4, 0},
        // A quarter of the area: the mean over the field changes by less than 0.1.
        {"small square at 4 Hz", 40, Blink(4, 0xFFFFFF), 0, 0},
        // Saturated red, too dark for a general flash: only the red rule sees it.
        {"dark saturated red at 4 Hz", 136, Blink(4, 0x600000), 0, 4},
        // Light up to white and down again over two seconds: one flash, not many.
        {"slow fade", 136, [](double t) {
             const auto v = static_cast<std::uint32_t>(255 * (0.5 - 0.5 * std::cos(t * 3.14159265)));
             return v * 0x010101u;
         }, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = Measure(c.square, 3, c.colour);
        EXPECT_EQ(result.maxFlashesPerSecond, c.flashes);
        EXPECT_EQ(result.maxRedFlashesPerSecond, c.redFlashes);
    }
}

TEST(FlashMeter, ChangesBetweenTwoBrightStatesAreNoFlash) {
    // 0.85 to 1.0 of relative luminance and back, four times a second: both ends bright.
    const auto result = Measure(kSide, 3, Blink(4, 0xFFFFFF));
    EXPECT_EQ(result.maxFlashesPerSecond, 4) << "the reference: from dark it flashes";
    const auto bright = Measure(kSide, 3, [](double t) { return std::fmod(t * 4, 1.0) < 0.5 ? 0xFFFFFFu : 0xEDEDEDu; });
    EXPECT_EQ(bright.maxFlashesPerSecond, 0);
}

}  // namespace
