#pragma once
// The older set of layout-rectangle helpers, kept for the code that still calls it; the maths is
// that of RectTransformExtensions.
#include "engine/Math.h"
#include "engine/RectTransform.h"

namespace toolkit::RectTransformExtensionsLegacy {

void SetDefaultScale(engine::RectTransform& trans);
void SetPivotAndAnchors(engine::RectTransform& trans, engine::Vector2 aVec);
engine::Vector2 GetSize(const engine::RectTransform& trans);
float GetWidth(const engine::RectTransform& trans);
float GetHeight(const engine::RectTransform& trans);
void SetPositionOfPivot(engine::RectTransform& trans, engine::Vector2 newPos);
void SetLeftBottomPosition(engine::RectTransform& trans, engine::Vector2 newPos);
void SetLeftTopPosition(engine::RectTransform& trans, engine::Vector2 newPos);
void SetRightBottomPosition(engine::RectTransform& trans, engine::Vector2 newPos);
void SetRightTopPosition(engine::RectTransform& trans, engine::Vector2 newPos);
void SetSize(engine::RectTransform& trans, engine::Vector2 newSize);
void SetWidth(engine::RectTransform& trans, float newSize);
void SetHeight(engine::RectTransform& trans, float newSize);

}  // namespace toolkit::RectTransformExtensionsLegacy
