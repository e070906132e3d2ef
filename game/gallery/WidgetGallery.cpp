// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/gallery/WidgetGallery.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Rest.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/FireworkController.h"
#include "game/GUI/Look.h"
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

// The toy's colours: white text keeps 4.5:1 on each.
constexpr engine::Color kWarm = Look::kWarm;
constexpr engine::Color kOff = Look::kOff;
constexpr engine::Color kViolet = Look::kViolet;
constexpr engine::Color kTeal = Look::kTeal;
constexpr int kLabelSize = Look::kButtonTextSize;
constexpr int kTextSize = Look::kBodySize;
constexpr const char* kSliderName = "GallerySlider";

// Every card's content is laid out across this width, centred in the card.
constexpr float kInner = 392;
constexpr float kPad = 20;
// The height of a box for one line of text. It is constexpr because the layout constants below are
// computed from it.
constexpr float LineBox(int size) { return static_cast<float>(size) * Look::kLineHeight + 6; }
// The heading's box along the card's top, and the centre of the room under it (from the card's centre).
constexpr float kHeadingHeight = LineBox(Look::kBodySize);
// Measured upwards from the card's centre: 186 less the 20 of padding, the heading and a gap of
// 16, which makes 150 - kHeadingHeight.
constexpr float kBodyTop = kWidgetCardHeight / 2 - kPad - kHeadingHeight - 16;
// The room's bottom edge lies at -(186 - 20) = -166, so this is the midpoint of kBodyTop and -166.
// It falls below the card's centre because the heading takes room at the top alone.
constexpr float kBodyCentre = (kBodyTop - (kWidgetCardHeight / 2 - kPad)) / 2;
constexpr float kBodyHeight = kBodyTop + kWidgetCardHeight / 2 - kPad;
constexpr float kTarget = Look::kMinTarget;
constexpr float kGap = Look::kGap;
// A strip of words (a tab's panel, the drawer, the faded card, the badge).
constexpr float kStrip = 100;
// The six cards, in reading order.
constexpr const char* kCards[] = {"Tabs", "Slider", "List", "Animation", "Pulse", "Chain"};

// A rectangle anchored at a point of its parent (fractions), offset and sized in canvas units.
engine::SceneObject& AddRect(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchor,
                             engine::Vector2 position, engine::Vector2 size) {
    // Both anchors are the same point, so the parent's size adds nothing and the size delta is the
    // rectangle's full size.
    engine::SceneObject& object = parent.CreateChild(name);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.setAnchorMin(anchor);
    rect.setAnchorMax(anchor);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(position);
    return object;
}

// The anchors sit at the parent's opposite corners, so the size delta is now a difference from the
// parent's size. Callers shrink the result by setting a negative one afterwards: -8 leaves 4 units
// on each side.
void Stretch(engine::RectTransform& rect) {
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    rect.setSizeDelta({0, 0});
    rect.setAnchoredPosition({0, 0});
}

// A radius of 0 leaves the image's shape as the component made it. The image is returned so that
// callers can go on to change its shape or its raycastTarget.
engine::Image& AddImage(engine::SceneObject& object, engine::Color color, float cornerRadius = 0) {
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    if (cornerRadius > 0) {
        image.shape = engine::ImageShape::RoundedRectangle;
        image.cornerRadius = cornerRadius;
    }
    return image;
}
// The rounding of the strips of words.
constexpr float kStripRadius = 16;

// A label filling its parent; it lets pointers through to the control below it.
engine::Text& AddLabel(engine::SceneObject& parent, const std::string& text, int size = kLabelSize, bool bold = true) {
    // The object name is part of a contract: the list's binding finds a row's text by the path
    // "Face/Label".
    engine::SceneObject& object = parent.CreateChild("Label");
    Stretch(object.AddComponent<engine::RectTransform>());
    auto& label = object.AddComponent<engine::Text>();
    // Bold is markup inside the string, so code that later replaces the text of a bold label has
    // to put the tags back. The list rows, whose text is replaced, are made without it.
    label.text = bold ? toolkit::StringExtensions::Concat({"<b>", text, "</b>"}) : text;
    label.fontSize = size;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    return label;
}

engine::SceneObject& AddButton(engine::SceneObject& parent, const std::string& name, const std::string& text,
                               engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                               engine::Color color) {
    engine::SceneObject& object = AddRect(parent, name, anchor, position, size);
    // The corners are rounded by a quarter of the height. The Image and the Button both sit on the
    // returned object, where callers fetch them to recolour it or to add a click handler.
    AddImage(object, color, size.y * 0.25f);
    object.AddComponent<engine::Button>();
    AddLabel(object, text);
    return object;
}

