// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/KeyboardFireworksController.h"

#include "engine/platform/Application.h"
#include "engine/core/Camera.h"
#include "engine/assets/Resources.h"
#include "game/GameController.h"
#include "game/RoundFirework.h"
#include "toolkit/Extensions/CameraExtension.h"
#include "toolkit/Extensions/RectExtension.h"

namespace game {

// Turns key presses into fireworks: Start loads the template once, and Update goes through the
// frame's presses, drops those IsReservedKey claims and launches the template for the others.
void KeyboardFireworksController::Start() {
    RoundFireworkTemplate = engine::Resources::LoadTemplate(kRoundFireworkPath);
}

bool KeyboardFireworksController::IsReservedKey(engine::KeyCode key) {
    using engine::KeyCode;
    // Two separate flags decide: the arrows follow GameController::IsEditor, P follows
    // Application::isEditor(), so one can be reserved while the other launches.
    switch (key) {
        case KeyCode::UpArrow:
        case KeyCode::DownArrow:
        case KeyCode::LeftArrow:
        case KeyCode::RightArrow: return GameController::IsEditor;
        case KeyCode::P: return engine::Application::isEditor();
        default: return false;
    }
}

void KeyboardFireworksController::Update() {
    if (!IsEnabled) return;
    const int presses = engine::Input::keyPressCount();
    if (presses == 0) return;
    // The sky as it is seen now: the window may have turned or grown since the last press.
    const engine::Camera* camera = engine::Camera::main();
    // Without a main camera the area is a default Rect, and presses still launch.
    const engine::Rect sky = camera ? toolkit::CameraExtension::VisibleWorldRect(*camera) : engine::Rect{};
    for (int i = 0; i < presses; ++i) {
        // Skips this press alone: P and A together in a development run give one firework.
        if (IsReservedKey(engine::Input::GetKeyPress(i))) continue;
        const engine::Vector2 at = toolkit::RectExtension::RandomPoint(sky);
        engine::Instantiate(RoundFireworkTemplate, {at.x, at.y, 0}, engine::Quaternion::identity());
    }
}

}  // namespace game
