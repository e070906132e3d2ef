// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last frame of a world as a PNG file, drawn off-screen: works with no display at all.
#include <string>

namespace engine {
class World;
}

namespace sdlbackend {

// Draws the world's main camera view at width x height pixels and writes it to path.
// Returns false with a one-line reason in error (a size out of range, a folder that does not exist, ...).
bool RenderWorldToPng(engine::World& world, int width, int height, const std::string& path, std::string& error);

// Writes the screenshots the world was asked for (engine::ScreenCapture) since the last call, at
// the screen's size; one that cannot be written logs a warning. Returns how many were written.
int SaveRequestedScreenshots(engine::World& world);

}  // namespace sdlbackend
