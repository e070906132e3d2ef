// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stepped routines as C++20 coroutines.
//
//   Routine Blink(Image* image) {
//       while (true) { image->visible = !image->visible; co_await Wait::Seconds(0.5f); }
//   }
//   behaviour->StartRoutine(Blink(image));
//
// A step runs until the next co_await. The first step runs inside StartRoutine. After
// Wait::Seconds(t) the routine resumes in the first frame whose game time is at least t
// later (scaled time), never in the frame it suspended in; after Wait::NextFrame() in the next
// frame; after Wait::FixedStep() after the next fixed step; `co_await OtherRoutine()` runs the
// other routine as a step of this one and resumes when it ends. A routine ends when it returns,
// when stopped, or when its host behaviour is destroyed (then it is dropped at its wait point,
// and locals are destroyed normally).
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/compat/Coroutine.h"

namespace engine {

enum class WaitKind : std::uint8_t { None, Seconds, RealSeconds, NextFrame, FixedStep, Until, Child };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;            // game or real time, by wait kind
        std::uint64_t suspendFrame = 0; // frame in which it suspended
        std::uint64_t suspendFixedStep = 0;
        std::function<bool()> until;    // for WaitKind::Until
        std::uint64_t childId = 0;      // for WaitKind::Child

        Routine get_return_object() { return Routine(compat::coroutine_handle<promise_type>::from_promise(*this)); }
        compat::suspend_always initial_suspend() noexcept { return {}; }
        compat::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = compat::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

    // `co_await routine` inside another routine: runs it as a step of the caller.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle handle_;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const RoutineHandle&) const = default;
};

// The things a routine can wait for.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};

struct Wait {
    // Scaled game time.
    static WaitAwaiter Seconds(double seconds) { return {WaitKind::Seconds, seconds, {}}; }
    // Real time, unaffected by the time scale.
    static WaitAwaiter RealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
    static WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
    static WaitAwaiter FixedStep() { return {WaitKind::FixedStep, 0, {}}; }
    // Checked once per frame, from the next frame on.
    static WaitAwaiter Until(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }
};

}  // namespace engine
