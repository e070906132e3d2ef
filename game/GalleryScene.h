// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The gallery scene ("fireworks --scene gallery"): the toolkit's widgets, message box, popups,
// floating text and camera effects under the night sky, so a person can try them, on the toy's
// canvas at every screen shape. Two pages, chosen by the tabs in the header: "Effects", where
// a short show plays by itself (a message box, popups stacking, floating text, a border flash
// and a shake) and six buttons do each again, and "Widgets", the widget cards (WidgetGallery.h)
// in a scroll view.
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engine {
class Scene;
}

namespace game {

inline constexpr const char* kGallerySceneName = "Gallery";
// The pages under "Canvas", and the widget cards' object in the widgets page's scroll view.
inline constexpr const char* kWidgetsPageName = "Widgets";
inline constexpr const char* kEffectsPageName = "Effects";
inline constexpr const char* kWidgetGalleryName = "WidgetGallery";
inline constexpr const char* kWidgetGalleryPath = "Canvas/Widgets/View/Content/WidgetGallery";
inline constexpr const char* kPopupAreaPath = "Canvas/Effects/PopupArea";

// Registers the scene and the templates it uses; safe to call more than once.
void RegisterGalleryScene();
void BuildGalleryScene(engine::Scene& scene);

// Plays the gallery's show and answers its buttons.
class GalleryController : public engine::Behaviour {
public:
    void Start() override;
    // Lets the oldest popups go while the stack is taller than its area (after a resize too).
    void LateUpdate() override;

    static void ShowMessage();
    static void ShowPopup();
    static void ShowFloatingText();
    static void FlashBorder();
    static void Shake();
    static void Flicker();
    // Shows the widgets page (0) or the effects page (1) and marks its tab.
    static void ShowPage(int page);

private:
    engine::Routine Show();
};

}  // namespace game
