// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pointers for the interface, fed from Input once a frame (World::Step, after fixed steps and
// before Update): the mouse's left button (once the mouse has moved or clicked) and every
// touch are pointers. Each frame, for each pointer, the topmost element under it is found
// (Raycast) and its handler object gets enter and exit when that changes, down when the
// pointer goes down, up and click when it comes up (click only over the same object). A touch
// that ends also exits. Its state (what each pointer hovers and presses) belongs to the
// current world.
//
// Raycast: canvases from the highest sortingOrder down; in one, the last drawn element first.
// An active Image with raycastTarget and no group above it that lets raycasts through stops
// the ray, whether its controls are interactable or not.
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class Canvas;
class SceneObject;
class World;

class EventSystem {
public:
    static constexpr int kMousePointerId = -1;

    // Whether the mouse (or the finger with that id, this frame) is over an element that takes
    // pointers: game code asks so that a tap on the interface does not also act on the world.
    static bool IsPointerOverGameObject(int pointerId = kMousePointerId);

    // The topmost element of the current world under a screen point, or nullptr.
    static SceneObject* Raycast(Vector2 screenPosition);
    static SceneObject* Raycast(const World& world, Vector2 screenPosition);

    // The world's active canvases in drawing order (lowest sortingOrder first). The vector is
    // the world's own scratch: valid until the next call.
    static const std::vector<Canvas*>& SortedCanvases(const World& world);

    // Engine side: lays the canvases out and delivers this frame's pointer events.
    static void Process(World& world);
    static void Register(World& world, Canvas& canvas);
    static void Unregister(World& world, Canvas& canvas);
};

}  // namespace engine
