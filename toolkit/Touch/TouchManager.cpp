// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Touch/TouchManager.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace toolkit {
namespace {
constexpr const char* kMarkerName = "TouchManager";
}  // namespace

std::optional<toolkit::TouchDragEvent> TouchManager::TouchDragEvent;
TouchTouchType TouchManager::TouchScreen;
MouseTouchType TouchManager::Mouse;
TouchPointDictionary TouchManager::Touches;
TouchPointDictionary TouchManager::LastTouches;
double TouchManager::LastCheck = 0;
engine::World* TouchManager::_World = nullptr;
engine::Ref<engine::SceneObject> TouchManager::_Marker;

void TouchManager::FollowWorld() {
    engine::World& world = engine::World::Current();
    if (_World == &world && _Marker) return;
    // Records, times and the source of an earlier world mean nothing in this one: a finger id
    // reused here must not continue a touch of the last run, nor a time of it hold back a refresh.
    Touches.clear();
    LastTouches.clear();
    Touches.reserve(engine::Input::kMaxTouches + engine::Input::kMouseButtons);
    LastTouches.reserve(engine::Input::kMaxTouches + engine::Input::kMouseButtons);
    LastCheck = 0;
    Mouse.IdBase = 0;
    TouchDragEvent.reset();
    _World = &world;
    engine::Scene& kept = world.PersistentScene();
    engine::SceneObject* marker = kept.Find(kMarkerName);
    if (!marker) marker = &kept.CreateObject(kMarkerName);
    _Marker = marker;
}

TouchPointDictionary& TouchManager::GetTouches() {
    FollowWorld();
    if (engine::Time::time() > LastCheck) UpdateTouches();
    return Touches;
}

TouchId TouchManager::MouseId(int button) {
    FollowWorld();
    ChooseMouseIds();
    return Mouse.IdBase + button + 1;
}

void TouchManager::ChooseMouseIds() {
    // Sticky: a held button keeps its id, and no finger can ever share one with the mouse.
    if (Mouse.IdBase == 0 && (IsTouch() || engine::Input::touchCount() > 0)) Mouse.IdBase = MouseIdBaseBesideFingers;
}

void TouchManager::UpdateTouches() {
    ChooseMouseIds();
    // Both at once: a touch laptop's touchpad or a page's mouse must reach what fingers reach.
    const bool fingers = TouchScreen.IsThereATouch();
    if (fingers || Mouse.IsThereATouch()) {
        // The map before becomes the last one; both keep their storage, so known ids cost nothing.
        std::swap(Touches, LastTouches);
        Touches.clear();
        LastCheck = engine::Time::time();
        if (fingers) TouchScreen.UpdateTouches(Touches, LastTouches);
        Mouse.UpdateTouches(Touches, LastTouches);
    } else if (!Touches.empty()) {
        // LastTouches and LastCheck stay: the next call looks again.
        Touches.clear();
    }
}

bool TouchManager::IsTouch() { return engine::Input::touchSupported(); }
bool TouchManager::IsMouse() { return engine::Input::mousePresent(); }

toolkit::TouchDragEvent* TouchManager::UpdateScreenDrag() {
    TouchPointDictionary& touches = GetTouches();
    TouchPoint* right = touches.Get(MouseId(1));
    const bool fromMouse = right != nullptr;
    if (!right) right = touches.Get(MOUSE_RIGHT_CLICK_ID);
    if (!IsMouse() || !right) {
        TouchDragEvent.reset();
        return nullptr;
    }
    if (!TouchDragEvent) {
        const int pointerId = fromMouse ? engine::EventSystem::kMousePointerId : static_cast<int>(right->ID);
        if (right->IsConsumed() || engine::EventSystem::IsPointerOverGameObject(pointerId)) return nullptr;
        TouchDragEvent.emplace();
        TouchDragEvent->DraggingTouchIds.push_back(right->ID);
        TouchDragEvent->StartDraggingScreenPoint = right->ScreenPosition;
        TouchDragEvent->CurrentDraggingScreenPoint = right->ScreenPosition;
        TouchDragEvent->Phase = engine::TouchPhase::Began;
        return &*TouchDragEvent;
    }
    if (TouchDragEvent->StillDragging(touches)) {
        if (TouchPoint* primary = TouchDragEvent->GetPrimaryTouch(touches)) {
            TouchDragEvent->Phase = primary->Phase;
            if (primary->Phase == engine::TouchPhase::Moved && !primary->IsConsumed())
                TouchDragEvent->CurrentDraggingScreenPoint = primary->ScreenPosition;
        }
    }
    return &*TouchDragEvent;
}

}  // namespace toolkit
