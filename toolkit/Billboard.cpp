// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Billboard.h"

#include "engine/core/Camera.h"
#include "engine/base/Math.h"
#include "engine/core/Transform.h"

namespace toolkit {

// Turns the object along the camera's forward vector with y dropped, so a camera looking down does
// not tilt it.
void Billboard::LateUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vector3 f = camera->forward();
    transform().setRotation(engine::Quaternion::LookRotation({f.x, 0, f.z}, {0, 1, 0}));
}

}  // namespace toolkit
