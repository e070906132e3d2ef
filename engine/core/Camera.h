// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The orthographic camera. Screen positions are pixels from the bottom-left corner;
// viewport positions run 0..1 across the screen; z of a screen point is the distance
// in front of the camera.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/base/Math.h"

namespace engine {

class World;

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float orthographicSize = 5;  // half the visible height, world units
    Color backgroundColor{0.01f, 0.01f, 0.05f, 1};

    // The tag that makes a camera the main one.
    static constexpr std::string_view kMainTag = "MainCamera";

    // The main camera of a world: the active camera tagged kMainTag, else the first active
    // camera; nullptr when none. main() is that of the current world (nullptr with no world).
    static Camera* MainOf(const World& world);
    static Camera* main();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    Vector3 forward() const;

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
};

}  // namespace engine
