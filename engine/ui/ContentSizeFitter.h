// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes its RectTransform as tall as the label on the same object needs at the rectangle's
// width (TextMeasure), plus padding: a scroll view's content then holds all of its text and
// scrolls exactly to its end. It fits in every Update, before the scroll views keep their
// content in bounds, and when asked (Fit), e.g. right after the text was set. The height grows
// from the pivot, so a content pinned at its top (pivot y 1) grows downwards.
#include "engine/core/Behaviour.h"

namespace engine {

class ContentSizeFitter : public Behaviour {
public:
    // Canvas units added below the text.
    float padding = 0;

    void Fit();
    void Update() override;
};

}  // namespace engine
