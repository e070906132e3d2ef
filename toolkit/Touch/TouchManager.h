// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One model of the fingers on the screen for touch screens and the mouse alike: a map from a
// touch id to its record (TouchPoint), refreshed lazily when someone asks for it, at most once
// per game-time value while there are touches, so every caller in a frame sees the same set.
//
//   for (auto& [id, touch] : toolkit::TouchManager::GetTouches())
//       if (touch.Phase == engine::TouchPhase::Began) Tap(touch.Position);
//
// The map holds the touch screen's fingers and the mouse's buttons together, fingers first, so a
// touch laptop or a page with touch answers both. Where only a mouse exists its buttons left,
// right, middle are ids 1, 2, 3; once the device has a touch screen (or a finger was reported in
// this world) they are MouseIdBaseBesideFingers + 1, 2, 3 for the rest of the world, above
// every finger id (MouseId gives the current one). The right mouse button also makes a screen
// drag (UpdateScreenDrag).
//
// The state belongs to the current world: a marker object "TouchManager" kept across scene
// loads stands for it, and when a call finds the marker gone (a new world, the old one ended)
// everything starts over as at first use. The map object itself is one for the whole process.
// Main thread only.
#include <cstdint>
#include <optional>

#include "engine/core/Object.h"
#include "toolkit/Touch/MouseTouchType.h"
#include "toolkit/Touch/TouchDragEvent.h"
#include "toolkit/Touch/TouchPoint.h"
#include "toolkit/Touch/TouchPointDictionary.h"
#include "toolkit/Touch/TouchTouchType.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace toolkit {

class TouchManager {
public:
    TouchManager() = delete;

    static constexpr std::int32_t MOUSE_LEFT_CLICK_ID = 1;
    static constexpr std::int32_t MOUSE_RIGHT_CLICK_ID = 2;
    static constexpr std::int32_t MOUSE_MIDDLE_CLICK_ID = 3;
    // Finger ids are 32-bit: the mouse's ids beside a touch screen lie above all of them.
    static constexpr TouchId MouseIdBaseBesideFingers = TouchId{1} << 32;

    // The id of a mouse button's touch (0 left, 1 right, 2 middle) in the current world.
    static TouchId MouseId(int button);

    // The touches of the latest refresh: always the same map, changed in place by the next
    // refresh (records are not kept across it: copy what must outlive the frame).
    static TouchPointDictionary& GetTouches();
    static bool IsTouch();
    static bool IsMouse();
    // The drag of the right mouse button (else, beside a touch screen, of the finger with id 2),
    // from the first refresh that reports it while the pointer is not over the interface and it
    // is not consumed, until the first call that does not report it; nullptr when there is none.
    static toolkit::TouchDragEvent* UpdateScreenDrag();

    // The current screen drag, if any.
    static std::optional<toolkit::TouchDragEvent> TouchDragEvent;

protected:
    static TouchTouchType TouchScreen;
    static MouseTouchType Mouse;

private:
    static void UpdateTouches();
    // Moves the mouse's ids above the fingers' once the world has a touch screen.
    static void ChooseMouseIds();
    // Starts over when the state belongs to another world than the current one.
    static void FollowWorld();

    static TouchPointDictionary Touches;
    static TouchPointDictionary LastTouches;
    static double LastCheck;  // game time of the latest refresh that found touches
    static engine::World* _World;
    static engine::Ref<engine::SceneObject> _Marker;
};

}  // namespace toolkit
