/*
 * Runs the play screen and detects the four-corner exit. The constructor looks up the widgets,
 * keeps the idle show off and cuts the visible world into corner areas; StartFn applies the
 * current settings and clears old taps. Each UpdateFn feeds newly landed fingers to CheckForExit,
 * which tracks the run through two pieces of state, the last corner's index and each corner's
 * Triggered flag. These must change together, which is why ResetCornerButtons clears both.
 */
#include "game/GameStates/PlayState.h"

#include "engine/Camera.h"
#include "game/AndroidScreenLock.h"
#include "game/FireworksShowController.h"
#include "game/GameStates/MenuState.h"
#include "game/GameStates/SceneLookup.h"
#include "game/GameStates/ScenePaths.h"
#include "game/Settings/SettingsManager.h"
#include "toolkit/Extensions/CameraExtension.h"
#include "toolkit/Touch/TouchManager.h"
#include "toolkit/UI/CanvasGroupExtension.h"

namespace game {

namespace CanvasGroupExtension = toolkit::CanvasGroupExtension;

PlayState::PlayState() {
    GUIGroup = FindRequired<engine::CanvasGroup>("PlayState", ScenePaths::kPlayPanel);
    DirectionsGroup = FindRequired<engine::CanvasGroup>("PlayState", ScenePaths::kDirections);
    FireworksShowController = FindRequired<game::FireworksShowController>("PlayState", ScenePaths::kPlayPanel);
    // This state is built along with the menu, so the show is held off until StartFn reads the
    // setting.
    if (FireworksShowController) FireworksShowController->IsEnabled = false;
    if (GUIGroup) CanvasGroupExtension::SetVisible(*GUIGroup, false, true);
    // Taken once: the corners stay where the camera showed them at start.
    if (const engine::Camera* camera = engine::Camera::main())
        WorldRect = toolkit::CameraExtension::VisibleWorldRect(*camera);
    else
        engine::Log::Error("PlayState: no main camera for the corner exit");
    Corners = CornersOf(WorldRect);
}

// Rect's x and y are the lower left corner, with y growing upwards. A view at (-8, -5) sized 16 by
// 10 gives areas of 4 by 2.5: top left at (-8, 2.5), top right at (4, 2.5), bottom right at (4,
// -5) and bottom left at (-8, -5). The array order is the clockwise order CheckForExit steps
// through.
std::array<CornerButton, PlayState::kCornerCount> PlayState::CornersOf(engine::Rect r) {
    const float w = r.width * kCornerShare, h = r.height * kCornerShare;
    return {{
        CornerButton({r.x, r.y + r.height - h, w, h}, 0),
        CornerButton({r.x + r.width - w, r.y + r.height - h, w, h}, 1),
        CornerButton({r.x + r.width - w, r.y, w, h}, 2),
        CornerButton({r.x, r.y, w, h}, 3),
    }};
}

void PlayState::StartFn() {
    if (GUIGroup) CanvasGroupExtension::SetVisible(*GUIGroup, true, true);
    if (DirectionsGroup) {
        // Seen but not in the way: touches pass through to the sky.
        CanvasGroupExtension::SetVisible(*DirectionsGroup, true, false);
        DirectionsFadeRoutine =
            CanvasGroupExtension::FadeOut(*DirectionsGroup, nullptr, kDirectionsWaitSeconds, kDirectionsFadeSeconds);
    }
    // Read at each entry, so a change made on the settings screen holds from the next play.
    if (FireworksShowController) FireworksShowController->IsEnabled = SettingsManager::FireworksShowMode();
    // A completed exit leaves all four flags and the last index set; without this reset, one tap
    // on the next corner would leave the screen again.
    ResetCornerButtons();
    if (SettingsManager::ScreenPinningMode() && AndroidScreenLock::HasScreenLock()) AndroidScreenLock::Lock();
}

void PlayState::UpdateFn() { CheckForExit(); }

void PlayState::EndFn() {
    if (GUIGroup) CanvasGroupExtension::SetVisible(*GUIGroup, false, true);
    // The directions wait and fade for 12 seconds in all, so the player can leave while the fade
    // is still running.
    if (DirectionsGroup) CanvasGroupExtension::StopFadeOut(*DirectionsGroup, DirectionsFadeRoutine);
    DirectionsFadeRoutine = {};
    if (FireworksShowController) FireworksShowController->IsEnabled = false;
    if (SettingsManager::ScreenPinningMode()) AndroidScreenLock::Unlock();
}

void PlayState::ResetCornerButtons() {
    for (auto& corner : Corners) corner.Triggered = false;
    CornerButtonLastTriggeredIndex = -1;
}

// The areas cannot overlap at a share of a quarter, so the order of the search does not matter.
// The pointer refers into Corners, and null means the touch was elsewhere.
CornerButton* PlayState::GetTouchedBox(engine::Vector2 position) {
    for (auto& corner : Corners)
        if (corner.Contains(position)) return &corner;
    return nullptr;
}

void PlayState::CheckForExit() {
    for (auto& [id, touch] : toolkit::TouchManager::GetTouches()) {
        // A finger counts once, in the frame it lands.
        if (touch.Phase != engine::TouchPhase::Began) continue;
        CornerButton* corner = GetTouchedBox(touch.Position);
        if (!corner) {
            ResetCornerButtons();
            continue;
        }
        if (CornerButtonLastTriggeredIndex != -1) {
            // The modulo closes the circle: after bottom left (3) comes (3 + 1) % 4 = 0, top left.
            const int expected = (CornerButtonLastTriggeredIndex + 1) % kCornerCount;
            if (corner->Index == expected) {
                CornerButtonLastTriggeredIndex = expected;
                corner->Triggered = true;
                bool all = true;
                // A run may start at any corner, so its end is judged by the flags and not by an
                // index: 2, 3, 0, 1 completes on the tap at 1.
                for (const auto& c : Corners) all = all && c.Triggered;
                if (all) {
                    SwitchState(ClassNameOf<MenuState>());
                    return;
                }
                continue;
            }
            // Tapping the same corner twice also lands here: after 1 the expected corner is 2, so
            // a second 1 clears the run and begins a new one at 1.
            ResetCornerButtons();
        }
        // A run starts here, also right after a wrong corner broke the last one.
        CornerButtonLastTriggeredIndex = corner->Index;
        corner->Triggered = true;
    }
}

}  // namespace game
