// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Timing/WaitUntil.h"

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace toolkit {

// Runs callbacks later as coroutines on one shared host component. Both public calls go through
// Self, which reuses the host in _Self or makes one in the active scene; with no scene the request
// is dropped and its callback does not run. The callables are moved into by-value coroutine
// parameters, so they live in the coroutine's own frame across each co_await.
engine::Ref<WaitUntil> WaitUntil::_Self;

WaitUntil* WaitUntil::Self() {
    if (WaitUntil* self = _Self.Get()) return self;
    engine::Scene* scene = engine::World::Current().ActiveScene();
    if (!scene) {
        engine::Log::Error("WaitUntil: no scene is loaded to host the wait");
        return nullptr;
    }
    _Self = &scene->CreateObject("WaitUntil").AddComponent<WaitUntil>();
    return _Self.Get();
}

void WaitUntil::IsTrue(std::function<bool()> checkFn, std::function<void(bool)> callback, float maxDuration) {
    if (!checkFn || !callback) {
        engine::Log::Error("WaitUntil: IsTrue needs a check function and a callback");
        return;
    }
    if (WaitUntil* self = Self())
        self->StartRoutine(IsTrueLoop(std::move(checkFn), std::move(callback), maxDuration));
}

void WaitUntil::Seconds(float duration, std::function<void()> callback) {
    if (WaitUntil* self = Self()) self->StartRoutine(SecondsLoop(duration, std::move(callback)));
}

engine::Routine WaitUntil::IsTrueLoop(std::function<bool()> checkFn, std::function<void(bool)> callback,
                                      float maxDuration) {
    const double startTime = engine::Time::time();
    bool success = false;
    // Time is tested again after each wait, before the next poll: with maxDuration 0.25 the polls
    // fall at about 0, 0.1 and 0.2, and at 0.3 the loop ends with false even if the condition has
    // just come true.
    while (engine::Time::time() - startTime <= maxDuration) {
        if (checkFn()) {
            success = true;
            break;
        }
        co_await engine::Wait::Seconds(kPollInterval);
    }
    callback(success);
}

engine::Routine WaitUntil::SecondsLoop(float duration, std::function<void()> callback) {
    co_await engine::Wait::Seconds(duration);
    if (callback) callback();
}

}  // namespace toolkit
