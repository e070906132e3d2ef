// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/ScreenCapture.h"

#include "engine/core/World.h"
#include "engine/core/WorldState.h"

namespace engine {

void ScreenCapture::CaptureScreenshot(const std::string& path) { CurrentState().screenshotRequests.push_back(path); }

std::vector<std::string> ScreenCapture::TakeRequests(World& world) {
    std::vector<std::string> taken;
    // Swapping with an empty list moves the requests out without copying the strings and leaves
    // the world's list empty, so each request is handed over once.
    taken.swap(world.State().screenshotRequests);
    return taken;
}

}  // namespace engine