// A glass card, placed by ArrangeWidgetGallery, with its heading along the top.
engine::SceneObject& AddSection(engine::SceneObject& root, const std::string& name, const std::string& title) {
    // The name has to match an entry of kCards, because ArrangeWidgetGallery finds the cards by
    // it. A card under another name would stay at offset 0 at the top of the gallery.
    engine::SceneObject& section = AddRect(root, name, {0.5f, 1}, {0, 0}, {kWidgetCardWidth, kWidgetCardHeight});
    AddImage(section, Look::kGlassEdge).shape = engine::ImageShape::RoundedRectangle;
    section.GetComponent<engine::Image>()->cornerRadius = 28;
    engine::SceneObject& glass = section.CreateChild("Glass");
    auto& glassRect = glass.AddComponent<engine::RectTransform>();
    Stretch(glassRect);
    // Being 6 units smaller each way, the glass leaves a rim of 3 units of the edge colour. Its
    // radius of 25 is the outer 28 less that rim, which keeps the two curves parallel.
    glassRect.setSizeDelta({-6, -6});
    auto& inner = AddImage(glass, Look::kGlass);
    inner.shape = engine::ImageShape::RoundedRectangle;
    inner.cornerRadius = 25;
    inner.raycastTarget = false;
    engine::SceneObject& heading =
        AddRect(section, "Title", {0.5f, 1}, {0, -kPad - kHeadingHeight / 2}, {kInner, kHeadingHeight});
    AddLabel(heading, title, Look::kBodySize, false).color = Look::kSoftText;
    return section;
}

// Images draw their colour only, so the gallery shows each frame of the animated image by a
// colour of the fireworks' palette, picked by the frame's width.
class FrameTint : public engine::Behaviour {
public:
    // It runs after the frame's Update calls and leaves the colour alone until the image has a
    // sprite.
    void LateUpdate() override {
        auto* image = GetComponent<engine::Image>();
        if (!image) return;
        const std::optional<engine::Sprite>& sprite = image->sprite;
        if (!sprite) return;
        // The widths are the frame numbers 0 to 3 that BuildAnimatedImage gives its sprites. The
        // remainder keeps the index inside the palette whatever its length; the cast needs a width
        // that is not negative.
        const auto index = static_cast<std::size_t>(sprite->width) % FireworkController::Colors.size();
        image->color = FireworkController::Colors[index];
    }
};

// Begins the fade chain on its own object, and again each time it has finished.
class ChainLooper : public engine::Behaviour {
public:
    // BuildChain assigns this after adding the component, so it must be set by the time Start
    // runs. While it is empty, Begin does nothing.
    engine::Ref<engine::CanvasGroup> card;

    void Start() override { Begin(); }
    void Update() override {
        engine::Rest::KeepAwake();  // it polls the chain every frame to begin it again
        // With no chain on the object nothing is begun here, so the first round depends on Start.
        // Waiting for IsFinished keeps two rounds from fading the same group at once.
        if (auto* chain = GetComponent<toolkit::EventChain>(); chain && chain->IsFinished) Begin();
    }

private:
    void Begin() {
        engine::CanvasGroup* group = card.Get();
        if (!group) return;
        using toolkit::FadeCanvasGroupLink;
        // The order matters: BuildChain hides the card beforehand, so a round starts with the fade
        // in, holds the card in view, fades it out and pauses before the next. The links are made
        // anew for each round.
        toolkit::EventLinkList links{
            std::make_shared<FadeCanvasGroupLink>(group, FadeCanvasGroupLink::FadeIn, 1.0f),
            std::make_shared<toolkit::WaitLink>(1.5f),
            std::make_shared<FadeCanvasGroupLink>(group, FadeCanvasGroupLink::FadeOut, 1.0f),
            std::make_shared<toolkit::WaitLink>(0.5f),
        };
        // The chain is begun on this component's own object, which is where Update looks for it.
        toolkit::EventChain::Begin(&sceneObject(), std::move(links));
    }
};

// The template of one list row, as wide as the list's view. It has static lifetime, so its address
// can be handed to the ListView. The child names "Face" and "Label" are the ones the binding in
// BuildList searches for, and the empty text is filled in there.
const engine::ObjectTemplate kListRow("Gallery/ListRow", [](engine::SceneObject& root) {
    root.AddComponent<engine::RectTransform>().setSizeDelta({kInner - 24, LineBox(kTextSize) + 8});
    engine::SceneObject& face = root.CreateChild("Face");
    auto& rect = face.AddComponent<engine::RectTransform>();
    Stretch(rect);
    rect.setSizeDelta({-8, -8});  // a gap between rows
    AddImage(face, kViolet, 12).raycastTarget = false;
    AddLabel(face, "", kTextSize, false);
});

