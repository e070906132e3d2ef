// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GUI/DialogTemplates.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/text/Translation.h"
#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasure.h"
#include "game/GUI/DialogConfirmController.h"
#include "game/GUI/DialogController.h"
#include "game/GUI/Look.h"
#include "game/GUI/SceneWidgets.h"
#include "game/GUI/TextFitController.h"

namespace game {

namespace {

// Canvas units: the screen's shorter side is 720 of them (Look.h).
constexpr float kScreenMargin = 24;
constexpr float kPanelMaxWidth = 860;  // keeps lines of body text under about 45 characters
constexpr float kInset = 32;
constexpr float kButtonHeight = Look::kMinTarget;
constexpr float kCloseSize = Look::kMinTarget;
constexpr float kTopRow = 12 + kCloseSize + 12;  // the text starts below the close control
constexpr float kBarWidth = 24;
constexpr int kBodySize = 36;
constexpr float kPanelRadius = 32;
constexpr float kButtonRadius = 26;
constexpr float kSizeTagScale = 5.5f;
constexpr int kButtonLabelSize = 44;

// Dark enough together that the words of the screen behind cannot be read through the card:
// a white label behind shows at under 1 % through both.
const engine::Color kBackdrop{0, 0, 0.02f, 0.8f};
const engine::Color kEdge{0.55f, 0.6f, 0.95f, 0.55f};
const engine::Color kGlass{0.06f, 0.05f, 0.15f, 0.96f};
const engine::Color kBodyText{0.96f, 0.96f, 1, 1};
const engine::Color kHintText{0.8f, 0.82f, 0.95f, 1};
// White labels on both keep better than 4.5:1.
const engine::Color kWarm{0.72f, 0.33f, 0.02f, 1};
const engine::Color kCalm{0.33f, 0.25f, 0.58f, 1};
const engine::Color kClose{0.22f, 0.2f, 0.36f, 1};

engine::Vector2 PanelSize(const engine::RectTransform& screen, float maxHeight) {
    const engine::Rect area = screen.rect();
    return {std::min(area.width - 2 * kScreenMargin, kPanelMaxWidth),
            std::min(area.height - 2 * kScreenMargin, maxHeight)};
}

// Keeps the panel inside the screen in either orientation (the canvas follows the screen), and
// no taller than its text needs, so a short message gets a small card.
// A layout rectangle stores its position, so a resized panel would leave its children where
// they were: their offsets from their anchors are kept instead, parents before children.
class DialogPanelFitter : public engine::Behaviour {
public:
    float maxHeight = 1000;
    float minHeight = 440;
    // The text's rectangle and the panel's height around its view.
    engine::Ref<engine::RectTransform> text;
    float around = 0;

    void Awake() override { Fit(); }
    void Update() override { Fit(); }

    void Fit() {
        auto* rt = GetComponent<engine::RectTransform>();
        const engine::RectTransform* screen = rt ? rt->parentRectTransform() : nullptr;
        if (!screen) return;
        engine::Vector2 size = PanelSize(*screen, maxHeight);
        if (const engine::RectTransform* label = text.Get())
            size.y = std::min(size.y, std::max(minHeight, label->rect().height + around));
        if (size == rt->sizeDelta()) return;
        placements_.clear();
        Note(sceneObject());
        rt->setSizeDelta(size);
        for (const Placement& p : placements_) {
            p.rect->setOffsetMin(p.offsetMin);
            p.rect->setOffsetMax(p.offsetMax);
        }
    }

private:
    struct Placement {
        engine::RectTransform* rect;
        engine::Vector2 offsetMin, offsetMax;
    };

    void Note(const engine::SceneObject& object) {
        for (const auto& child : object.children()) {
            if (auto* rect = child->GetComponent<engine::RectTransform>())
                placements_.push_back({rect, rect->offsetMin(), rect->offsetMax()});
            Note(*child);
        }
    }

    std::vector<Placement> placements_;
};

// Shows the bar only while there is something to scroll.
class ScrollbarShowController : public engine::Behaviour {
public:
    void LateUpdate() override {
        const auto* bar = GetComponent<engine::Scrollbar>();
        if (!bar) return;
        const bool needed = bar->size() < 1;
        if (auto* track = GetComponent<engine::Image>()) track->color.a = needed ? kTrackAlpha : 0;
        if (engine::RectTransform* handle = bar->handleRect())
            if (auto* image = handle->GetComponent<engine::Image>()) image->color.a = needed ? kHandleAlpha : 0;
    }

