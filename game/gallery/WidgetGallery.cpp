/*
 * Builds a demonstration page of the toolkit's widgets: six titled sections in three columns and
 * two rows, filling the parent. The helpers at the top make rectangles, images, labels and
 * buttons, and each section builder combines them with one or two toolkit components and sets
 * those up in code. Two small behaviours keep things moving at run time: one colours the animated
 * picture after its current frame, the other restarts the fade chain. Fields that a component
 * needs are set straight after it is added, in places inside a world batch.
 */
#include "game/gallery/WidgetGallery.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/ObjectTemplate.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/FireworkController.h"
#include "toolkit/EventChain/EventChain.h"
#include "toolkit/EventChain/FadeCanvasGroupLink.h"
#include "toolkit/EventChain/WaitLink.h"
#include "toolkit/Extensions/StringExtensions.h"
#include "toolkit/GUI/Buttons/CanvasGroupAlphaButtonController.h"
#include "toolkit/GUI/Buttons/TabButton.h"
#include "toolkit/GUI/ImageAnimator.h"
#include "toolkit/GUI/ListView.h"
#include "toolkit/GUI/PanelSlider.h"
#include "toolkit/GUI/TextJuice/TextColorPulseController.h"
#include "toolkit/Messaging/Messenger.h"
#include "toolkit/UI/CanvasGroupExtension.h"

namespace game {
namespace {

// Near-black glass over the sky, a warm colour for what is on or primary, calmer ones beside it.
constexpr engine::Color kGlass{0.04f, 0.04f, 0.12f, 0.78f};
constexpr engine::Color kWarm{0.98f, 0.62f, 0.12f, 1};
constexpr engine::Color kOff{0.45f, 0.45f, 0.5f, 1};
constexpr engine::Color kViolet{0.45f, 0.28f, 0.75f, 1};
constexpr engine::Color kTeal{0.1f, 0.55f, 0.6f, 1};
constexpr int kLabelSize = 30;
// Names the drawer's object and begins the message that toggles it, so the two stay in step when
// the name changes.
constexpr const char* kSliderName = "GallerySlider";

// A rectangle anchored at a point of its parent (fractions), offset and sized in canvas units.
engine::SceneObject& AddRect(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchor,
                             engine::Vector2 position, engine::Vector2 size) {
    engine::SceneObject& object = parent.CreateChild(name);
    auto& rect = object.AddComponent<engine::RectTransform>();
    // With both anchors at one point the size delta is the rectangle's full size, and the position
    // is measured from that point.
    rect.setAnchorMin(anchor);
    rect.setAnchorMax(anchor);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(position);
    return object;
}

// With the anchors at opposite corners the size delta is added to the parent's size, so zero means
// an exact fit. The list row sets a negative delta afterwards to shrink its face.
void Stretch(engine::RectTransform& rect) {
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    rect.setSizeDelta({0, 0});
    rect.setAnchoredPosition({0, 0});
}

engine::Image& AddImage(engine::SceneObject& object, engine::Color color) {
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    return image;
}

// A label filling its parent; it lets pointers through to the control below it.
engine::Text& AddLabel(engine::SceneObject& parent, const std::string& text, int size = kLabelSize, bool bold = true) {
    engine::SceneObject& object = parent.CreateChild("Label");
    Stretch(object.AddComponent<engine::RectTransform>());
    auto& label = object.AddComponent<engine::Text>();
    // Bold is markup inside the text itself, so code that later replaces the text of a bold label
    // has to put the tags back. The list rows use a plain label and can be given bare text.
    label.text = bold ? toolkit::StringExtensions::Concat({"<b>", text, "</b>"}) : text;
    label.fontSize = size;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    return label;
}

// The image sits on the button's own object, where the tabs find it to change its colour, and the
// words are on a child named "Label".
engine::SceneObject& AddButton(engine::SceneObject& parent, const std::string& name, const std::string& text,
                               engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                               engine::Color color) {
    engine::SceneObject& object = AddRect(parent, name, anchor, position, size);
    AddImage(object, color);
    object.AddComponent<engine::Button>();
    AddLabel(object, text);
    return object;
}

engine::SceneObject& AddSection(engine::SceneObject& root, const std::string& name, engine::Vector2 anchor,
                                const std::string& title) {
    // The section is centred on its anchor. The anchors in use lie a third of the parent's width
    // and half its height apart, so sections of 400 by 320 stay clear of each other when the
    // parent is at least 1200 by 640 units.
    engine::SceneObject& section = AddRect(root, name, anchor, {0, 0}, {400, 320});
    AddImage(section, kGlass);
    // Centred 24 below the section's upper edge and 40 high, the heading takes up the strip from 4
    // to 44 units down.
    engine::SceneObject& heading = AddRect(section, "Title", {0.5f, 1}, {0, -24}, {380, 40});
    AddLabel(heading, title, 24, false).color = {0.85f, 0.85f, 0.95f, 1};
    return section;
}

// Images draw their colour only, so the gallery shows each frame of the animated image by a
// colour of the fireworks' palette, picked by the frame's width.
class FrameTint : public engine::Behaviour {
public:
    // Running after the frame's Update calls, it sees a sprite that was changed in one of them and
    // tints it in the same frame. Without an image or a sprite the colour is left alone.
    void LateUpdate() override {
        auto* image = GetComponent<engine::Image>();
        if (!image) return;
        const std::optional<engine::Sprite>& sprite = image->sprite;
        if (!sprite) return;
        // BuildAnimatedImage stores the frame number as the sprite's width, so frame 2 arrives
        // here as width 2. The remainder keeps the index inside the palette however many colours
        // it has.
        const auto index = static_cast<std::size_t>(sprite->width) % FireworkController::Colors.size();
        image->color = FireworkController::Colors[index];
    }
};

// Begins the fade chain on its own object, and again each time it has finished.
class ChainLooper : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasGroup> card;

