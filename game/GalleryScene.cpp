/*
 * Registers the gallery scene with its builder, lays the scene out in code and runs a timed show
 * over it. The builder makes the camera, two canvases, the effect buttons and the message box,
 * then adds the controller whose Start begins the show. The buttons and the show call the same
 * static functions, so an effect behaves alike from either. Registration has to come before the
 * scene is opened, because the show soon uses the templates registered there.
 */
#include "game/GalleryScene.h"

#include "game/PlayScene.h"
#include "game/gallery/WidgetGallery.h"

#include <functional>
#include <string>

#include "engine/Backdrop.h"
#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "toolkit/CameraEffects/CameraBorderFlasher.h"
#include "toolkit/CameraEffects/CameraFlicker.h"
#include "toolkit/CameraEffects/CameraShaker.h"
#include "toolkit/GUI/MessageBox.h"
#include "toolkit/GUI/Popup.h"
#include "toolkit/GUI/TextJuice/FloatingText.h"

namespace game {
namespace {

// The panels' dark glass, the warm primary colour and the calmer ones.
constexpr engine::Color kGlass{0.05f, 0.06f, 0.13f, 0.8f};
constexpr engine::Color kGold{0.98f, 0.72f, 0.2f, 1};
constexpr engine::Color kViolet{0.45f, 0.3f, 0.78f, 1};
constexpr engine::Color kTeal{0.12f, 0.55f, 0.58f, 1};

// The anchors are fractions of the parent and the size delta is zero, so the rectangle is exactly
// that share of it: {0.64, 0.2} to {0.98, 0.62} covers 34% of the width and 42% of the height. It
// adds a component without looking for an existing one, so call it once per object.
engine::RectTransform& Place(engine::SceneObject& object, engine::Vector2 anchorMin, engine::Vector2 anchorMax) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.setAnchorMin(anchorMin);
    rect.setAnchorMax(anchorMax);
    rect.setSizeDelta({0, 0});
    rect.setAnchoredPosition({0, 0});
    return rect;
}

engine::Text& Label(engine::SceneObject& parent, const std::string& text, int size) {
    engine::SceneObject& object = parent.CreateChild("Text");
    Place(object, {0, 0}, {1, 1});
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.alignment = engine::TextAnchor::MiddleCenter;
    // Keeps the text out of hit testing, so that a press on a button's caption reaches the button.
    label.raycastTarget = false;
    return label;
}

// xMin and xMax are fractions of the parent's width. The height is fixed at 3% to 16% of the
// parent, so the parent should span the canvas for the buttons to form a strip along its bottom.
void MakeButton(engine::SceneObject& parent, const std::string& name, const std::string& text, float xMin, float xMax,
                engine::Color color, std::function<void()> onClick) {
    engine::SceneObject& object = parent.CreateChild(name);
    Place(object, {xMin, 0.03f}, {xMax, 0.16f});
    object.AddComponent<engine::Image>().color = color;
    object.AddComponent<engine::Button>().onClick.Add(std::move(onClick));
    Label(object, "<b>" + text + "</b>", 22);
}

// The message and the caption have no words yet; ShowMessage passes both each time.
void BuildMessageBox(engine::SceneObject& canvas) {
    engine::SceneObject& panel = canvas.CreateChild("MessageBox");
    Place(panel, {0.64f, 0.64f}, {0.98f, 0.92f});
    panel.AddComponent<engine::CanvasGroup>();
    panel.AddComponent<engine::Image>().color = kGlass;
    engine::SceneObject& text = panel.CreateChild("Text");
    Place(text, {0.05f, 0.42f}, {0.95f, 0.95f});
    auto& label = text.AddComponent<engine::Text>();
    label.fontSize = 26;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    engine::SceneObject& button = panel.CreateChild("Button");
    Place(button, {0.32f, 0.08f}, {0.68f, 0.38f});
    button.AddComponent<engine::Image>().color = kGold;
    button.AddComponent<engine::Button>();
    Label(button, "", 28);
    // Added last, when the group, the text and the button already exist, so that whatever it looks
    // up among them at that moment is there.
    panel.AddComponent<toolkit::MessageBox>();
}

}  // namespace

