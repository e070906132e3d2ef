// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameStates/PlayState.h"

#include "engine/core/Camera.h"
#include "game/AndroidScreenLock.h"
#include "game/FireworksShowController.h"
#include "game/KeyboardFireworksController.h"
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
    if (FireworksShowController) FireworksShowController->IsEnabled = false;
    KeyboardFireworks = FindRequired<game::KeyboardFireworksController>("PlayState", ScenePaths::kPlayPanel);
    if (KeyboardFireworks) KeyboardFireworks->IsEnabled = false;
    if (GUIGroup) CanvasGroupExtension::SetVisible(*GUIGroup, false, true);
    if (!engine::Camera::main()) engine::Log::Error("PlayState: no main camera for the corner exit");
    FollowView();
}

void PlayState::FollowView() {
    // The screen may be turned or resized at any time (a window, a page, a phone): the corners
    // must be the ones a parent sees now, or the way out is lost.
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Rect now = toolkit::CameraExtension::VisibleWorldRect(*camera);
    if (now == WorldRect) return;
    WorldRect = now;
    // The run so far is kept: a corner keeps its place in the order wherever it moves.
    std::array<CornerButton, kCornerCount> moved = CornersOf(WorldRect);
    for (int i = 0; i < kCornerCount; ++i) moved[i].Triggered = Corners[i].Triggered;
    Corners = moved;
}

std::array<CornerButton, PlayState::kCornerCount> PlayState::CornersOf(engine::Rect r) {
    const float w = r.width * kCornerShare, h = r.height * kCornerShare;
    // Each area reaches as far past the screen's edges as it reaches in: a pointer thrown into a
    // corner sits on the screen's very edge (the top row is y = height), which an area ending
    // there would leave out.
    const float left = r.x - w, right = r.x + r.width - w, bottom = r.y - h, top = r.y + r.height - h;
    return {{
        CornerButton({left, top, 2 * w, 2 * h}, 0),
        CornerButton({right, top, 2 * w, 2 * h}, 1),
        CornerButton({right, bottom, 2 * w, 2 * h}, 2),
        CornerButton({left, bottom, 2 * w, 2 * h}, 3),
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
    if (FireworksShowController) FireworksShowController->IsEnabled = SettingsManager::FireworksShowMode();
    // Each time play starts, its minutes start again.
    if (FireworksShowController)
        FireworksShowController->StartBedtime(static_cast<float>(SettingsManager::BedtimeMinutes()) * 60);
    if (KeyboardFireworks) KeyboardFireworks->IsEnabled = true;
    FollowView();
    ResetCornerButtons();
    if (SettingsManager::ScreenPinningMode() && AndroidScreenLock::HasScreenLock()) AndroidScreenLock::Lock();
}

void PlayState::UpdateFn() { CheckForExit(); }

void PlayState::EndFn() {
    if (GUIGroup) CanvasGroupExtension::SetVisible(*GUIGroup, false, true);
    if (DirectionsGroup) CanvasGroupExtension::StopFadeOut(*DirectionsGroup, DirectionsFadeRoutine);
    DirectionsFadeRoutine = {};
    if (FireworksShowController) FireworksShowController->IsEnabled = false;
    if (FireworksShowController) FireworksShowController->EndBedtime();
    if (KeyboardFireworks) KeyboardFireworks->IsEnabled = false;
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
    FollowView();
    for (auto& [id, touch] : toolkit::TouchManager::GetTouches()) {
        // A finger counts once, in the frame it lands.
        if (touch.Phase != engine::TouchPhase::Began) continue;
        CornerButton* corner = GetTouchedBox(touch.Position);
        if (!corner) {
            ResetCornerButtons();
            continue;
        }
        if (CornerButtonLastTriggeredIndex != -1) {
            const int expected = (CornerButtonLastTriggeredIndex + 1) % kCornerCount;
            if (corner->Index == expected) {
                CornerButtonLastTriggeredIndex = expected;
                corner->Triggered = true;
                bool all = true;
                for (const auto& c : Corners) all = all && c.Triggered;
                if (all) {
                    SwitchState(ClassNameOf<MenuState>());
                    return;
                }
                continue;
            }
            ResetCornerButtons();
        }
        // A run starts here, also right after a wrong corner broke the last one.
        CornerButtonLastTriggeredIndex = corner->Index;
        corner->Triggered = true;
    }
}

}  // namespace game
