/*
 * Passes each layout-rectangle call on to the function of the same name in
 * RectTransformExtensions, reached through the namespace alias current. No state is kept and no
 * argument is checked or changed on the way, so any change to the maths belongs in
 * RectTransformExtensions and shows up here at once.
 */
#include "toolkit/Extensions/RectTransformExtensionsLegacy.h"

#include "toolkit/Extensions/RectTransformExtensions.h"

namespace toolkit::RectTransformExtensionsLegacy {

namespace current = RectTransformExtensions;

// The current:: qualifier matters in each of these bodies: an unqualified name would be looked up
// in this namespace first, where the forwarder itself lives.
void SetDefaultScale(engine::RectTransform& trans) { current::SetDefaultScale(trans); }
void SetPivotAndAnchors(engine::RectTransform& trans, engine::Vector2 aVec) { current::SetPivotAndAnchors(trans, aVec); }
engine::Vector2 GetSize(const engine::RectTransform& trans) { return current::GetSize(trans); }
float GetWidth(const engine::RectTransform& trans) { return current::GetWidth(trans); }
float GetHeight(const engine::RectTransform& trans) { return current::GetHeight(trans); }
void SetPositionOfPivot(engine::RectTransform& trans, engine::Vector2 newPos) { current::SetPositionOfPivot(trans, newPos); }
// newPos is the target of the corner, not of the pivot; it goes on as given, since the conversion
// between the two belongs to the called function.
void SetLeftBottomPosition(engine::RectTransform& trans, engine::Vector2 newPos) {
    current::SetLeftBottomPosition(trans, newPos);
}
void SetLeftTopPosition(engine::RectTransform& trans, engine::Vector2 newPos) { current::SetLeftTopPosition(trans, newPos); }
void SetRightBottomPosition(engine::RectTransform& trans, engine::Vector2 newPos) {
    current::SetRightBottomPosition(trans, newPos);
}
void SetRightTopPosition(engine::RectTransform& trans, engine::Vector2 newPos) {
    current::SetRightTopPosition(trans, newPos);
}
void SetSize(engine::RectTransform& trans, engine::Vector2 newSize) { current::SetSize(trans, newSize); }
void SetWidth(engine::RectTransform& trans, float newSize) { current::SetWidth(trans, newSize); }
void SetHeight(engine::RectTransform& trans, float newSize) { current::SetHeight(trans, newSize); }

}  // namespace toolkit::RectTransformExtensionsLegacy
