// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/PlaySceneCanvas.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/text/Translation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/TextMeasure.h"
#include "game/FireworksShowController.h"
#include "game/KeyboardFireworksController.h"
#include "game/GUI/Look.h"
#include "game/GUI/OrientationLayoutController.h"
#include "game/GUI/SceneWidgets.h"
#include "game/GUI/TextFitController.h"
#include "game/GUI/Slider.h"
#include "game/Settings/SettingsManager.h"
#include "game/GameStates/CreditsState.h"
#include "game/GameStates/MenuState.h"
#include "game/GameStates/PlayState.h"
#include "game/GameStates/ScenePaths.h"
#include "game/GameStates/SettingsState.h"
#include "game/GameStates/StateButtonController.h"
#include "game/SplashController.h"
#include "toolkit/StateMachine/StateMachineState.h"

namespace game {
namespace {

using engine::Vector2;
using Placement = OrientationLayoutController::Placement;
using SceneWidgets::Icon;
namespace W = SceneWidgets;

// Anchored at a point of the parent (fractions), the element's matching point at position from
// it. The pivot stays in the middle: children are placed from their parent's pivot, so moving it
// would move them.
Placement At(Vector2 anchor, Vector2 position, Vector2 size) {
    const Vector2 centre{position.x + (0.5f - anchor.x) * size.x, position.y + (0.5f - anchor.y) * size.y};
    return {anchor, anchor, {0.5f, 0.5f}, centre, size};
}
Placement Centred(Vector2 position, Vector2 size) { return At({0.5f, 0.5f}, position, size); }
// Its top left corner left and top units from the parent's top left corner.
Placement FromTopLeft(float left, float top, Vector2 size) { return At({0, 1}, {left, -top}, size); }
// Centred across the parent, its top top units under the parent's top.
Placement FromTop(float top, Vector2 size) { return At({0.5f, 1}, {0, -top}, size); }

constexpr float kMargin = Look::kMargin, kGap = Look::kGap, kTarget = Look::kMinTarget;
// A landscape canvas is 720 units high: its rows keep a thinner margin.
constexpr float kWideMargin = 16;
// The height of a label's box for lines of a size.
constexpr float LinesHeight(int size, int lines) { return static_cast<float>(size) * Look::kLineHeight * static_cast<float>(lines) + 6; }
bool Portrait(Vector2 canvas) { return OrientationLayoutController::IsPortrait(canvas); }

// Words are measured as the labels are, at a size in canvas units: the longest line's width, and
// the lines a width wraps them into. A translation is as long as it is, so a layout makes room.
float LineWidth(const std::string& text, int size) { return SceneWidgets::LineWidth(text, size); }
int LineCount(const std::string& text, int size, float width) {
    engine::TextSettings settings;
    settings.size = size;
    settings.width = width;
    return static_cast<int>(engine::LayoutText(text, settings, engine::TextMeasure::Metrics()).lines.size());
}
// Room for a word measured at one scale and drawn at another, whose pixels round differently.
float WithRoom(float width) { return width * 1.04f + 8; }

// The last part of a path: the name of the object at it.
std::string NameOf(const char* path) {
    const std::string p = path;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is the name.
    // A path ending in a slash would give an empty name.
    return p.substr(p.rfind('/') + 1);
}

// A full-screen panel with its group.
engine::SceneObject& AddPanel(engine::SceneObject& canvas, const char* path) {
    // Just the last part of the path is used, so the path has to describe a direct child of the
    // canvas for a lookup to match.
    auto& panel = canvas.CreateChild(NameOf(path));
    W::Fill(panel);
    panel.AddComponent<engine::CanvasGroup>();
    return panel;
}

// The name comes from the type itself, so a misspelt state fails to compile instead of leaving a
// button with a destination that does not exist.
template <class State>
void LeadsTo(engine::SceneObject& button) {
    button.AddComponent<StateButtonController>().DestinationStateName =
        toolkit::StateMachineState::ClassNameOf<State>();
}

// Placed by the rule whenever the canvas's size changes; a button's icon and word follow its size.
void Arrange(OrientationLayoutController& layout, engine::SceneObject& object, OrientationLayoutController::Rule rule,
             bool stacked = false) {
    OrientationLayoutController::Placed placed;
    if (object.GetComponent<engine::Button>() && object.Find("Content/Label"))
        placed = [stacked](engine::RectTransform& element) { W::ArrangeFace(element.sceneObject(), stacked); };
    layout.Add(*object.GetComponent<engine::RectTransform>(), std::move(rule), std::move(placed));
}

// A button's face stacked on a wide screen and side by side on a tall one.
void FaceByShape(engine::RectTransform& element) {
    const engine::Canvas* canvas = engine::Canvas::Of(element.sceneObject());
    const engine::RectTransform* area = canvas ? canvas->rectTransform() : nullptr;
    W::ArrangeFace(element.sceneObject(), !(area && Portrait(area->rect().size())));
}

// The header's row: the way back at the top left, the title beside it.
float HeaderTop(Vector2 canvas) { return Portrait(canvas) ? kMargin : kWideMargin; }
float HeaderBottom(Vector2 canvas) { return HeaderTop(canvas) + kTarget; }

// The title and the way back along the top of a screen other than the menu.
void AddHeader(OrientationLayoutController& layout, engine::SceneObject& panel, const std::string& title) {
    // TRANSLATORS: the way back to the menu, on a button beside the screen's title.
    const std::string word = engine::Tr("Back");
    // As wide as the arrow, the word and their margins need (W::ArrangeFace), at least 250.
    const float icon = Look::kButtonTextSize * 1.1f, pad = 27;
    const Vector2 backSize{
        std::max(250.0f, WithRoom(LineWidth("<b>" + word + "</b>", Look::kButtonTextSize)) + icon * 1.4f + pad * 1.5f),
        kTarget};
    auto& back =
        W::AddButton(panel, "BackButton", word, Look::kSlate, Icon::Back, backSize, Look::kButtonTextSize).sceneObject();
    LeadsTo<MenuState>(back);
    Arrange(layout, back, [backSize](Vector2 canvas) { return FromTopLeft(kMargin, HeaderTop(canvas), backSize); });
    auto& heading = W::AddLabel(panel, "Title", title, Look::kHeadingSize, engine::TextAnchor::MiddleCenter, true,
                                Look::kTitle)
                        .sceneObject();
    const float titleWidth = WithRoom(LineWidth("<b>" + title + "</b>", Look::kHeadingSize));
    // Centred on a wide screen where it fits so; else in the room right of the back button.
    Arrange(layout, heading, [backSize, titleWidth](Vector2 canvas) {
        const float side = kMargin + backSize.x + kGap;
        if (!Portrait(canvas) && canvas.x - 2 * side >= titleWidth)
            return FromTop(HeaderTop(canvas), {canvas.x - 2 * side, kTarget});
        return FromTopLeft(side, HeaderTop(canvas), {canvas.x - side - kMargin, kTarget});
    });
}

void BuildMenu(OrientationLayoutController& layout, engine::SceneObject& canvas) {
    auto& panel = AddPanel(canvas, ScenePaths::kMenuPanel);
    constexpr float kTitleHeight = LinesHeight(Look::kTitleSize, 1);
    auto& title = W::AddLabel(panel, "Title", "Fireworks", Look::kTitleSize, engine::TextAnchor::MiddleCenter, true,
                              Look::kTitle)
                      .sceneObject();

    // Landscape: Play beside a two by two grid of tiles (icon above word), the block centred
    // under the title. Portrait: a stack of wide buttons under a wide Play, spread over a long
    // screen.
    constexpr float kTileHeight = 150, kMinPlayHeight = 180;
    struct Wide {
        float left, tile, play, top, titleTop;
    };
    auto wide = [](Vector2 c) {
        const float width = std::min(c.x - 2 * kMargin, 1240.0f);
        const float tile = std::clamp((width - 2 * kGap) * 0.31f, 316.0f, 360.0f);
        const float play = std::min(width - 2 * tile - 2 * kGap, 440.0f);
        const float block = play + 2 * tile + 2 * kGap, blockHeight = 2 * kTileHeight + kGap;
        const float free = std::max(0.0f, c.y - 2 * kMargin - kTitleHeight - kGap - blockHeight);
        const float titleTop = kMargin + free * 0.3f;
        return Wide{(c.x - block) * 0.5f, tile, play, titleTop + kTitleHeight + kGap + free * 0.3f, titleTop};
    };
    struct Tall {
        float titleTop, play, playTop, stackTop, width;
    };
    auto tall = [](Vector2 c) {
        const float fixed = 2 * kMargin + kTitleHeight + 2 * kGap + 4 * kTarget + 3 * kGap;
        const float room = std::max(0.0f, c.y - fixed - kMinPlayHeight);
        const float play = kMinPlayHeight + std::min(room * 0.5f, 140.0f);
        const float spare = (room - (play - kMinPlayHeight)) * 0.25f;
        const float titleTop = kMargin + spare;
        const float playTop = titleTop + kTitleHeight + kGap + spare;
        return Tall{titleTop, play, playTop, playTop + play + kGap + spare, std::min(c.x - 2 * kMargin, 640.0f)};
    };
    Arrange(layout, title, [wide, tall](Vector2 c) {
        return Portrait(c) ? FromTop(tall(c).titleTop, {c.x - 2 * kMargin, kTitleHeight})
                           : FromTop(wide(c).titleTop, {c.x - 2 * kMargin, kTitleHeight});
    });

    // TRANSLATORS: the big button that starts the fireworks.
    auto& play = W::AddButton(panel, NameOf(ScenePaths::kPlayButton), engine::Tr("Play"), Look::kWarm, Icon::Play,
                              {248, 2 * kTileHeight + kGap}, Look::kBigButtonTextSize, true)
                     .sceneObject();
    LeadsTo<PlayState>(play);
    // Stacked on a wide screen, the triangle beside the word on a tall one.
    layout.Add(*play.GetComponent<engine::RectTransform>(),
               [wide, tall](Vector2 c) {
                   if (Portrait(c)) {
                       const Tall t = tall(c);
                       return FromTop(t.playTop, {t.width, t.play});
                   }
                   const Wide w = wide(c);
                   return FromTopLeft(w.left, w.top, {w.play, 2 * kTileHeight + kGap});
               },
               FaceByShape);

    struct Secondary {
        const char* path;
        std::string label;
        engine::Color color;
        Icon icon;
    };
    const Secondary buttons[] = {
        {ScenePaths::kSettingsButton, engine::Tr("Settings"), Look::kViolet, Icon::Gear},
        {ScenePaths::kCreditsButton, engine::Tr("Credits"), Look::kTeal, Icon::Star},
        {ScenePaths::kWhatsNewButton, engine::Tr("What's New"), Look::kSlate, Icon::Sparkle},
        // TRANSLATORS: opens the privacy policy in the browser.
        {ScenePaths::kPrivacyPolicyButton, engine::Tr("Privacy"), Look::kSlate, Icon::Document},
    };
    for (int i = 0; i < 4; ++i) {
        const Secondary& b = buttons[i];
        auto& object = W::AddButton(panel, NameOf(b.path), b.label, b.color, b.icon, {300, kTileHeight},
                                    Look::kButtonTextSize - 4, true)
                           .sceneObject();
        const auto row = static_cast<float>(i / 2), column = static_cast<float>(i % 2);
        const auto index = static_cast<float>(i);
        layout.Add(*object.GetComponent<engine::RectTransform>(),
                   [wide, tall, row, column, index](Vector2 c) {
                       if (Portrait(c)) {
                           const Tall t = tall(c);
                           return FromTop(t.stackTop + index * (kTarget + kGap), {t.width, kTarget});
                       }
                       const Wide w = wide(c);
                       return FromTopLeft(w.left + w.play + kGap + column * (w.tile + kGap),
                                          w.top + row * (kTileHeight + kGap), {w.tile, kTileHeight});
                   },
                   FaceByShape);
    }
    LeadsTo<SettingsState>(*panel.Find(NameOf(ScenePaths::kSettingsButton)));
    LeadsTo<CreditsState>(*panel.Find(NameOf(ScenePaths::kCreditsButton)));
}

// A hand pointing up into a burst of sparks, drawn from shapes.
void AddFingerPicture(engine::SceneObject& parent, Vector2 position) {
    using engine::ImageShape;
    auto& picture = parent.CreateChild("Picture");
    // The sparks and the hand are placed from the middle of this square, so the drawing moves as
    // one when BuildPlay arranges it.
    W::Place(picture, position, {220, 220});
    const engine::Color colours[] = {{1, 0.35f, 0.35f, 1}, {1, 0.8f, 0.2f, 1}, {0.4f, 0.9f, 0.4f, 1},
                                     {0.35f, 0.7f, 1, 1},  {0.85f, 0.5f, 1, 1}};
    const Vector2 sparks[] = {{-84, 62}, {-26, 98}, {34, 70}, {-90, 0}, {44, 14}};
    // Colours and positions are paired by index, so both arrays must have as many entries as the
    // loop has turns.
    for (int i = 0; i < 5; ++i) {
        auto& spark = picture.CreateChild("Spark");
        W::Place(spark, sparks[i], {40, 40});
        W::AddImage(spark, colours[i], false, ImageShape::Star);
    }
    const engine::Color skin{0.96f, 0.78f, 0.64f, 1}, shade{0.86f, 0.66f, 0.52f, 1};
    struct Part {
        const char* name;
        Vector2 position, size;
        float radius;
        engine::Color color;
    };
    // Listed from back to front: the palm follows the thumb and the nail follows the finger, to
    // lie over them. A radius of half the width, 17 of 34 and 19 of 38, gives the thumb and the
    // finger round ends. The knuckles' upper edges are at -23, -26 and -31, just above the palm's
    // at -32.
    const Part parts[] = {
        {"Thumb", {-48, -62}, {34, 64}, 17, shade},
        {"Palm", {6, -74}, {104, 84}, 30, skin},
        {"Finger", {-24, -14}, {38, 112}, 19, skin},
        {"Nail", {-24, 28}, {24, 22}, 9, {1, 0.9f, 0.86f, 1}},
        {"Knuckle", {8, -38}, {26, 30}, 12, shade},
        {"Knuckle", {32, -40}, {24, 28}, 11, shade},
        {"Knuckle", {52, -44}, {20, 26}, 10, shade},
    };
    for (const Part& p : parts) {
        auto& object = picture.CreateChild(p.name);
        W::Place(object, p.position, p.size);
        W::AddImage(object, p.color, false, ImageShape::RoundedRectangle, p.radius);
    }
}

void BuildPlay(OrientationLayoutController& layout, engine::SceneObject& canvas) {
    auto& panel = AddPanel(canvas, ScenePaths::kPlayPanel);
    panel.AddComponent<FireworksShowController>();
    panel.AddComponent<KeyboardFireworksController>();
    auto& directions = panel.CreateChild(NameOf(ScenePaths::kDirections));
    W::Place(directions, {0, 0}, {760, 300});
    directions.AddComponent<engine::CanvasGroup>();
    W::MakeGlass(directions);
    constexpr float kPicture = 220, kInset = 32;
    constexpr float kWordsHeight = LinesHeight(Look::kHeadingSize, 2);
    auto cardSize = [](Vector2 c) {
        return Portrait(c) ? Vector2{std::min(c.x - 2 * kMargin, 680.0f), kInset * 2 + kPicture + 24 + kWordsHeight}
                           : Vector2{std::min(c.x - 2 * kMargin, 960.0f), 300};
    };
    Arrange(layout, directions, [cardSize](Vector2 c) { return Centred({0, 0}, cardSize(c)); });
    // The picture beside the words on a wide screen, above them on a tall one.
    AddFingerPicture(directions, {0, 0});
    Arrange(layout, *directions.Find("Picture"), [](Vector2 c) {
        if (Portrait(c)) return FromTop(kInset, {kPicture, kPicture});
        return At({0, 0.5f}, {kInset, 0}, {kPicture, kPicture});
    });
    auto& words = W::AddLabel(directions, "Text", engine::Tr("Touch the sky to make fireworks!"), Look::kHeadingSize,
                              engine::TextAnchor::MiddleCenter, true)
                      .sceneObject();
    Arrange(layout, words, [cardSize](Vector2 c) {
        const Vector2 card = cardSize(c);
        if (Portrait(c)) return At({0.5f, 0}, {0, kInset}, {card.x - 2 * kInset, kWordsHeight});
        return At({1, 0.5f}, {-kInset, 0}, {card.x - 3 * kInset - kPicture, kWordsHeight});
    });
}

// Shows a scroll view's bar only while there is something to scroll; hidden, it takes no
// pointer either, so it never catches a tap meant for the row beside it.
class SettingsScrollbarShow : public engine::Behaviour {
public:
    void LateUpdate() override {
        const auto* bar = GetComponent<engine::Scrollbar>();
        if (!bar) return;
        const bool needed = bar->size() < 1;
        if (auto* group = GetComponent<engine::CanvasGroup>()) {
            group->alpha = needed ? 1.0f : 0.0f;
            group->interactable = needed;
            group->blocksRaycasts = needed;
        }
        if (auto* track = GetComponent<engine::Image>()) track->color.a = needed ? 0.12f : 0;
        if (engine::RectTransform* handle = bar->handleRect())
            if (auto* image = handle->GetComponent<engine::Image>()) image->color.a = needed ? 0.8f : 0;
    }
};

// The settings' rows in a glass card under the header: one column that scrolls where it does not
// fit (a wide screen is 720 units high), or two columns side by side on a wide canvas that holds
// them whole. A row is as high as its words need: a label too long for one line takes two.
struct SettingsGrid {
    static constexpr float kRowHeight = kTarget, kPad = 12, kInset = 8, kBar = 12;
    // Two lines of a switch's label.
    static constexpr float kTallRow = 150;
    // One column's rows; two columns: the short switches on the left, the rows with an "i" and
    // the bedtime's choices (the longer ones) on the right.
    static constexpr float kNarrowRow = 628, kLeftRow = 500, kRightRow = 668;
    static constexpr int kRows = 6, kLeftRows = 3, kBedtimeRow = 5;
    static constexpr float kTwoWide = kLeftRow + kGap + kRightRow + 2 * kPad;
    // The width each row's words need on one line (the bedtime's: its label with the "i").
    using Needs = std::array<float, kRows>;

