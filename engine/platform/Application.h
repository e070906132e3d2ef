// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Application services: version, platform, persistent data folder, opening web pages.
// The backend fills these in at start-up; tests set them directly.
#include <functional>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, LinuxEditor, Headless };

class Application {
public:
    static const std::string& version();
    static void SetVersion(std::string version);

    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    // A development run: the desktop build started with its development switch (LinuxEditor).
    static bool isEditor();

    // Folder for settings and saves; created on first use. Never empty once the backend has run.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);

    // Opens a web address in the system browser through the backend's handler; only http(s)
    // addresses are passed on. Tests install a handler to see the calls.
    static void OpenURL(const std::string& url);
    static void SetOpenURLHandler(std::function<void(const std::string&)> handler);

    // Set when the app is asked to close (window closed, quit key); the frame loop ends.
    static void Quit();
    static bool IsQuitRequested();
    static void ResetQuitRequest();
};

}  // namespace engine
