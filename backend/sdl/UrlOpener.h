// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Web pages opened for engine::Application::OpenURL (the privacy policy, the channels): the
// address goes to SDL_OpenURL, which hands it to the system's browser (xdg-open on Linux, the
// shell on Windows and macOS, an intent on Android) or, in a web page, opens it in a new tab.
// Where none can be opened, one warning per address asked for says so and the toy plays on.
//
// The windowed run installs it for as long as it runs (RunWindowed); headless runs keep the
// engine's default, which only logs the address.
#include <functional>
#include <string>

namespace sdlbackend {

// Opens the address; false, with the reason in error, when nothing could be opened.
using UrlOpener = std::function<bool(const std::string& url, std::string& error)>;

// SDL's. On Linux SDL starts xdg-open without waiting for it, and so reports success even when
// there is no xdg-open to start: its absence from PATH is checked first.
bool OpenUrlWithSdl(const std::string& url, std::string& error);

// The handler for engine::Application::SetOpenURLHandler, over an opener (tests give their own).
std::function<void(const std::string&)> UrlHandler(UrlOpener opener = OpenUrlWithSdl);

}  // namespace sdlbackend
