// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/ShapePath.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace sdlbackend {
namespace {
constexpr float kPi = 3.14159265f;
// How far a straight piece may stray from the curve it stands for, in pixels.
constexpr float kTolerance = 0.05f;
constexpr int kMaxArcPieces = 1024;
// A gear's tooth, as half angles around its middle: its flat tip, and its base on the root circle.
constexpr float kGearTipHalf = 0.16f, kGearBaseHalf = 0.25f;
}  // namespace

void ShapePath::Add(float x, float y) {
    // Corners that meet (a pill's straight sides of no length) give one point, not two.
    if (static_cast<int>(points_.size()) > starts_.back()) {
        const SDL_FPoint& last = points_.back();
        if (std::abs(last.x - x) < 1e-3f && std::abs(last.y - y) < 1e-3f) return;
    }
    points_.push_back({x, y});
}

void ShapePath::Arc(float cx, float cy, float rx, float ry, float a0, float a1) {
    // A piece spanning angle t strays r (1 - cos(t / 2)) ≈ r t² / 8 from a circle of radius r.
    const float r = std::max(rx, ry);
    const float span = std::abs(a1 - a0);
    const int pieces = r > kTolerance
                           ? std::clamp(static_cast<int>(std::ceil(span * std::sqrt(r / (8 * kTolerance)))), 1, kMaxArcPieces)
                           : 1;
    // Corners between pieces a little outside the curve, so that the pieces cross it (half
    // their stray outside, half inside) rather than all cutting inside it; the ends stay on it,
    // where the arc meets a straight side.
    const float half = span / static_cast<float>(pieces) * 0.5f;
    const float out = 2 / (1 + std::cos(half));
    for (int i = 0; i <= pieces; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(pieces);
        const float k = i == 0 || i == pieces ? 1 : out;
        Add(cx + rx * k * std::cos(a), cy + ry * k * std::sin(a));
    }
}

void ShapePath::EndContour() {
    const int first = starts_.back();
    if (static_cast<int>(points_.size()) - first > 1) {
        const SDL_FPoint a = points_[static_cast<std::size_t>(first)], b = points_.back();
        if (std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f) points_.pop_back();
    }
    if (static_cast<int>(points_.size()) - first < 3) points_.resize(static_cast<std::size_t>(first));  // no area
    if (static_cast<int>(points_.size()) > first) starts_.push_back(static_cast<int>(points_.size()));
}

void ShapePath::Build(engine::ImageShape shape, const SDL_FRect& box, float radius) {
    points_.clear();
    starts_.assign(1, 0);
    bounds_ = {0, 0, 0, 0};
    if (!(std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.w) && std::isfinite(box.h)) ||
        !(box.w > 0 && box.h > 0))
        return;
    const float cx = box.x + box.w * 0.5f, cy = box.y + box.h * 0.5f;
    const float rx = box.w * 0.5f, ry = box.h * 0.5f;
    centre_ = {cx, cy};
    switch (shape) {
    case engine::ImageShape::Rectangle:
    case engine::ImageShape::RoundedRectangle: {
        const float r = std::isfinite(radius) ? std::clamp(radius, 0.0f, std::min(rx, ry)) : 0.0f;
        // Corners clockwise on screen (y down) from the top right, each arc a quarter turn.
        const float corners[4][2] = {{box.x + box.w - r, box.y + r},
                                     {box.x + box.w - r, box.y + box.h - r},
                                     {box.x + r, box.y + box.h - r},
                                     {box.x + r, box.y + r}};
        for (int c = 0; c < 4; ++c) {
            const float a0 = (static_cast<float>(c) - 1) * kPi * 0.5f;
            if (r > 0) Arc(corners[c][0], corners[c][1], r, r, a0, a0 + kPi * 0.5f);
            else Add(corners[c][0], corners[c][1]);
        }
        break;
    }
    case engine::ImageShape::Ellipse:
        Arc(cx, cy, rx, ry, 0, 2 * kPi);
        break;
    case engine::ImageShape::Triangle:
        Add(box.x, box.y);
        Add(box.x + box.w, cy);
        Add(box.x, box.y + box.h);
        break;
    case engine::ImageShape::Star:
        for (int i = 0; i < 10; ++i) {
            const float angle = -kPi * 0.5f + static_cast<float>(i) * kPi / 5;
            const float reach = i % 2 == 0 ? 1.0f : 0.4f;
            Add(cx + rx * reach * std::cos(angle), cy + ry * reach * std::sin(angle));
        }
        break;
    case engine::ImageShape::Gear: {
        // A tooth on top, the rest evenly round: each a flat tip on sloping flanks, the root
        // circle between them.
        const float pitch = 2 * kPi / kGearTeeth;
        for (int k = 0; k < kGearTeeth; ++k) {
            const float mid = -kPi * 0.5f + static_cast<float>(k) * pitch;
            Arc(cx, cy, rx * kGearRoot, ry * kGearRoot, mid - pitch * 0.5f, mid - kGearBaseHalf);
            Arc(cx, cy, rx * kGearTip, ry * kGearTip, mid - kGearTipHalf, mid + kGearTipHalf);
            Arc(cx, cy, rx * kGearRoot, ry * kGearRoot, mid + kGearBaseHalf, mid + pitch * 0.5f);
        }
        EndContour();
        if (contours() != 1) return;
        // The hole: each outline point drawn in towards the centre to the hole's circle, in the
        // opposite turn.
        const int n = start(1);
        for (int i = n - 1; i >= 0; --i) {
            const SDL_FPoint p = points_[static_cast<std::size_t>(i)];
            const float u = (p.x - cx) / rx, v = (p.y - cy) / ry;
            const float scale = kGearHole / std::sqrt(u * u + v * v);
            points_.push_back({cx + (p.x - cx) * scale, cy + (p.y - cy) * scale});
        }
        starts_.push_back(static_cast<int>(points_.size()));
        break;
    }
    }
    if (shape != engine::ImageShape::Gear) EndContour();
    if (points_.empty()) return;
    float x0 = points_[0].x, x1 = x0, y0 = points_[0].y, y1 = y0;
    for (const SDL_FPoint& p : points_) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    bounds_ = {x0, y0, x1 - x0, y1 - y0};
}

