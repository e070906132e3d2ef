// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the stepped routines of one World between frames. See Routine.h for when steps run.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Behaviour& host, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(Behaviour& host);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const;

    // Resumes every routine whose wait is over; called once per frame after Update.
    void ResumeFrame();
    // Resumes routines waiting for a fixed step; called after each fixed step.
    void ResumeFixed();
    void Clear();

    // When a routine is next due, for the rest (Rest.h): nextFrame when one waits for a frame,
    // a fixed step or a condition (or has not waited yet); else the earliest game and real
    // times that routines wait for (infinity when none does).
    struct Due {
        bool nextFrame = false;
        double gameTime;
        double realTime;
    };
    Due NextDue() const;

    // The scheduler whose routine is running right now (for awaiters).
    static RoutineScheduler* Active();

private:
    friend struct Routine::ChildAwaiter;
    struct Entry {
        std::uint64_t id = 0;
        Routine::Handle handle;
        Ref<Behaviour> host;
        std::uint64_t parentId = 0;
        bool done = false;
        // What its promise waits for, copied after each step, so that a frame's passes find the
        // routines that are not due without reading every coroutine's frame.
        WaitKind wait = WaitKind::None;
        std::uint64_t suspendFrame = 0;
        double resumeAt = 0;
    };

    std::uint64_t StartEntry(Behaviour* host, Routine::Handle handle, std::uint64_t parentId);
    // Runs one step of the entry at index; finishes it (and resumes a waiting parent) when it ends.
    void Step(std::size_t index);
    void Finish(std::size_t index);
    std::size_t IndexOf(std::uint64_t id) const;
    bool IsDue(const Entry& entry, bool fixedPass) const;
    void Compact();

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t currentId_ = 0;
    int depth_ = 0;
};

}  // namespace engine