    bool twoColumns;
    std::array<float, kRows> heights;
    float bedtimeLabel;  // the bedtime label's height, one line or two
    Vector2 content;  // the rows' own area, kPad - kInset above and below them
    Vector2 card;
    float cardTop;

    float ColumnHeight(int from, int to) const {
        float h = 0;
        for (int i = from; i < to; ++i) h += heights[static_cast<std::size_t>(i)] + (i > from ? kGap : 0);
        return h;
    }
    // The rows as high as their words need at the widths they have.
    void FitHeights(const Needs& needs) {
        for (int i = 0; i < kRows; ++i) {
            const float h = needs[static_cast<std::size_t>(i)] > RowWidth(i) ? kTallRow : kRowHeight;
            heights[static_cast<std::size_t>(i)] = h;
        }
        bedtimeLabel = heights[kBedtimeRow];
        heights[kBedtimeRow] = bedtimeLabel + kGap + kRowHeight;
    }
    static SettingsGrid For(Vector2 c, const Needs& needs) {
        SettingsGrid g{};
        // The rows seen through the view keep a target's gap from the header's back button.
        g.cardTop = HeaderBottom(c) + kGap - kInset;
        const float room = c.y - g.cardTop - (Portrait(c) ? kMargin : kWideMargin);
        g.twoColumns = !Portrait(c) && c.x - 2 * kMargin >= kTwoWide - 0.5f;
        g.FitHeights(needs);
        if (g.twoColumns) {
            g.content = {kTwoWide - 2 * kPad,
                         std::max(g.ColumnHeight(0, kLeftRows), g.ColumnHeight(kLeftRows, kRows)) + 2 * (kPad - kInset)};
            g.card = {kTwoWide, g.content.y + 2 * kInset};
            // Two columns that scroll (taller rows of longer words) need room for the bar too,
            // else they stand in one column.
            if (g.card.y > room + 0.5f) {
                if (c.x - 2 * kMargin >= kTwoWide + 8 + kBar - 0.5f) g.card.x += 8 + kBar;
                else g.twoColumns = false;
            }
        }
        if (!g.twoColumns) {
            g.FitHeights(needs);
            // Room on the right for the bar.
            g.content = {kNarrowRow, g.ColumnHeight(0, kRows) + 2 * (kPad - kInset)};
            g.card = {kPad + kNarrowRow + 8 + kBar + kPad, g.content.y + 2 * kInset};
        }
        g.card.y = std::min(g.card.y, std::max(room, 3 * kRowHeight));
        if (Portrait(c)) g.cardTop += std::max(0.0f, room - g.card.y) * 0.3f;
        return g;
    }
    // A row's top left corner from the rows' area's top left, and its width.
    Vector2 RowAt(int row) const {
        const int column = twoColumns && row >= kLeftRows ? 1 : 0;
        const int first = column == 1 ? kLeftRows : 0;
        const float top = kPad - kInset + (row > first ? ColumnHeight(first, row) + kGap : 0);
        return {column == 1 ? kLeftRow + kGap : 0, top};
    }
    float RowWidth(int row) const { return !twoColumns ? kNarrowRow : row < kLeftRows ? kLeftRow : kRightRow; }
};

// The words of the settings' newer rows, for parents.
namespace SettingsTexts {
constexpr const char* kVolume = engine::TrNoop("Volume");
constexpr const char* kBedtime = engine::TrNoop("Bedtime (minutes)");
// TRANSLATORS: the bedtime's first choice, beside 5, 10 and 20 minutes: no bedtime. A short word.
constexpr const char* kBedtimeOff = engine::TrNoop("Off");
}  // namespace SettingsTexts

// A label as the switches draw it (bold, at the switches' size): its width on one line.
float LabelWidth(const std::string& words) { return LineWidth("<b>" + words + "</b>", Look::kSwitchTextSize) * 1.02f + 4; }

using ArrangeRow = std::function<void(engine::SceneObject&, int)>;

// "Volume" and a slider across the rest of the row; the label is as wide as its word.
void BuildVolumeRow(engine::SceneObject& rows, const ArrangeRow& arrangeRow, int row) {
    const std::string words = engine::Tr(SettingsTexts::kVolume);
    const float labelWidth = std::max(180.0f, WithRoom(LabelWidth(words)));
    auto& group = rows.CreateChild(NameOf(ScenePaths::kVolumeGroup));
    W::Place(group, {0, 0}, {SettingsGrid::kNarrowRow, SettingsGrid::kRowHeight});
    arrangeRow(group, row);
    auto& label = W::AddLabel(group, "Label", words, Look::kSwitchTextSize, engine::TextAnchor::MiddleLeft, true)
                      .sceneObject();
    label.GetComponent<engine::Text>()->wordWrap = false;
    auto* labelRect = label.GetComponent<engine::RectTransform>();
    labelRect->setAnchorMax({0, 1});
    labelRect->setOffsetMin({0, 0});
    labelRect->setOffsetMax({labelWidth, 0});
    auto& slider = W::AddSlider(group, NameOf(ScenePaths::kVolumeSlider),
                                {SettingsGrid::kNarrowRow - labelWidth - 24, SettingsGrid::kRowHeight});
    auto* rect = slider.sceneObject().GetComponent<engine::RectTransform>();
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 1});
    rect->setPivot({0.5f, 0.5f});
    rect->setOffsetMin({labelWidth + 24, 0});
    rect->setOffsetMax({0, 0});
}

