// SPDX-License-Identifier: GPL-3.0-or-later
// How the real firework looks as a user meets it: the round firework's bursts drawn by the
// software path on the play scene's sky, measured in the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/sdl/OffscreenCanvas.h"
#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/core/SceneObject.h"
#include "game/FireworkController.h"
#include "game/PlayScene.h"
#include "tests/support/FlashMeter.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kDt = 1.0f / 60.0f;
const char* const kColourNames[] = {"red", "orange", "yellow", "green", "cyan", "blue", "violet"};

using Picture = std::vector<std::uint32_t>;

Picture Take(const sdlbackend::OffscreenCanvas& canvas) {
    Picture p(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) p[static_cast<std::size_t>(y) * kWidth + x] = canvas.PixelAt(x, y);
    return p;
}

int PaletteIndex(const engine::Color& c) {
    const auto& colours = game::FireworkController::Colors;
    return static_cast<int>(std::find(colours.begin(), colours.end(), c) - colours.begin());
}

// The play scene's sky with the launcher, at a tablet's 1280 x 720, and one finger's tap at its
// centre: the firework is made in the tap's frame and bursts in the next. The first burst of a
// run is never yellow, so a run may first tap once and wait until that burst has gone.
class OneBurst {
public:
    explicit OneBurst(std::uint64_t seed, int taps = 1) : world_(seed, kWidth, kHeight) {
        game::RegisterPlayScene();
        game::FireworkController::ResetLastColor();
        world_.world.LoadScene(game::kSkySceneName);
        for (int tap = 0; tap < taps; ++tap) {
            if (tap > 0)
                for (int f = 0; f < 90; ++f) world_.world.Step(kDt);  // the longest life is 1.2 s
            engine::Input::Enqueue(engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, kWidth / 2.0f, kHeight / 2.0f));
            world_.world.Step(kDt);
            engine::Input::Enqueue(engine::InputEvent::TouchAt(0, engine::TouchPhase::Ended, kWidth / 2.0f, kHeight / 2.0f));
        }
        world_.world.Step(kDt);
    }
    engine::ParticleSystem* burst() const {
        for (engine::ParticleSystem* ps : world_.world.ParticleSystems())
            if (ps && ps->givesWayInCrowd) return ps;
        return nullptr;
    }
    game::FireworkController* firework() const {
        engine::ParticleSystem* ps = burst();
        return ps ? ps->sceneObject().GetComponent<game::FireworkController>() : nullptr;
    }
    // Steps until the burst is this old (to the nearest frame).
    void StepTo(float age) {
        for (int guard = 0; guard < 600 && burst() && burst()->burstAge() < age - kDt / 2; ++guard) world_.world.Step(kDt);
    }
    Picture Draw() {
        canvas_.Draw(world_.world);
        return Take(canvas_);
    }
    // Every live spark's centre in the picture's pixels (y from the top).
    std::vector<std::array<float, 2>> SparkCentres() const {
        std::vector<std::array<float, 2>> out;
        const engine::ParticleSystem* ps = burst();
        const engine::Camera* camera = engine::Camera::MainOf(world_.world);
        if (!ps || !camera) return out;
        const engine::ParticleSystem::View v = ps->GetView();
        for (int i = 0; i < v.count; ++i) {
            const engine::Vector3 s = camera->WorldToScreenPoint({v.px[i], v.py[i], v.pz[i]});
            out.push_back({s.x, static_cast<float>(kHeight) - s.y});
        }
        return out;
    }
    engine::World& world() { return world_.world; }

private:
    testing_support::TestWorld world_;
    sdlbackend::OffscreenCanvas canvas_{kWidth, kHeight};
};

// A seed and a number of taps whose last tap opens a burst in these palette colours, as the
// firework itself chooses them.
struct Opening {
    std::uint64_t seed;
    int taps;
};
std::optional<Opening> OpeningOf(int start, int end) {
    for (int taps = 1; taps <= 2; ++taps)
        for (std::uint64_t seed = 1; seed < 400; ++seed) {
            OneBurst probe(seed, taps);
            const game::FireworkController* firework = probe.firework();
            if (firework && PaletteIndex(firework->startColor()) == start && PaletteIndex(firework->endColor()) == end)
                return Opening{seed, taps};
        }
    return std::nullopt;
}

