// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A night sky behind everything a camera sees: a vertical colour gradient and a faint, fixed
// star field. Attach it to the camera's object; the backend paints it before the sparks.
//
// Stars are placed in units of the screen height (x in [0, aspect], y in [0, 1] from the
// bottom), so a resize keeps them where they were and a wider screen shows more of them.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/Math.h"

namespace engine {

struct BackdropStar {
    Vector2 viewport;         // 0..1 across the screen, y from the bottom
    float brightness = 0;     // 0..1, already dimmed towards the horizon
    float radiusPixels = 0;   // for the size the stars were asked for
    Color tint{1, 1, 1, 1};
};

class Backdrop : public Component {
public:
    Backdrop();
    ~Backdrop() override;

    Color topColor{0.008f, 0.012f, 0.055f, 1};
    Color bottomColor{0.050f, 0.028f, 0.105f, 1};
    // Stars per square of screen height; 0 for a plain gradient.
    float starDensity = 140;
    // Brightness of the brightest star, 0..1; kept faint so the sparks own the picture.
    float starBrightness = 0.55f;
    std::uint32_t starSeed = 7;

    // The sky colour at a height of the screen, 0 at the bottom, 1 at the top.
    Color ColorAt(float viewportY) const;
    // The same stars for the same settings and size, every call.
    std::vector<BackdropStar> Stars(int widthPixels, int heightPixels) const;
};

}  // namespace engine
