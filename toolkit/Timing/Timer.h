// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A polled interval timer in game time (scaled seconds). It does nothing by itself: the owner
// checks it every frame or fixed step and calls Reset when it answers true.
//
//   if (spawnTimer.Check()) { spawnTimer.Reset(); Spawn(); }
//
// Check never moves Last, so a timer that is not reset keeps answering true. startingTime is
// an absolute game time (default 0, the start of the game), not "now".
namespace toolkit {

class Timer {
public:
    float Last = 0;       // game time the interval is counted from
    float Delay = 1;      // interval, seconds
    bool FireOnce = false;
    bool HasFired = false;

    explicit Timer(float delay = 1, bool fireOnce = false, bool fireImmediately = false, float startingTime = 0);

    bool Check() { return Check(Delay); }
    // True when game time is strictly past Last + delay (and a fire-once timer has not fired).
    bool Check(float delay);
    void Reset();
    void ResetFireOnce() { HasFired = false; }
    // The next Check() answers true (unless a fire-once timer has fired already).
    void FireNextImmediately();
    // Seconds until Last + delay, never negative; a delay of 0 means Delay.
    float DurationUntilNext(float delay = 0) const;
    void SetTimeRemaining(float remaining);
};

}  // namespace toolkit
