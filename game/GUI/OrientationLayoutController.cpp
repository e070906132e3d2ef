// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GUI/OrientationLayoutController.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace game {

// Each element is kept with a rule that turns the canvas's size into a placement. Add and Update
// both go through Place, which runs the rule, writes the result to the rectangle and then calls
// the optional callback. canvasSize_ holds the size last placed for, so Update does nothing while
// it is unchanged.
bool OrientationLayoutController::IsPortrait(engine::Vector2 canvasSize) { return canvasSize.y > canvasSize.x; }

engine::Vector2 OrientationLayoutController::CanvasSize() const {
    const engine::Canvas* canvas = engine::Canvas::Of(sceneObject());
    const engine::RectTransform* rect = canvas ? canvas->rectTransform() : nullptr;
    return rect ? rect->rect().size() : engine::Vector2{};
}

void OrientationLayoutController::Apply(engine::RectTransform& element, const Placement& p) {
    element.setAnchorMin(p.anchorMin);
    element.setAnchorMax(p.anchorMax);
    element.setPivot(p.pivot);
    element.setSizeDelta(p.size);
    element.setAnchoredPosition(p.position);
}

void OrientationLayoutController::Add(engine::RectTransform& element, const Placement& landscape,
                                      const Placement& portrait) {
    // Both placements are captured by value, since the rule is kept and runs long after the
    // caller's references may have ended. A 960 x 960 canvas takes landscape.
    Add(element, [landscape, portrait](engine::Vector2 size) { return IsPortrait(size) ? portrait : landscape; });
}

void OrientationLayoutController::Add(engine::RectTransform& element, Rule rule, Placed placed) {
    canvasSize_ = CanvasSize();
    entries_.push_back({&element, std::move(rule), std::move(placed)});
    Place(entries_.back(), canvasSize_);
}

void OrientationLayoutController::Place(const Entry& entry, engine::Vector2 canvasSize) {
    engine::RectTransform* element = entry.element.Get();
    // An entry whose element is gone stays in the list; its rule and callback are skipped.
    if (!element) return;
    Apply(*element, entry.rule(canvasSize));
    // Called after Apply, so the callback sees the element's new size.
    if (entry.placed) entry.placed(*element);
}

void OrientationLayoutController::Update() {
    const engine::Vector2 size = CanvasSize();
    if (size == canvasSize_) return;
    canvasSize_ = size;
    for (const Entry& entry : entries_) Place(entry, size);
}

}  // namespace game
