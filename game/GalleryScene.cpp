// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GalleryScene.h"

#include "game/PlayScene.h"
#include "game/gallery/WidgetGallery.h"

#include <algorithm>
#include <string>

#include "engine/render/Backdrop.h"
#include "engine/core/Camera.h"
#include "engine/base/Random.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/GUI/Look.h"
#include "game/GUI/OrientationLayoutController.h"
#include "game/GUI/SceneWidgets.h"
#include "toolkit/CameraEffects/CameraBorderFlasher.h"
#include "toolkit/CameraEffects/CameraFlicker.h"
#include "toolkit/CameraEffects/CameraShaker.h"
#include "toolkit/GUI/MessageBox.h"
#include "toolkit/GUI/Popup.h"
#include "toolkit/GUI/PopupController.h"
#include "toolkit/GUI/TextJuice/FloatingText.h"
#include "toolkit/UI/CanvasGroupExtension.h"

namespace game {
namespace {

using engine::Vector2;
using Placement = OrientationLayoutController::Placement;
namespace W = SceneWidgets;

constexpr float kMargin = Look::kMargin, kGap = Look::kGap, kTarget = Look::kMinTarget;
// A landscape canvas is 720 units high: its header keeps a thinner margin.
constexpr float kWideMargin = 16;
constexpr float kTitleHeight = static_cast<float>(Look::kHeadingSize) * Look::kLineHeight + 6;
constexpr float kTabWidth = 260;
constexpr float kBarWidth = 12;
// Two popups of one line of the toolkit's template, a border apart.
constexpr float kTwoPopups = 2 * 135 + 32;
// The index in both arrays is the page number that ShowPage takes, and BuildHeader labels its tabs
// in the same order. Reordering one list alone would make a tab open the wrong page.
constexpr const char* kPageNames[] = {kWidgetsPageName, kEffectsPageName};
constexpr const char* kTabNames[] = {"WidgetsTab", "EffectsTab"};

bool Portrait(Vector2 canvas) { return OrientationLayoutController::IsPortrait(canvas); }

// Anchored at a point of the parent (fractions), the element's matching point at position from
// it; pivots stay centred, since children are placed from their parent's pivot.
Placement At(Vector2 anchor, Vector2 position, Vector2 size) {
    // For a 200 by 100 element 10 under the parent's top middle, the anchor is {0.5, 1} and the
    // position {0, -10}; the centre comes out at {0, -60}, which puts the top edge at -10.
    const Vector2 centre{position.x + (0.5f - anchor.x) * size.x, position.y + (0.5f - anchor.y) * size.y};
    return {anchor, anchor, {0.5f, 0.5f}, centre, size};
}
Placement FromTop(float top, Vector2 size) { return At({0.5f, 1}, {0, -top}, size); }

// The header: the title at the top left and the page tabs at the top right of a wide screen;
// on a tall one the title over a row of the two tabs.
float HeaderBottom(Vector2 c) { return Portrait(c) ? kMargin + kTitleHeight + 16 + kTarget : kWideMargin + kTarget; }
// The room under the header, for a page.
Vector2 PageSize(Vector2 c) { return {c.x - 2 * kMargin, c.y - HeaderBottom(c) - kGap - kMargin}; }
Placement PagePlacement(Vector2 c) { return FromTop(HeaderBottom(c) + kGap, PageSize(c)); }

// The effects page: the popups' area and the six buttons, two columns of three beside it on a
// wide screen, three columns of two under it on a tall one.
struct EffectsLayout {
    Vector2 area, areaCentre, button;
    int columns;
    Vector2 gridCentre;
};
EffectsLayout Effects(Vector2 c) {
    const Vector2 page = PageSize(c);
    EffectsLayout e;
    if (Portrait(c)) {
        // Two wide columns while the area above still holds two popups of a line, else three.
        const float twoColumns = 3 * kTarget + 2 * kGap;
        // Two columns make three rows and three columns make two, so twoColumns is the height of
        // the taller grid. The page must hold that grid, a gap and the 302 units of two popups
        // before the wider buttons are chosen.
        e.columns = page.y - twoColumns - kGap >= kTwoPopups ? 2 : 3;
        e.button = {std::min((page.x - static_cast<float>(e.columns - 1) * kGap) / static_cast<float>(e.columns), 320.0f),
                    kTarget};
        const float grid = e.columns == 2 ? twoColumns : 2 * kTarget + kGap;
        e.area = {page.x, page.y - grid - kGap};
        // Centres are offsets from the page's centre with y upwards. On a page 1000 high, an area
        // of 600 gets +200 and so ends at the page's top edge, 500; the grid is pushed down to the
        // bottom edge in the same way.
        e.areaCentre = {0, (page.y - e.area.y) / 2};
        e.gridCentre = {0, -(page.y - grid) / 2};
    } else {
        e.columns = 2;
        // Each half is the page less one gap, split in two, and the centres lie half a half and
        // half a gap to either side. With a page of 1220 and a gap of 20, the halves are 600 wide
        // with centres at -310 and 310, leaving 20 between them.
        const float half = (page.x - kGap) / 2;
        e.button = {std::min((half - kGap) / 2, 300.0f), kTarget};
        e.area = {half, page.y};
        e.areaCentre = {-(half + kGap) / 2, 0};
        e.gridCentre = {(half + kGap) / 2, 0};
    }
    return e;
}

engine::SceneObject& AddPage(engine::SceneObject& canvas, OrientationLayoutController& layout, const char* name) {
    engine::SceneObject& page = canvas.CreateChild(name);
    // The size is a placeholder; PagePlacement gives the real one for the current canvas.
    W::Place(page, {0, 0}, {100, 100});
    // ShowPage shows and hides a page through this group, and skips a page that has none.
    page.AddComponent<engine::CanvasGroup>();
    layout.Add(*page.GetComponent<engine::RectTransform>(), PagePlacement);
    return page;
}

// Looks the area up afresh on each call, so no pointer outlives a change of scene. The result is
// null when there is no active scene or it has no such path, and KeepPopupsInTheirArea then does
// nothing. kPopupAreaPath must match the names the build functions give.
toolkit::Popup* PopupArea() {
    engine::Scene* scene = engine::World::Current().ActiveScene();
    engine::SceneObject* area = scene ? scene->Find(kPopupAreaPath) : nullptr;
    return area ? area->GetComponent<toolkit::Popup>() : nullptr;
}

// The toolkit lets popups stack without end; here the oldest go while the stack is taller than
// its area, so they never climb over the header.
void KeepPopupsInTheirArea() {
    toolkit::Popup* area = PopupArea();
    const auto* rect = area ? area->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    // The newest popup stays even when it alone is taller than the area. Each pass has to shorten
    // the list, or the loop would not end, so it depends on OnClick and Remove taking an entry out
    // at once.
    while (area->Popups.size() > 1) {
        float stack = 0, border = 0;
        for (const auto& popup : area->Popups) {
            if (!popup) continue;
            const auto* controller = popup->GetComponent<toolkit::PopupController>();
            border = controller ? controller->Border : 0;
            stack += popup->GetComponent<engine::RectTransform>()->rect().height + border;
        }
        // A border was added after each popup, the last one included, so one is taken off again.
        // Three popups of 135 with borders of 32 sum to 501 and stand 469 high.
        if (stack - border <= rect->rect().height) return;
        // The front of the list is the oldest popup. It goes the way a tap would send it, through
        // its controller; an entry whose object is gone has no controller to click, so Remove is
        // used for it.
        engine::SceneObject* oldest = area->Popups.front().Get();
        auto* controller = oldest ? oldest->GetComponent<toolkit::PopupController>() : nullptr;
        if (controller) controller->OnClick();
        else area->Remove(nullptr);
    }
}

void BuildHeader(engine::SceneObject& canvas, OrientationLayoutController& layout) {
    engine::SceneObject& title = W::AddLabel(canvas, "Title", "Gallery", Look::kHeadingSize,
                                            engine::TextAnchor::MiddleLeft, true, Look::kTitle)
                                     .sceneObject();
    layout.Add(*title.GetComponent<engine::RectTransform>(), [](Vector2 c) {
        if (Portrait(c)) return FromTop(kMargin, {c.x - 2 * kMargin, kTitleHeight});
        // The title gets what the margins, both tabs and two gaps leave of the row, so a long
        // title cannot run under the tabs.
        return At({0, 1}, {kMargin, -kWideMargin}, {c.x - 2 * kMargin - 2 * kTabWidth - 2 * kGap, kTarget});
    });
    const char* labels[] = {"Widgets", "Effects"};
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& tab =
            W::AddButton(canvas, kTabNames[i], labels[i], Look::kSlate, SceneWidgets::Icon::None, {kTabWidth, kTarget},
                         Look::kButtonTextSize)
                .sceneObject();
        const auto index = static_cast<float>(i);
        layout.Add(*tab.GetComponent<engine::RectTransform>(), [index](Vector2 c) {
            if (Portrait(c)) {
                // The two tabs and the gap between them share the width inside the margins, so tab
                // 1 ends exactly at the right margin.
                const float width = (c.x - 2 * kMargin - kGap) / 2;
                return At({0, 1}, {kMargin + index * (width + kGap), -(kMargin + kTitleHeight + 16)}, {width, kTarget});
            }
            // Measured from the right edge: tab 1 sits at the margin, and tab 0 lies a further tab
            // width and gap to its left.
            return At({1, 1}, {-kMargin - (1 - index) * (kTabWidth + kGap), -kWideMargin}, {kTabWidth, kTarget});
        });
        const int page = i;
        tab.GetComponent<engine::Button>()->onClick.Add([page] { GalleryController::ShowPage(page); });
    }
}

// The widget cards in a scroll view filling the page, its bar along the right.
void BuildWidgetsPage(engine::SceneObject& canvas, OrientationLayoutController& layout) {
    engine::SceneObject& page = AddPage(canvas, layout, kWidgetsPageName);
    auto viewSize = [](Vector2 c) {
        const Vector2 p = PageSize(c);
        // Leaves 28 units at the right of the page, 12 for the bar and 16 between it and the
        // cards, so a page of 1000 gives a view of 972. The content below takes its width from
        // here too.
        return Vector2{p.x - kBarWidth - 16, p.y};
    };
    engine::SceneObject& view = page.CreateChild("View");
    W::Place(view, {0, 0}, {100, 100});
    W::AddImage(view, engine::Color::clear(), true);  // for pointers to find the view between the cards
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    layout.Add(*view.GetComponent<engine::RectTransform>(), [viewSize](Vector2 c) {
        return At({0, 0.5f}, {0, 0}, viewSize(c));
    });

    engine::SceneObject& content = view.CreateChild("Content");
    W::Place(content, {0, 0}, {100, 100});
    BuildWidgetGallery(content);
    scroll.setContent(content.GetComponent<engine::RectTransform>());
    // The content's top at the view's top, as tall as the cards in their columns across the view.
    layout.Add(
        *content.GetComponent<engine::RectTransform>(),
        [viewSize](Vector2 c) {
            const float width = viewSize(c).x;
            // The cards wrap into columns, so the content's height follows from its width and has
            // to be worked out again whenever the canvas changes.
            return At({0.5f, 1}, {0, 0}, {width, WidgetGalleryHeight(width)});
        },
        [](engine::RectTransform& element) {
            // The cards are arranged for the content's own width, the same width its height was
            // computed from. Using another width here could leave the cards longer or shorter than
            // the range that scrolls.
            if (engine::SceneObject* gallery = element.sceneObject().Find(kWidgetGalleryName))
                ArrangeWidgetGallery(*gallery, element.rect().width);
        });

    engine::SceneObject& barObject = page.CreateChild("Scrollbar");
    W::Place(barObject, {0, 0}, {kBarWidth, 100});
    W::AddImage(barObject, {1, 1, 1, 0.12f}, true, engine::ImageShape::RoundedRectangle, kBarWidth / 2);
    auto& bar = barObject.AddComponent<engine::Scrollbar>();
    engine::SceneObject& handle = barObject.CreateChild("Handle");
    W::Fill(handle);
    W::AddImage(handle, {0.75f, 0.8f, 1, 0.8f}, false, engine::ImageShape::RoundedRectangle, kBarWidth / 2);
    bar.setHandleRect(handle.GetComponent<engine::RectTransform>());
    scroll.setVerticalScrollbar(&bar);
    layout.Add(*barObject.GetComponent<engine::RectTransform>(),
               [](Vector2 c) { return At({1, 0.5f}, {0, 0}, {kBarWidth, PageSize(c).y}); });
}

void BuildEffectsPage(engine::SceneObject& canvas, OrientationLayoutController& layout) {
    engine::SceneObject& page = AddPage(canvas, layout, kEffectsPageName);

    engine::SceneObject& area = page.CreateChild("PopupArea");
    W::Place(area, {0, 0}, {100, 100});
    // This component is what PopupArea looks for on the object; without it popups would not be
    // trimmed.
    area.AddComponent<toolkit::Popup>();
    // The callback trims the stack when the area is placed, since a turned or smaller screen may
    // have room for fewer popups.
    layout.Add(
        *area.GetComponent<engine::RectTransform>(),
        [](Vector2 c) {
            const EffectsLayout e = Effects(c);
            return At({0.5f, 0.5f}, e.areaCentre, e.area);
        },
        [](engine::RectTransform&) { KeepPopupsInTheirArea(); });

    const struct {
        const char* name;
        const char* text;
        engine::Color color;
        void (*action)();
    } buttons[] = {
        {"MessageButton", "Message", Look::kWarm, GalleryController::ShowMessage},
        {"PopupButton", "Popup", Look::kViolet, GalleryController::ShowPopup},
        {"FloatButton", "Float", Look::kTeal, GalleryController::ShowFloatingText},
        {"FlashButton", "Flash", Look::kViolet, GalleryController::FlashBorder},
        {"ShakeButton", "Shake", Look::kTeal, GalleryController::Shake},
        {"FlickerButton", "Flicker", Look::kViolet, GalleryController::Flicker},
    };
    for (int i = 0; i < 6; ++i) {
        engine::Button& button = W::AddButton(page, buttons[i].name, buttons[i].text, buttons[i].color,
                                              SceneWidgets::Icon::None, {260, kTarget}, Look::kButtonTextSize);
        button.onClick.Add(buttons[i].action);
        layout.Add(*button.GetComponent<engine::RectTransform>(), [i](Vector2 c) {
            const EffectsLayout e = Effects(c);
            // The division is exact because Effects gives only 2 or 3 columns; another count could
            // lose a row.
            const int rows = 6 / e.columns;
            // Buttons fill the grid row by row: button 3 is at column 1, row 1 with two columns,
            // and at column 0, row 1 with three.
            const auto column = static_cast<float>(i % e.columns), row = static_cast<float>(i / e.columns);
            const float width = static_cast<float>(e.columns) * e.button.x + static_cast<float>(e.columns - 1) * kGap;
            const float height = static_cast<float>(rows) * kTarget + static_cast<float>(rows - 1) * kGap;
            // Starts at the centre of the top left button and steps right and down. Three columns
            // of 200 with gaps of 20 are 640 wide, so the centres lie at -220, 0 and 220 from the
            // grid's centre.
            const Vector2 at{e.gridCentre.x - width / 2 + e.button.x / 2 + column * (e.button.x + kGap),
                             e.gridCentre.y + height / 2 - kTarget / 2 - row * (kTarget + kGap)};
            return At({0.5f, 0.5f}, at, e.button);
        });
    }
}

// Shows its group as far as another is shown: the dimmed screen under the message box.
class FollowGroup : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasGroup> leader;

