// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/FireworksShowController.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Backdrop.h"
#include "engine/core/Camera.h"
#include "engine/base/Log.h"
#include "engine/assets/Resources.h"
#include "engine/core/Rest.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/FireworkController.h"
#include "game/RoundFirework.h"
#include "toolkit/Extensions/CameraExtension.h"
#include "toolkit/Extensions/RectExtension.h"
#include "toolkit/Extensions/Vector2Extensions.h"
#include "toolkit/Touch/TouchManager.h"

namespace game {

// Drives two timed shows from one Update: idle fireworks after a quiet spell, and a bedtime that
// runs from Counting through Finale to Asleep. Bedtime is advanced first, and its phase then
// decides whether the idle part may run. Both launch through CreateFirework, which refreshes the
// view before picking a point. Size and loudness reach the fireworks through the static
// FireworkController::Bedtime, which is reset here, in EndBedtime and in OnDestroy. Each waiting
// branch tells Rest when it needs the next frame.
void FireworksShowController::Start() {
    Timer = toolkit::Timer();
    FireworkController::Bedtime = {};
    RoundFireworkTemplate = engine::Resources::LoadTemplate(kRoundFireworkPath);
    if (!engine::Camera::main())
        engine::Log::Warning("FireworksShowController: no main camera, the show launches at the origin");
    FollowView();
}

void FireworksShowController::FollowView() {
    // After a turn or a resize the old area would put bursts off the screen.
    if (const engine::Camera* camera = engine::Camera::main())
        WorldRect = toolkit::CameraExtension::VisibleWorldRect(*camera);
}

void FireworksShowController::Update() {
    // Runs ahead of the IsEnabled test, so bedtime arrives even with the idle show switched off.
    UpdateBedtime(engine::Time::time());
    // From the finale on the idle show is over.
    if (!IsEnabled || Phase == Bedtime::Finale || Phase == Bedtime::Asleep) return;
    const float now = static_cast<float>(engine::Time::time());
    if (!toolkit::TouchManager::GetTouches().empty()) LastTouch = now;
    // At rest the loop sleeps until the next launch is due.
    if (!(now > LastTouch + StartDelay)) {
        // With the last touch at 10 and a delay of 2.5, the wake-up is asked for 12.5.
        engine::Rest::WakeAt(static_cast<double>(LastTouch) + StartDelay);
        return;
    }
    if (!Timer.Check(NextFirework)) {
        engine::Rest::WakeAt(static_cast<double>(Timer.Last) + NextFirework);
        return;
    }
    Timer.Reset();
    // Drawn after the check, so each pause is fixed once per launch and not redrawn every frame.
    // It is 0 before the first launch.
    NextFirework = toolkit::Vector2Extensions::RandomRange(RandomDelay);
    CreateFirework();
}

const char* FireworksShowController::NameOf(Bedtime phase) {
    switch (phase) {
    case Bedtime::Off: return "off";
    case Bedtime::Counting: return "counting";
    case Bedtime::Finale: return "finale";
    case Bedtime::Asleep: return "asleep";
    }
    return "off";
}

void FireworksShowController::StartBedtime(float seconds) {
    // Clears a running bedtime first, so a restart from Asleep begins with the day's sky and
    // sound. Zero, negative or NaN seconds then leave it off.
    EndBedtime();
    if (!(seconds > 0)) return;
    Phase = Bedtime::Counting;
    BedtimeAt = engine::Time::time() + static_cast<double>(seconds);
}

void FireworksShowController::EndBedtime() {
    // Must precede the change of Phase, which tells whether the sky was dimmed; while Counting it
    // is still untouched.
    if (Phase == Bedtime::Finale || Phase == Bedtime::Asleep) Dim(0);
    Phase = Bedtime::Off;
    FinaleLaunched = 0;
    FireworkController::Bedtime = {};
}

void FireworksShowController::OnDestroy() {
    // The fireworks' bedtime is process-wide: a new world starts in the day.
    FireworkController::Bedtime = {};
}

void FireworksShowController::UpdateBedtime(double now) {
    if (Phase == Bedtime::Counting) {
        if (now < BedtimeAt) {
            engine::Rest::WakeAt(BedtimeAt);
            return;
        }
        // No return follows, so the first burst goes up in this same frame.
        Phase = Bedtime::Finale;
        FinaleLaunched = 0;
    }
    if (Phase != Bedtime::Finale) return;
    const double since = now - BedtimeAt;
    // A loop, so that a long frame catches up: at 1.0 seconds the bursts due at 0, 0.45 and 0.9
    // have all been launched.
    while (FinaleLaunched < kFinaleBursts && since >= FinaleLaunched * static_cast<double>(kFinaleSpacing)) {
        ++FinaleLaunched;
        CreateFirework();
    }
    const float towardsNight = static_cast<float>(std::clamp(since / kFadeSeconds, 0.0, 1.0));
    Dim(towardsNight);
    // The fade needs every frame. Its 4 seconds outlast the last burst, due at 1.8, but the count
    // is checked too in case the constants change.
    if (towardsNight < 1 || FinaleLaunched < kFinaleBursts) {
        engine::Rest::KeepAwake();
        return;
    }
    Phase = Bedtime::Asleep;
    // Set only when the fade is over, so finale bursts that start before then keep their full
    // size.
    FireworkController::Bedtime.small = true;
}

void FireworksShowController::Dim(float towardsNight) {
    // Set before the sky is looked up, so the sound fades even without a camera or backdrop.
    // Halfway the level is 0.575.
    FireworkController::Bedtime.soundLevel = 1 + (kAsleepSoundLevel - 1) * towardsNight;
    // The sky is repainted when its colours change: in sixteen steps, not every frame.
    const int step = static_cast<int>(std::lround(towardsNight * 16));
    engine::Camera* camera = engine::Camera::main();
    auto* sky = camera ? camera->GetComponent<engine::Backdrop>() : nullptr;
    if (!sky || (step == SkyStep && SkySaved)) return;
    // The day's look is saved once and every step scales from it, so dimming does not compound and
    // step 0 restores it exactly.
    if (!SkySaved) {
        DayTop = sky->topColor;
        DayBottom = sky->bottomColor;
        DayStars = sky->starBrightness;
        SkySaved = true;
    }
    SkyStep = step;
    // Step 8 gives 0.725 and step 16 gives 0.45.
    const float level = 1 + (kAsleepSkyLevel - 1) * static_cast<float>(step) / 16;
    auto scaled = [level](engine::Color c) { return engine::Color{c.r * level, c.g * level, c.b * level, c.a}; };
    sky->topColor = scaled(DayTop);
    sky->bottomColor = scaled(DayBottom);
    sky->starBrightness = DayStars * level;
}

engine::Rect FireworksShowController::LaunchArea(engine::Rect view) {
    // A view from (-8, -5), 16 wide and 10 high, gives x from -5 to 5 and y from 0 to 2.
    const float xMin = view.x + kBurstReach, xMax = view.x + view.width - kBurstReach;
    const float yMin = view.y + view.height * 0.5f, yMax = view.y + view.height - kBurstReach;
    const float cx = view.x + view.width * 0.5f;
    // In a view 4 wide the bounds cross, so both collapse to the centre.
    const float x0 = xMin <= xMax ? xMin : cx, x1 = xMin <= xMax ? xMax : cx;
    const float y0 = yMin <= yMax ? yMin : std::max(view.y + view.height * 0.5f, yMax);
    // Keeps the rectangle from turning upside down; in a low view both heights are equal.
    const float y1 = std::max(y0, yMax);
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

void FireworksShowController::CreateFirework() {
    FollowView();
    const engine::Vector2 at = toolkit::RectExtension::RandomPoint(LaunchArea(WorldRect));
    engine::Instantiate(RoundFireworkTemplate, {at.x, at.y, 0}, engine::Quaternion::identity());
}

}  // namespace game
