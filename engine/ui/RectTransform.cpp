// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/RectTransform.h"

#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {
constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2 kOne{1, 1};

using Anchored = std::vector<std::pair<RectTransform*, Vector2>>;

void CollectAnchored(const SceneObject& object, Anchored& out) {
    for (const auto& child : object.children()) {
        // An element under a plain object measures against nothing of ours.
        if (auto* rt = child->GetComponent<RectTransform>()) {
            // The anchored position is derived from the parent's rectangle, so it has to be read
            // before that rectangle changes.
            out.emplace_back(rt, rt->anchoredPosition());
            CollectAnchored(*child, out);
        }
    }
}
}  // namespace

// What is stored is the local position, so a change to this rectangle would leave the elements
// below at stale places. Their anchored positions are saved, the change is applied, and new local
// positions are worked out from them. Deeper descendants are included because a stretched child's
// rectangle changes along with this one.
template <class Change>
void RectTransform::KeepingChildrenAnchored(Change change) {
    if (sceneObject().children().empty()) {
        change();
        return;
    }
    // Kept between calls, so a layout that changes every frame does not allocate.
    static thread_local Anchored saved;
    // Marks where this call's entries begin: restoring and trimming touch only those, even if
    // calls nest on the shared list.
    const std::size_t first = saved.size();
    CollectAnchored(sceneObject(), saved);
    change();
    // Sizes follow anchors and size deltas only, never positions, so the order does not matter.
    for (std::size_t i = first; i < saved.size(); ++i) saved[i].first->setAnchoredPosition(saved[i].second);
    saved.resize(first);
}

void RectTransform::setSizeDelta(Vector2 value) {
    // An equal value skips the walk over the descendants, which matters for callers that set the
    // size every frame.
    if (value == sizeDelta_) return;
    KeepingChildrenAnchored([&] { sizeDelta_ = value; });
}

RectTransform* RectTransform::parentRectTransform() const {
    SceneObject* parent = sceneObject().parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    const RectTransform* parent = parentRectTransform();
    return parent ? parent->rect() : Rect{};
}

Vector2 RectTransform::AnchorReference() const {
    const Rect parent = ParentRect();
    // The pivot picks a point between the anchors: with anchors at 0.25 and 0.75 and pivot 0 it is
    // 0.25, which in a parent spanning -100 to 100 lies at -50.
    const Vector2 anchor = anchorMin_ + Scale(anchorMax_ - anchorMin_, pivot_);
    return parent.min() + Scale(parent.size(), anchor);
}

Rect RectTransform::rect() const {
    // Walks up the parents on each call; nothing is cached. In a parent 200 wide, anchors 0 and 1
    // with a sizeDelta of -20 give 180, and pivot 0.5 puts the left edge at -90.
    const Vector2 size = Scale(ParentRect().size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::anchoredPosition() const { return transform().localPosition.xy() - AnchorReference(); }

void RectTransform::setAnchoredPosition(Vector2 value) {
    const Vector2 local = AnchorReference() + value;
    transform().localPosition.x = local.x;
    transform().localPosition.y = local.y;
}

Vector3 RectTransform::anchoredPosition3D() const {
    return Vector3(anchoredPosition(), transform().localPosition.z);
}

void RectTransform::setAnchoredPosition3D(Vector3 value) {
    setAnchoredPosition(value.xy());
    transform().localPosition.z = value.z;
}

void RectTransform::setAnchorMin(Vector2 value) {
    if (value == anchorMin_) return;
    KeepingChildrenAnchored([&] {
        // Read before the anchor is assigned; afterwards it would be measured from the new
        // reference point and the element would not follow its anchor.
        const Vector2 kept = anchoredPosition();
        anchorMin_ = value;
        setAnchoredPosition(kept);
    });
}

void RectTransform::setAnchorMax(Vector2 value) {
    if (value == anchorMax_) return;
    KeepingChildrenAnchored([&] {
        const Vector2 kept = anchoredPosition();
        anchorMax_ = value;
        setAnchoredPosition(kept);
    });
}

void RectTransform::setPivot(Vector2 value) {
    if (value == pivot_) return;
    KeepingChildrenAnchored([&] {
        const Vector2 kept = anchoredPosition();
        pivot_ = value;
        setAnchoredPosition(kept);
    });
}

// The pivot terms cancel out, leaving the distance from the anchor box's lower corner to the
// rectangle's lower corner.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + Scale(sizeDelta_, kOne - pivot_); }

// Moving one corner keeps the other corner where it is.
void RectTransform::setOffsetMin(Vector2 value) {
    const Vector2 change = value - offsetMin();
    KeepingChildrenAnchored([&] {
        const Vector2 kept = anchoredPosition();
        sizeDelta_ -= change;
        // With pivot 0.5, size delta 100 and position 0, the offsets are -50 and 50. Setting the
        // lower one to -30 is a change of 20: the size delta becomes 80 and the position 10, so
        // the upper offset is still 50.
        setAnchoredPosition(kept + Scale(change, kOne - pivot_));
    });
}

void RectTransform::setOffsetMax(Vector2 value) {
    const Vector2 change = value - offsetMax();
    KeepingChildrenAnchored([&] {
        const Vector2 kept = anchoredPosition();
        sizeDelta_ += change;
        // Here growth is upwards, so the position shifts by the pivot's share of it: none at pivot
        // 0, all of it at pivot 1.
        setAnchoredPosition(kept + Scale(change, pivot_));
    });
}

}  // namespace engine
