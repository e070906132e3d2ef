// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/Screenshot.h"

#include <string>

#include "backend/sdl/OffscreenCanvas.h"
#include "engine/base/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/platform/Screen.h"

namespace sdlbackend {
namespace {
// Larger pictures are a typo, not a screenshot (and would need gigabytes).
constexpr int kMaxSide = 16384;
}  // namespace

bool RenderWorldToPng(engine::World& world, int width, int height, const std::string& path, std::string& error) {
    // Checked before the canvas exists, so a bad size never allocates pixels; both ends are
    // allowed: 16384 passes, 16385 and 0 do not.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        error = "the picture size must be between 1 and " + std::to_string(kMaxSide) + " pixels a side";
        return false;
    }
    if (path.empty()) {
        error = "no file name given";
        return false;
    }
    // A canvas of its own for each call, released on every return path; a failed set-up shows in
    // ok(), so test it before drawing.
    OffscreenCanvas canvas(width, height);
    if (!canvas.ok()) {
        error = canvas.error();
        return false;
    }
    canvas.Draw(world);
    return canvas.SavePng(path, error);
}

int SaveRequestedScreenshots(engine::World& world) {
    int written = 0;
    // The frame loop gets here even when a minimised window drew nothing. One failed path does not
    // stop the ones after it.
    for (const std::string& path : engine::ScreenCapture::TakeRequests(world)) {
        std::string error;
        if (RenderWorldToPng(world, engine::Screen::width(), engine::Screen::height(), path, error)) ++written;
        else engine::Log::Warning("Screenshot: could not write " + path + ": " + error);
    }
    return written;
}

}  // namespace sdlbackend
