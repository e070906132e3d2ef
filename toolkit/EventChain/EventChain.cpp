// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/EventChain/EventChain.h"

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace toolkit {

// Begin chooses a runner, gives it the list and calls CallNextEvent, which triggers one link and
// passes it a callback leading back to CallNextEvent. CurrentEvent is the index of the step under
// way, and IsRunning decides whether a callback may advance it. A link that finishes inside
// Trigger re-enters CallNextEvent, so the index may have moved on when Trigger returns.
engine::Ref<EventChain> EventChain::Instance;

EventChain* EventChain::GetInstance() {
    if (EventChain* instance = Instance.Get(); instance && !instance->IsDestroyRequested()) return instance;
    engine::Scene* scene = engine::World::Current().ActiveScene();
    if (!scene) {
        engine::Log::Error("EventChain: no scene is loaded to host the chain");
        return nullptr;
    }
    Instance = &scene->CreateObject("EventChain").AddComponent<EventChain>();
    return Instance.Get();
}

EventChain* EventChain::Begin(std::shared_ptr<EventLinkList> chain) { return Begin({}, std::move(chain)); }

EventChain* EventChain::Begin(engine::Ref<engine::SceneObject> sceneObject, std::shared_ptr<EventLinkList> chain) {
    EventChain* runner = nullptr;
    engine::SceneObject* object = sceneObject.Get();
    if (!object || object->IsDestroyRequested()) {
        runner = GetInstance();
    } else if ((runner = object->GetComponent<EventChain>())) {
        if (runner->IsRunning) runner->Stop();
    } else {
        runner = &object->AddComponent<EventChain>();
    }
    if (!runner) return nullptr;
    runner->Chain = chain ? std::move(chain) : std::make_shared<EventLinkList>();
    runner->IsRunning = true;
    runner->IsFinished = false;
    // CallNextEvent increments before it reads, so -1 makes index 0 the first step.
    runner->CurrentEvent = -1;
    runner->CallNextEvent();
    return runner;
}

void EventChain::CallNextEvent() {
    if (!IsRunning) return;
    ++CurrentEvent;
    // The size is read again at each step, so links appended meanwhile are reached; an empty list
    // finishes at once.
    if (static_cast<std::size_t>(CurrentEvent) < Chain->size()) {
        // Held here: the link may change the caller's list (or begin another chain) while it runs.
        const std::shared_ptr<EventLink> link = (*Chain)[static_cast<std::size_t>(CurrentEvent)];
        // An empty slot stalls the chain, as a link that never calls back would.
        if (!link) return;
        // The callback may outlive the runner, so it holds a Ref and does nothing once that is
        // empty.
        const engine::Ref<EventChain> self = this;
        link->Trigger(*this, [self] {
            if (EventChain* runner = self.Get()) runner->CallNextEvent();
        });
        return;
    }
    IsRunning = false;
    IsFinished = true;
}

void EventChain::Stop() {
    // Cleared before the link is stopped, so a callback made from its Stop cannot advance the
    // chain.
    IsRunning = false;
    if (CurrentEvent >= 0 && static_cast<std::size_t>(CurrentEvent) < Chain->size())
        if (const std::shared_ptr<EventLink>& link = (*Chain)[static_cast<std::size_t>(CurrentEvent)]) link->Stop();
}

}  // namespace toolkit
