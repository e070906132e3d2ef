// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Extensions/RectTransformExtensions.h"

#include "engine/core/Transform.h"

namespace toolkit::RectTransformExtensions {
namespace {
// Turns a wanted corner or pivot position into a write to localPosition, and a wanted size into a
// shift of the two offsets. The corner setters read the pivot and the current size, work out where
// the pivot must go, and finish in SetLocalXY, which leaves z alone. Set the size before placing a
// corner: a later SetSize holds the pivot still, so the corner moves.
void SetLocalXY(engine::RectTransform& trans, float x, float y) {
    trans.transform().localPosition.x = x;
    trans.transform().localPosition.y = y;
}
}  // namespace

void SetDefaultScale(engine::RectTransform& trans) { trans.transform().localScale = {1, 1, 1}; }

// The corner setters show the scale of aVec: (0, 0) is left bottom and (1, 1) is right top.
void SetPivotAndAnchors(engine::RectTransform& trans, engine::Vector2 aVec) {
    trans.setPivot(aVec);
    trans.setAnchorMin(aVec);
    trans.setAnchorMax(aVec);
}

engine::Vector2 GetSize(const engine::RectTransform& trans) { return trans.rect().size(); }
float GetWidth(const engine::RectTransform& trans) { return trans.rect().width; }
float GetHeight(const engine::RectTransform& trans) { return trans.rect().height; }

void SetPositionOfPivot(engine::RectTransform& trans, engine::Vector2 newPos) { SetLocalXY(trans, newPos.x, newPos.y); }

void SetLeftBottomPosition(engine::RectTransform& trans, engine::Vector2 newPos) {
    const engine::Vector2 pivot = trans.pivot();
    // The pivot lies pivot.x of the width right of the left edge: with width 200, pivot.x 0.25 and
    // newPos.x 10, local x becomes 60.
    SetLocalXY(trans, newPos.x + pivot.x * GetWidth(trans), newPos.y + pivot.y * GetHeight(trans));
}

void SetLeftTopPosition(engine::RectTransform& trans, engine::Vector2 newPos) {
    const engine::Vector2 pivot = trans.pivot();
    SetLocalXY(trans, newPos.x + pivot.x * GetWidth(trans), newPos.y - (1 - pivot.y) * GetHeight(trans));
}

void SetRightBottomPosition(engine::RectTransform& trans, engine::Vector2 newPos) {
    const engine::Vector2 pivot = trans.pivot();
    // From the right edge the pivot lies 1 - pivot.x of the width back: width 200, pivot.x 0.25
    // and newPos.x 300 give 150.
    SetLocalXY(trans, newPos.x - (1 - pivot.x) * GetWidth(trans), newPos.y + pivot.y * GetHeight(trans));
}

void SetRightTopPosition(engine::RectTransform& trans, engine::Vector2 newPos) {
    const engine::Vector2 pivot = trans.pivot();
    SetLocalXY(trans, newPos.x - (1 - pivot.x) * GetWidth(trans), newPos.y - (1 - pivot.y) * GetHeight(trans));
}

void SetSize(engine::RectTransform& trans, engine::Vector2 newSize) {
    const engine::Vector2 oldSize = GetSize(trans);
    const engine::Vector2 d = newSize - oldSize;
    const engine::Vector2 pivot = trans.pivot();
    // The growth is shared out by the pivot. Going from width 100 to 160 with pivot.x 0.25,
    // offsetMin.x drops by 15 and offsetMax.x rises by 45, 60 in total.
    trans.setOffsetMin(trans.offsetMin() - engine::Vector2{d.x * pivot.x, d.y * pivot.y});
    trans.setOffsetMax(trans.offsetMax() + engine::Vector2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)});
}

// Passing the current height back makes the y difference zero, so the vertical offsets stay as
// they are.
void SetWidth(engine::RectTransform& trans, float newSize) { SetSize(trans, {newSize, GetSize(trans).y}); }
void SetHeight(engine::RectTransform& trans, float newSize) { SetSize(trans, {GetSize(trans).x, newSize}); }

engine::RectTransform& SetX(engine::RectTransform& trans, float x) {
    engine::Vector3 position = trans.anchoredPosition3D();
    position.x = x;
    trans.setAnchoredPosition3D(position);
    return trans;
}

engine::RectTransform& SetY(engine::RectTransform& trans, float y) {
    engine::Vector3 position = trans.anchoredPosition3D();
    position.y = y;
    trans.setAnchoredPosition3D(position);
    return trans;
}

engine::RectTransform& SetZ(engine::RectTransform& trans, float z) {
    engine::Vector3 position = trans.anchoredPosition3D();
    position.z = z;
    trans.setAnchoredPosition3D(position);
    return trans;
}

}  // namespace toolkit::RectTransformExtensions
