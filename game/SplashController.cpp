// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/SplashController.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace game {

// Holds a canvas group opaque for a while, then lowers its alpha frame by frame; Start finds the
// group and hands over to the Fade routine, which fetches it again each frame and ends once it is
// gone.
void SplashController::Start() {
    Group = GetComponent<engine::CanvasGroup>();
    if (!Group) {
        engine::Log::Error(std::string("SplashController: no CanvasGroup on ").append(sceneObject().path()));
        return;
    }
    Group->alpha = 1;
    StartRoutine(Fade());
}

engine::Routine SplashController::Fade() {
    co_await engine::Wait::Seconds(ShowDuration);
    while (engine::CanvasGroup* group = Group.Get()) {
        // The last subtraction can overshoot, say from 0.01 to -0.003, so the next pass sets
        // exactly 0 before ending. Written as a negated test, it also ends the fade on a NaN.
        if (!(group->alpha > 0)) {
            group->alpha = 0;
            co_return;
        }
        group->alpha -= engine::Time::deltaTime() / FadeDuration;
        co_await engine::Wait::NextFrame();
    }
}

}  // namespace game
