// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The glow of one spark, made in code: a soft halo in the spark's colour and a small hot core
// that runs towards white. Both are radial falloffs that reach zero at the edge of the
// spark's square, so sprites can be clipped and added without seams.
//
// A GlowSprite holds the two falloffs pre-scaled to one pixel size, each texel stored with
// its 8-bit intensity in all four bytes so that a 32-bit pixel can be weighted per channel
// without unpacking. Rows are padded with dark texels to a multiple of four (stride), so a
// small sprite's row can be added four pixels at a time with nothing left over. The atlas is the same pair as one texture for renderers that draw
// textured triangles.
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace sdlbackend {

class GlowSprite {
public:
    explicit GlowSprite(int sizePixels);

    int size() const { return size_; }
    // Texels per stored row: size rounded up to a multiple of four; those past size are dark.
    int stride() const { return stride_; }
    const std::uint32_t* HaloRow(int y) const { return halo_.data() + static_cast<std::size_t>(y) * stride_; }
    const std::uint32_t* CoreRow(int y) const { return core_.data() + static_cast<std::size_t>(y) * stride_; }

    // Where a row has any light: texels outside [begin, end) are zero.
    struct Span {
        int begin = 0, end = 0;
    };
    Span HaloSpan(int y) const { return haloSpans_[static_cast<std::size_t>(y)]; }
    Span CoreSpan(int y) const { return coreSpans_[static_cast<std::size_t>(y)]; }

    // Intensities in 0..1 at r = distance from the centre / half the size (0 centre, 1 edge).
    static float Halo(float r);
    static float Core(float r);

    // An RGBA surface of two squares and a column: the halo on the left square, the core on the
    // next, white with the falloff in alpha, then whitePixels columns of opaque white. The
    // caller frees it; nullptr when SDL cannot make a surface.
    static SDL_Surface* CreateAtlas(int regionPixels, int whitePixels = 0);

private:
    int size_;
    int stride_;
    std::vector<std::uint32_t> halo_;
    std::vector<std::uint32_t> core_;
    std::vector<Span> haloSpans_;
    std::vector<Span> coreSpans_;
};

}  // namespace sdlbackend