    void Start() override { Begin(); }
    void Update() override {
        // Nothing happens unless a chain is on this object and has finished. If Start could not
        // begin one, Update does not begin it either.
        if (auto* chain = GetComponent<toolkit::EventChain>(); chain && chain->IsFinished) Begin();
    }

private:
    void Begin() {
        engine::CanvasGroup* group = card.Get();
        // Without the card no chain is begun, so the loop stops quietly once the card is gone.
        if (!group) return;
        using toolkit::FadeCanvasGroupLink;
        // The list is built afresh for each run, so no link carries progress over from the last
        // one. Fade in, hold, fade out and pause take 1 + 1.5 + 1 + 0.5 = 4 seconds, and the pause
        // keeps the card hidden before the next round.
        toolkit::EventLinkList links{
            std::make_shared<FadeCanvasGroupLink>(group, FadeCanvasGroupLink::FadeIn, 1.0f),
            std::make_shared<toolkit::WaitLink>(1.5f),
            std::make_shared<FadeCanvasGroupLink>(group, FadeCanvasGroupLink::FadeOut, 1.0f),
            std::make_shared<toolkit::WaitLink>(0.5f),
        };
        toolkit::EventChain::Begin(&sceneObject(), std::move(links));
    }
};

// BuildList hands the address of this template to the list, so it has to outlive the list; at
// namespace scope it does. The names "Face" and "Label" are the path by which the rows are filled.
const engine::ObjectTemplate kListRow("Gallery/ListRow", [](engine::SceneObject& root) {
    root.AddComponent<engine::RectTransform>().setSizeDelta({340, 64});
    engine::SceneObject& face = root.CreateChild("Face");
    auto& rect = face.AddComponent<engine::RectTransform>();
    Stretch(rect);
    // Stretched to the row, the face becomes 340 - 8 = 332 by 64 - 8 = 56, which leaves 4 units
    // free on each side and 8 between neighbouring faces.
    rect.setSizeDelta({-8, -8});  // a gap between rows
    AddImage(face, kViolet).raycastTarget = false;
    AddLabel(face, "", 26, false);
});

void BuildTabs(engine::SceneObject& root) {
    engine::SceneObject& section = AddSection(root, "Tabs", {1.0f / 6, 0.75f}, "Tabs");
    const std::array<const char*, 2> names = {"Stars", "Moons"};
    const std::array<const char*, 2> texts = {"Twinkle, twinkle!", "Good night, moon."};
    std::array<engine::SceneObject*, 2> buttons{};
    std::array<toolkit::TabButton*, 2> tabs{};
    // A tab's fields can be set only once AddComponent has returned it, so the batch stays open
    // until both tabs have their panel, callback and partner.
    engine::World::Current().BeginBatch();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const float x = i == 0 ? -90.0f : 90.0f;
        // Both panels take the same rectangle, so only one of them should be visible at a time;
        // the first tab is marked as the primary one.
        engine::SceneObject& panel =
            AddRect(section, std::string(names[i]) + "Panel", {0.5f, 0.5f}, {0, -70}, {360, 110});
        AddImage(panel, i == 0 ? kTeal : kViolet);
        panel.AddComponent<engine::CanvasGroup>();
        AddLabel(panel, texts[i], 28, false);
        buttons[i] = &AddButton(section, names[i], names[i], {0.5f, 0.5f}, {x, 60}, {170, 96}, kOff);
        auto& tab = buttons[i]->AddComponent<toolkit::TabButton>();
        tab.TabPanel = &panel;
        tab.IsPrimary = i == 0;
        // The image's colour shows the state; the sprites are kept for when images draw them.
        tab.OnSprite = engine::Sprite{170, 96, 100};
        tab.OffSprite = engine::Sprite{170, 96, 100};
        // The callback holds a Ref instead of a plain pointer and checks it on each call, so a
        // toggle after the image is destroyed does nothing.
        engine::Ref<engine::Image> image = buttons[i]->GetComponent<engine::Image>();
        tab.ToggleCallback = [image](bool on) {
            if (engine::Image* shown = image.Get()) shown->color = on ? kWarm : kOff;
        };
        tabs[i] = &tab;
    }
    // Each tab lists the other one. This waits until after the loop because the second button does
    // not exist yet while the first is being set up.
    tabs[0]->TabButtonGroup.emplace_back(buttons[1]);
    tabs[1]->TabButtonGroup.emplace_back(buttons[0]);
    engine::World::Current().EndBatch();
}

