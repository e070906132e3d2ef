// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface's part of a world's state (WorldState.h): its canvases and what each pointer
// is over and pressing. Engine-internal.
#include <array>
#include <vector>

#include "engine/core/Input.h"
#include "engine/base/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Canvas;
class SceneObject;

struct UiState {
    struct Pointer {
        bool inUse = false;
        bool seen = false;  // reported by input this frame
        int id = 0;
        Vector2 position;
        bool overInterface = false;  // over an element that takes pointers, this frame
        Ref<SceneObject> hovered;    // the handler object the pointer is over
        Ref<SceneObject> pressed;    // the handler object it went down on
        Vector2 pressPosition;       // where it went down
        Vector2 lastPosition;        // where it was in the last frame
        bool held = false;           // down, not yet up
        bool dragging = false;       // a drag began since it went down
        Ref<SceneObject> dragTarget; // the drag handler object it went down over
    };

    UiState() { canvases.reserve(8); }

    std::vector<Canvas*> canvases;  // in the order they were made
    std::vector<Canvas*> sorted;    // scratch: by sortingOrder, kept to avoid allocating
    // The mouse and every finger.
    std::array<Pointer, Input::kMaxTouches + 1> pointers{};
};

}  // namespace engine
