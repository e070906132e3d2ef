// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The idle show of the play screen: while enabled, when nobody has touched the screen for
// StartDelay seconds of game time, it launches fireworks at random places of the view, one at
// a time with a random pause of RandomDelay between them, until the next touch. While it is
// disabled it does nothing at all, not even look at the touches, so the last touch it saw
// stays: switched on long after it, the show starts at once. Each firework goes to a point of
// the view as the main camera shows it at the launch, so a turned or resized screen keeps them in sight.
//
// Bedtime, when play starts it (StartBedtime): once its seconds of game time since then are up,
// whatever the idle show's setting and the fingers do, the show launches a short finale
// (kFinaleBursts a little apart) while the sky dims and the sound fades over kFadeSeconds; from
// then on the idle show stays over and every touch's firework is small and quiet
// (FireworkController::Bedtime) until play ends (EndBedtime puts the sky and the sound back).
// Asleep it names no time to the rest, so the toy rests once the last sparks are out.
#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/core/ObjectTemplate.h"
#include "toolkit/Timing/Timer.h"

namespace game {

class FireworksShowController : public engine::Behaviour {
public:
    enum class Bedtime { Off, Counting, Finale, Asleep };
    static constexpr int kFinaleBursts = 5;
    static constexpr float kFinaleSpacing = 0.45f;  // seconds between the finale's bursts
    static constexpr float kFadeSeconds = 4;        // the sky's dimming and the sound's fade
    static constexpr float kAsleepSoundLevel = 0.15f;  // of the player's volume: about -16 dB
    static constexpr float kAsleepSkyLevel = 0.45f;    // of the sky's colours and stars

    bool IsEnabled = false;
    float StartDelay = 2.5f;                   // idle seconds before the show starts
    engine::Vector2 RandomDelay{0.1f, 0.7f};  // bounds of the pause between two show fireworks

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Counts seconds of game time from now to bedtime; 0 or less: no bedtime.
    void StartBedtime(float seconds);
    // Back to the day: no bedtime, the sky and the sound as they were.
    void EndBedtime();
    Bedtime bedtime() const { return Phase; }
    // Its name for the run's statistics: "off", "counting", "finale" or "asleep".
    static const char* NameOf(Bedtime phase);

    // How far a burst of the template opens (its fastest sparks, droop included), world units.
    static constexpr float kBurstReach = 3.0f;
    // Where the show's bursts open in a view: in its upper half, the sky above a child's hands,
    // and far enough in from its edges that a whole burst stays on the screen. A view narrower
    // than a whole burst puts them on its middle line; one too low for a whole burst above its
    // middle, at its middle height.
    static engine::Rect LaunchArea(engine::Rect view);

    // Read-only views for tests.
    const engine::Rect& worldRect() const { return WorldRect; }
    float lastTouch() const { return LastTouch; }
    float nextFirework() const { return NextFirework; }

private:
    void CreateFirework();
    void FollowView();
    void UpdateBedtime(double now);
    // The sky and the sound at a share of the way to the night (0 day, 1 asleep).
    void Dim(float towardsNight);

    const engine::ObjectTemplate* RoundFireworkTemplate = nullptr;
    toolkit::Timer Timer;     // since the last show firework
    engine::Rect WorldRect;   // the view at the latest launch (at the start before the first)
    float LastTouch = 0;      // game time of the last frame with a touch while enabled
    float NextFirework = 0;   // the pause drawn after the last show firework
    Bedtime Phase = Bedtime::Off;
    double BedtimeAt = 0;      // game time of the finale's start
    int FinaleLaunched = 0;
    int SkyStep = 0;           // the dimming applied, in sixteenths of the way (repainted per step)
    engine::Color DayTop, DayBottom;
    float DayStars = 0;
    bool SkySaved = false;
};

}  // namespace game