double Luminance(const Picture& p, int x, int y) {
    x = std::clamp(x, 0, kWidth - 1);
    y = std::clamp(y, 0, kHeight - 1);
    return testing_support::RelativeLuminance(p[static_cast<std::size_t>(y) * kWidth + x]);
}

// Each spark's contrast against the sky alone: its centre's brightest pixel (of the four around
// the exact centre) in the burst's picture against the same pixel in the sky's.
std::vector<double> SparkContrasts(const Picture& burst, const Picture& sky, const std::vector<std::array<float, 2>>& centres) {
    std::vector<double> out;
    for (const auto& c : centres) {
        if (!(c[0] >= 1 && c[0] < kWidth - 1 && c[1] >= 1 && c[1] < kHeight - 1)) continue;
        const int x0 = static_cast<int>(std::floor(c[0] - 0.5f)), y0 = static_cast<int>(std::floor(c[1] - 0.5f));
        double best = 0;
        int bx = x0, by = y0;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if (const double l = Luminance(burst, x0 + dx, y0 + dy); l > best) best = l, bx = x0 + dx, by = y0 + dy;
        out.push_back(testing_support::ContrastRatio(best, Luminance(sky, bx, by)));
    }
    return out;
}

double Share(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(std::clamp(p * static_cast<double>(values.size()), 0.0, static_cast<double>(values.size() - 1)))];
}

TEST(BurstLook, EveryPaletteColoursSparksStandOutFromTheSkyBehindThem) {
    const Picture sky = OneBurst(1, 0).Draw();
    for (int colour = 0; colour < 7; ++colour) {
        SCOPED_TRACE(kColourNames[colour]);
        // Shifting towards the darkest other colour: blue, or violet for blue itself.
        const int partner = colour == 5 ? 6 : 5;
        const auto opening = OpeningOf(colour, partner);
        ASSERT_TRUE(opening) << "no seed opens this colour";
        OneBurst run(opening->seed, opening->taps);
        // At 0.2 s nothing dims a spark yet: nine in ten stand out. By 0.5 s the shortest lives
        // twinkle, dipping by design: the median spark still stands out.
        run.StepTo(0.2f);
        auto contrasts = SparkContrasts(run.Draw(), sky, run.SparkCentres());
        ASSERT_GE(contrasts.size(), 100u);
        EXPECT_GE(Share(contrasts, 0.1), 3.0) << "at 0.2 s, median " << Share(contrasts, 0.5);
        run.StepTo(0.5f);
        contrasts = SparkContrasts(run.Draw(), sky, run.SparkCentres());
        ASSERT_GE(contrasts.size(), 100u);
        EXPECT_GE(Share(contrasts, 0.5), 3.0) << "at 0.5 s, a tenth below " << Share(contrasts, 0.1);
    }
}

// A child tapping one spot five times a second: the bursts there open in full at most every
// SoftOpening::kPaceSeconds, so the patch flashes fewer than four times a second.
TEST(BurstLook, TappingOneSpotFiveTimesASecondStaysUnderThreeFlashesASecond) {
    OneBurst run(3, 0);
    testing_support::FlashMeter meter(kWidth, kHeight, 1 / kDt, testing_support::kTabletWindowPixels);
    sdlbackend::OffscreenCanvas canvas(kWidth, kHeight);
    for (int f = 0; f < 150; ++f) {
        const float x = 640, y = 300;
        if (f % 12 == 0) engine::Input::Enqueue(engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, x, y));
        if (f % 12 == 1) engine::Input::Enqueue(engine::InputEvent::TouchAt(0, engine::TouchPhase::Ended, x, y));
        run.world().Step(kDt);
        canvas.Draw(run.world());
        meter.AddFrame([&](int px, int py) { return canvas.PixelAt(px, py); });
    }
    const auto result = meter.Finish();
    EXPECT_GE(result.largestChange, 0.2) << "the bursts light the patch up";
    EXPECT_LE(result.maxFlashesPerSecond, 3) << "worst at " << result.worstX << "," << result.worstY;
    EXPECT_LE(result.maxRedFlashesPerSecond, 3);
}

}  // namespace