void BuildTabs(engine::SceneObject& root) {
    engine::SceneObject& section = AddSection(root, "Tabs", "Tabs");
    // These serve as object names and as the words on the buttons; each panel takes the same name
    // with "Panel" added.
    const std::array<const char*, 2> names = {"Stars", "Moons"};
    const std::array<const char*, 2> texts = {"Twinkle, twinkle!", "Good night, moon."};
    std::array<engine::SceneObject*, 2> buttons{};
    std::array<toolkit::TabButton*, 2> tabs{};
    // The batch stays open until both tabs have their panel, callback and group. EndBatch must
    // follow the last of these assignments, since a tab refers to a button that may be built after
    // it.
    engine::World::Current().BeginBatch();
    for (std::size_t i = 0; i < names.size(); ++i) {
        constexpr float kTab = (kInner - kGap) / 2;
        // The two centres lie half a tab and half a gap either side of the middle, so the pair
        // fills kInner exactly. With a gap of 12 the tabs would be 190 wide, centred at -101 and
        // 101.
        const float x = (i == 0 ? -1.0f : 1.0f) * (kTab + kGap) / 2;
        // The tabs at the top of the room, their panel under them.
        const float tabsY = kBodyTop - kTarget / 2;
        // Both panels take the same rectangle, so they rely on the tabs to show one at a time. The
        // centre is reached from the tabs' own by going down half a tab, the gap and half a strip.
        engine::SceneObject& panel = AddRect(section, std::string(names[i]) + "Panel", {0.5f, 0.5f},
                                             {0, tabsY - kTarget / 2 - kGap - kStrip / 2}, {kInner, kStrip});
        AddImage(panel, i == 0 ? kTeal : kViolet, kStripRadius);
        panel.AddComponent<engine::CanvasGroup>();
        AddLabel(panel, texts[i], kTextSize, false);
        buttons[i] = &AddButton(section, names[i], names[i], {0.5f, 0.5f}, {x, tabsY}, {kTab, kTarget}, kOff);
        auto& tab = buttons[i]->AddComponent<toolkit::TabButton>();
        tab.TabPanel = &panel;
        // The first tab alone is primary.
        tab.IsPrimary = i == 0;
        // The image's colour shows the state; the sprites are kept for when images draw them.
        tab.OnSprite = engine::Sprite{kTab, kTarget, 100};
        tab.OffSprite = engine::Sprite{kTab, kTarget, 100};
        // The callback keeps a Ref instead of a plain pointer and looks it up at each call, so a
        // toggle after the image is gone changes nothing.
        engine::Ref<engine::Image> image = buttons[i]->GetComponent<engine::Image>();
        tab.ToggleCallback = [image](bool on) {
            if (engine::Image* shown = image.Get()) shown->color = on ? kWarm : kOff;
        };
        tabs[i] = &tab;
    }
    // Each tab lists the other one, not itself. This waits until after the loop because both
    // buttons must exist first; a further tab would have to be added to the group of each of the
    // others.
    tabs[0]->TabButtonGroup.emplace_back(buttons[1]);
    tabs[1]->TabButtonGroup.emplace_back(buttons[0]);
    engine::World::Current().EndBatch();
}

void BuildSlider(engine::SceneObject& root) {
    engine::SceneObject& section = AddSection(root, "Slider", "Sliding panel");
    // The drawer slides from the left of the card to its right, below the button.
    constexpr float kDrawer = 170;
    constexpr float buttonY = kBodyTop - kTarget / 2, drawerY = buttonY - kTarget / 2 - kGap - kStrip / 2;
    // How far the drawer's centre lies from the middle at either end: (392 - 170) / 2 = 111. At
    // -111 its left edge is at -196, exactly the left edge of the content width.
    constexpr float side = (kInner - kDrawer) / 2;
    engine::SceneObject& drawer = AddRect(section, kSliderName, {0.5f, 0.5f}, {-side, drawerY}, {kDrawer, kStrip});
    AddImage(drawer, kTeal, kStripRadius).raycastTarget = false;
    AddLabel(drawer, "Hello!", kTextSize);
    auto& slider = drawer.AddComponent<toolkit::PanelSlider>();
    // The same place the rectangle was given above; keep the two equal, so that the drawer is
    // built where its slide begins.
    slider.StartPosition = {-side, drawerY, 0};
    slider.EndPosition = {side, drawerY, 0};
    slider.ToggleKey = std::string(1, 'S');  // not a literal: GCC 12 at -O3 warns falsely (-Wrestrict) on it
    engine::SceneObject& button = AddButton(section, "SlideButton", "Slide", {0.5f, 0.5f}, {0, buttonY}, {220, kTarget}, kWarm);
    // Button and drawer are joined by a message, not a pointer. Its key is the drawer's object
    // name followed by kToggleMessage, so both must keep using kSliderName.
    button.GetComponent<engine::Button>()->onClick.Add(
        [] { toolkit::Messenger::Fire(std::string(kSliderName) + toolkit::PanelSlider::kToggleMessage); });
}

