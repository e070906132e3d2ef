// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts flashes in a run of pictures the way the guidelines for photosensitive viewers define
// them, so a test or a benchmark can hold the toy under their thresholds:
// - a general flash is a pair of opposing changes in relative luminance of 0.1 or more each,
//   where the darker of the two states is below 0.8;
// - a red flash is a pair of opposing changes involving a saturated red: one end a state with
//   R / (R + G + B) >= 0.8, the change in (R - G - B) * 320 (clipped at 0) more than 20.
// Both are counted per second over sliding one-second windows of frames and over square areas
// of the picture (means of linear light over the square), here and there across it; a run
// passes when no area shows more than three of either in any second.
//
// The area is what a viewer sees as a quarter of a 10 degree field (0.006 steradian): at a
// tablet held 30 cm from the eyes that is 540 mm^2, a square of 23.2 mm, which on a 10-inch
// screen 1280 pixels across (217 mm, 5.9 px/mm) is kTabletWindowPixels across.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace testing_support {

inline constexpr int kTabletWindowPixels = 136;

// sRGB level 0..255 to linear light 0..1.
inline const std::array<float, 256>& LinearLevels() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

// Relative luminance of an 0xRRGGBB pixel.
inline double RelativeLuminance(std::uint32_t rgb) {
    const auto& lin = LinearLevels();
    return 0.2126 * lin[(rgb >> 16) & 0xFF] + 0.7152 * lin[(rgb >> 8) & 0xFF] + 0.0722 * lin[rgb & 0xFF];
}
inline double ContrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

class FlashMeter {
public:
    static constexpr int kCell = 8;  // pixels; windows are whole cells and move by two cells

    struct Result {
        int maxFlashesPerSecond = 0;     // general flashes, the worst area and second
        int maxRedFlashesPerSecond = 0;
        int maxTransitionsPerSecond = 0;  // single changes of 0.1 or more
        int worstX = 0, worstY = 0;       // the top-left pixel of the worst area
        double worstSecond = 0;           // where its worst second starts
        double largestChange = 0;         // of relative luminance in any area, counted or not
    };

    // windowPixels: the side of the square areas (0: the whole picture).
    FlashMeter(int width, int height, double framesPerSecond, int windowPixels)
        : cellsX_(std::max(1, width / kCell)), cellsY_(std::max(1, height / kCell)), fps_(framesPerSecond) {
        int side = windowPixels <= 0 ? 0 : std::max(1, windowPixels / kCell);
        if (side == 0 || side > cellsX_ || side > cellsY_) {
            windowX_ = cellsX_;
            windowY_ = cellsY_;
        } else {
            windowX_ = windowY_ = side;
        }
        for (int y = 0; y + windowY_ <= cellsY_; y += 2)
            for (int x = 0; x + windowX_ <= cellsX_; x += 2) areas_.push_back(Area{x, y});
        sums_.assign(static_cast<std::size_t>(cellsX_ + 1) * (cellsY_ + 1) * 4, 0.0);
    }

    // pixel(x, y) gives 0xRRGGBB, y from the top.
    template <class Pixel>
    void AddFrame(Pixel&& pixel) {
        const auto& lin = LinearLevels();
        const int stride = cellsX_ + 1;
        std::fill(sums_.begin(), sums_.end(), 0.0);
        // Summed-area table of the cells' linear R, G, B and luminance.
        for (int cy = 0; cy < cellsY_; ++cy) {
            for (int cx = 0; cx < cellsX_; ++cx) {
                double r = 0, g = 0, b = 0;
                for (int y = cy * kCell; y < (cy + 1) * kCell; ++y)
                    for (int x = cx * kCell; x < (cx + 1) * kCell; ++x) {
                        const std::uint32_t p = pixel(x, y);
                        r += lin[(p >> 16) & 0xFF];
                        g += lin[(p >> 8) & 0xFF];
                        b += lin[p & 0xFF];
                    }
                const double cell[4] = {r, g, b, 0.2126 * r + 0.7152 * g + 0.0722 * b};
                for (int k = 0; k < 4; ++k) {
                    const auto at = [&](int x, int y) -> double& {
                        return sums_[(static_cast<std::size_t>(y) * stride + x) * 4 + k];
                    };
                    at(cx + 1, cy + 1) = cell[k] + at(cx, cy + 1) + at(cx + 1, cy) - at(cx, cy);
                }
            }
        }
        const double pixels = static_cast<double>(windowX_ * windowY_ * kCell * kCell);
        for (Area& area : areas_) {
            double mean[4];
            for (int k = 0; k < 4; ++k) {
                const auto at = [&](int x, int y) { return sums_[(static_cast<std::size_t>(y) * stride + x) * 4 + k]; };
                const int x0 = area.x, y0 = area.y, x1 = x0 + windowX_, y1 = y0 + windowY_;
                mean[k] = (at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0)) / pixels;
            }
            const double sum = mean[0] + mean[1] + mean[2];
            const bool saturatedRed = sum > 0 && mean[0] / sum >= 0.8;
            const double red = std::max(0.0, (mean[0] - mean[1] - mean[2]) * 320);
            area.general.Add(mean[3], false, frame_, *this, area, false);
            area.red.Add(red, saturatedRed, frame_, *this, area, true);
        }
        ++frame_;
        if (frame_ == 1 || mean0() < screenMin_) screenMin_ = mean0();
        if (frame_ == 1 || mean0() > screenMax_) screenMax_ = mean0();
    }

    // The counts so far (the last change still under way counted as one).
    Result Finish() {
        for (Area& area : areas_) {
            area.general.Flush(*this, area, false);
            area.red.Flush(*this, area, true);
        }
        return result_;
    }

