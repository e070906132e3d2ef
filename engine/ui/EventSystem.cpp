// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/core/WorldState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
namespace {
using Pointer = UiState::Pointer;

// The last image hit in drawing order under one object; blocked: a group above lets rays through.
// Under a scroll view only what lies within its viewport can be hit, as only that is drawn: a row
// scrolled out of sight must not catch a tap meant for what lies there.
void RaycastUnder(const Canvas& canvas, const SceneObject& object, Vector2 point, bool passThrough,
                  const SceneObject*& hit) {
    if (!object.activeSelf()) return;
    for (const auto& c : object.components())
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && !group->IsDestroyRequested() && !group->blocksRaycasts)
            passThrough = true;
    if (const auto* scroll = object.GetComponent<ScrollRect>(); scroll && !scroll->IsDestroyRequested())
        if (const RectTransform* viewport = scroll->viewport(); viewport && !canvas.ScreenRectOf(*viewport).Contains(point))
            return;
    if (!passThrough) {
        const auto* image = object.GetComponent<Image>();
        const auto* text = object.GetComponent<Text>();
        const auto* rt = object.GetComponent<RectTransform>();
        const bool target = (image && image->raycastTarget) || (text && text->raycastTarget);
        if (target && rt && canvas.ScreenRectOf(*rt).Contains(point)) hit = &object;
    }
    for (const auto& child : object.children()) {
        if (child->GetComponent<Canvas>()) continue;  // a canvas of its own is not part of this one
        RaycastUnder(canvas, *child, point, passThrough, hit);
    }
}

template <class Handler>
bool HasHandler(const SceneObject& object) {
    // A disabled behaviour does not count, so the search in HandlerObject goes on to the parents
    // instead of stopping at an object that would hear nothing.
    for (const auto& c : object.components()) {
        if (c->IsDestroyRequested() || !dynamic_cast<Handler*>(c.get())) continue;
        const auto* behaviour = dynamic_cast<const Behaviour*>(c.get());
        if (!behaviour || behaviour->enabled) return true;
    }
    return false;
}

