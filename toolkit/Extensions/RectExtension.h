// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rectangle helpers: random points, wrapping, clamping, growth and the integer points along the
// edges and inside. Each returns a new value; the rectangle passed in is never changed.
// Edge and inside points step by whole units from the minimum corner.
#include <vector>

#include "engine/base/Math.h"

namespace toolkit::RectExtension {

// x drawn first in [xMin, xMax], then y in [yMin, yMax], both ends included.
engine::Vector2 RandomPoint(const engine::Rect& rect);
// A rectangle of `size` centred on the point; `rect` plays no part.
engine::Rect Center(const engine::Rect& rect, engine::Vector2 centerPoint, engine::Vector2 size);
// Moves only the edges the point lies beyond, so the opposite edges stay put.
engine::Rect StretchToInclude(const engine::Rect& rect, engine::Vector2 point);
// Same centre, size grown by sizeChange.
engine::Rect ScaleAreaFromCenter(const engine::Rect& rect, engine::Vector2 sizeChange);
// x and y moved into the rectangle (lower bound first, then upper); z kept.
engine::Vector3 Clamp(const engine::Rect& rect, engine::Vector3 position);
// A point beyond an edge jumps to the opposite edge exactly (the overshoot is dropped).
engine::Vector2 WrapRect(const engine::Rect& rect, engine::Vector2 position);

std::vector<engine::Vector2> GetTopEdgeVector2s(const engine::Rect& rect);
std::vector<engine::Vector2> GetBottomEdgeVector2s(const engine::Rect& rect);
std::vector<engine::Vector2> GetLeftEdgeVector2s(const engine::Rect& rect);
std::vector<engine::Vector2> GetRightEdgeVector2s(const engine::Rect& rect);
// Top, bottom, then left and right without their corner points: each border point once.
std::vector<engine::Vector2> GetEdgeVector2s(const engine::Rect& rect);
// The points strictly inside, column by column.
std::vector<engine::Vector2> GetInsideVector2s(const engine::Rect& rect);

// Closed rectangles: touching at an edge or a corner counts.
bool OverlapsIncludingEdge(const engine::Rect& rect, const engine::Rect& otherRect);

}  // namespace toolkit::RectExtension
