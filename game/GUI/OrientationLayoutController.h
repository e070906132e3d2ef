// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Places elements one way on a wide screen and another way on a tall one (a row of buttons in
// landscape, a stack in portrait), or by a rule of the canvas's size (a stack spread over a
// long phone). Anchors alone keep a panel on the screen's edges; this chooses between whole
// arrangements. It watches its canvas's size every frame and places the elements again when it
// changes (a window resized, a phone turned): a layout rectangle keeps the position it was
// given, so an element anchored to an edge follows that edge only when it is placed again.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace game {

class OrientationLayoutController : public engine::Behaviour {
public:
    // Where an element sits: anchors (one point when both are equal), pivot, position, size.
    struct Placement {
        engine::Vector2 anchorMin{0.5f, 0.5f};
        engine::Vector2 anchorMax{0.5f, 0.5f};
        engine::Vector2 pivot{0.5f, 0.5f};
        engine::Vector2 position;
        engine::Vector2 size{100, 100};
    };

    // The placement for a canvas of a size (canvas units).
    using Rule = std::function<Placement(engine::Vector2 canvasSize)>;

    // Places the element at once for the current shape, and again whenever the canvas's size changes.
    void Add(engine::RectTransform& element, const Placement& landscape, const Placement& portrait);
    // Then called with the element each time it is placed (to arrange what is inside it).
    using Placed = std::function<void(engine::RectTransform& element)>;
    void Add(engine::RectTransform& element, Rule rule, Placed placed = {});
    // Wide (or square) unless the canvas is taller than wide.
    static bool IsPortrait(engine::Vector2 canvasSize);

    void Update() override;

private:
    struct Entry {
        engine::Ref<engine::RectTransform> element;
        Rule rule;
        Placed placed;
    };
    static void Place(const Entry& entry, engine::Vector2 canvasSize);
    engine::Vector2 CanvasSize() const;
    static void Apply(engine::RectTransform& element, const Placement& placement);

    std::vector<Entry> entries_;
    engine::Vector2 canvasSize_;
};

}  // namespace game
