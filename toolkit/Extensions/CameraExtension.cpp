// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Extensions/CameraExtension.h"

namespace toolkit::CameraExtension {
namespace {
// Derives every edge and the visible rectangle from two opposite viewport corners converted to
// world points. The rectangle keeps x and y only, with its size taken as the difference between
// the corners.
engine::Vector3 BottomLeft(const engine::Camera& camera) { return camera.ViewportToWorldPoint({0, 0, 0}); }
engine::Vector3 TopRight(const engine::Camera& camera) { return camera.ViewportToWorldPoint({1, 1, 0}); }
}  // namespace

engine::Rect VisibleWorldRect(const engine::Camera& camera) {
    const engine::Vector3 min = BottomLeft(camera);
    const engine::Vector3 max = TopRight(camera);
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

float WorldLeft(const engine::Camera& camera) { return BottomLeft(camera).x; }
float WorldBottom(const engine::Camera& camera) { return BottomLeft(camera).y; }
float WorldRight(const engine::Camera& camera) { return TopRight(camera).x; }
float WorldTop(const engine::Camera& camera) { return TopRight(camera).y; }

// Measured along the screen's x axis as a full 3D distance, so it does not depend on which way
// that axis points in the world.
float UnitsPerPixel(const engine::Camera& camera) {
    return engine::Vector3::Distance(camera.ScreenToWorldPoint({0, 0, 0}), camera.ScreenToWorldPoint({1, 0, 0}));
}

// The reciprocal: 0.01 units per pixel gives 100 pixels per unit.
float PixelsPerUnit(const engine::Camera& camera) { return 1 / UnitsPerPixel(camera); }

}  // namespace toolkit::CameraExtension
