// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The play scene's canvas: the menu, play, settings and credits panels with every widget at the
// path its screen looks it up by (GameStates/ScenePaths.h), laid out for wide and tall screens,
// and the splash over them all.
namespace engine {
class Scene;
}

namespace game {

// Sorting order of the splash's own canvas: above the screens and the dialogs opened at start.
inline constexpr int kSplashSortingOrder = 100;

void BuildPlaySceneCanvas(engine::Scene& scene);

}  // namespace game
