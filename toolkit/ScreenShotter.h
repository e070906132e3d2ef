// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screenshots: in development runs (engine::Application::isEditor(): the desktop build started
// with its development switch) the key P saves one. Each goes into the persistent data folder
// as "ScreenShot" + the local date and time as yyyyMMddTHHmmssfff + ".png", written once the
// frame is drawn.
#include <ctime>
#include <string>

#include "engine/core/Behaviour.h"

namespace toolkit {

class ScreenShotter : public engine::Behaviour {
public:
    void Update() override;

    static void TakeScreenShot();
    // "ScreenShot20240131T235959123.png" for 31 January 2024, 23:59:59 and 123 ms.
    static std::string FileName(const std::tm& localTime, int milliseconds);
};

}  // namespace toolkit
