// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Jitters the main camera: a CameraShaker is added to the main camera's object on first use.
// For the first three quarters of a shake the camera's local position is moved each frame by
// up to Magnitude per axis (x and y), then less and less, and at the end it is back where it
// was. A request during a shake does not start another: a longer or stronger one extends it.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace toolkit {

class CameraShaker : public engine::Behaviour {
public:
    bool IsShaking = false;
    float Duration = 0;
    float Magnitude = 0;

    static void ShakeDuration(float duration, float magnitude);
    // One frame; during a running shake it does nothing.
    static void ShakeSingleFrame(float magnitude);

private:
    engine::Routine Shake(float duration, float magnitude);

    static engine::Ref<CameraShaker> _Instance;
};

}  // namespace toolkit
