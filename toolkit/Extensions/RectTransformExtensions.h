// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Size and placement helpers for layout rectangles. "Size" is the width and height of the local
// rectangle; positions are local positions (z kept) of the pivot, given for a chosen corner.
#include "engine/base/Math.h"
#include "engine/ui/RectTransform.h"

namespace toolkit::RectTransformExtensions {

void SetDefaultScale(engine::RectTransform& trans);
// Pivot and both anchors to the same point.
void SetPivotAndAnchors(engine::RectTransform& trans, engine::Vector2 aVec);

engine::Vector2 GetSize(const engine::RectTransform& trans);
float GetWidth(const engine::RectTransform& trans);
float GetHeight(const engine::RectTransform& trans);

void SetPositionOfPivot(engine::RectTransform& trans, engine::Vector2 newPos);
// Places the rectangle so that the named corner lands on newPos.
void SetLeftBottomPosition(engine::RectTransform& trans, engine::Vector2 newPos);
void SetLeftTopPosition(engine::RectTransform& trans, engine::Vector2 newPos);
void SetRightBottomPosition(engine::RectTransform& trans, engine::Vector2 newPos);
void SetRightTopPosition(engine::RectTransform& trans, engine::Vector2 newPos);

// Grows or shrinks around the pivot: the pivot point does not move.
void SetSize(engine::RectTransform& trans, engine::Vector2 newSize);
void SetWidth(engine::RectTransform& trans, float newSize);
void SetHeight(engine::RectTransform& trans, float newSize);

// The anchored 3D position with one component replaced; returns the rectangle for chaining.
engine::RectTransform& SetX(engine::RectTransform& trans, float x);
engine::RectTransform& SetY(engine::RectTransform& trans, float y);
engine::RectTransform& SetZ(engine::RectTransform& trans, float z);

}  // namespace toolkit::RectTransformExtensions
