// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/CameraEffects/CameraFlicker.h"

#include "engine/ui/Gui.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/core/World.h"

namespace toolkit {

// A request stores a texture and a tint in one shared instance and sets Counter to 0; OnGUI reads
// them on the passes that follow and counts up until it stops drawing. There is a single set of
// fields, so a second request made before then replaces the first and starts the count again.
engine::Ref<CameraFlicker> CameraFlicker::_Instance;

CameraFlicker& CameraFlicker::Instance() {
    if (CameraFlicker* instance = _Instance.Get()) return *instance;
    engine::World& world = engine::World::Current();
    engine::Scene* scene = world.ActiveScene();
    engine::Scene& host = scene ? *scene : world.PersistentScene();
    CameraFlicker& made = host.CreateObject("CameraFlicker").AddComponent<CameraFlicker>();
    _Instance = &made;
    return made;
}

void CameraFlicker::FlickerSingleFrame(std::shared_ptr<const engine::Texture> texture) {
    CameraFlicker& flicker = Instance();
    flicker.CurrentTexture = texture ? std::move(texture) : engine::Texture::blackTexture();
    flicker.CurrentColor = engine::Color::white();
    flicker.Counter = 0;
}

void CameraFlicker::FlickerSingleFrame(engine::Color color, float alpha) {
    CameraFlicker& flicker = Instance();
    flicker.CurrentTexture = engine::Texture::whiteTexture();
    flicker.CurrentColor = {color.r, color.g, color.b, alpha};
    flicker.Counter = 0;
}

void CameraFlicker::OnGUI() {
    // A request leaves Counter at 0, so the passes that find 0, 1 and 2 draw; the last leaves it
    // at 3.
    if (Counter > 2) return;
    ++Counter;
    // The GUI colour and depth are shared state, so both are put back after drawing, or later
    // drawing would inherit them.
    const engine::Color color = engine::Gui::color();
    const int depth = engine::Gui::depth();
    engine::Gui::setColor(CurrentColor);
    engine::Gui::setDepth(DrawDepth);
    engine::Gui::DrawTexture({0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())},
                             CurrentTexture);
    engine::Gui::setColor(color);
    engine::Gui::setDepth(depth);
}

}  // namespace toolkit
