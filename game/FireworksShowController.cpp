#include "game/FireworksShowController.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Rest.h"
#include "engine/Time.h"
#include "game/RoundFirework.h"
#include "toolkit/Extensions/CameraExtension.h"
#include "toolkit/Extensions/RectExtension.h"
#include "toolkit/Extensions/Vector2Extensions.h"
#include "toolkit/Touch/TouchManager.h"

namespace game {

void FireworksShowController::Start() {
    Timer = toolkit::Timer();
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
    if (!IsEnabled) return;
    const float now = static_cast<float>(engine::Time::time());
    if (!toolkit::TouchManager::GetTouches().empty()) LastTouch = now;
    // At rest the loop sleeps until the next launch is due.
    if (!(now > LastTouch + StartDelay)) {
        engine::Rest::WakeAt(static_cast<double>(LastTouch) + StartDelay);
        return;
    }
    if (!Timer.Check(NextFirework)) {
        engine::Rest::WakeAt(static_cast<double>(Timer.Last) + NextFirework);
        return;
    }
    Timer.Reset();
    NextFirework = toolkit::Vector2Extensions::RandomRange(RandomDelay);
    CreateFirework();
}

void FireworksShowController::CreateFirework() {
    FollowView();
    const engine::Vector2 at = toolkit::RectExtension::RandomPoint(WorldRect);
    engine::Instantiate(RoundFireworkTemplate, {at.x, at.y, 0}, engine::Quaternion::identity());
}

}  // namespace game
