// SPDX-License-Identifier: GPL-3.0-or-later
// fireworks-icongen FOLDER NAME SIZE...: draws the toy's icon, a burst of coloured sparks on the
// night sky, as FOLDER/NAME.svg and as FOLDER/NAME-SIZE.png for each SIZE (square, RGBA). The
// pictures share one set of shapes, so the scalable icon and the pixel ones look alike; every
// build writes the same bytes.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes one SVG and then a PNG for each size asked for, stopping at the first failure with the
// files already written left in place. Both kinds take their geometry from Rays() and the
// constants below, in fractions of the icon's side, with colour channels from 0 to 1. Svg() scales
// these to a 512 canvas, while Draw() averages many calls of Sample() into each pixel and
// WritePng() packs the result with zlib. The painting order (sky, rays with their dots, core) is
// written out in both Sample() and Svg(), so a change to it belongs in both.
struct Rgb {
    double r, g, b;
};

// The fireworks' seven colours, blue lightened so that it shows on the night sky.
constexpr std::array<Rgb, 7> kSparks = {{{1, 0.2, 0.2},
                                          {1, 0.5, 0},
                                          {1, 0.92, 0.1},
                                          {0.2, 1, 0.3},
                                          {0.1, 1, 1},
                                          {0.35, 0.5, 1},
                                          {0.7, 0.3, 1}}};
constexpr Rgb kSkyTop{0.06, 0.09, 0.30};
constexpr Rgb kSkyBottom{0.24, 0.08, 0.38};
constexpr Rgb kCore{1, 0.97, 0.8};

// Everything in units of the icon's side, from its top-left corner.
constexpr double kCorner = 0.2;   // the rounded square's corner radius
constexpr double kCx = 0.5, kCy = 0.5;
// Rays i and i + 7 share a colour and lie half a turn apart only while the count is 14.
constexpr int kRays = 14;         // each colour twice, on opposite sides
// With its round ends a ray covers 0.1075 to 0.3525 from the centre, which leaves a gap to the
// core (0.085) and to its dot (from 0.36).
constexpr double kRayFrom = 0.13, kRayTo = 0.33, kRayWidth = 0.045;
constexpr double kDotAt = 0.40, kDotRadius = 0.04;
constexpr double kCoreRadius = 0.085;

// A ray's inner end, its outer end and the centre of the dot beyond it, all on one line from the
// icon's centre.
struct Ray {
    double x0, y0, x1, y1, dx, dy;
    Rgb color;
};

std::vector<Ray> Rays() {
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i) {
        // y grows downwards, so the quarter turn taken off points ray 0 straight up: it runs from
        // (0.5, 0.37) to (0.5, 0.17) with its dot at (0.5, 0.10). The others follow clockwise,
        // about 25.7 degrees apart.
        const double a = 2 * std::numbers::pi * i / kRays - std::numbers::pi / 2;
        const double c = std::cos(a), s = std::sin(a);
        rays.push_back({kCx + kRayFrom * c, kCy + kRayFrom * s, kCx + kRayTo * c, kCy + kRayTo * s, kCx + kDotAt * c,
                        kCy + kDotAt * s, kSparks[static_cast<std::size_t>(i % 7)]});
    }
    return rays;
}

