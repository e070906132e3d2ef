#pragma once
// The gallery scene ("fireworks --scene gallery"): the toolkit's message box, popups, floating
// text and camera effects working together, under the night sky, so a person can try them. A
// short show plays by itself (a message box, popups stacking, floating text, a border flash
// and a shake), and a row of buttons does each again. The left of the screen, "WidgetCanvas/
// WidgetGallery", shows the widgets: tabs, a sliding panel, a list view, animators, a chain.
#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace engine {
class Scene;
}

namespace game {

inline constexpr const char* kGallerySceneName = "Gallery";
// A RectTransform under "Canvas": the area left for more widgets.
inline constexpr const char* kWidgetGalleryName = "WidgetGallery";

// Registers the scene and the templates it uses; safe to call more than once.
void RegisterGalleryScene();
void BuildGalleryScene(engine::Scene& scene);

// Plays the gallery's show and answers its buttons.
class GalleryController : public engine::Behaviour {
public:
    void Start() override;

    static void ShowMessage();
    static void ShowPopup();
    static void ShowFloatingText();
    static void FlashBorder();
    static void Shake();
    static void Flicker();

private:
    engine::Routine Show();
};

}  // namespace game