// The view is 392 - 24 = 368 wide and moved 12 to the left, so it spans -196 to 172 and leaves the
// 24 units at the right of the content width free.
void BuildList(engine::SceneObject& root) {
    engine::SceneObject& section = AddSection(root, "List", "List view");
    // Rows fill the view but for a strip on the right, where a finger drags the card's column instead.
    engine::SceneObject& viewport =
        AddRect(section, "View", {0.5f, 0.5f}, {-12, kBodyCentre}, {kInner - 24, kBodyHeight});
    // A fully transparent image draws nothing but gives the scroll view a surface for pointers to
    // hit between the rows.
    AddImage(viewport, engine::Color::clear());
    auto& scroll = viewport.AddComponent<engine::ScrollRect>();
    engine::SceneObject& content =
        AddRect(viewport, "Content", {0.5f, 0.5f}, {0, 0}, {kInner - 24, kBodyHeight});
    scroll.setContent(content.GetComponent<engine::RectTransform>());
    auto& list = content.AddComponent<toolkit::ListView>();
    // The binding sets both the text and the colour whenever it is called, so a view given another
    // index keeps nothing of its former row. Indices count from 0 and labels from 1: index 0 is a
    // violet "Row 1", index 1 a teal "Row 2".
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
    engine::SceneObject& section = AddSection(root, "Animation", "Animated image");
    engine::SceneObject& picture = AddRect(section, "Picture", {0.5f, 0.5f}, {0, kBodyCentre}, {180, 180});
    AddImage(picture, FireworkController::Colors[0]).raycastTarget = false;
    auto& animator = picture.AddComponent<toolkit::ImageAnimator>();
    // The width of each sprite is just its frame number, there for FrameTint to turn into a
    // colour. The picture's size on the card comes from its rectangle, 180 by 180.
    for (int frame = 0; frame < 4; ++frame) animator.Sprites.push_back({static_cast<float>(frame), 180, 100});
    animator.FPS = 3;
    // This has to be on the same object as the animated Image, which it finds with GetComponent.
    picture.AddComponent<FrameTint>();
}

void BuildPulse(engine::SceneObject& root) {
    engine::SceneObject& section = AddSection(root, "Pulse", "Pulsing text");
    engine::SceneObject& holder =
        AddRect(section, "Words", {0.5f, 0.5f}, {0, kBodyCentre}, {kInner, LineBox(Look::kHeadingSize)});
    engine::Text& label = AddLabel(holder, "Tap the sky!", Look::kHeadingSize);
    label.color = kWarm;
    // The pulse goes on the label's own object, where the Text is, and not on the holder around
    // it. The colour is set first, so it is in place whenever the component comes to read it.
    label.sceneObject().AddComponent<toolkit::TextColorPulseController>();
}

void BuildChain(engine::SceneObject& root) {
    engine::SceneObject& section = AddSection(root, "Chain", "Event chain");
    // Stacked from the top of the room: the fading card, a gap, then the row with the button and
    // the badge.
    constexpr float cardY = kBodyTop - kStrip / 2, rowY = cardY - kStrip / 2 - kGap - kTarget / 2;
    constexpr float kHalf = (kInner - kGap) / 2, rowX = (kHalf + kGap) / 2;
    engine::SceneObject& card = AddRect(section, "Card", {0.5f, 0.5f}, {0, cardY}, {kInner, kStrip});
    AddImage(card, kViolet, kStripRadius).raycastTarget = false;
    auto& group = card.AddComponent<engine::CanvasGroup>();
    // Hidden from the start, so that the chain's first fade in does not begin from a card already
    // in view.
    toolkit::CanvasGroupExtension::SetVisible(group, false);
    AddLabel(card, "In and out", kTextSize);
    auto& looper = card.AddComponent<ChainLooper>();
    looper.card = &group;

    // A button that shows and hides a badge beside it.
    engine::SceneObject& badge = AddRect(section, "Badge", {0.5f, 0.5f}, {rowX, rowY}, {kHalf, kTarget});
    AddImage(badge, kTeal, kStripRadius).raycastTarget = false;
    // The group is added before the button's controller is given the badge as its target, because
    // the controller works on a CanvasGroup.
    badge.AddComponent<engine::CanvasGroup>();
    AddLabel(badge, "Boo!", kTextSize);
    engine::SceneObject& button =
        AddButton(section, "BadgeButton", "Peek", {0.5f, 0.5f}, {-rowX, rowY}, {kHalf, kTarget}, kWarm);
    engine::World::Current().BeginBatch();
    // The target is assigned inside the batch, so the controller already has its badge when the
    // batch ends.
    button.AddComponent<toolkit::CanvasGroupAlphaButtonController>().CanvasGroupTarget = &badge;
    engine::World::Current().EndBatch();
}

}  // namespace