double SegmentDistance(double px, double py, const Ray& ray) {
    const double vx = ray.x1 - ray.x0, vy = ray.y1 - ray.y0;
    // The nearest point's place along the ray, 0 at the inner end and 1 at the outer. Clamping it
    // rounds the ends, as stroke-linecap="round" does in the SVG. The division needs a ray of some
    // length, so kRayFrom and kRayTo must differ.
    const double t = std::clamp(((px - ray.x0) * vx + (py - ray.y0) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - (ray.x0 + t * vx), py - (ray.y0 + t * vy));
}

bool InRoundedSquare(double x, double y) {
    // How far the point lies beyond the inner square, whose half side is 0.3; 0 within it. Only
    // near a corner are both above 0: (0.1, 0.1) gives 0.02, within 0.04, and is inside, while
    // (0.05, 0.05) gives 0.045 and is outside.
    const double qx = std::max(std::abs(x - 0.5) - (0.5 - kCorner), 0.0);
    const double qy = std::max(std::abs(y - 0.5) - (0.5 - kCorner), 0.0);
    return std::abs(x - 0.5) <= 0.5 && std::abs(y - 0.5) <= 0.5 && qx * qx + qy * qy <= kCorner * kCorner;
}

// The colour and coverage at one point of the icon.
std::array<double, 4> Sample(double x, double y, const std::vector<Ray>& rays) {
    if (!InRoundedSquare(x, y)) return {0, 0, 0, 0};
    Rgb c{kSkyTop.r + (kSkyBottom.r - kSkyTop.r) * y, kSkyTop.g + (kSkyBottom.g - kSkyTop.g) * y,
          kSkyTop.b + (kSkyBottom.b - kSkyTop.b) * y};
    // A later shape replaces the colour of an earlier one, so the core, tested last, lies on top.
    for (const Ray& ray : rays)
        if (SegmentDistance(x, y, ray) <= kRayWidth / 2 || std::hypot(x - ray.dx, y - ray.dy) <= kDotRadius)
            c = ray.color;
    if (std::hypot(x - kCx, y - kCy) <= kCoreRadius) c = kCore;
    return {c.r, c.g, c.b, 1};
}

// Returns rows from the top, four bytes a pixel, with the colour not multiplied by alpha. size
// must be at least 1, which main checks, as it is a divisor here.
std::vector<std::uint8_t> Draw(int size) {
    const std::vector<Ray> rays = Rays();
    // Small icons get more samples, where edges show most: 8 a side at size 16, 5 at 200, 4 from
    // 256 up.
    const int n = std::clamp(1024 / size, 4, 8);  // samples a side in each pixel
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            std::array<double, 4> sum{};  // premultiplied
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    // The half steps put each sample in the middle of its cell, so the samples lie
                    // evenly about the pixel's centre.
                    const auto s = Sample((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size, rays);
                    for (std::size_t k = 0; k < 3; ++k) sum[k] += s[k] * s[3];
                    sum[3] += s[3];
                }
            const std::size_t at = (static_cast<std::size_t>(py) * static_cast<std::size_t>(size) +
                                    static_cast<std::size_t>(px)) * 4;
            // The share of samples inside the rounded square: 48 of 64 give 0.75, stored as 191.
            const double alpha = sum[3] / (n * n);
            // Divided by the coverage, not by the number of samples, because PNG keeps colour
            // apart from alpha; otherwise the rounded edge would darken. An uncovered pixel would
            // divide by zero, so it gets 0.
            for (std::size_t k = 0; k < 3; ++k)
                rgba[at + k] = static_cast<std::uint8_t>(sum[3] > 0 ? std::lround(255 * sum[k] / sum[3]) : 0);
            rgba[at + 3] = static_cast<std::uint8_t>(std::lround(255 * alpha));
        }
    return rgba;
}

