// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outline of an interface shape (engine::ImageShape) in target pixels, y down: closed
// polygons, the outer ones with positive signed area and holes negative, so that a nonzero
// fill of all of them is the shape. Curves are cut into enough straight pieces that none
// strays more than a few hundredths of a pixel from the curve, however large the shape.
//
// Two ways to fill it without a general triangulator: every shape but the gear is star-shaped
// around the box's centre (a fan from there covers it once); the gear is one outline and one
// hole of the same number of points at the same angles (a strip between them covers it).
//
// Keeps its buffers between builds: building allocates nothing once warm.
#include <vector>

#include <SDL.h>

#include "engine/ui/Image.h"

namespace sdlbackend {

class ShapePath {
public:
    // The shape in box; radius is a rounded rectangle's corner radius in pixels (clamped to
    // half the shorter side). Empty when the box is empty or not finite.
    void Build(engine::ImageShape shape, const SDL_FRect& box, float radius);

    bool empty() const { return points_.empty(); }
    int contours() const { return static_cast<int>(starts_.size()) - 1; }
    // Contour i is points()[start(i)] up to points()[start(i + 1)], closed.
    int start(int i) const { return starts_[static_cast<std::size_t>(i)]; }
    const std::vector<SDL_FPoint>& points() const { return points_; }
    // Contour 1 is a hole whose point k lies at the angle of contour 0's point count - 1 - k.
    bool hasHole() const { return contours() == 2; }
    SDL_FPoint centre() const { return centre_; }
    // The box the points lie in.
    SDL_FRect bounds() const { return bounds_; }

    // Triangles that draw the shape in colour through SDL_RenderGeometry, replacing what the
    // vectors held: filled to half a pixel inside the outline, with a ring a pixel wide whose
    // corners fade from the colour there to nothing half a pixel outside. A renderer that
    // blends by the colour it interpolates at each pixel's centre (the GPU ones) so covers an
    // edge pixel about by its share; fill and ring share their edges, so no pixel is blended
    // twice. (SDL's software renderer puts corners on whole pixels: its edges are half alpha.)
    void Triangles(SDL_Color color, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) const;

    // Shape of a gear, in fractions of the box's half sides: tooth tips, roots between teeth and
    // the hole; how many teeth.
    static constexpr int kGearTeeth = 8;
    static constexpr float kGearTip = 1.0f, kGearRoot = 0.74f, kGearHole = 0.3f;

private:
    void Add(float x, float y);
    // Points along the ellipse arc of radii (rx, ry) around (cx, cy) from angle a0 to a1,
    // both ends included.
    void Arc(float cx, float cy, float rx, float ry, float a0, float a1);
    void EndContour();

    std::vector<SDL_FPoint> points_;
    std::vector<int> starts_{0};
    SDL_FPoint centre_{0, 0};
    SDL_FRect bounds_{0, 0, 0, 0};
};

}  // namespace sdlbackend
