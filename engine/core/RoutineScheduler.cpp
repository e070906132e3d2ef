// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Drives coroutines as entries in one vector: starting one appends an entry and runs its first
// step at once, and later passes step the entries whose wait is over. During a step an awaiter
// records in the promise what the routine waits for, and Step copies that into the entry or
// finishes it when the coroutine has ended. Finished entries are only marked and keep their place
// until Compact, so indexes hold while steps nest. The active scheduler and its current id tell an
// awaiter which routine it is suspending.
RoutineScheduler* g_active = nullptr;
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
}  // namespace

// Rethrows to learn the type. Once this returns, the coroutine goes to its final suspend point, so
// Step sees it as done and a waiting parent carries on as after a normal return.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
}

void WaitAwaiter::await_suspend(Routine::Handle handle) {
    auto& p = handle.promise();
    p.wait = kind;
    p.suspendFrame = Time::frameCount();
    p.suspendFixedStep = Time::fixedStepCount();
    // Deadlines are absolute: Seconds(0.5) awaited at game time 10 gives resumeAt 10.5.
    if (kind == WaitKind::Seconds) p.resumeAt = Time::time() + seconds;
    if (kind == WaitKind::RealSeconds) p.resumeAt = Time::unscaledTime() + seconds;
    p.until = std::move(until);
}

// Returning false resumes the caller at once, without suspending it. The child gets the parent's
// host, so it is dropped when that host goes.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    RoutineScheduler* scheduler = RoutineScheduler::Active();
    if (!scheduler) {
        // Not inside a scheduled routine: nothing can host the child, so it is dropped.
        Log::Error("Routine: a routine can only be awaited from inside a running routine");
        return false;
    }
    const std::size_t parentIndex = scheduler->IndexOf(scheduler->currentId_);
    Behaviour* host = parentIndex == kNotFound ? nullptr : scheduler->entries_[parentIndex].host.Get();
    const std::uint64_t parentId = scheduler->currentId_;
    const std::uint64_t childId = scheduler->StartEntry(host, child.Release(), parentId);
    const std::size_t childIndex = scheduler->IndexOf(childId);
    if (childIndex == kNotFound) return false;  // finished in its first step: carry on at once
    // Set only after the child's first step. Until here the parent's wait is None, so a child that
    // ends in that step does not make Finish resume a parent that is still suspending.
    parent.promise().wait = WaitKind::Child;
    parent.promise().childId = childId;
    return true;
}

RoutineScheduler::RoutineScheduler() { entries_.reserve(256); }
RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineScheduler* RoutineScheduler::Active() { return g_active; }

RoutineHandle RoutineScheduler::Start(Behaviour& host, Routine routine) {
    if (!routine) return {};
    return {StartEntry(&host, routine.Release(), 0)};
}

// Ids count up from 1, which leaves 0 free to mean no routine or no parent. The id is returned
// even when the routine ended in its first step; IsRunning is then false for it.
std::uint64_t RoutineScheduler::StartEntry(Behaviour* host, Routine::Handle handle, std::uint64_t parentId) {
    const std::uint64_t id = nextId_++;
    if (host) host->mayHostRoutines_ = true;
    entries_.push_back(Entry{id, handle, Ref<Behaviour>(host), parentId, false, WaitKind::None, 0, 0});
    Step(entries_.size() - 1);
    return id;
}

void RoutineScheduler::Step(std::size_t index) {
    RoutineScheduler* previousActive = g_active;
    const std::uint64_t previousId = currentId_;
    // Id and handle are copied because the resumed code may start routines, and growing the vector
    // would leave a reference to the entry dangling. The previous active scheduler and id are
    // restored afterwards, since steps nest.
    const std::uint64_t id = entries_[index].id;
    Routine::Handle handle = entries_[index].handle;
    g_active = this;
    currentId_ = id;
    ++depth_;
    handle.promise().wait = WaitKind::None;
    handle.resume();
    --depth_;
    g_active = previousActive;
    currentId_ = previousId;
    // Entries are only appended during a step, so it is still at its index.
    if (index < entries_.size() && entries_[index].id == id) {
        const Routine::promise_type& p = handle.promise();
        entries_[index].wait = p.wait;
        entries_[index].suspendFrame = p.suspendFrame;
        entries_[index].resumeAt = p.resumeAt;
    }
    if (handle.done()) {
        // The vector may have grown during the step; find the entry again.
        const std::size_t now = IndexOf(id);
        if (now != kNotFound) Finish(now);
    }
}

void RoutineScheduler::Finish(std::size_t index) {
    Entry& entry = entries_[index];
    // Marked before the frame is destroyed, so that IndexOf no longer finds this entry while the
    // coroutine's locals are being destroyed.
    entry.done = true;
    if (entry.handle) entry.handle.destroy();
    entry.handle = {};
    const std::uint64_t parentId = entry.parentId;
    const std::uint64_t id = entry.id;
    if (parentId == 0) return;
    const std::size_t parentIndex = IndexOf(parentId);
    if (parentIndex == kNotFound) return;
    Entry& parent = entries_[parentIndex];
    // The parent goes on within the same pass, not a frame later, and if that ends it too, its own
    // parent follows. A parent whose host is gone is left for ResumeFrame to finish.
    if (parent.handle && parent.handle.promise().wait == WaitKind::Child && parent.handle.promise().childId == id &&
        parent.host) {
        parent.handle.promise().childId = 0;
        Step(parentIndex);
    }
}

