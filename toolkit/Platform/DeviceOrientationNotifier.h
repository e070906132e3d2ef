// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Watches the screen size and the device orientation every CheckDelay seconds of game time and
// announces each change on the global Messenger, so that layouts can adapt:
//   "DeviceOrientationNotifier.ResolutionChange"  args {new Vector2, old Vector2} (pixels)
//   "DeviceOrientationNotifier.OrientationChange" args {new DeviceOrientation, old DeviceOrientation}
// Within one check the resolution message goes first. Only upright orientations count: lying
// flat (FaceUp, FaceDown) or Unknown is ignored, so the last upright orientation stays current.
// The values seen at the first check are taken as the starting point and not announced.
// Main thread only.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace toolkit {

class DeviceOrientationNotifier : public engine::Behaviour {
public:
    static constexpr std::string_view EVENT_RESOLUTION_CHANGE = "DeviceOrientationNotifier.ResolutionChange";
    static constexpr std::string_view EVENT_ORIENTATION_CHANGE = "DeviceOrientationNotifier.OrientationChange";

    // Pause between two checks, in seconds of game time.
    static float CheckDelay;

    // Creates the one notifier on a scene object "DeviceOrientationNotifier" kept across scene
    // loads; does nothing while a notifier exists.
    static void Initialize();

    void Start() override;
    void OnDestroy() override;

private:
    static bool IsUpright(engine::DeviceOrientation value);
    engine::Routine CheckLoop();

    static engine::Ref<DeviceOrientationNotifier> Self;
    static engine::Vector2 resolution;
    static engine::DeviceOrientation orientation;
    static bool isAlive;
};

}  // namespace toolkit
