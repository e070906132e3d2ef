/*
 * Keeps interface elements placed to suit the canvas's shape, with one placement for landscape and
 * one for portrait. Add stores both and applies the matching one at once; Update places the stored
 * elements again when the canvas size differs from the remembered one.
 */
#include "game/GUI/OrientationLayoutController.h"

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace game {

// A square canvas counts as landscape: 720 x 1280 is portrait, 720 x 720 is not.
bool OrientationLayoutController::IsPortrait(engine::Vector2 canvasSize) { return canvasSize.y > canvasSize.x; }

engine::Vector2 OrientationLayoutController::CanvasSize() const {
    const engine::Canvas* canvas = engine::Canvas::Of(sceneObject());
    const engine::RectTransform* rect = canvas ? canvas->rectTransform() : nullptr;
    return rect ? rect->rect().size() : engine::Vector2{};
}

// Anchors and pivot go first, since the size and position that follow are measured against them.
void OrientationLayoutController::Apply(engine::RectTransform& element, const Placement& p) {
    element.setAnchorMin(p.anchorMin);
    element.setAnchorMax(p.anchorMax);
    element.setPivot(p.pivot);
    element.setSizeDelta(p.size);
    element.setAnchoredPosition(p.position);
}

void OrientationLayoutController::Add(engine::RectTransform& element, const Placement& landscape,
                                      const Placement& portrait) {
    entries_.push_back({&element, landscape, portrait});
    canvasSize_ = CanvasSize();
    Apply(element, IsPortrait(canvasSize_) ? portrait : landscape);
}

void OrientationLayoutController::Update() {
    const engine::Vector2 size = CanvasSize();
    if (size == canvasSize_) return;
    canvasSize_ = size;
    const bool portrait = IsPortrait(size);
    // An entry whose element is gone gives null here and is passed over.
    for (const Entry& entry : entries_)
        if (engine::RectTransform* element = entry.element.Get()) Apply(*element, portrait ? entry.portrait : entry.landscape);
}

}  // namespace game
