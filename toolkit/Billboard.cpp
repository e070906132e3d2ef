/*
 * Drops the vertical part of the camera's forward direction, so (0.6, -0.8, 0) becomes (0.6, 0, 0)
 * and the object never tilts.
 */
#include "toolkit/Billboard.h"

#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace toolkit {

void Billboard::LateUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vector3 f = camera->forward();
    transform().setRotation(engine::Quaternion::LookRotation({f.x, 0, f.z}, {0, 1, 0}));
}

}  // namespace toolkit
