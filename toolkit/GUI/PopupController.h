// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One popup (Popup.h): a canvas group, a 2D rigid body, a 2D box collider and a child "Text"
// with a label on its object. Its height is its label's preferred height plus a border above
// and below, measured again whenever its width changes (a resized screen). In every fixed step
// it climbs by PushSpeed while it is below the area's bottom as it is then (the physics pushes
// the popups above it), sets its alpha (1 until the last FadeDuration seconds of its life, then
// falling linearly to 0) and, when its life is over, removes itself. A click removes it at once
// (the template binds it to OnClick).
#include <limits>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"

namespace toolkit {

class Popup;

class PopupController : public engine::Behaviour {
public:
    // Margin around the text, and the space the stack keeps between popups: on a canvas 720
    // units across its shorter side, the 16 dp between two fingers' targets.
    float Border = 32;
    // Upward move per fixed step while below the area's bottom.
    float PushSpeed = 10;

    void Configure(const std::string& message, Popup* parent, float parentBottom, float duration = 5);
    void OnClick();
    bool IsShowing() const { return DurationRemaining() > 0; }

    void Awake() override;
    void FixedUpdate() override;

private:
    float DurationRemaining() const;
    void RemoveSelf();
    // Sizes the popup and its collider around its text at its width.
    void Measure();

    float FadeDuration = 1;
    float MaxLife = 5;
    float LifeStarted = std::numeric_limits<float>::max();
    float ParentBottom = 0;
    float Height = 0;
    float MeasuredWidth = -1;
    engine::Ref<engine::CanvasGroup> Group;
    engine::Ref<Popup> Parent;
};

}  // namespace toolkit