void BuildGalleryScene(engine::Scene& scene) {
    BuildNightSkyCamera(scene);

    engine::SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();

    engine::SceneObject& title = canvas.CreateChild("Title");
    Place(title, {0.02f, 0.9f}, {0.98f, 0.99f});
    Label(title, "<b>Gallery</b>", 40);

    // The widgets are laid out for a whole 1280 x 720 canvas; on a canvas of their own with a
    // larger reference they fit the left of the screen beside the effects.
    engine::SceneObject& widgetCanvas = scene.CreateObject("WidgetCanvas");
    widgetCanvas.AddComponent<engine::Canvas>().referenceResolution = {2100, 1181};
    engine::SceneObject& widgets = widgetCanvas.CreateChild(kWidgetGalleryName);
    // At the reference size this is 0.605 x 2100, about 1270 units wide, and 0.73 x 1181, about
    // 862 high: close to the full width the widgets expect, with height to spare.
    Place(widgets, {0.01f, 0.17f}, {0.615f, 0.9f});
    auto& frame = widgets.AddComponent<engine::Image>();
    frame.color = {1, 1, 1, 0.2f};
    frame.frameWidth = 2;
    frame.raycastTarget = false;
    BuildWidgetGallery(widgets);

    engine::SceneObject& area = canvas.CreateChild("PopupArea");
    // Fits between the buttons, which end at 0.16, and the message box, which starts at 0.64, so
    // stacked popups have a column of their own.
    Place(area, {0.64f, 0.2f}, {0.98f, 0.62f});
    area.AddComponent<toolkit::Popup>();

    engine::SceneObject& buttons = canvas.CreateChild("Buttons");
    Place(buttons, {0, 0}, {1, 1});
    const struct {
        const char* name;
        const char* text;
        engine::Color color;
        void (*action)();
    } row[] = {
        {"MessageButton", "Message", kGold, GalleryController::ShowMessage},
        {"PopupButton", "Popup", kViolet, GalleryController::ShowPopup},
        {"FloatButton", "Float", kTeal, GalleryController::ShowFloatingText},
        {"FlashButton", "Flash", kViolet, GalleryController::FlashBorder},
        {"ShakeButton", "Shake", kTeal, GalleryController::Shake},
        {"FlickerButton", "Flicker", kViolet, GalleryController::Flicker},
    };
    // The sixth here and the loop's limit must both match the number of rows above. Each button
    // gives up 0.012 at either side: the third starts from x = 0.333 and spans 0.345 to 0.488,
    // leaving 0.024 between neighbours.
    constexpr float kWidth = 1.0f / 6;
    for (int i = 0; i < 6; ++i) {
        const float x = static_cast<float>(i) * kWidth;
        MakeButton(buttons, row[i].name, row[i].text, x + 0.012f, x + kWidth - 0.012f, row[i].color, row[i].action);
    }

    // Last, so that it lies over the rest of the canvas.
    BuildMessageBox(canvas);

    auto& gallery = scene.CreateObject("Gallery");
    gallery.AddComponent<GalleryController>();
}

// Only hands the builder to the world under the scene's name; the objects are made when the
// builder runs. The first popup comes 0.2 seconds into the show and the first border flash at 1.7,
// so their templates are registered here as well.
void RegisterGalleryScene() {
    toolkit::Popup::RegisterTemplate();
    toolkit::FloatingText::RegisterTemplate();
    toolkit::CameraBorderFlasher::RegisterBorderTemplate();
    engine::World::RegisterScene(kGallerySceneName, BuildGalleryScene);
}

void GalleryController::Start() { StartRoutine(Show()); }

void GalleryController::ShowMessage() {
    toolkit::MessageBox::Show("A message box: one text, one button.", "<b>OK</b>");
}

void GalleryController::ShowPopup() {
    // Shared by the button and the timed show and kept for the life of the program, so the
    // messages continue in turn even after the scene is opened again.
    static int count = 0;
    const char* messages[] = {"Popups stack from the bottom", "A new one pushes the others up",
                              "Tap one to let it go", "Each fades in its last second"};
    toolkit::Popup::Show(messages[count++ % 4]);
}

void GalleryController::ShowFloatingText() {
    const char* words[] = {"Hooray!", "+1", "Wow!", "Sparkle!"};
    const engine::Color colors[] = {kGold, {0.6f, 0.85f, 1, 1}, {1, 0.5f, 0.7f, 1}, {0.6f, 1, 0.6f, 1}};
    // One index picks both the word and its colour, so the two arrays must stay the same length.
    // The integer Range has to leave out its upper bound for the index to stay within 0 to 3.
    const int pick = engine::Random::Range(0, 4);
    toolkit::FloatingText::Create({engine::Random::Range(-1.5f, 1.5f), engine::Random::Range(-1.0f, 1.0f), 0},
                                  words[pick], colors[pick]);
}

void GalleryController::FlashBorder() {
    toolkit::CameraBorderFlasher::Flash(toolkit::CameraBorderFlasher::kBorderTemplatePath, 0.6f, nullptr,
                                        engine::Color{1, 0.8f, 0.35f, 0.9f});
}

void GalleryController::Shake() { toolkit::CameraShaker::ShakeDuration(0.5f, 0.2f); }

// A soft veil, not a flash of full colour.
void GalleryController::Flicker() { toolkit::CameraFlicker::FlickerSingleFrame(kViolet, 0.25f); }

// Counting from the start, popups come at 0.2, 0.8 and 1.4 seconds, close enough together to be
// seen stacking. Floating text comes at 0.8 and 1.7, the shake at 1.4 and the border flash at 1.7.
// The flicker is left to its button.
engine::Routine GalleryController::Show() {
    ShowMessage();
    co_await engine::Wait::Seconds(0.2);
    ShowPopup();
    co_await engine::Wait::Seconds(0.6);
    ShowPopup();
    ShowFloatingText();
    co_await engine::Wait::Seconds(0.6);
    ShowPopup();
    Shake();
    co_await engine::Wait::Seconds(0.3);
    ShowFloatingText();
    FlashBorder();
    // Then again now and then, for as long as the gallery is open.
    while (true) {
        // The wait is what hands control back to the engine; without it this endless loop would
        // freeze the program. It comes first, so the first repeat is at about 5.7 seconds. The
        // message box and the shake are not repeated.
        co_await engine::Wait::Seconds(4);
        ShowPopup();
        ShowFloatingText();
        FlashBorder();
    }
}

}  // namespace game
