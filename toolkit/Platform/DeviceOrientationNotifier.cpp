// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Platform/DeviceOrientationNotifier.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/core/World.h"
#include "toolkit/Messaging/Messenger.h"

namespace toolkit {

// Polls the screen and the device orientation and fires a message for each change. Initialize
// creates the component, Start launches CheckLoop, and OnDestroy ends the loop by clearing
// isAlive. The last values seen are static, and each start of the loop takes them afresh.
float DeviceOrientationNotifier::CheckDelay = 0.5f;
engine::Ref<DeviceOrientationNotifier> DeviceOrientationNotifier::Self;
engine::Vector2 DeviceOrientationNotifier::resolution;
engine::DeviceOrientation DeviceOrientationNotifier::orientation = engine::DeviceOrientation::Unknown;
bool DeviceOrientationNotifier::isAlive = true;

void DeviceOrientationNotifier::Initialize() {
    if (Self) return;
    engine::World& world = engine::World::Current();
    engine::SceneObject* object = nullptr;
    if (engine::Scene* active = world.ActiveScene()) {
        object = &active->CreateObject("DeviceOrientationNotifier");
        // An object left in the active scene would go away with it on a scene load; the persistent
        // scene used below needs no such step.
        world.DontDestroyOnLoad(*object);
    } else {
        object = &world.PersistentScene().CreateObject("DeviceOrientationNotifier");
    }
    // A notifier made after an earlier one was destroyed should report changes too.
    isAlive = true;
    Self = &object->AddComponent<DeviceOrientationNotifier>();
}

void DeviceOrientationNotifier::Start() { StartRoutine(CheckLoop()); }

void DeviceOrientationNotifier::OnDestroy() {
    isAlive = false;
    // Lets a later Initialize create a new notifier.
    Self.Reset();
}

bool DeviceOrientationNotifier::IsUpright(engine::DeviceOrientation value) {
    using engine::DeviceOrientation;
    switch (value) {
        case DeviceOrientation::Portrait:
        case DeviceOrientation::PortraitUpsideDown:
        case DeviceOrientation::LandscapeLeft:
        case DeviceOrientation::LandscapeRight: return true;
        // Depends on the enum's numbering: a value not named above counts as upright only if it is
        // numbered after FaceDown, and FaceDown itself fails the strict comparison.
        default: return static_cast<int>(value) > static_cast<int>(DeviceOrientation::FaceDown);
    }
}

engine::Routine DeviceOrientationNotifier::CheckLoop() {
    resolution = {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    // Taken without the IsUpright test, so a device that starts lying flat announces its first
    // upright orientation with the flat one as the old value.
    orientation = engine::Input::deviceOrientation();
    while (isAlive) {
        const engine::Vector2 current{static_cast<float>(engine::Screen::width()),
                                      static_cast<float>(engine::Screen::height())};
        if (current.x != resolution.x || current.y != resolution.y) {
            const engine::Vector2 previous = resolution;
            // Stored before firing, so the next check compares with the new size. Turning
            // 1080x1920 to 1920x1080 sends {(1920, 1080), (1080, 1920)} once.
            resolution = current;
            Messenger::Fire(EVENT_RESOLUTION_CHANGE, CallbackArgs{current, previous});
        }
        const engine::DeviceOrientation now = engine::Input::deviceOrientation();
        if (IsUpright(now) && now != orientation) {
            const engine::DeviceOrientation previous = orientation;
            orientation = now;
            Messenger::Fire(EVENT_ORIENTATION_CHANGE, CallbackArgs{now, previous});
        }
        // CheckDelay is read on each pass, so a new value applies from the next wait.
        co_await engine::Wait::Seconds(CheckDelay);
    }
}

}  // namespace toolkit
