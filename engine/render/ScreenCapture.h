// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screenshots of the frame as drawn. A request is kept by the current world and taken by the
// backend once it has drawn the frame; a run that draws nothing (a headless run without a
// backend) writes nothing.
#include <string>
#include <vector>

namespace engine {

class World;

class ScreenCapture {
public:
    // Asks for a PNG of this frame at path, written once the frame is drawn.
    static void CaptureScreenshot(const std::string& path);
    // The backend's side: the paths asked for since the last call, in order; the list empties.
    static std::vector<std::string> TakeRequests(World& world);
};

}  // namespace engine