    // Copies in LateUpdate, so changes made to the leader during Update show in the same frame.
    // All three fields are needed: with alpha alone, a hidden screen could go on catching touches.
    // Once the leader is gone, the last values stay.
    void LateUpdate() override {
        auto* own = GetComponent<engine::CanvasGroup>();
        const engine::CanvasGroup* followed = leader.Get();
        if (!own || !followed) return;
        own->alpha = followed->alpha;
        own->blocksRaycasts = followed->blocksRaycasts;
        own->interactable = followed->interactable;
    }
};

// The message box: a glass card over the dimmed screen, its words over its button.
void BuildMessageBox(engine::SceneObject& canvas) {
    constexpr float kWidth = 640, kPad = 32;
    constexpr float kWords = 2 * static_cast<float>(Look::kBodySize) * Look::kLineHeight + 6;
    // The sum of the card from top to bottom: padding, two lines of words, a gap, the button,
    // padding. The positions of the text and the button below are worked out from the same
    // constants, so a new row has to be added here as well.
    constexpr float kHeight = kPad + kWords + kGap + kTarget + kPad;
    // Created before the panel, because later children of the canvas lie over earlier ones; the
    // other way round the dimming would cover the box and take its touches.
    engine::SceneObject& dim = canvas.CreateChild("MessageDim");
    W::Fill(dim);
    auto& dimGroup = dim.AddComponent<engine::CanvasGroup>();
    // Starts hidden, so the screen is not dark before FollowGroup first copies the box's state.
    toolkit::CanvasGroupExtension::SetVisible(dimGroup, false);
    W::AddImage(dim, {0, 0, 0, 0.45f}, true);  // holds the touches the box does not take

    engine::SceneObject& panel = canvas.CreateChild("MessageBox");
    W::Place(panel, {0, 0}, {kWidth, kHeight});
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    W::MakeGlass(panel);
    panel.GetComponent<engine::Image>()->raycastTarget = true;
    dim.AddComponent<FollowGroup>().leader = &group;
    engine::SceneObject& text = panel.CreateChild("Text");
    // Positions count from the panel's centre, so the words hang one padding below the top edge at
    // kHeight / 2, and the button stands one padding above the bottom edge.
    W::Place(text, {0, kHeight / 2 - kPad - kWords / 2}, {kWidth - 2 * kPad, kWords});
    auto& label = text.AddComponent<engine::Text>();
    label.fontSize = Look::kBodySize;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    engine::SceneObject& button = panel.CreateChild("Button");
    W::Place(button, {0, -kHeight / 2 + kPad + kTarget / 2}, {240, kTarget});
    W::AddImage(button, Look::kWarm, true, engine::ImageShape::RoundedRectangle, kTarget / 4);
    button.AddComponent<engine::Button>();
    engine::SceneObject& buttonText = button.CreateChild("Text");
    W::Fill(buttonText);
    auto& buttonLabel = buttonText.AddComponent<engine::Text>();
    buttonLabel.fontSize = Look::kButtonTextSize;
    buttonLabel.alignment = engine::TextAnchor::MiddleCenter;
    // The label covers the whole button; were it a raycast target, it would be hit in front of the
    // button's image.
    buttonLabel.raycastTarget = false;
    panel.AddComponent<toolkit::MessageBox>();
}

}  // namespace

