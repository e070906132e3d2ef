/*
 * Keeps the touch map current on demand and derives the right-button drag from it. GetTouches
 * first ties the static state to the current world, then picks a source if there is none, then
 * refreshes if game time has advanced. A refresh swaps the two maps, so the source can continue
 * each record from the previous one. UpdateScreenDrag reads its touch through GetTouches and needs
 * no earlier call.
 */
#include "toolkit/Touch/TouchManager.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/EventSystem.h"
#include "toolkit/Touch/MouseTouchType.h"
#include "toolkit/Touch/TouchTouchType.h"

namespace toolkit {
namespace {
constexpr const char* kMarkerName = "TouchManager";
}  // namespace

std::optional<toolkit::TouchDragEvent> TouchManager::TouchDragEvent;
std::unique_ptr<toolkit::TouchInputType> TouchManager::TouchInputType;
TouchPointDictionary TouchManager::Touches;
TouchPointDictionary TouchManager::LastTouches;
double TouchManager::LastCheck = 0;
engine::World* TouchManager::_World = nullptr;
engine::Ref<engine::SceneObject> TouchManager::_Marker;

void TouchManager::FollowWorld() {
    engine::World& world = engine::World::Current();
    // The address alone is not enough, since a new world may be created where the old one was; the
    // marker reference tells them apart.
    if (_World == &world && _Marker) return;
    // Records, times and the source of an earlier world mean nothing in this one: a finger id
    // reused here must not continue a touch of the last run, nor a time of it hold back a refresh.
    Touches.clear();
    LastTouches.clear();
    Touches.reserve(engine::Input::kMaxTouches);
    LastTouches.reserve(engine::Input::kMaxTouches);
    LastCheck = 0;
    TouchInputType.reset();
    TouchDragEvent.reset();
    _World = &world;
    engine::Scene& kept = world.PersistentScene();
    engine::SceneObject* marker = kept.Find(kMarkerName);
    if (!marker) marker = &kept.CreateObject(kMarkerName);
    _Marker = marker;
}

TouchPointDictionary& TouchManager::GetTouches() {
    FollowWorld();
    if (!TouchInputType) {
        if (IsTouch())
            TouchInputType = std::make_unique<TouchTouchType>();
        else
            TouchInputType = std::make_unique<MouseTouchType>();
    }
    // Strictly greater, so a second call at the same time value returns the map as it stands.
    if (engine::Time::time() > LastCheck) UpdateTouches();
    return Touches;
}

void TouchManager::UpdateTouches() {
    if (TouchInputType->IsThereATouch()) {
        // The map before becomes the last one; both keep their storage, so known ids cost nothing.
        std::swap(Touches, LastTouches);
        // The swap brought back the map of an older refresh, and the source expects an empty one.
        // After a refresh without touches the swap leaves LastTouches empty, so an id that returns
        // after such a gap starts a new record.
        Touches.clear();
        LastCheck = engine::Time::time();
        TouchInputType->UpdateTouches(Touches, LastTouches);
    } else if (!Touches.empty()) {
        // LastTouches and LastCheck stay: the next call looks again.
        Touches.clear();
    }
}

bool TouchManager::IsTouch() { return engine::Input::touchSupported(); }
bool TouchManager::IsMouse() { return engine::Input::mousePresent(); }

toolkit::TouchDragEvent* TouchManager::UpdateScreenDrag() {
    TouchPointDictionary& touches = GetTouches();
    TouchPoint* right = touches.Get(MOUSE_RIGHT_CLICK_ID);
    if (!IsMouse() || !right) {
        TouchDragEvent.reset();
        return nullptr;
    }
    if (!TouchDragEvent) {
        const bool fromMouse = dynamic_cast<const MouseTouchType*>(TouchInputType.get()) != nullptr;
        const int pointerId = fromMouse ? engine::EventSystem::kMousePointerId : right->ID;
        // A refusal stores nothing, so the test is repeated on the next call: a button pressed
        // over the interface can still start a drag once the pointer leaves it. A drag that has
        // started is not tested again.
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
            // Phase follows the touch regardless, but the point stays at its last value while the
            // touch is stationary, ended or consumed.
            if (primary->Phase == engine::TouchPhase::Moved && !primary->IsConsumed())
                TouchDragEvent->CurrentDraggingScreenPoint = primary->ScreenPosition;
        }
    }
    return &*TouchDragEvent;
}

}  // namespace toolkit