namespace {
// A row of n cards needs n * 440 + (n - 1) * kGap, so one extra gap on the width lets each card
// count as 440 + kGap. With a gap of 12, two columns start at 892: 904 / 452 = 2, while 891 still
// gives 1. The lower bound of 1 also keeps the divisions by the column count valid for a tiny
// width.
int Columns(float width) {
    return std::clamp(static_cast<int>((width + kGap) / (kWidgetCardWidth + kGap)), 1, 3);
}
}  // namespace

float WidgetGalleryHeight(float width) {
    const int columns = Columns(width);
    // Division rounded up, so a partly filled last row still counts: the six cards take 6, 3 or 2
    // rows in 1, 2 or 3 columns.
    const int rows = (static_cast<int>(std::size(kCards)) + columns - 1) / columns;
    return static_cast<float>(rows) * kWidgetCardHeight + static_cast<float>(rows - 1) * kGap;
}

// It sets sizes and positions from scratch and keeps nothing between calls, so it can be called
// again whenever the width changes.
void ArrangeWidgetGallery(engine::SceneObject& gallery, float width) {
    const int columns = Columns(width);
    // The cards widen to share the width, up to a half again of their own.
    const float cardWidth = std::min((width - static_cast<float>(columns - 1) * kGap) / static_cast<float>(columns),
                                     kWidgetCardWidth * 1.5f);
    // Once the cards reach their limit of 660 the row is narrower than the width; the positions
    // below are taken from this sum, which keeps the row centred.
    const float rowWidth = static_cast<float>(columns) * cardWidth + static_cast<float>(columns - 1) * kGap;
    for (int i = 0; i < static_cast<int>(std::size(kCards)); ++i) {
        engine::SceneObject* card = gallery.Find(kCards[i]);
        auto* rect = card ? card->GetComponent<engine::RectTransform>() : nullptr;
        // A card that is not found is skipped, but its index still counts, so its place stays
        // empty and the others do not move up.
        if (!rect) continue;
        const auto column = static_cast<float>(i % columns), row = static_cast<float>(i / columns);
        // The contents are laid out for a fixed width, so a card never gets narrower than 440.
        // This matters for a single column: at a width of 400 the card stays 440 wide, and its x
        // still comes out as -200 + 200 = 0.
        rect->setSizeDelta({std::max(cardWidth, kWidgetCardWidth), kWidgetCardHeight});
        // Offsets run from the gallery's top centre to each card's centre. With a gap of 12 and a
        // width of 1012, two cards of 500 stand at x = -256 and 256; the first row is at y = -186
        // and the second at -186 - 384 = -570.
        rect->setAnchoredPosition({-rowWidth / 2 + cardWidth / 2 + column * (cardWidth + kGap),
                                   -kWidgetCardHeight / 2 - row * (kWidgetCardHeight + kGap)});
    }
}

// The cards are all built at offset 0 and placed together at the end, so ArrangeWidgetGallery has
// to come after the last Build call.
engine::SceneObject& BuildWidgetGallery(engine::SceneObject& parentUnderACanvas) {
    engine::SceneObject& root = parentUnderACanvas.CreateChild("WidgetGallery");
    Stretch(root.AddComponent<engine::RectTransform>());
    BuildTabs(root);
    BuildSlider(root);
    BuildList(root);
    BuildAnimatedImage(root);
    BuildPulse(root);
    BuildChain(root);
    const auto* parent = parentUnderACanvas.GetComponent<engine::RectTransform>();
    // A parent without a RectTransform is taken to be one card wide, which gives a single column.
    ArrangeWidgetGallery(root, parent ? parent->rect().width : kWidgetCardWidth);
    return root;
}

}  // namespace game