// "Bedtime (minutes)" with its "i", over a row of choices: off, 5, 10, 20. The label takes two
// lines where one does not hold it.
void BuildBedtimeRow(OrientationLayoutController& layout, engine::SceneObject& rows, const ArrangeRow& arrangeRow,
                     int row, const SettingsGrid::Needs& needs) {
    auto& group = rows.CreateChild(NameOf(ScenePaths::kBedtimeGroup));
    W::Place(group, {0, 0}, {SettingsGrid::kNarrowRow, 2 * kTarget + kGap});
    arrangeRow(group, row);
    auto& label = W::AddLabel(group, "Label", engine::Tr(SettingsTexts::kBedtime), Look::kSwitchTextSize,
                              engine::TextAnchor::MiddleLeft, true)
                      .sceneObject();
    label.GetComponent<TextFitController>()->floorSize = Look::kSwitchTextSize;
    Arrange(layout, label, [row, needs](Vector2 c) {
        const SettingsGrid g = SettingsGrid::For(c, needs);
        return At({0, 1}, {0, 0}, {g.RowWidth(row) - (kTarget + kGap), g.bedtimeLabel});
    });
    auto& info = W::AddInfoButton(group, NameOf(ScenePaths::kBedtimeInfoButton), kTarget);
    W::PlaceAt(info.sceneObject(), {1, 1}, {0, 0}, {kTarget, kTarget});
    Arrange(layout, info.sceneObject(), [needs](Vector2 c) {
        // Beside the label, half way down it.
        const SettingsGrid g = SettingsGrid::For(c, needs);
        return At({1, 1}, {0, -(g.bedtimeLabel - kTarget) * 0.5f}, {kTarget, kTarget});
    });
    constexpr int kChoices = static_cast<int>(std::size(SettingsManager::kBedtimeChoices));
    for (int i = 0; i < kChoices; ++i) {
        const int minutes = SettingsManager::kBedtimeChoices[i];
        const std::string word = minutes == 0 ? engine::Tr(SettingsTexts::kBedtimeOff) : std::to_string(minutes);
        auto& button = W::AddButton(group, NameOf(ScenePaths::kBedtimeChoices[i]), word, Look::kSlate, Icon::None,
                                    {131, kTarget}, Look::kButtonTextSize)
                           .sceneObject();
        // Four equal buttons across the row, a gap between each two, whatever the row's width.
        const float n = static_cast<float>(kChoices), at = static_cast<float>(i);
        auto* rect = button.GetComponent<engine::RectTransform>();
        rect->setAnchorMin({at / n, 0});
        rect->setAnchorMax({(at + 1) / n, 0});
        rect->setPivot({0.5f, 0.5f});
        rect->setOffsetMin({at * kGap / n, 0});
        rect->setOffsetMax({(at + 1 - n) * kGap / n, kTarget});
    }
}

