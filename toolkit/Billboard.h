// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps its object upright and facing the main camera's horizontal viewing direction, after
// every frame's updates.
#include "engine/core/Behaviour.h"

namespace toolkit {

class Billboard : public engine::Behaviour {
public:
    void LateUpdate() override;
};

}  // namespace toolkit
