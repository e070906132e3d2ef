/*
 * Lays out a rectangle against its parent's from anchors, pivot and a size delta. Position is held
 * only in the transform's localPosition; anchored position and offsets are derived from it on
 * demand. Nothing is cached, so reading a rect climbs the chain of parents.
 */
#include "engine/RectTransform.h"

#include "engine/SceneObject.h"

namespace engine {
namespace {
constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2 kOne{1, 1};
}  // namespace

RectTransform* RectTransform::parentRectTransform() const {
    // Only the immediate parent counts; a plain object in between cuts the chain.
    SceneObject* parent = sceneObject().parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    const RectTransform* parent = parentRectTransform();
    return parent ? parent->rect() : Rect{};
}

Vector2 RectTransform::AnchorReference() const {
    const Rect parent = ParentRect();
    // With anchors 0 and 1 and pivot 0.25, the reference lies a quarter of the way across the
    // parent.
    const Vector2 anchor = anchorMin_ + Scale(anchorMax_ - anchorMin_, pivot_);
    return parent.min() + Scale(parent.size(), anchor);
}

Rect RectTransform::rect() const {
    // Parent width 200, anchors 0 to 1 and delta -20 give width 180; pivot 0.5 then puts x at -90.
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
    // Must be read before the anchor changes, because it is derived from it.
    const Vector2 kept = anchoredPosition();
    anchorMin_ = value;
    setAnchoredPosition(kept);
}

void RectTransform::setAnchorMax(Vector2 value) {
    const Vector2 kept = anchoredPosition();
    anchorMax_ = value;
    setAnchoredPosition(kept);
}

void RectTransform::setPivot(Vector2 value) {
    const Vector2 kept = anchoredPosition();
    pivot_ = value;
    setAnchoredPosition(kept);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + Scale(sizeDelta_, kOne - pivot_); }

// Moving one corner keeps the other corner where it is.
void RectTransform::setOffsetMin(Vector2 value) {
    const Vector2 change = value - offsetMin();
    sizeDelta_ -= change;
    // With pivot 0.25, raising min x by 8 narrows the delta by 8 and shifts the position by 6.
    setAnchoredPosition(anchoredPosition() + Scale(change, kOne - pivot_));
}

void RectTransform::setOffsetMax(Vector2 value) {
    const Vector2 change = value - offsetMax();
    sizeDelta_ += change;
    setAnchoredPosition(anchoredPosition() + Scale(change, pivot_));
}

}  // namespace engine
