// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Extensions/RectExtension.h"

#include "engine/base/Random.h"
#include "toolkit/Collections/ListExtension.h"

namespace toolkit::RectExtension {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// Computes points and new rectangles from the bounds of an axis-aligned rectangle. The four edge
// functions each give a start corner, a unit step and a side length to Row, and GetEdgeVector2s
// joins their results into one border. RandomPoint alone relies on state beyond its arguments, the
// engine's random generator, so swapping its two draws would change the points a given sequence
// produces.
Vector2 RandomPoint(const Rect& rect) {
    const float x = engine::Random::Range(rect.xMin(), rect.xMax());
    const float y = engine::Random::Range(rect.yMin(), rect.yMax());
    return {x, y};
}

// Centre (5, 5) with size (4, 2) gives a minimum corner of (3, 4).
Rect Center(const Rect&, Vector2 centerPoint, Vector2 size) {
    return {centerPoint.x - size.x / 2, centerPoint.y - size.y / 2, size.x, size.y};
}

// A point inside or on the border moves no edge. With x from 0 to 10, a point at x 12 moves only
// xMax, to 12.
Rect StretchToInclude(const Rect& rect, Vector2 point) {
    float xMin = rect.xMin(), yMin = rect.yMin(), xMax = rect.xMax(), yMax = rect.yMax();
    if (point.x < xMin) xMin = point.x;
    if (point.y < yMin) yMin = point.y;
    if (point.x > xMax) xMax = point.x;
    if (point.y > yMax) yMax = point.y;
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

// Each side moves by half the change: x 0 and width 10 grown by 4 give x -2 and width 14. A
// negative change shrinks the rectangle.
Rect ScaleAreaFromCenter(const Rect& rect, Vector2 sizeChange) {
    const float w = rect.width, h = rect.height;
    return {rect.x + w / 2 - (w + sizeChange.x) / 2, rect.y + h / 2 - (h + sizeChange.y) / 2, w + sizeChange.x,
            h + sizeChange.y};
}

Vector3 Clamp(const Rect& rect, Vector3 position) {
    if (position.x < rect.xMin()) position.x = rect.xMin();
    if (position.x > rect.xMax()) position.x = rect.xMax();
    if (position.y < rect.yMin()) position.y = rect.yMin();
    if (position.y > rect.yMax()) position.y = rect.yMax();
    return position;
}

// The comparisons are strict, so a point exactly on an edge stays there. Without that, a point
// just wrapped onto an edge would jump back on the next call.
Vector2 WrapRect(const Rect& rect, Vector2 position) {
    if (position.x > rect.xMax()) position.x = rect.xMin();
    else if (position.x < rect.xMin()) position.x = rect.xMax();
    if (position.y > rect.yMax()) position.y = rect.yMin();
    else if (position.y < rect.yMin()) position.y = rect.yMax();
    return position;
}

namespace {
// Points from `start` one unit apart along `step` while the step count stays within `length`.
std::vector<Vector2> Row(Vector2 start, Vector2 step, float length) {
    std::vector<Vector2> points;
    // Both ends count, so length 3 gives four points and length 2.5 gives three. Multiplying by
    // the index avoids the rounding error that repeated addition would build up.
    for (int i = 0; static_cast<float>(i) <= length; ++i) points.push_back(start + step * static_cast<float>(i));
    return points;
}
}  // namespace

std::vector<Vector2> GetTopEdgeVector2s(const Rect& rect) { return Row({rect.xMin(), rect.yMax()}, {1, 0}, rect.width); }
std::vector<Vector2> GetBottomEdgeVector2s(const Rect& rect) {
    return Row({rect.xMin(), rect.yMin()}, {1, 0}, rect.width);
}
std::vector<Vector2> GetLeftEdgeVector2s(const Rect& rect) { return Row({rect.xMin(), rect.yMin()}, {0, 1}, rect.height); }
std::vector<Vector2> GetRightEdgeVector2s(const Rect& rect) {
    return Row({rect.xMax(), rect.yMin()}, {0, 1}, rect.height);
}

// A 3 by 2 rectangle gives 4 points on top, 4 below and 1 on each side, 10 in all.
std::vector<Vector2> GetEdgeVector2s(const Rect& rect) {
    std::vector<Vector2> points = GetTopEdgeVector2s(rect);
    const std::vector<Vector2> bottom = GetBottomEdgeVector2s(rect);
    points.insert(points.end(), bottom.begin(), bottom.end());
    // The sides without their ends, which the top and bottom already hold.
    for (std::vector<Vector2> side : {GetLeftEdgeVector2s(rect), GetRightEdgeVector2s(rect)}) {
        ListExtension::RemoveFirst(side);
        ListExtension::RemoveLast(side);
        points.insert(points.end(), side.begin(), side.end());
    }
    return points;
}

std::vector<Vector2> GetInsideVector2s(const Rect& rect) {
    std::vector<Vector2> points;
    // Starting at 1 and stopping at the size less 1 leaves out the border: 3 by 2 gives two
    // points, and a side shorter than 2 gives none.
    for (int i = 1; static_cast<float>(i) <= rect.width - 1; ++i)
        for (int j = 1; static_cast<float>(j) <= rect.height - 1; ++j)
            points.push_back({rect.xMin() + static_cast<float>(i), rect.yMin() + static_cast<float>(j)});
    return points;
}

// The rectangles meet when neither starts beyond the other's end on both axes. Ranges 0 to 2 and 2
// to 4 pass because 2 <= 2 holds.
bool OverlapsIncludingEdge(const Rect& rect, const Rect& otherRect) {
    return otherRect.yMin() <= rect.yMax() && otherRect.xMin() <= rect.xMax() && rect.xMin() <= otherRect.xMax() &&
           rect.yMin() <= otherRect.yMax();
}

}  // namespace toolkit::RectExtension
