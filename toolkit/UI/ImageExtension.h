// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alpha of an interface image's colour. Unlike a canvas group, an image counts as visible
// at any alpha above 0.
#include "engine/ui/Image.h"

namespace toolkit::ImageExtension {

void SetAlpha(engine::Image& image, float alpha);
float GetAlpha(const engine::Image& image);
bool IsVisible(const engine::Image& image);

}  // namespace toolkit::ImageExtension
