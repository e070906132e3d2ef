// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a list of links one after another, each starting when the one before calls back.
//
//   EventChain::Begin({std::make_shared<WaitLink>(1.0f), std::make_shared<MessengerLink>("Intro.Done")});
//
// Links that finish inside Trigger (calls, messages) run at once, one inside the other, so a
// run of them at the start of a chain is over before Begin returns. Waits and fades run as
// routines on the runner and end with it. Stop and Pause(true) only hold the chain: the current
// step runs on, and its callback is ignored while the chain is held.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "toolkit/EventChain/EventLink.h"

namespace toolkit {

using EventLinkList = std::vector<std::shared_ptr<EventLink>>;

class EventChain : public engine::Behaviour {
public:
    // True while the chain may advance.
    bool IsRunning = false;
    // True once the last link has finished.
    bool IsFinished = false;

    // The shared runner, on a scene object "EventChain" of the active scene made at first use.
    static EventChain* GetInstance();

    // Runs chain on the shared runner; a chain it is running is replaced without being stopped.
    static EventChain* Begin(std::shared_ptr<EventLinkList> chain);
    // Runs chain on the runner of sceneObject (stopped first when running), attached when it
    // has none; without a scene object (or with one that is gone) on the shared runner. The
    // list is shared, not copied: links the caller adds later are run too. nullptr only when
    // no runner could be made (no scene loaded).
    static EventChain* Begin(engine::Ref<engine::SceneObject> sceneObject, std::shared_ptr<EventLinkList> chain);
    // The same with a list of its own.
    static EventChain* Begin(EventLinkList chain) {
        return Begin({}, std::make_shared<EventLinkList>(std::move(chain)));
    }
    static EventChain* Begin(engine::Ref<engine::SceneObject> sceneObject, EventLinkList chain) {
        return Begin(sceneObject, std::make_shared<EventLinkList>(std::move(chain)));
    }

    // Starts the next link, or finishes the chain after the last; nothing while held. Every
    // link gets it as its callback.
    void CallNextEvent();
    void Stop();
    void Pause(bool pause) { IsRunning = !pause; }

private:
    std::shared_ptr<EventLinkList> Chain = std::make_shared<EventLinkList>();
    int CurrentEvent = -1;

    static engine::Ref<EventChain> Instance;
};

}  // namespace toolkit