// The nearest object from the hit upwards (within its canvas) with a handler of that kind.
template <class Handler = PointerHandler>
SceneObject* HandlerObject(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->parent()) {
        if (HasHandler<Handler>(*o)) return o;
        // The canvas's own object has been tried by now; objects above it never receive this
        // canvas's events.
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

template <class Handler = PointerHandler, class Call>
void Send(SceneObject* object, const PointerEventData& data, Call&& call) {
    if (!object) return;
    // By index: a handler may add components.
    for (std::size_t i = 0; i < object->components().size(); ++i) {
        // Fetched anew in each round, since a handler that adds a component can make the vector
        // move its storage.
        Component* c = object->components()[i].get();
        auto* handler = dynamic_cast<Handler*>(c);
        if (!handler || c->IsDestroyRequested()) continue;
        if (auto* behaviour = dynamic_cast<Behaviour*>(c); behaviour && !behaviour->isActiveAndEnabled()) continue;
        call(*handler, data);
    }
}

void Hover(Pointer& p, SceneObject* target) {
    SceneObject* old = p.hovered.Get();
    if (old == target) return;
    const PointerEventData data{p.id, p.position};
    // Stored before the calls, so the slot already names the new target while the handlers run.
    // Either side may be null: entering from nothing sends only enter, leaving to nothing only
    // exit.
    p.hovered = target;
    Send(old, data, [](PointerHandler& h, const PointerEventData& d) { h.OnPointerExit(d); });
    Send(target, data, [](PointerHandler& h, const PointerEventData& d) { h.OnPointerEnter(d); });
}

PointerEventData DataOf(const Pointer& p) {
    PointerEventData data{p.id, p.position};
    data.pressPosition = p.pressPosition;
    data.delta = p.position - p.lastPosition;
    return data;
}

void Press(Pointer& p, SceneObject* target, SceneObject* hit) {
    p.pressed = target;
    p.held = true;
    p.dragging = false;
    p.pressPosition = p.position;
    // Searched from the element hit, not from the pressed object, so the two can differ: a press
    // on a button inside a scrolling area goes down on the button, while the drag goes to the area
    // above it.
    p.dragTarget = HandlerObject<DragHandler>(hit);
    Send(target, DataOf(p), [](PointerHandler& h, const PointerEventData& d) { h.OnPointerDown(d); });
}

// A held pointer that moved: begins the drag once past the threshold, then drags.
void Drag(Pointer& p) {
    if (!p.held || !p.dragTarget) return;
    const PointerEventData data = DataOf(p);
    bool began = false;
    if (!p.dragging) {
        const Vector2 away = p.position - p.pressPosition;
        // Compares squares to spare the root: a move of (6, 8) gives 36 + 64 = 100, which is not
        // below 10 * 10, so the drag begins.
        if (away.x * away.x + away.y * away.y < DragHandler::kDragThreshold * DragHandler::kDragThreshold) return;
        p.dragging = began = true;
        Send<DragHandler>(p.dragTarget.Get(), data, [](DragHandler& h, const PointerEventData& d) { h.OnBeginDrag(d); });
    }
    // The frame that begins a drag sends OnDrag too, even if the pointer stood still in it; later
    // frames need movement. The delta covers this frame only, so the distance used up by the
    // threshold must be taken from pressPosition.
    if (began || data.delta.x != 0 || data.delta.y != 0)
        Send<DragHandler>(p.dragTarget.Get(), data, [](DragHandler& h, const PointerEventData& d) { h.OnDrag(d); });
}

void Release(Pointer& p, SceneObject* under, bool canceled) {
    SceneObject* pressed = p.pressed.Get();
    // The press is cleared before any handler runs. The order is then up, end of drag, click; up
    // goes to the object that was pressed, wherever the pointer is now.
    p.pressed.Reset();
    p.held = false;
    const PointerEventData data = DataOf(p);
    Send(pressed, data, [](PointerHandler& h, const PointerEventData& d) { h.OnPointerUp(d); });
    const bool dragged = p.dragging;
    if (dragged)
        Send<DragHandler>(p.dragTarget.Get(), data, [](DragHandler& h, const PointerEventData& d) { h.OnEndDrag(d); });
    p.dragging = false;
    p.dragTarget.Reset();
    // Without a drag target dragging is never set, so a press that wandered far and came back
    // still clicks.
    if (!canceled && !dragged && pressed && pressed == under)
        Send(pressed, data, [](PointerHandler& h, const PointerEventData& d) { h.OnPointerClick(d); });
}

Pointer* FindPointer(UiState& ui, int id) {
    for (auto& p : ui.pointers)
        if (p.inUse && p.id == id) return &p;
    return nullptr;
}

Pointer* TakePointer(UiState& ui, int id) {
    if (Pointer* p = FindPointer(ui, id)) return p;
    // A free slot is reset before use, so nothing of an earlier pointer carries over. With all
    // slots taken the result is null, and Process skips that touch until one is free.
    for (auto& p : ui.pointers)
        if (!p.inUse) {
            p = Pointer{};
            p.inUse = true;
            p.id = id;
            return &p;
        }
    return nullptr;
}

// Moves a pointer to a position and finds what it is over (the element hit, and its handler object).
SceneObject* Aim(const World& world, Pointer& p, Vector2 position, SceneObject*& hit) {
    // Marks the slot as alive for this frame; Process releases and frees those left unmarked.
    p.seen = true;
    p.lastPosition = p.position;
    p.position = position;
    hit = EventSystem::Raycast(world, position);
    p.overInterface = hit != nullptr;
    return HandlerObject(hit);
}
}  // namespace

const std::vector<Canvas*>& EventSystem::SortedCanvases(const World& world) {
    UiState& ui = world.State().ui;
    // Refilled on each call, keeping its capacity. Raycast comes through here as well, so a
    // reference held across a Raycast sees the list rebuilt.
    ui.sorted.clear();
    for (Canvas* c : ui.canvases)
        if (c && !c->IsDestroyRequested() && c->sceneObject().activeInHierarchy()) ui.sorted.push_back(c);
    // Among equal orders the canvases kept across scene loads come last, so an overlay kept
    // across a load stays over the canvases of the scene that load brings.
    const Scene* kept = world.PersistentSceneOrNull();
    // Strict: equal canvases compare false both ways and keep the order in which they were
    // registered.
    auto drawsAfter = [kept](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return kept && a->sceneObject().scene() == kept && b->sceneObject().scene() != kept;
    };
    // Insertion sort: stable, few canvases, and unlike std::stable_sort it needs no buffer.
    for (std::size_t i = 1; i < ui.sorted.size(); ++i)
        for (std::size_t j = i; j > 0 && drawsAfter(ui.sorted[j - 1], ui.sorted[j]); --j)
            std::swap(ui.sorted[j - 1], ui.sorted[j]);
    return ui.sorted;
}

