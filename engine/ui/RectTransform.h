// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A layout rectangle: the component that places a user-interface element inside its parent's
// rectangle by anchors, pivot and offsets.
//
// Glossary (all in the parent's local units):
// - anchorMin/anchorMax: corners of the anchor box, as fractions 0..1 of the parent's rectangle.
// - pivot: the point of this rectangle, as fractions 0..1 of its size, that sits at its position.
// - sizeDelta: the size minus the anchor box's size (the size itself when both anchors coincide).
// - anchoredPosition: where the pivot sits relative to the anchor reference point, the point of
//   the anchor box at the pivot's fractions.
// - offsetMin/offsetMax: lower-left / upper-right corner of the rectangle relative to the
//   lower-left / upper-right anchor corner.
// - rect(): the rectangle in its own local space (its pivot at the origin).
//
// The object's transform localPosition is the one stored position; anchoredPosition is read from
// and written to it. Changing anchors or pivot keeps anchoredPosition (the element may move).
// The parent's rectangle is that of the parent's RectTransform; without one it is an empty
// rectangle at the parent's origin. When a rectangle changes (size, anchors, pivot), every
// element below it keeps its anchoredPosition, so what is anchored to a corner stays at that
// corner when the screen turns.
#include "engine/core/Component.h"
#include "engine/base/Math.h"

namespace engine {

class RectTransform : public Component {
public:
    RectTransform() = default;

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 value);
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 value);
    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 value);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 value);

    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 value);
    // anchoredPosition with the local z.
    Vector3 anchoredPosition3D() const;
    void setAnchoredPosition3D(Vector3 value);

    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 value);
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 value);

    Rect rect() const;
    // The parent's layout rectangle, or nullptr when the parent has none (or there is no parent).
    RectTransform* parentRectTransform() const;

private:
    // Runs change (which may alter this rectangle) and puts every element below back at its
    // anchored position.
    template <class Change>
    void KeepingChildrenAnchored(Change change);
    Rect ParentRect() const;
    Vector2 AnchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
