// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasure.h"

namespace engine {

void ContentSizeFitter::Fit() {
    auto* rt = GetComponent<RectTransform>();
    const auto* text = GetComponent<Text>();
    const Canvas* canvas = Canvas::Of(sceneObject());
    if (!rt || !text || !canvas) return;
    const float height = TextMeasure::PreferredHeight(*text, rt->rect().width, canvas->scaleFactor()) + padding;
    // The anchor box's own height is part of the size; only what lies beyond it is sizeDelta.
    const RectTransform* parent = rt->parentRectTransform();
    const float anchored = parent ? (rt->anchorMax().y - rt->anchorMin().y) * parent->rect().height : 0;
    Vector2 size = rt->sizeDelta();
    size.y = height - anchored;
    rt->setSizeDelta(size);
}

void ContentSizeFitter::Update() { Fit(); }

}  // namespace engine
