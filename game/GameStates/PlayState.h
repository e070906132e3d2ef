// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The play screen: shows the play panel with its directions (fully visible for 6 s, then
// fading over 6 s), runs the idle fireworks show when the setting is on, lets every key launch
// a firework, pins the app when pinning is chosen and the device can (on a desktop: the child
// lock, full screen with the keyboard grabbed and the close button ignored), and watches for the grown-ups' way out: the four
// corners tapped one after another clockwise, starting at any corner. The fireworks themselves
// come from the launcher, which reads the fingers on its own; the watch consumes no touch. The
// corner areas follow the screen: taken again whenever the visible world changes (a turn, a
// resized window or page), before the frame's touches are read.
#include <array>

#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "toolkit/StateMachine/StateMachineState.h"

namespace game {

class FireworksShowController;
class KeyboardFireworksController;

// One corner area in world units, with its place in the clockwise order.
class CornerButton {
public:
    CornerButton() = default;
    CornerButton(engine::Rect rect, int index) : Rect(rect), Index(index) {}

    // Lower and left edges inside, upper and right edges outside; the area reaches past the
    // screen, so only its edges towards the middle of the screen matter.
    bool Contains(engine::Vector2 point) const { return Rect.Contains(point); }

    engine::Rect Rect;
    bool Triggered = false;
    int Index = 0;
};

class PlayState : public toolkit::StateMachineState {
public:
    static constexpr float kDirectionsWaitSeconds = 6;
    static constexpr float kDirectionsFadeSeconds = 6;
    static constexpr int kCornerCount = 4;
    // Each corner area is this share of the visible width and of its height (on the screen).
    static constexpr float kCornerShare = 0.25f;

    PlayState();

    // Top left, top right, bottom right, bottom left (indices 0 to 3) of a visible world
    // rectangle: its corner quarters each way, reaching as far again past its edges.
    static std::array<CornerButton, kCornerCount> CornersOf(engine::Rect worldRect);
    const std::array<CornerButton, kCornerCount>& corners() const { return Corners; }
    int cornerButtonLastTriggeredIndex() const { return CornerButtonLastTriggeredIndex; }

protected:
    void StartFn() override;
    void UpdateFn() override;
    void EndFn() override;

private:
    // Takes the corner areas again when the camera's visible world has changed.
    void FollowView();
    void ResetCornerButtons();
    CornerButton* GetTouchedBox(engine::Vector2 position);
    void CheckForExit();

    engine::Ref<engine::CanvasGroup> GUIGroup;
    engine::Ref<engine::CanvasGroup> DirectionsGroup;
    engine::RoutineHandle DirectionsFadeRoutine;
    engine::Ref<game::FireworksShowController> FireworksShowController;
    engine::Ref<game::KeyboardFireworksController> KeyboardFireworks;
    engine::Rect WorldRect;
    std::array<CornerButton, kCornerCount> Corners;
    int CornerButtonLastTriggeredIndex = -1;
};

}  // namespace game