void BuildSettings(OrientationLayoutController& layout, engine::SceneObject& canvas) {
    auto& panel = AddPanel(canvas, ScenePaths::kSettingsPanel);
    AddHeader(layout, panel, engine::Tr("Settings"));

    // The rows' words, and the heights they need: a switch's track before its label
    // (W::AddSwitch), an "i" after it.
    constexpr float kTrackRoom = kTarget * 0.55f * 1.7f + 24, kInfoRoom = kTarget + kGap;
    const std::string vibration = engine::Tr("Vibration"), sound = engine::Tr("Sound");
    const std::string show = engine::Tr("Fireworks Show");
    // TRANSLATORS: Android's screen pinning; use the name Android gives it in your language.
    const std::string pinning = engine::Tr("App Pinning");
    // The volume's label is as wide as its word (BuildVolumeRow): it needs no second line.
    const SettingsGrid::Needs needs = {LabelWidth(vibration) + kTrackRoom,
                                       LabelWidth(sound) + kTrackRoom,
                                       0,
                                       LabelWidth(show) + kTrackRoom + kInfoRoom,
                                       LabelWidth(pinning) + kTrackRoom + kInfoRoom,
                                       LabelWidth(engine::Tr(SettingsTexts::kBedtime)) + kInfoRoom};

    auto& card = panel.CreateChild(NameOf(ScenePaths::kTogglePanel));
    W::Place(card, {0, 0}, {672, 560});
    W::MakeGlass(card);
    Arrange(layout, card, [needs](Vector2 c) {
        const SettingsGrid g = SettingsGrid::For(c, needs);
        return FromTop(g.cardTop, g.card);
    });
    // The view: the card less a thin edge, taking pointers between the rows so that a drag
    // anywhere on the card scrolls it.
    auto& viewport = card.CreateChild("Viewport");
    W::Fill(viewport, SettingsGrid::kInset);
    W::AddImage(viewport, {0, 0, 0, 0}, true);
    auto& rows = card.CreateChild("Rows");
    W::Place(rows, {0, 0}, {620, 900});
    Arrange(layout, rows, [needs](Vector2 c) {
        const SettingsGrid g = SettingsGrid::For(c, needs);
        return At({0, 1}, {SettingsGrid::kPad, -SettingsGrid::kInset}, g.content);
    });
    auto& bar = card.CreateChild("Scrollbar");
    W::PlaceAt(bar, {1, 0.5f}, {-SettingsGrid::kPad + 4, 0}, {SettingsGrid::kBar, 400});
    Arrange(layout, bar, [needs](Vector2 c) {
        const SettingsGrid g = SettingsGrid::For(c, needs);
        return At({1, 0.5f}, {-(SettingsGrid::kPad - 4), 0}, {SettingsGrid::kBar, g.card.y - 2 * SettingsGrid::kPad});
    });
    W::AddImage(bar, {1, 1, 1, 0.12f}, true, engine::ImageShape::RoundedRectangle, SettingsGrid::kBar * 0.5f);
    auto& scrollbar = bar.AddComponent<engine::Scrollbar>();
    auto& handle = bar.CreateChild("Handle");
    W::Fill(handle);
    W::AddImage(handle, {0.75f, 0.8f, 1, 0.8f}, false, engine::ImageShape::RoundedRectangle, SettingsGrid::kBar * 0.5f);
    scrollbar.setHandleRect(handle.GetComponent<engine::RectTransform>());
    bar.AddComponent<engine::CanvasGroup>();
    bar.AddComponent<SettingsScrollbarShow>();
    auto& scroll = card.AddComponent<engine::ScrollRect>();
    scroll.setViewport(viewport.GetComponent<engine::RectTransform>());
    scroll.setContent(rows.GetComponent<engine::RectTransform>());
    scroll.setVerticalScrollbar(&scrollbar);

    // Each row is placed from the rows' top left corner; its width follows the grid's.
    auto arrangeRow = [&](engine::SceneObject& object, int row) {
        Arrange(layout, object, [row, needs](Vector2 c) {
            const SettingsGrid g = SettingsGrid::For(c, needs);
            return FromTopLeft(g.RowAt(row).x, g.RowAt(row).y,
                               {g.RowWidth(row), g.heights[static_cast<std::size_t>(row)]});
        });
    };
    // Within a row: anchored to its left or right end, so a narrower row keeps them in place.
    auto toRowEnd = [](engine::SceneObject& object, float fromRight, Vector2 size) {
        W::PlaceAt(object, {1, 0.5f}, {-fromRight, 0}, size);
    };
    auto plainRow = [&](const char* path, const std::string& label, int row) {
        // Made a target high, so that its track keeps its size in a taller row.
        auto& toggle = W::AddSwitch(rows, NameOf(path), label, {SettingsGrid::kNarrowRow, SettingsGrid::kRowHeight});
        arrangeRow(toggle.sceneObject(), row);
    };
    auto rowWithInfo = [&](const char* groupPath, const char* togglePath, const char* infoPath,
                           const std::string& label, int row) {
        auto& group = rows.CreateChild(NameOf(groupPath));
        W::Place(group, {0, 0}, {SettingsGrid::kNarrowRow, SettingsGrid::kRowHeight});
        arrangeRow(group, row);
        const float toggleWidth = SettingsGrid::kNarrowRow - kInfoRoom;
        auto& toggle = W::AddSwitch(group, NameOf(togglePath), label, {toggleWidth, SettingsGrid::kRowHeight});
        // Stretched from the row's left end to the info button's gap.
        auto* rect = toggle.sceneObject().GetComponent<engine::RectTransform>();
        rect->setAnchorMin({0, 0});
        rect->setAnchorMax({1, 1});
        rect->setPivot({0.5f, 0.5f});
        rect->setOffsetMin({0, 0});
        rect->setOffsetMax({-kInfoRoom, 0});
        auto& info = W::AddInfoButton(group, NameOf(infoPath), kTarget);
        toRowEnd(info.sceneObject(), 0, {kTarget, kTarget});
    };
    plainRow(ScenePaths::kVibrateToggle, vibration, 0);
    plainRow(ScenePaths::kSoundToggle, sound, 1);
    BuildVolumeRow(rows, arrangeRow, 2);
    rowWithInfo(ScenePaths::kFireworksShowGroup, ScenePaths::kFireworksShowToggle, ScenePaths::kFireworksShowInfoButton,
                show, 3);
    rowWithInfo(ScenePaths::kScreenPinningGroup, ScenePaths::kScreenPinningToggle, ScenePaths::kScreenPinningInfoButton,
                pinning, 4);
    BuildBedtimeRow(layout, rows, arrangeRow, SettingsGrid::kBedtimeRow, needs);
}