void ShapePath::Triangles(SDL_Color color, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) const {
    constexpr float kHalfFeather = 0.5f;
    constexpr float kMaxMiter = 4.0f;  // a sharp point's ring reaches at most this far out
    vertices.clear();
    indices.clear();
    const SDL_Color clear{color.r, color.g, color.b, 0};
    // Per contour point: its inner vertex (2i) and outer one (2i + 1).
    for (int c = 0; c < contours(); ++c) {
        const int first = start(c), n = start(c + 1) - first;
        auto at = [&](int i) { return points_[static_cast<std::size_t>(first + (i + n) % n)]; };
        // Away from the shape: outlines have positive area and holes negative, so it is the
        // edge's direction turned the same way for both.
        auto normal = [](SDL_FPoint a, SDL_FPoint b) {
            const float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
            return length > 0 ? SDL_FPoint{dy / length, -dx / length} : SDL_FPoint{0, 0};
        };
        const int base = static_cast<int>(vertices.size());
        for (int i = 0; i < n; ++i) {
            const SDL_FPoint p = at(i), n0 = normal(at(i - 1), p), n1 = normal(p, at(i + 1));
            // The corner's offset that keeps both edges' rings half a pixel wide.
            const float along = 1 + n0.x * n1.x + n0.y * n1.y;
            float mx = n0.x + n1.x, my = n0.y + n1.y;
            if (along > 1e-3f) {
                mx /= along;
                my /= along;
            }
            const float reach = std::sqrt(mx * mx + my * my);
            if (reach > kMaxMiter) {
                mx *= kMaxMiter / reach;
                my *= kMaxMiter / reach;
            }
            vertices.push_back({{p.x - mx * kHalfFeather, p.y - my * kHalfFeather}, color, {0, 0}});
            vertices.push_back({{p.x + mx * kHalfFeather, p.y + my * kHalfFeather}, clear, {0, 0}});
        }
        for (int i = 0; i < n; ++i) {
            const int a = base + 2 * i, b = base + 2 * ((i + 1) % n);
            indices.insert(indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
    const int outline = start(1);
    if (hasHole()) {
        // Between the outline and the hole, whose point n - 1 - i lies at the angle of the outline's i.
        const int hole = 2 * outline;
        for (int i = 0; i < outline; ++i) {
            const int j = (i + 1) % outline;
            const int a = 2 * i, b = 2 * j, ha = hole + 2 * (outline - 1 - i), hb = hole + 2 * (outline - 1 - j);
            indices.insert(indices.end(), {a, b, hb, a, hb, ha});
        }
    } else {
        const int centre = static_cast<int>(vertices.size());
        vertices.push_back({centre_, color, {0, 0}});
        for (int i = 0; i < outline; ++i)
            indices.insert(indices.end(), {centre, 2 * i, 2 * ((i + 1) % outline)});
    }
}

}  // namespace sdlbackend