void BuildGalleryScene(engine::Scene& scene) {
    BuildNightSkyCamera(scene);

    engine::SceneObject& root = scene.CreateObject("Canvas");
    auto& canvas = root.AddComponent<engine::Canvas>();
    Look::Scale(canvas);
    canvas.Refresh();  // the pages are placed at the screen's size
    auto& layout = root.AddComponent<OrientationLayoutController>();
    BuildHeader(root, layout);
    BuildWidgetsPage(root, layout);
    BuildEffectsPage(root, layout);
    // Last, so that it lies over the rest of the canvas.
    BuildMessageBox(root);

    // Created once the canvas is complete, since the controller's Start finds the pages and tabs
    // by path.
    auto& gallery = scene.CreateObject("Gallery");
    gallery.AddComponent<GalleryController>();
}

// The templates are registered along with the scene because its show and buttons create popups,
// floating text and borders from them.
void RegisterGalleryScene() {
    toolkit::Popup::RegisterTemplate();
    toolkit::FloatingText::RegisterTemplate();
    toolkit::CameraBorderFlasher::RegisterBorderTemplate();
    engine::World::RegisterScene(kGallerySceneName, BuildGalleryScene);
}

void GalleryController::Start() {
    // The show plays on the effects page, so the gallery opens there.
    ShowPage(1);
    StartRoutine(Show());
}