void BuildCredits(OrientationLayoutController& layout, engine::SceneObject& canvas) {
    auto& panel = AddPanel(canvas, ScenePaths::kCreditsPanel);
    AddHeader(layout, panel, engine::Tr("Credits"));
    // From the card's top: the words about us, the two channels (side by side on a wide screen,
    // one above the other on a tall one) and the font's line. The words take two lines on a wide
    // screen and three on a tall one, or as many as a translation wraps into.
    constexpr float kPad = 24, kButtonWidth = 400;
    const std::string aboutText = engine::Tr("Made for little hands by Lanternfield Games.\nWatch our videos:");
    const std::string fontText = engine::Tr("Letters: Andika by SIL International, under the SIL Open Font License.");
    auto cardWidth = [](Vector2 c) { return std::min(c.x - 2 * kMargin, 960.0f); };
    auto linesHeight = [=](const std::string& text, int size, Vector2 c) {
        const int least = Portrait(c) ? 3 : 2;
        return LinesHeight(size, std::max(least, LineCount(text, size, cardWidth(c) - 2 * kPad)));
    };
    auto aboutHeight = [=](Vector2 c) { return linesHeight(aboutText, Look::kBodySize, c); };
    auto fontHeight = [=](Vector2 c) { return linesHeight(fontText, Look::kSmallBodySize, c); };
    auto cardSize = [=](Vector2 c) {
        const float buttons = Portrait(c) ? 2 * kTarget + kGap : kTarget;
        return Vector2{cardWidth(c), 4 * kPad + aboutHeight(c) + buttons + fontHeight(c)};
    };
    auto& card = panel.CreateChild("Card");
    W::Place(card, {0, 0}, {940, 500});
    W::MakeGlass(card);
    Arrange(layout, card, [cardSize](Vector2 c) {
        const float top = HeaderBottom(c) + (Portrait(c) ? kGap : kWideMargin);
        const float room = std::max(0.0f, c.y - top - cardSize(c).y - kMargin);
        return FromTop(top + room * 0.3f, cardSize(c));
    });
    auto& about = W::AddLabel(card, "About", aboutText, Look::kBodySize, engine::TextAnchor::MiddleCenter, false,
                              Look::kSoftText)
                      .sceneObject();
    Arrange(layout, about, [=](Vector2 c) { return FromTop(kPad, {cardSize(c).x - 2 * kPad, aboutHeight(c)}); });
    auto channel = [&](const char* path, const char* label, engine::Color color, int index) {
        auto& button = W::AddButton(card, NameOf(path), label, color, Icon::Star, {kButtonWidth, kTarget},
                                    Look::kButtonTextSize)
                           .sceneObject();
        const auto i = static_cast<float>(index);
        Arrange(layout, button, [=](Vector2 c) {
            const float top = 2 * kPad + aboutHeight(c);
            if (Portrait(c)) return FromTop(top + i * (kTarget + kGap), {kButtonWidth, kTarget});
            return At({0.5f, 1}, {(i - 0.5f) * (kButtonWidth + kGap), -top}, {kButtonWidth, kTarget});
        });
    };
    channel(ScenePaths::kMerrowbellButton, "Merrowbell", Look::kViolet, 0);
    channel(ScenePaths::kDandlewickButton, "Dandlewick", Look::kTeal, 1);
    auto& font = W::AddLabel(card, "Font", fontText, Look::kSmallBodySize, engine::TextAnchor::MiddleCenter, false,
                             Look::kSoftText)
                     .sceneObject();
    Arrange(layout, font, [=](Vector2 c) { return At({0.5f, 0}, {0, kPad}, {cardSize(c).x - 2 * kPad, fontHeight(c)}); });
}