void BuildSlider(engine::SceneObject& root) {
    engine::SceneObject& section = AddSection(root, "Slider", {0.5f, 0.75f}, "Sliding panel");
    // The drawer slides from the left of the section to its right, below the button.
    engine::SceneObject& drawer = AddRect(section, kSliderName, {0.5f, 0.5f}, {-100, -80}, {160, 100});
    AddImage(drawer, kTeal).raycastTarget = false;
    AddLabel(drawer, "Hello!", 32);
    auto& slider = drawer.AddComponent<toolkit::PanelSlider>();
    // The start repeats the drawer's own position, so the first slide begins without a jump. At
    // 160 wide the drawer covers x -180 to -20 here and 20 to 180 at the end, inside the section's
    // 200 either way.
    slider.StartPosition = {-100, -80, 0};
    slider.EndPosition = {100, -80, 0};
    slider.ToggleKey = std::string(1, 'S');  // not a literal: GCC 12 at -O3 warns falsely (-Wrestrict) on it
    engine::SceneObject& button = AddButton(section, "SlideButton", "Slide", {0.5f, 0.5f}, {0, 50}, {200, 96}, kWarm);
    // The click sends a message instead of calling the slider, so the handler captures nothing and
    // holds no pointer that could outlive the drawer.
    button.GetComponent<engine::Button>()->onClick.Add(
        [] { toolkit::Messenger::Fire(std::string(kSliderName) + toolkit::PanelSlider::kToggleMessage); });
}

void BuildList(engine::SceneObject& root) {
    engine::SceneObject& section = AddSection(root, "List", {5.0f / 6, 0.75f}, "List view");
    engine::SceneObject& viewport = AddRect(section, "View", {0.5f, 0.5f}, {0, -20}, {360, 240});
    // The image is invisible but, unlike the row faces, keeps its raycast target setting, which
    // gives the view a surface for dragging.
    AddImage(viewport, engine::Color::clear());
    auto& scroll = viewport.AddComponent<engine::ScrollRect>();
    engine::SceneObject& content = AddRect(viewport, "Content", {0.5f, 0.5f}, {0, 0}, {360, 240});
    scroll.setContent(content.GetComponent<engine::RectTransform>());
    auto& list = content.AddComponent<toolkit::ListView>();
    // Six rows of 64 come to 384 units, more than the 240 of the view, so there is something to
    // scroll. The callback sets both the text and the colour, so a view that is filled again keeps
    // nothing of its earlier row. Indexes start at 0: index 0 shows "Row 1" in violet and index 1
    // "Row 2" in teal.
    list.Initialize(
        &kListRow,
        [](engine::SceneObject& view, int index) {
            if (engine::SceneObject* label = view.Find("Face/Label"))
                label->GetComponent<engine::Text>()->text =
                    toolkit::StringExtensions::Concat({"Row ", std::to_string(index + 1)});
            if (engine::SceneObject* face = view.Find("Face"))
                face->GetComponent<engine::Image>()->color = index % 2 == 0 ? kViolet : kTeal;
        },
        6);
}

