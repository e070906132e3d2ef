/*
 * Clears the log, reseeds Random and runs the detail resets, all in one call.
 */
#include "engine/ProcessState.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Translation.h"

namespace engine {

void ResetProcessState() {
    Log::Clear();
    Random::Seed(0);
    detail::ResetScreen();
    detail::ResetInputDevice();
    // Registered templates and the image decoder survive this.
    detail::ResetResources();
    detail::ResetApplication();
    detail::ResetScreenLock();
    detail::ResetTranslation();
}

}  // namespace engine