// The toy's name over a burst, on its own canvas above everything; it lets every touch through.
void BuildSplash(engine::SceneObject& canvas) {
    auto& splash = canvas.CreateChild(NameOf(ScenePaths::kSplash));
    auto& own = splash.AddComponent<engine::Canvas>();
    Look::Scale(own);
    own.sortingOrder = kSplashSortingOrder;
    auto& group = splash.AddComponent<engine::CanvasGroup>();
    group.interactable = false;
    group.blocksRaycasts = false;
    splash.AddComponent<SplashController>();
    W::AddImage(splash, {0.02f, 0.02f, 0.08f, 1});
    const engine::Color colours[] = {{1, 0.35f, 0.35f, 1}, {1, 0.8f, 0.2f, 1}, {0.4f, 0.9f, 0.4f, 1},
                                     {0.35f, 0.7f, 1, 1},  {0.85f, 0.5f, 1, 1}, {1, 0.6f, 0.2f, 1}};
    // The burst and the words fit the 720 units of the shorter side either way round.
    auto& burst = splash.CreateChild("Burst");
    W::Place(burst, {0, 40}, {10, 10});
    for (int i = 0; i < 12; ++i) {
        const float angle = static_cast<float>(i) * 3.14159265f / 6;
        auto& spark = burst.CreateChild("Spark");
        W::Place(spark, {300 * std::cos(angle), 190 * std::sin(angle)}, {56, 56});
        W::AddImage(spark, colours[i % 6], false, engine::ImageShape::Star);
    }
    constexpr int kNameSize = 120;
    auto& title = W::AddLabel(splash, "Title", "Fireworks", kNameSize, engine::TextAnchor::MiddleCenter, true, Look::kTitle)
                      .sceneObject();
    W::Place(title, {0, 40}, {660, LinesHeight(kNameSize, 1)});
    auto& tagline = W::AddLabel(splash, "Tagline", engine::Tr("for little hands"), Look::kHeadingSize,
                                engine::TextAnchor::MiddleCenter, false, Look::kSoftText)
                        .sceneObject();
    W::Place(tagline, {0, 40 - LinesHeight(kNameSize, 1) * 0.5f - LinesHeight(Look::kHeadingSize, 1) * 0.5f},
             {660, LinesHeight(Look::kHeadingSize, 1)});
}

}  // namespace

void BuildPlaySceneCanvas(engine::Scene& scene) {
    auto& root = scene.CreateObject(ScenePaths::kCanvas);
    auto& canvas = root.AddComponent<engine::Canvas>();
    Look::Scale(canvas);
    canvas.Refresh();  // the panels are placed at the screen's size
    auto& layout = root.AddComponent<OrientationLayoutController>();
    BuildMenu(layout, root);
    BuildPlay(layout, root);
    BuildSettings(layout, root);
    BuildCredits(layout, root);
    BuildSplash(root);
}

}  // namespace game