void BuildAnimatedImage(engine::SceneObject& root) {
    engine::SceneObject& section = AddSection(root, "Animation", {1.0f / 6, 0.25f}, "Animated image");
    engine::SceneObject& picture = AddRect(section, "Picture", {0.5f, 0.5f}, {0, -20}, {160, 160});
    // The first palette colour is also what FrameTint picks for frame 0, so the picture does not
    // change colour when the animation begins.
    AddImage(picture, FireworkController::Colors[0]).raycastTarget = false;
    auto& animator = picture.AddComponent<toolkit::ImageAnimator>();
    // The widths 0 to 3 are not real sizes; they carry the frame number to FrameTint, and other
    // widths would change the colours shown.
    for (int frame = 0; frame < 4; ++frame) animator.Sprites.push_back({static_cast<float>(frame), 160, 100});
    animator.FPS = 3;
    picture.AddComponent<FrameTint>();
}

void BuildPulse(engine::SceneObject& root) {
    engine::SceneObject& section = AddSection(root, "Pulse", {0.5f, 0.25f}, "Pulsing text");
    engine::SceneObject& holder = AddRect(section, "Words", {0.5f, 0.5f}, {0, -20}, {380, 120});
    engine::Text& label = AddLabel(holder, "Tap the sky!", 48);
    label.color = kWarm;
    // The controller goes onto the label's own object, where the Text is, and not onto the holder
    // around it.
    label.sceneObject().AddComponent<toolkit::TextColorPulseController>();
}

void BuildChain(engine::SceneObject& root) {
    engine::SceneObject& section = AddSection(root, "Chain", {5.0f / 6, 0.25f}, "Event chain, group button");
    engine::SceneObject& card = AddRect(section, "Card", {0.5f, 0.5f}, {0, 30}, {360, 100});
    AddImage(card, kViolet).raycastTarget = false;
    auto& group = card.AddComponent<engine::CanvasGroup>();
    // Hidden from the outset, since the chain begins with a fade in; a visible card would show up
    // before its first round.
    toolkit::CanvasGroupExtension::SetVisible(group, false);
    AddLabel(card, "In and out", 32);
    auto& looper = card.AddComponent<ChainLooper>();
    // This has to be set before the looper starts. With an empty reference Begin returns at once,
    // and as Update needs a finished chain, the loop would never get going.
    looper.card = &group;

    // A button that shows and hides a badge beside it.
    engine::SceneObject& badge = AddRect(section, "Badge", {0.5f, 0.5f}, {100, -90}, {140, 96});
    AddImage(badge, kTeal).raycastTarget = false;
    badge.AddComponent<engine::CanvasGroup>();
    AddLabel(badge, "Boo!", 28);
    engine::SceneObject& button = AddButton(section, "BadgeButton", "Peek", {0.5f, 0.5f}, {-90, -90}, {160, 96}, kWarm);
    // The batch keeps adding the controller and setting its target together, as with the tabs.
    engine::World::Current().BeginBatch();
    button.AddComponent<toolkit::CanvasGroupAlphaButtonController>().CanvasGroupTarget = &badge;
    engine::World::Current().EndBatch();
}

}  // namespace

// The parent must lie under a canvas, since everything here is placed by RectTransforms and drawn
// as canvas widgets. The sections do not refer to one another, so their order is free.
void BuildWidgetGallery(engine::SceneObject& parentUnderACanvas) {
    engine::SceneObject& root = parentUnderACanvas.CreateChild("WidgetGallery");
    Stretch(root.AddComponent<engine::RectTransform>());
    BuildTabs(root);
    BuildSlider(root);
    BuildList(root);
    BuildAnimatedImage(root);
    BuildPulse(root);
    BuildChain(root);
}

}  // namespace game
