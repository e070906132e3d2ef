// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the interface's rectangles, shapes and labels straight into a 32-bit surface on the
// CPU: the software path, where SDL's own blending of a screen-sized translucent panel costs
// milliseconds a frame. The arithmetic is SDL's software renderer's, so the picture is the one
// SDL would draw (rectangles placed as it places them, the same blend of each channel); only
// the work is less: an opaque rectangle is a plain fill, a translucent one is blended eight
// pixels at a time (four without AVX2), and a label is blended only where it has ink (the runs
// of pixels with any alpha, found once when it is rasterised), four pixels at a time into a
// surface of its own byte order. A shape (ShapePath) is filled with smooth edges: each pixel
// takes the share of its area that the outline covers (per row, cells of what each edge adds,
// summed from the left), so only the pixels an edge crosses cost more than a plain fill.
// Nothing is drawn outside the clip rectangle. The byte of a pixel that holds no colour goes as
// SDL takes it in a fill (an alpha channel blended, padding cleared) and is left as it is by a
// label. Allocates nothing (a shape's scratch keeps its largest size).
#include <cstdint>
#include <vector>

#include <SDL.h>

namespace sdlbackend {

class ShapePath;

// A label's pixels as rasterised: ARGB8888 with straight alpha, and where each row has ink.
class LabelPixels {
public:
    // Copies the surface's pixels (converted to ARGB8888); empty when that fails.
    void Assign(SDL_Surface* surface);
    void Clear();

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    const std::uint32_t& At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    // A stretch [x0, x1) of row y whose pixels all have some alpha; rows' runs come in order.
    struct Run {
        int y = 0, x0 = 0, x1 = 0;
    };
    // The runs of row y are runs()[rowStart(y)] up to runs()[rowStart(y + 1)].
    const std::vector<Run>& runs() const { return runs_; }
    int rowStart(int y) const { return rowStarts_[static_cast<std::size_t>(y)]; }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::vector<Run> runs_;
    std::vector<int> rowStarts_;
};

// Room for filling shapes, kept between fills so that drawing allocates nothing once warm.
class ShapeScratch {
public:
    struct Cell {
        int y = 0, x = 0;
        float value = 0;  // what this cell adds to the coverage of its pixel and all to its right
    };

private:
    friend class InterfacePainter;
    std::vector<Cell> cells_, sorted_;
    std::vector<int> rowStarts_;
};

class InterfacePainter {
public:
    // True for surfaces the painter can draw into: 32-bit, whole-byte colour channels, no lock needed.
    static bool Supports(const SDL_Surface* target);

    // A rectangle in target pixels (y down) in colour, alpha-blended, as SDL_RenderFillRectF
    // draws it with SDL_BLENDMODE_BLEND on the software renderer; clip may be null.
    static void Fill(SDL_Surface* target, const SDL_FRect& box, const SDL_Rect* clip, SDL_Color color);
    // The shape in colour, each pixel's alpha times the share of it the shape covers, blended
    // as Fill blends (the pixels it covers whole get exactly Fill's colour).
    static void FillShape(SDL_Surface* target, const ShapePath& shape, const SDL_Rect* clip, SDL_Color color,
                          ShapeScratch& scratch);
    // The label with its top-left corner at (x, y), its alpha times alphaMod, as SDL_RenderCopyF
    // draws a texture of these pixels with SDL_BLENDMODE_BLEND at the label's own size.
    static void Blit(SDL_Surface* target, const LabelPixels& label, float x, float y, Uint8 alphaMod,
                     const SDL_Rect* clip);
};

}  // namespace sdlbackend
