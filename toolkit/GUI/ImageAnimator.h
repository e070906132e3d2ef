// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A flip-book on an interface image (FlipBook.h).
#include "engine/ui/Image.h"
#include "toolkit/FlipBook.h"

namespace toolkit {

class ImageAnimator : public FlipBook<engine::Image> {};

}  // namespace toolkit