SceneObject* EventSystem::Raycast(const World& world, Vector2 screenPosition) {
    const std::vector<Canvas*>& canvases = SortedCanvases(world);
    // Backwards through the drawing order, so the topmost canvas with a hit wins and those below
    // it are not tried.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const SceneObject* hit = nullptr;
        RaycastUnder(**it, (*it)->sceneObject(), screenPosition, !CanvasGroup::BlocksRaycastsAt((*it)->sceneObject()), hit);
        if (hit) return const_cast<SceneObject*>(hit);
    }
    return nullptr;
}

SceneObject* EventSystem::Raycast(Vector2 screenPosition) { return Raycast(World::Current(), screenPosition); }

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    // Answers from the last Aim, without a new ray; an id with no slot gives false.
    const Pointer* p = FindPointer(CurrentState().ui, pointerId);
    return p && p->overInterface;
}

void EventSystem::Register(World& world, Canvas& canvas) {
    world.State().ui.canvases.push_back(&canvas);
    // At once, so that elements placed under it before the first frame see its rectangle.
    canvas.Refresh();
}

void EventSystem::Unregister(World& world, Canvas& canvas) {
    auto& list = world.State().ui.canvases;
    list.erase(std::remove(list.begin(), list.end(), &canvas), list.end());
}

void EventSystem::Process(World& world) {
    UiState& ui = world.State().ui;
    for (Canvas* c : SortedCanvases(world)) c->Refresh();
    for (auto& p : ui.pointers) p.seen = false;

    // The mouse: a pointer once it has moved or clicked (before, it is at no place), then always.
    if (Input::mouseUsed()) {
        Pointer* mouse = TakePointer(ui, kMousePointerId);
        const Vector3 at = Input::mousePosition();
        SceneObject* hit = nullptr;
        SceneObject* under = Aim(world, *mouse, {at.x, at.y}, hit);
        Hover(*mouse, under);
        if (Input::GetMouseButtonDown(0)) Press(*mouse, under, hit);
        else Drag(*mouse);
        if (Input::GetMouseButtonUp(0)) Release(*mouse, under, false);
        if (const Vector2 wheel = Input::mouseScrollDelta(); wheel.x != 0 || wheel.y != 0) {
            PointerEventData data = DataOf(*mouse);
            data.scrollDelta = wheel;
            Send<ScrollHandler>(HandlerObject<ScrollHandler>(hit), data,
                                [](ScrollHandler& h, const PointerEventData& d) { h.OnScroll(d); });
        }
    }

    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        Pointer* p = TakePointer(ui, touch.fingerId);
        if (!p) continue;
        SceneObject* hit = nullptr;
        SceneObject* under = Aim(world, *p, touch.position, hit);
        Hover(*p, under);
        if (touch.phase == TouchPhase::Began) Press(*p, under, hit);
        else Drag(*p);
    }
    // Then the lifted fingers, in the order they lifted: of two buttons let go in one frame,
    // the one let go first hears its click first (a dialog takes only the first answer).
    for (int last = 0;;) {
        int next = -1;
        for (int i = 0; i < Input::touchCount(); ++i) {
            const int order = Input::GetTouch(i).liftOrder;
            if (order > last && (next < 0 || order < Input::GetTouch(next).liftOrder)) next = i;
        }
        if (next < 0) break;
        const Touch touch = Input::GetTouch(next);
        last = touch.liftOrder;
        Pointer* p = FindPointer(ui, touch.fingerId);
        if (!p) continue;
        Release(*p, p->hovered.Get(), touch.phase == TouchPhase::Canceled);
        Hover(*p, nullptr);  // a lifted finger is over nothing
    }

    // Fingers gone since the last frame.
    for (auto& p : ui.pointers) {
        if (!p.inUse || p.seen) continue;
        if (p.pressed) Release(p, nullptr, true);
        Hover(p, nullptr);
        p = Pointer{};
    }
}

}  // namespace engine