private:
    struct Area;
    // Turning points of one value over time: a change counts once the value has gone 0.1 (or
    // 20) one way from the last turn and then turned back by as much, or the run ended.
    struct Swing {
        int dir = 0;
        double pivot = 0, ext = 0, lo = 0, hi = 0;
        bool pivotMarked = false, extMarked = false, loMarked = false, hiMarked = false;
        int extFrame = 0, loFrame = 0, hiFrame = 0;
        std::vector<int> changes;  // frames at which counted changes ended

        void Add(double v, bool marked, int frame, FlashMeter& meter, Area& area, bool red) {
            const double step = red ? 20.0 : 0.1;
            if (!red && frame > 0) {
                const double change = dir == 0 ? std::max(v - lo, hi - v) : std::abs(v - pivot);
                meter.result_.largestChange = std::max(meter.result_.largestChange, change);
            }
            if (frame == 0) {
                lo = hi = ext = pivot = v;
                loMarked = hiMarked = marked;
                return;
            }
            if (dir == 0) {
                if (v < lo) lo = v, loMarked = marked, loFrame = frame;
                if (v > hi) hi = v, hiMarked = marked, hiFrame = frame;
                if (v - lo >= step) dir = 1, pivot = lo, pivotMarked = loMarked, ext = v, extMarked = marked, extFrame = frame;
                else if (hi - v >= step) dir = -1, pivot = hi, pivotMarked = hiMarked, ext = v, extMarked = marked, extFrame = frame;
                return;
            }
            if ((dir > 0 && v >= ext) || (dir < 0 && v <= ext)) {
                ext = v, extMarked = marked, extFrame = frame;
                return;
            }
            if (std::abs(ext - v) >= step) {
                Count(meter, area, red);
                dir = -dir;
                pivot = ext, pivotMarked = extMarked;
                ext = v, extMarked = marked, extFrame = frame;
            }
        }
        void Flush(FlashMeter& meter, Area& area, bool red) {
            if (dir != 0 && std::abs(ext - pivot) >= (red ? 20.0 : 0.1)) Count(meter, area, red);
            dir = 0;
        }
        void Count(FlashMeter& meter, Area& area, bool red) {
            // A change between two bright states is no flash; a red one needs a saturated red end.
            if (!red && std::min(pivot, ext) >= 0.8) return;
            if (red && !pivotMarked && !extMarked) return;
            changes.push_back(extFrame);
            const double window = meter.fps_;
            const int n = static_cast<int>(std::count_if(changes.begin(), changes.end(), [&](int f) {
                return static_cast<double>(f) > static_cast<double>(extFrame) - window;
            }));
            Result& r = meter.result_;
            const int flashes = n / 2;
            if (red) {
                r.maxRedFlashesPerSecond = std::max(r.maxRedFlashesPerSecond, flashes);
                return;
            }
            if (n > r.maxTransitionsPerSecond) {
                r.maxTransitionsPerSecond = n;
                r.maxFlashesPerSecond = flashes;
                r.worstX = area.x * kCell;
                r.worstY = area.y * kCell;
                r.worstSecond = std::max(0.0, (extFrame - window) / meter.fps_);
            }
        }
    };
    struct Area {
        int x = 0, y = 0;  // cells
        Swing general{}, red{};
        Area(int cx, int cy) : x(cx), y(cy) {}
    };
    double mean0() const {
        const int stride = cellsX_ + 1;
        return sums_[(static_cast<std::size_t>(cellsY_) * stride + cellsX_) * 4 + 3] /
               (static_cast<double>(cellsX_ * cellsY_) * kCell * kCell);
    }

public:
    // The whole picture's mean relative luminance, lowest and highest over the frames so far.
    double screenMin() const { return screenMin_; }
    double screenMax() const { return screenMax_; }

private:
    int cellsX_, cellsY_, windowX_ = 0, windowY_ = 0;
    double fps_;
    int frame_ = 0;
    std::vector<Area> areas_;
    std::vector<double> sums_;
    Result result_;
    double screenMin_ = 0, screenMax_ = 0;
};

}  // namespace testing_support