// Highest byte first, as PNG wants its numbers: 512 becomes 00 00 02 00.
void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, but the checksum covers the type as well. type must have four
// characters, as exactly four are read.
void Chunk(std::string& png, const char* type, const std::string& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    Put32(png, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

bool WritePng(const std::filesystem::path& file, int size, const std::vector<std::uint8_t>& rgba) {
    std::string raw;
    const std::size_t row = static_cast<std::size_t>(size) * 4;
    for (int y = 0; y < size; ++y) {
        // Every row starts with its filter byte, so size 16 gives 16 * 65 = 1040 bytes.
        raw += '\0';  // no filter
        raw.append(reinterpret_cast<const char*>(rgba.data()) + static_cast<std::size_t>(y) * row, row);
    }
    // The worst case goes in as the room available; compress2 puts the true length in its place,
    // and the resize below cuts off the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 9) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::string header;
    Put32(header, static_cast<std::uint32_t>(size));
    Put32(header, static_cast<std::uint32_t>(size));
    header += std::string{8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, no filter set, no interlace
    // The signature holds no zero byte, so assigning it as a C string keeps all eight bytes.
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    std::ofstream out(file, std::ios::binary);
    out << png;
    // A failed open or write leaves the stream in a failed state, so this one test after the flush
    // covers them all.
    return static_cast<bool>(out.flush());
}

std::string Hex(const Rgb& c) {
    // Room for #, six digits and the closing zero, which holds while channels stay within 0 to 1.
    // kCore gives #fff7cc.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(std::lround(c.r * 255)),
                  static_cast<unsigned>(std::lround(c.g * 255)), static_cast<unsigned>(std::lround(c.b * 255)));
    return text;
}

std::string Svg() {
    const double side = 512;
    // Scales a fraction to the canvas: kRayWidth becomes 23.04. Six digits also drop the tiny
    // rounding residue of sine and cosine, so the upright ray's x is a plain 256.
    auto at = [&](double v) {
        std::ostringstream text;
        text.precision(6);
        text << v * side;
        return text.str();
    };
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n"
        << "  <defs><linearGradient id=\"sky\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"512\">"
        << "<stop offset=\"0\" stop-color=\"" << Hex(kSkyTop) << "\"/>"
        << "<stop offset=\"1\" stop-color=\"" << Hex(kSkyBottom) << "\"/></linearGradient></defs>\n"
        << "  <rect width=\"512\" height=\"512\" rx=\"" << at(kCorner) << "\" fill=\"url(#sky)\"/>\n";
    for (const Ray& ray : Rays()) {
        svg << "  <line x1=\"" << at(ray.x0) << "\" y1=\"" << at(ray.y0) << "\" x2=\"" << at(ray.x1) << "\" y2=\""
            << at(ray.y1) << "\" stroke=\"" << Hex(ray.color) << "\" stroke-width=\"" << at(kRayWidth)
            << "\" stroke-linecap=\"round\"/>\n";
        svg << "  <circle cx=\"" << at(ray.dx) << "\" cy=\"" << at(ray.dy) << "\" r=\"" << at(kDotRadius)
            << "\" fill=\"" << Hex(ray.color) << "\"/>\n";
    }
    svg << "  <circle cx=\"" << at(kCx) << "\" cy=\"" << at(kCy) << "\" r=\"" << at(kCoreRadius) << "\" fill=\""
        << Hex(kCore) << "\"/>\n</svg>\n";
    return svg.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: fireworks-icongen FOLDER NAME SIZE...\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::string name = argv[2];
    std::error_code error;
    // The error isn't read: if the folder can't be made, opening the SVG in it fails next and is
    // reported there.
    std::filesystem::create_directories(folder, error);
    {
        std::ofstream svg(folder / (name + ".svg"), std::ios::binary);
        svg << Svg();
        // Flushed by hand so that a failed write shows while it can still be reported, not in the
        // destructor.
        if (!svg.flush()) {
            std::fprintf(stderr, "fireworks-icongen: cannot write %s.svg in %s\n", name.c_str(),
                         folder.string().c_str());
            return 1;
        }
    }
    for (int i = 3; i < argc; ++i) {
        // std::atoi gives 0 for a word, which the range check then refuses.
        const int size = std::atoi(argv[i]);
        // Exit status 2 means a wrong argument and 1 a failed write. At the upper limit Draw's
        // buffer takes 64 MiB.
        if (size < 1 || size > 4096) {
            std::fprintf(stderr, "fireworks-icongen: not a size: %s\n", argv[i]);
            return 2;
        }
        const std::filesystem::path file = folder / (name + "-" + std::to_string(size) + ".png");
        if (!WritePng(file, size, Draw(size))) {
            std::fprintf(stderr, "fireworks-icongen: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