// Finished entries are passed over, so kNotFound covers both a routine that has ended and an id
// that never existed.
std::size_t RoutineScheduler::IndexOf(std::uint64_t id) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == id && !entries_[i].done) return i;
    return kNotFound;
}

bool RoutineScheduler::IsDue(const Entry& e, bool fixedPass) const {
    switch (e.wait) {
        case WaitKind::None: return !fixedPass;
        // The frame test makes even Seconds(0) wait: suspended in frame 7, it can resume in frame
        // 8 at the earliest.
        case WaitKind::Seconds: return !fixedPass && Time::frameCount() > e.suspendFrame && Time::time() >= e.resumeAt;
        case WaitKind::RealSeconds:
            return !fixedPass && Time::frameCount() > e.suspendFrame && Time::unscaledTime() >= e.resumeAt;
        case WaitKind::NextFrame: return !fixedPass && Time::frameCount() > e.suspendFrame;
        // A wait begun at fixed step count 12 is over once the count reads 13.
        case WaitKind::FixedStep: return fixedPass && Time::fixedStepCount() > e.handle.promise().suspendFixedStep;
        case WaitKind::Until: {
            if (fixedPass || Time::frameCount() <= e.suspendFrame) return false;
            const auto& until = e.handle.promise().until;
            // An empty condition counts as met.
            return !until || until();
        }
        // Finish of the child steps the parent, so no pass has to.
        case WaitKind::Child: return false;
    }
    return false;
}

// Takes the minimum over all waiting entries: routines due at game times 12.5 and 11 give 11. The
// two clocks are kept apart because the time scale affects only one of them.
RoutineScheduler::Due RoutineScheduler::NextDue() const {
    Due due{false, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    for (const Entry& entry : entries_) {
        if (entry.done || !entry.handle) continue;
        // A host that is gone is finished in the next frame.
        if (!entry.host) {
            due.nextFrame = true;
            continue;
        }
        const Routine::promise_type& p = entry.handle.promise();
        switch (p.wait) {
            case WaitKind::Seconds: due.gameTime = std::min(due.gameTime, p.resumeAt); break;
            case WaitKind::RealSeconds: due.realTime = std::min(due.realTime, p.resumeAt); break;
            case WaitKind::Child: break;  // its child has an entry of its own
            case WaitKind::None:
            case WaitKind::NextFrame:
            case WaitKind::FixedStep:
            case WaitKind::Until: due.nextFrame = true; break;
        }
    }
    return due;
}

void RoutineScheduler::ResumeFrame() {
    // Routines started during this pass ran their first step already and wait for a later frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = entries_[i];
        if (entry.done) continue;
        if (!entry.host) {
            // Destroys the coroutine at its wait point without resuming it.
            Finish(i);
            continue;
        }
        if (IsDue(entry, false)) Step(i);
    }
    // Removal waits for the end of the loop, since erasing earlier would shift the entries still
    // to be visited.
    Compact();
}

// Entries without a host are skipped here and left for ResumeFrame to finish.
void RoutineScheduler::ResumeFixed() {
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = entries_[i];
        // Only those waiting for a fixed step resume in one; the wait is the cheaper test.
        if (entry.done || entry.wait != WaitKind::FixedStep || !entry.host) continue;
        if (IsDue(entry, true)) Step(i);
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    const std::size_t index = IndexOf(handle.id);
    if (index == kNotFound) return;
    // A child routine stops with its parent.
    const std::uint64_t childId = entries_[index].handle ? entries_[index].handle.promise().childId : 0;
    // Cut off from its parent first, or Finish would resume the parent as if this routine had
    // ended by itself.
    entries_[index].parentId = 0;
    if (entries_[index].handle && entries_[index].id == currentId_) {
        // Stopping itself from inside its own step: let the step end, then drop it.
        entries_[index].host.Reset();
    } else {
        Finish(index);
    }
    // The id was read before Finish destroyed the promise holding it. The recursion reaches
    // grandchildren as well.
    if (childId) Stop({childId});
}

void RoutineScheduler::StopAll(Behaviour& host) {
    // The flag spares behaviours that have started no routine a search through the entries.
    if (!host.mayHostRoutines_) return;
    // Cleared first: one started while these stop sets it again.
    host.mayHostRoutines_ = false;
    // The size is read anew on each turn, so a routine this host starts while others stop is
    // stopped too.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].done && entries_[i].host.RefersTo(host)) Stop({entries_[i].id});
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const { return IndexOf(handle.id) != kNotFound; }

std::size_t RoutineScheduler::Count() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e.done ? 0 : 1;
    return n;
}

void RoutineScheduler::Compact() {
    // An outer Step or pass may still hold an index into the vector; the entries stay until a
    // later ResumeFrame.
    if (depth_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.done; }),
                   entries_.end());
}

// Destroys the frames directly instead of through Finish, so no waiting parent is stepped during
// the teardown.
void RoutineScheduler::Clear() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
    entries_.clear();
}

}  // namespace engine
