#pragma once
// The orthographic camera. Screen positions are pixels from the bottom-left corner;
// viewport positions run 0..1 across the screen; z of a screen point is the distance
// in front of the camera.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float orthographicSize = 5;  // half the visible height, world units
    Color backgroundColor{0.01f, 0.01f, 0.05f, 1};

    // The camera tagged "MainCamera", else the first active camera; nullptr when none.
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
