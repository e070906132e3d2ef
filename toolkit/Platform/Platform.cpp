// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Platform/Platform.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "toolkit/Collections/EnumerationExtensions.h"

namespace toolkit {

namespace Enum = EnumerationExtensions;

// Holds the platform kind for the whole process. NOTSET means not determined yet: CurrentPlatform
// then runs DeterminePlatform once, and IsWeb and IsMobile go through CurrentPlatform so that they
// never test the unset value.
PlatformType Platform::_CurrentPlatform = PlatformType::NOTSET;

PlatformType Platform::CurrentPlatform() {
    if (Enum::Is(_CurrentPlatform, PlatformType::NOTSET)) DeterminePlatform();
    return _CurrentPlatform;
}

bool Platform::IsWeb() {
    const PlatformType current = CurrentPlatform();
    return Enum::Is(current, PlatformType::WebGL) || Enum::Is(current, PlatformType::WebPlayer);
}

bool Platform::IsMobile() {
    const PlatformType current = CurrentPlatform();
    return Enum::Is(current, PlatformType::Android) || Enum::Is(current, PlatformType::iOS);
}

// The preprocessor keeps just one assignment. Apple targets need the second test because __APPLE__
// is also defined on macOS, where TARGET_OS_IOS is 0 and the build falls through to Standalone.
PlatformType Platform::DeterminePlatform() {
#if defined(__ANDROID__)
    _CurrentPlatform = PlatformType::Android;
#elif defined(__APPLE__) && defined(TARGET_OS_IOS) && TARGET_OS_IOS
    _CurrentPlatform = PlatformType::iOS;
#elif defined(__EMSCRIPTEN__)
    _CurrentPlatform = PlatformType::WebGL;
#else
    _CurrentPlatform = PlatformType::Standalone;
#endif
    return _CurrentPlatform;
}

}  // namespace toolkit
