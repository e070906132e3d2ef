// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Camera.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/core/World.h"

namespace engine {

// Picks the main camera and converts points between screen pixels, viewport fractions and world
// units. The viewport is the middle step: screen to world and back are chains of the two simpler
// conversions. The visible width follows from orthographicSize and the current screen's aspect, so
// results change when the window is resized.
Camera::Camera() = default;
Camera::~Camera() = default;

Camera* Camera::MainOf(const World& world) {
    Camera* firstActive = nullptr;
    for (Camera* camera : world.Cameras()) {
        // Cameras awaiting destruction or on inactive objects are passed over, even when tagged.
        if (!camera || camera->IsDestroyRequested() || !camera->sceneObject().activeInHierarchy()) continue;
        // A tagged camera wins at once, wherever it stands in the list; firstActive serves only if
        // the loop finds none.
        if (camera->sceneObject().tag == kMainTag) return camera;
        if (!firstActive) firstActive = camera;
    }
    return firstActive;
}

Camera* Camera::main() {
    const World* world = World::CurrentOrNull();
    return world ? MainOf(*world) : nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }
Vector3 Camera::forward() const { return transform().forward(); }

// Measures from the centre, where the viewport is 0.5. With orthographicSize 5 and aspect 2, half
// the width is 10, so x = 1 lies (1 - 0.5) * 2 * 10 = 10 units to the right. z is used as a plain
// distance forward.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform& t = transform();
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    return t.position() + t.right() * ((viewport.x - 0.5f) * 2 * halfWidth) +
           t.up() * ((viewport.y - 0.5f) * 2 * halfHeight) + t.forward() * viewport.z;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = transform();
    const Vector3 d = world - t.position();
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    return {Vector3::Dot(d, t.right()) / (2 * halfWidth) + 0.5f, Vector3::Dot(d, t.up()) / (2 * halfHeight) + 0.5f,
            Vector3::Dot(d, t.forward())};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(Screen::width()), screen.y / static_cast<float>(Screen::height()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(Screen::width()), viewport.y * static_cast<float>(Screen::height()),
            viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }
Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

}  // namespace engine
