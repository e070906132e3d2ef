// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/platform/ScreenLock.h"

#include "engine/platform/ProcessState.h"

namespace engine {
namespace {
// Holds one borrowed pointer: installing another lock or resetting just overwrites it, neither
// unlocking nor deleting the previous lock.
ScreenLock* g_installed = nullptr;
}  // namespace

void ScreenLock::Install(ScreenLock* lock) { g_installed = lock; }
ScreenLock* ScreenLock::Installed() { return g_installed; }

void detail::ResetScreenLock() { g_installed = nullptr; }

}  // namespace engine
