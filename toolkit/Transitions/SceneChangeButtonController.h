// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// On the object of a button: a click fades the screen out to FadeOutColor over FadeOutDuration
// seconds and then loads DestinationSceneName in place of the active scene. Clicks during the
// fade are ignored. The overlay stays opaque in the new scene until something fades it in.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"

namespace toolkit {

class SceneChangeButtonController : public engine::Behaviour {
public:
    std::string DestinationSceneName;
    // Its alpha is not used: the fade drives the alpha.
    engine::Color FadeOutColor{0, 0, 0, 0};
    float FadeOutDuration = 1;

    void Start() override;

private:
    void OnClick();

    bool LoadingNextScene = false;
};

}  // namespace toolkit
