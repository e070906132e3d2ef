#pragma once
// One model of the fingers on the screen for touch screens and the mouse alike: a map from a
// touch id to its record (TouchPoint), refreshed lazily when someone asks for it, at most once
// per game-time value while there are touches, so every caller in a frame sees the same set.
//
//   for (auto& [id, touch] : toolkit::TouchManager::GetTouches())
//       if (touch.Phase == engine::TouchPhase::Began) Tap(touch.Position);
//
// The source is chosen at the first call in a world: the touch screen if the device has one,
// else the mouse (buttons left, right, middle as ids 1, 2, 3); it stays for that world. The
// right mouse button also makes a screen drag (UpdateScreenDrag).
//
// The state belongs to the current world: a marker object "TouchManager" kept across scene
// loads stands for it, and when a call finds the marker gone (a new world, the old one ended)
// everything starts over as at first use. The map object itself is one for the whole process.
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/Object.h"
#include "toolkit/Touch/TouchDragEvent.h"
#include "toolkit/Touch/TouchInputType.h"
#include "toolkit/Touch/TouchPoint.h"
#include "toolkit/Touch/TouchPointDictionary.h"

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

    // The touches of the latest refresh: always the same map, changed in place by the next
    // refresh (records are not kept across it: copy what must outlive the frame).
    static TouchPointDictionary& GetTouches();
    static bool IsTouch();
    static bool IsMouse();
    // The drag of the right mouse button (or of the finger with its id), from the first refresh
    // that reports it while the pointer is not over the interface and it is not consumed, until
    // the first call that does not report it; nullptr when there is none.
    static toolkit::TouchDragEvent* UpdateScreenDrag();

    // The current screen drag, if any.
    static std::optional<toolkit::TouchDragEvent> TouchDragEvent;

protected:
    static std::unique_ptr<toolkit::TouchInputType> TouchInputType;

private:
    static void UpdateTouches();
    // Starts over when the state belongs to another world than the current one.
    static void FollowWorld();

    static TouchPointDictionary Touches;
    static TouchPointDictionary LastTouches;
    static double LastCheck;  // game time of the latest refresh that found touches
    static engine::World* _World;
    static engine::Ref<engine::SceneObject> _Marker;
};

}  // namespace toolkit
