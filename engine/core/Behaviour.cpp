// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Behaviour.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

// Passes routine calls on to the current World's scheduler, with this behaviour as the host.
// Destruction stops the hosted routines so that none resumes on a dead host. With no current
// world, stopping does nothing.
Behaviour::~Behaviour() {
    if (World* world = World::CurrentOrNull()) world->Routines().StopAll(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled && !IsDestroyRequested() && sceneObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    World* world = World::CurrentOrNull();
    // The caller gets an empty handle, and the routine never runs.
    if (!world || !routine) return {};
    return world->Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (World* world = World::CurrentOrNull()) world->Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    if (World* world = World::CurrentOrNull()) world->Routines().StopAll(*this);
}

}  // namespace engine
