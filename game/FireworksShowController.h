#pragma once
// The idle show of the play screen: while enabled, when nobody has touched the screen for
// StartDelay seconds of game time, it launches fireworks at random places of the view, one at
// a time with a random pause of RandomDelay between them, until the next touch. While it is
// disabled it does nothing at all, not even look at the touches, so the last touch it saw
// stays: switched on long after it, the show starts at once. Each firework goes to a point of
// the view as the main camera shows it at the launch, so a turned or resized screen keeps them in sight.
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/ObjectTemplate.h"
#include "toolkit/Timing/Timer.h"

namespace game {

class FireworksShowController : public engine::Behaviour {
public:
    bool IsEnabled = false;
    float StartDelay = 2.5f;                   // idle seconds before the show starts
    engine::Vector2 RandomDelay{0.1f, 0.7f};  // bounds of the pause between two show fireworks

    void Start() override;
    void Update() override;

    // Read-only views for tests.
    const engine::Rect& worldRect() const { return WorldRect; }
    float lastTouch() const { return LastTouch; }
    float nextFirework() const { return NextFirework; }

private:
    void CreateFirework();
    void FollowView();

    const engine::ObjectTemplate* RoundFireworkTemplate = nullptr;
    toolkit::Timer Timer;     // since the last show firework
    engine::Rect WorldRect;   // the view at the latest launch (at the start before the first)
    float LastTouch = 0;      // game time of the last frame with a touch while enabled
    float NextFirework = 0;   // the pause drawn after the last show firework
};

}  // namespace game
