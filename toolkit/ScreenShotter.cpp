// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ScreenShotter.h"

#include <chrono>
#include <cstdio>

#include "engine/platform/Application.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/render/ScreenCapture.h"

namespace toolkit {

void ScreenShotter::Update() {
    if (engine::Application::isEditor() && engine::Input::GetKeyDown(engine::KeyCode::P)) TakeScreenShot();
}

std::string ScreenShotter::FileName(const std::tm& localTime, int milliseconds) {
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets: 124 and 0 print as 202401.
    // Zero padding makes the names sort by time.
    std::snprintf(text, sizeof text, "ScreenShot%04d%02d%02dT%02d%02d%02d%03d.png", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec,
                  milliseconds);
    return text;
}

void ScreenShotter::TakeScreenShot() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps only the part within the current second: 61500 ms since the epoch gives
    // 500.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::string name = FileName(local, static_cast<int>(millis));
    engine::ScreenCapture::CaptureScreenshot(engine::Application::persistentDataPath() + "/" + name);
    engine::Log::Info("Screenshot saved: " + name);
}

}  // namespace toolkit
