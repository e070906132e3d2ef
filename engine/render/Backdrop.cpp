// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Backdrop.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Stars are drawn from this wide a strip; any screen narrower shows a prefix of it.
constexpr float kMaxAspect = 4;

// Its own generator, so painting the sky never moves the game's random sequence.
struct StarRandom {
    std::uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
    }
};
}  // namespace

Backdrop::Backdrop() = default;
Backdrop::~Backdrop() = default;

Color Backdrop::ColorAt(float viewportY) const { return Color::Lerp(bottomColor, topColor, viewportY); }

std::vector<BackdropStar> Backdrop::Stars(int widthPixels, int heightPixels) const {
    std::vector<BackdropStar> stars;
    if (widthPixels <= 0 || heightPixels <= 0 || !(starDensity > 0) || !(starBrightness > 0)) return stars;
    const float aspect = static_cast<float>(widthPixels) / static_cast<float>(heightPixels);
    const int total = static_cast<int>(std::min(starDensity, 10000.0f) * kMaxAspect);
    const float height = static_cast<float>(heightPixels);
    StarRandom random{starSeed * 2654435761u + 1u};
    stars.reserve(static_cast<std::size_t>(std::min(aspect, kMaxAspect) / kMaxAspect * static_cast<float>(total)) + 8);
    for (int i = 0; i < total; ++i) {
        // Every star draws the same numbers whether shown or not, so each keeps its place.
        const float u = random.Next() * kMaxAspect;
        const float v = random.Next();
        const float magnitude = random.Next();
        const float size = random.Next();
        const float hue = random.Next();
        if (u >= aspect) continue;
        BackdropStar star;
        star.viewport = {u / aspect, v};
        // Most stars are barely there, a few are bright; the haze near the horizon dims them.
        const float m = magnitude * magnitude * magnitude;
        star.brightness = std::clamp(starBrightness * (0.15f + 0.85f * m) * (0.35f + 0.65f * v), 0.0f, 1.0f);
        star.radiusPixels = height * (0.0007f + 0.0013f * size * size);
        star.tint = hue < 0.15f ? Color{1.0f, 0.85f, 0.7f, 1} : hue > 0.85f ? Color{0.75f, 0.85f, 1.0f, 1} : Color::white();
        stars.push_back(star);
    }
    return stars;
}

}  // namespace engine
