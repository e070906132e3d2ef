// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// State that outlives worlds: it belongs to the process, not to one run (per-run state belongs
// to the World, see World.h).
//   - the log (Log): one record of the whole process, read by tests and --stats;
//   - the shared random generator (Random): seeded once by --seed or a test, and the game's
//     sequence of draws runs across worlds;
//   - the screen size and dpi (Screen): the window's, set by the backend before the world exists;
//   - what the device has (Input::touchSupported, Input::mousePresent), as the backend found it;
//   - the resources (Resources): files load once for the run, templates are registered in code;
//   - the registered scene builders (World::RegisterScene);
//   - the application info (Application): version, platform, data folder, URL handler, quit;
//   - the Java bridge (JavaBridge): one per process, like the virtual machine behind it;
//   - the installed desktop screen lock (ScreenLock), the window's;
//   - the object registry behind Ref<T> (Object.h): its generations keep counting across
//     worlds, so a Ref kept from an earlier world never matches an object of a later one; every
//     object frees its slot, so nothing of a world is left in it after the world ends.
// The preference store (PreferenceStore.h) is process-wide too and is opened and closed on its own.
namespace engine {

// Puts the process-wide state back as at start-up, for tests: the log is emptied (its echo
// setting stays), the random generator is seeded with 0, the screen is 1280 x 720 at 96 dpi,
// the device has a mouse and no touch screen, loaded files are forgotten and the assets folder
// is the source tree's, the application info is the default, no screen lock is installed and no
// quit is requested. Registrations stay (templates, scene builders: they are code, registered at
// start-up), and so do the Java bridge, the object registry and the text metrics the caller
// handed to TextMeasure (it hands them back itself).
// Worlds are not touched; a world's own state needs no reset.
void ResetProcessState();

namespace detail {
// Each module's part of the reset.
void ResetScreen();
void ResetInputDevice();
void ResetResources();
void ResetApplication();
void ResetScreenLock();
}  // namespace detail

}  // namespace engine
