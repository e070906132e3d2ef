// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The older set of layout-rectangle helpers, kept for the code that still calls it; the maths is
// that of RectTransformExtensions, so it names those functions rather than wrapping them.
#include "toolkit/Extensions/RectTransformExtensions.h"

namespace toolkit::RectTransformExtensionsLegacy {

using RectTransformExtensions::GetHeight;
using RectTransformExtensions::GetSize;
using RectTransformExtensions::GetWidth;
using RectTransformExtensions::SetDefaultScale;
using RectTransformExtensions::SetHeight;
using RectTransformExtensions::SetLeftBottomPosition;
using RectTransformExtensions::SetLeftTopPosition;
using RectTransformExtensions::SetPivotAndAnchors;
using RectTransformExtensions::SetPositionOfPivot;
using RectTransformExtensions::SetRightBottomPosition;
using RectTransformExtensions::SetRightTopPosition;
using RectTransformExtensions::SetSize;
using RectTransformExtensions::SetWidth;

}  // namespace toolkit::RectTransformExtensionsLegacy
