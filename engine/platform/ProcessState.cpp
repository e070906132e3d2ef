// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/platform/ProcessState.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/text/Translation.h"

namespace engine {

// Runs each module's own reset in turn. The log is cleared first, so anything a later step logs
// stays in it.
void ResetProcessState() {
    Log::Clear();
    Random::Seed(0);
    detail::ResetScreen();
    detail::ResetInputDevice();
    detail::ResetResources();
    detail::ResetApplication();
    detail::ResetScreenLock();
    detail::ResetTranslation();
}

}  // namespace engine
