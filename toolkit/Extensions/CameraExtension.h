// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a camera shows, in world units. Viewport (0, 0) is the bottom-left corner of the view and
// (1, 1) the top-right; both are converted at depth 0.
#include "engine/core/Camera.h"
#include "engine/base/Math.h"

namespace toolkit::CameraExtension {

engine::Rect VisibleWorldRect(const engine::Camera& camera);
float WorldLeft(const engine::Camera& camera);
float WorldBottom(const engine::Camera& camera);
float WorldRight(const engine::Camera& camera);
float WorldTop(const engine::Camera& camera);
// World distance between screen pixels (0, 0) and (1, 0).
float UnitsPerPixel(const engine::Camera& camera);
float PixelsPerUnit(const engine::Camera& camera);

}  // namespace toolkit::CameraExtension
