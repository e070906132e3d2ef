// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/UI/ImageExtension.h"

#include "toolkit/UI/ColorExtension.h"

namespace toolkit::ImageExtension {

// Reads and replaces the alpha of an image's colour, leaving its red, green and blue alone.
void SetAlpha(engine::Image& image, float alpha) { image.color = ColorExtension::SetA(image.color, alpha); }

float GetAlpha(const engine::Image& image) { return image.color.a; }

// Strictly above: 0.01 is visible, 0 is not.
bool IsVisible(const engine::Image& image) { return GetAlpha(image) > 0; }

}  // namespace toolkit::ImageExtension