void GalleryController::LateUpdate() { KeepPopupsInTheirArea(); }

void GalleryController::ShowPage(int page) {
    engine::Scene* scene = engine::World::Current().ActiveScene();
    if (!scene) return;
    // Both pages are visited each time, so showing one also hides the other. A number other than 0
    // or 1 hides both and marks no tab, and objects that are not found are skipped.
    for (int i = 0; i < 2; ++i) {
        const std::string canvas = "Canvas/";
        if (engine::SceneObject* object = scene->Find(canvas + kPageNames[i]))
            if (auto* group = object->GetComponent<engine::CanvasGroup>())
                toolkit::CanvasGroupExtension::SetVisible(*group, i == page);
        if (engine::SceneObject* tab = scene->Find(canvas + kTabNames[i]))
            if (auto* image = tab->GetComponent<engine::Image>()) image->color = i == page ? Look::kWarm : Look::kSlate;
    }
}

void GalleryController::ShowMessage() {
    toolkit::MessageBox::Show("A message box: one text, one button.", "<b>OK</b>");
}

void GalleryController::ShowPopup() {
    // Kept between calls, so the show and the button step through one cycle; the fifth popup has
    // the first text again.
    static int count = 0;
    const char* messages[] = {"Popups stack up", "A new one pushes up", "Tap one to let it go",
                              "Each one fades out"};
    toolkit::Popup::Show(messages[count++ % 4]);
    // Trims at once, so the new popup does not stand above the area until the next LateUpdate.
    KeepPopupsInTheirArea();
}

void GalleryController::ShowFloatingText() {
    const char* words[] = {"Hooray!", "+1", "Wow!", "Sparkle!"};
    const engine::Color colors[] = {{0.98f, 0.72f, 0.2f, 1}, {0.6f, 0.85f, 1, 1}, {1, 0.5f, 0.7f, 1}, {0.6f, 1, 0.6f, 1}};
    // One pick indexes both arrays, which keeps each word with its colour. Both hold four entries,
    // so this counts on Range leaving out its upper end; a new word needs a colour and a higher
    // bound.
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
void GalleryController::Flicker() { toolkit::CameraFlicker::FlickerSingleFrame(Look::kViolet, 0.25f); }

// Counted from the start, popups come at 0.2, 0.8 and 1.4 seconds, the shake at 1.4, floating text
// at 0.8 and 1.7, and the border flash at 1.7. The repeated part leaves out the message box, so
// one that was closed is not opened again.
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
        // This wait is the loop's only point of giving control back; without it the first round
        // would never return to the frame. The loop has no exit of its own and runs until the
        // routine is stopped.
        co_await engine::Wait::Seconds(4);
        ShowPopup();
        ShowFloatingText();
        FlashBorder();
    }
}

}  // namespace game