    static constexpr float kTrackAlpha = 0.12f;
    static constexpr float kHandleAlpha = 0.8f;
};

engine::RectTransform& Place(engine::SceneObject& object, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                             engine::Vector2 offsetMin, engine::Vector2 offsetMax) {
    auto* rt = object.GetComponent<engine::RectTransform>();
    if (!rt) rt = &object.AddComponent<engine::RectTransform>();
    rt->setAnchorMin(anchorMin);
    rt->setAnchorMax(anchorMax);
    rt->setOffsetMin(offsetMin);
    rt->setOffsetMax(offsetMax);
    return *rt;
}

engine::RectTransform& Stretch(engine::SceneObject& object, float inset = 0) {
    return Place(object, {0, 0}, {1, 1}, {inset, inset}, {-inset, -inset});
}

engine::Image& Fill(engine::SceneObject& object, engine::Color color, bool raycastTarget = true) {
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = raycastTarget;
    return image;
}

// Rounded corners, as the screens' cards and buttons have.
engine::Image& Round(engine::Image& image, float radius) {
    image.shape = engine::ImageShape::RoundedRectangle;
    image.cornerRadius = radius;
    return image;
}

engine::Text& Label(engine::SceneObject& object, const std::string& text, int size, engine::Color color,
                    engine::TextAnchor alignment) {
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.color = color;
    label.alignment = alignment;
    label.raycastTarget = false;
    return label;
}

// A line's width in canvas units at a size, as the labels are measured.
float Width(const std::string& text, int size) { return SceneWidgets::LineWidth(text, size); }

engine::Button& AddButton(engine::SceneObject& parent, const char* name, const std::string& caption,
                          engine::Color color, int captionSize = kButtonLabelSize) {
    auto& object = parent.CreateChild(name);
    object.AddComponent<engine::RectTransform>();
    Round(Fill(object, color), kButtonRadius);
    auto& button = object.AddComponent<engine::Button>();
    // Pressed: a little brighter, as the toy's buttons answer a finger.
    button.highlightedColor = {1.1f, 1.1f, 1.1f, 1};
    button.pressedColor = {1.3f, 1.3f, 1.3f, 1};
    auto& captionObject = object.CreateChild("Text");
    Stretch(captionObject);
    Label(captionObject, "<b>" + caption + "</b>", captionSize, engine::Color::white(),
          engine::TextAnchor::MiddleCenter)
        .wordWrap = false;
    captionObject.AddComponent<TextFitController>().floorSize = std::min(captionSize, kButtonLabelSize);
    return button;
}

// The root's canvas, the backdrop and the panel with its glass; returns the panel.
engine::SceneObject& BuildFrame(engine::SceneObject& root, float maxHeight) {
    auto& canvas = root.AddComponent<engine::Canvas>();
    Look::Scale(canvas);
    canvas.sortingOrder = kDialogSortingOrder;
    auto& backdrop = root.CreateChild("Backdrop");
    Stretch(backdrop);
    Fill(backdrop, kBackdrop);  // a raycast target across the screen: nothing behind takes a touch
    auto& panel = root.CreateChild("Panel");
    // Sized before anything is put in it, so that its children are placed in their true room.
    panel.AddComponent<engine::RectTransform>().setSizeDelta(PanelSize(canvas.Refresh(), maxHeight));
    Round(Fill(panel, kEdge), kPanelRadius);
    panel.AddComponent<DialogPanelFitter>().maxHeight = maxHeight;
    auto& glass = panel.CreateChild("Glass");
    Stretch(glass, 3);
    Round(Fill(glass, kGlass), kPanelRadius - 3);
    return panel;
}

// The close control in the panel's top right corner.
engine::Button& AddCloseButton(engine::SceneObject& panel) {
    engine::Button& close = AddButton(panel, "CloseButton", "\xC3\x97", kClose, 56);  // U+00D7, a multiplication sign
    Place(close.sceneObject(), {1, 1}, {1, 1}, {-12 - kCloseSize, -12 - kCloseSize}, {-12, -12});
    return close;
}

// The scroll view of the text, between the top row and bottom, with its bar on the right.
void AddTextView(engine::SceneObject& panel, float bottom) {
    auto& view = panel.CreateChild("Scroll View");
    Place(view, {0, 0}, {1, 1}, {kInset, bottom}, {-(kInset + kBarWidth + 16), -kTopRow});
    Fill(view, {0, 0, 0, 0});  // transparent, for pointers to find the view
    auto& scroll = view.AddComponent<engine::ScrollRect>();

    auto& text = view.CreateChild("DialogText");
    auto& textRect = Place(text, {0, 1}, {1, 1}, {0, -100}, {0, 0});
    textRect.setPivot({0.5f, 1});
    textRect.setAnchoredPosition({0, 0});
    // The screens mark their titles and bodies up in small sizes (10 and 7): read at this scale
    // they come out at a title's and a body's size here.
    Label(text, "", kBodySize, kBodyText, engine::TextAnchor::UpperLeft).sizeTagScale = kSizeTagScale;
    text.AddComponent<engine::ContentSizeFitter>().padding = 8;

    auto& barObject = panel.CreateChild("Scrollbar Vertical");
    Place(barObject, {1, 0}, {1, 1}, {-(kInset + kBarWidth), bottom}, {-kInset, -kTopRow});
    Fill(barObject, {1, 1, 1, ScrollbarShowController::kTrackAlpha});
    auto& bar = barObject.AddComponent<engine::Scrollbar>();
    auto& handle = barObject.CreateChild("Handle");
    handle.AddComponent<engine::RectTransform>();
    Fill(handle, {0.75f, 0.8f, 1, ScrollbarShowController::kHandleAlpha});
    bar.setHandleRect(handle.GetComponent<engine::RectTransform>());
    barObject.AddComponent<ScrollbarShowController>();

    scroll.setContent(&textRect);
    scroll.setVerticalScrollbar(&bar);
    auto* fitter = panel.GetComponent<DialogPanelFitter>();
    fitter->text = &textRect;
    fitter->around = kTopRow + bottom;
}

}  // namespace

void BuildDialogTemplate(engine::SceneObject& root) {
    engine::SceneObject& panel = BuildFrame(root, 1000);
    constexpr float bottom = 28 + kButtonHeight + 24;
    AddTextView(panel, bottom);
    auto& controller = root.AddComponent<DialogController>();
    engine::Button& ok = AddButton(panel, "OkButton", engine::Tr("OK"), kWarm);
    Place(ok.sceneObject(), {0.5f, 0}, {0.5f, 0}, {-140, 28}, {140, 28 + kButtonHeight});
    ok.onClick.Add([&controller] { controller.Hide(); });
    AddCloseButton(panel).onClick.Add([&controller] { controller.Hide(); });
}

void BuildDialogConfirmTemplate(engine::SceneObject& root) {
    engine::SceneObject& panel = BuildFrame(root, 1100);
    constexpr float buttonsTop = 28 + kButtonHeight;
    constexpr int hintSize = Look::kSmallBodySize;
    const std::string hintText = "<i>" + engine::Tr("Read to the end to confirm.") + "</i>";
    // One line, or two where a translation does not fit across the narrowest card.
    constexpr float narrowest = 720 - 2 * kScreenMargin - 2 * kInset;
    const float hintHeight = static_cast<float>(hintSize) * Look::kLineHeight *
                                 (Width(hintText, hintSize) * 1.04f + 8 > narrowest ? 2.0f : 1.0f) + 6;
    AddTextView(panel, buttonsTop + 16 + hintHeight + 8);

    auto& hint = panel.CreateChild("Hint");
    Place(hint, {0, 0}, {1, 0}, {kInset, buttonsTop + 16}, {-kInset, buttonsTop + 16 + hintHeight});
    Label(hint, hintText, hintSize, kHintText, engine::TextAnchor::MiddleCenter);

    // The two buttons share the row as their words need (a long "Confirm" takes more of it).
    const std::string cancelText = engine::Tr("Cancel"), confirmText = engine::Tr("Confirm");
    const float cancelWidth = Width("<b>" + cancelText + "</b>", kButtonLabelSize),
                confirmWidth = Width("<b>" + confirmText + "</b>", kButtonLabelSize);
    constexpr float half = (720 - 2 * kScreenMargin) * 0.5f - kInset - 16;
    const bool even = std::max(cancelWidth, confirmWidth) * 1.04f + 8 <= half;
    const float split =
        even ? 0.5f
             : std::clamp(0.5f + 0.6f * (cancelWidth - confirmWidth) / (cancelWidth + confirmWidth), 0.35f, 0.65f);
    engine::Button& cancel = AddButton(panel, "CancelButton", cancelText, kCalm);
    Place(cancel.sceneObject(), {0, 0}, {split, 0}, {kInset, 28}, {-16, buttonsTop});
    // The disabled confirm button is half seen over a backing of the card's own colour, so
    // nothing behind the card shows through it.
    auto& backing = panel.CreateChild("ConfirmBacking");
    Place(backing, {split, 0}, {1, 0}, {16, 28}, {-kInset, buttonsTop});
    Round(Fill(backing, {kGlass.r, kGlass.g, kGlass.b, 1}, false), kButtonRadius);
    engine::Button& confirm = AddButton(panel, "ConfirmButton", confirmText, kWarm);
    Place(confirm.sceneObject(), {split, 0}, {1, 0}, {16, 28}, {-kInset, buttonsTop});
    // The group's half alpha alone shows it disabled.
    confirm.disabledColor = engine::Color::white();
    confirm.sceneObject().AddComponent<engine::CanvasGroup>();
    AddCloseButton(panel);
    root.AddComponent<DialogConfirmController>();
}

void FitAndScrollToTop(engine::Text& dialogText) {
    if (auto* fitter = dialogText.GetComponent<engine::ContentSizeFitter>()) fitter->Fit();
    if (auto* panel = dialogText.sceneObject().GetComponentInParent<DialogPanelFitter>()) panel->Fit();
    if (auto* view = dialogText.sceneObject().GetComponentInParent<engine::ScrollRect>())
        view->setVerticalNormalizedPosition(1);
}

void RegisterDialogTemplates() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::Resources::RegisterTemplate(kDialogTemplatePath, BuildDialogTemplate);
    engine::Resources::RegisterTemplate(kDialogConfirmTemplatePath, BuildDialogConfirmTemplate);
}

}  // namespace game
