// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kind of platform this build is made for, decided when the code is compiled (not from the
// running device) and cached on first use. Desktop builds report Standalone.
#include "toolkit/Platform/PlatformType.h"

namespace toolkit {

class Platform {
public:
    Platform() = delete;

    static PlatformType CurrentPlatform();
    // WebGL or WebPlayer.
    static bool IsWeb();
    // Android or iOS.
    static bool IsMobile();

private:
    static PlatformType DeterminePlatform();

    static PlatformType _CurrentPlatform;
};

}  // namespace toolkit
