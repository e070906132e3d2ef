// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps a label's words inside its box in every language: the label is drawn at its own size
// when its lines fit there, else a little smaller, never under a floor (44 units on a control,
// 36 for other text: Look.h). It measures as the renderer lays the label out, in pixels at the
// canvas's scale, and fits again whenever the box, the scale or the text changes. What does not
// fit even at the floor stays at the floor: the layout must make room for it.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "game/GUI/Look.h"

namespace game {

class TextFitController : public engine::Behaviour {
public:
    int designSize = 0;  // the size it is drawn at when it fits; 0 takes the label's at Awake
    int floorSize = Look::kSmallBodySize;

    void Awake() override;
    void LateUpdate() override { Fit(); }
    // Fits now, when something changed since the last fit.
    void Fit();

private:
    engine::Vector2 box_{-1, -1};
    float scale_ = -1;
    std::string text_;
};

}  // namespace game
