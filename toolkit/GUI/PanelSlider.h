// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel that slides between two local positions with an eased motion, in fixed steps. It
// starts closed, at StartPosition; OnToggle reverses its way (from where it is, also in the
// middle of a slide). Toggled by ToggleKey, by a call, or by the global message
// NAME + ".PanelSlider.Toggle" (NAME: its object's name at its first frame). A toggle fires
// NAME + ".PanelSlider.AfterToggle" with the new direction (a float, 1 opening, -1 closing)
// and, when opening, NAME + ".PanelSlider.OnShow".
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "toolkit/Messaging/Callback.h"

namespace toolkit {

class PanelSlider : public engine::Behaviour {
public:
    static constexpr const char* kToggleMessage = ".PanelSlider.Toggle";
    static constexpr const char* kAfterToggleMessage = ".PanelSlider.AfterToggle";
    static constexpr const char* kOnShowMessage = ".PanelSlider.OnShow";

    // Local position when closed.
    engine::Vector3 StartPosition;
    // Local position when open.
    engine::Vector3 EndPosition;
    // Seconds for a full slide.
    float TransitionDuration = 0.5f;
    // A key name as Input::KeyCodeFromName reads it; empty for none.
    std::string ToggleKey;

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    void OnToggle();

private:
    // One float argument sets the direction by its sign, without a message (0, NaN and infinities
    // are refused with a warning); anything else toggles.
    void OnToggleMessage(const CallbackArgs* args);

    // Seconds of slide towards the end position.
    float CurrentProgress = 0.01f;
    // -1 towards (or resting at) the start, 1 towards (or resting at) the end.
    float Direction = -1;
    // The message listened to, so that a later rename still stops the listening.
    std::string toggleMessage_;
};

}  // namespace toolkit
