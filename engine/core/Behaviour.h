// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A component whose hooks the engine calls. Order within one frame:
//   Start (once, before the behaviour's first Update) -> FixedUpdate (0..n fixed steps)
//   -> Update -> routines resume -> LateUpdate -> OnGUI (layout, repaint) -> particles simulate
//   -> destruction.
// Awake runs on creation; for a scene load or one template instance, every behaviour of the
// batch gets Awake before any gets Start.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled = true;
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The per-frame hooks' defaults say that they ran, and the World calls a hook left to its
    // default no more: with hundreds of fireworks a frame's passes would read each one for
    // nothing. So an override never calls Behaviour's own (there is nothing in it to call).
    virtual void Update() { defaultsRan_ |= kUpdateHook; }
    virtual void LateUpdate() { defaultsRan_ |= kLateUpdateHook; }
    virtual void FixedUpdate() { defaultsRan_ |= kFixedUpdateHook; }
    // The immediate-mode pass (Gui.h): twice a frame after LateUpdate, layout then repaint.
    virtual void OnGUI() { defaultsRan_ |= kOnGuiHook; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Starts a routine hosted here: its first step runs inside this call. It ends when it
    // returns, when stopped, or when this behaviour is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

private:
    friend class World;
    friend class RoutineScheduler;
    enum Hook : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kOnGuiHook = 8 };
    std::uint8_t defaultsRan_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool registered_ = false;
    // A routine was started here since its routines were last all stopped: else stopping them
    // (as it goes) has nothing to look for.
    bool mayHostRoutines_ = false;
};

}  // namespace engine
