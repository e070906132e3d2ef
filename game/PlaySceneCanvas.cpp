/*
 * Builds the widget tree of the play scene's canvas: a full-screen panel for the menu, play,
 * settings and credits screens, then the splash on a nested canvas. The panel builders name
 * objects by the last part of their ScenePaths entries, so that lookups by path find them, and
 * register a landscape and a portrait placement for the main widgets with one shared
 * OrientationLayoutController. Buttons that change screen carry the class name of the destination
 * state instead of a pointer to it. The root's scaling is set and refreshed before the panels are
 * made, and a widget needs its RectTransform before it can be arranged.
 */
#include "game/PlaySceneCanvas.h"

#include <cmath>
#include <string>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/FireworksShowController.h"
#include "game/GUI/Look.h"
#include "game/GUI/OrientationLayoutController.h"
#include "game/GUI/SceneWidgets.h"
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
    // Steps from the element's matching point to its middle, with y pointing up. For the back
    // button, anchor {0, 1} and size {240, 110} add {120, -55} to the position, so its top left
    // corner keeps the given distance from the parent's top left corner. Anchor {0.5, 0.5} adds
    // nothing.
    const Vector2 centre{position.x + (0.5f - anchor.x) * size.x, position.y + (0.5f - anchor.y) * size.y};
    return {anchor, anchor, {0.5f, 0.5f}, centre, size};
}
Placement Centred(Vector2 position, Vector2 size) { return At({0.5f, 0.5f}, position, size); }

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

// The object must already have a RectTransform, since the component is dereferenced straight away.
// Bare children are therefore given their rectangle with Place before they are arranged.
void Arrange(OrientationLayoutController& layout, engine::SceneObject& object, const Placement& landscape,
             const Placement& portrait) {
    layout.Add(*object.GetComponent<engine::RectTransform>(), landscape, portrait);
}

// The title and the way back along the top of a screen other than the menu.
void AddHeader(OrientationLayoutController& layout, engine::SceneObject& panel, const std::string& title) {
    auto& back = W::AddButton(panel, "BackButton", "Back", Look::kSlate, Icon::Back, {240, 110}, Look::kButtonTextSize)
                     .sceneObject();
    LeadsTo<MenuState>(back);
    const Placement backPlace = At({0, 1}, {Look::kMargin, -Look::kMargin}, {240, 110});
    Arrange(layout, back, backPlace, backPlace);
    auto& heading = W::AddLabel(panel, "Title", title, Look::kHeadingSize, engine::TextAnchor::MiddleCenter, true,
                                Look::kTitle)
                        .sceneObject();
    const Placement landscape = At({0.5f, 1}, {0, -Look::kMargin}, {560, 110});
    // Tall screens put the title under the back button, where it has the whole width.
    const Placement portrait = At({0.5f, 1}, {0, -Look::kMargin - 130}, {640, 110});
    // The back button reaches 110 below the margin, so the 130 leaves 20 units between it and the
    // title.
    Arrange(layout, heading, landscape, portrait);
}

void BuildMenu(OrientationLayoutController& layout, engine::SceneObject& canvas) {
    auto& panel = AddPanel(canvas, ScenePaths::kMenuPanel);
    auto& title = W::AddLabel(panel, "Title", "Fireworks", 120, engine::TextAnchor::MiddleCenter, true, Look::kTitle)
                      .sceneObject();
    Arrange(layout, title, Centred({0, 250}, {900, 150}), Centred({0, 480}, {700, 160}));

    auto& play = W::AddButton(panel, NameOf(ScenePaths::kPlayButton), "Play", Look::kWarm, Icon::Play, {320, 284},
                              Look::kBigButtonTextSize, true)
                     .sceneObject();
    LeadsTo<PlayState>(play);
    // In landscape Play spans x -532 to -212 and y -192 to 92. The grid's two rows, 126 high and
    // centred at 29 and -129, cover exactly the same height, and its right column ends at 532, so
    // the whole group is centred on x 0. Changing one of these sizes means adjusting the others.
    Arrange(layout, play, Centred({-372, -50}, {320, 284}), Centred({0, 200}, {560, 284}));

    struct Secondary {
        const char* path;
        const char* label;
        engine::Color color;
        Icon icon;
    };
    // The order counts in both layouts: entry i takes grid[i] in landscape and the i-th place from
    // the top in portrait. A fifth entry also needs a grid point and a higher loop bound.
    const Secondary buttons[] = {
        {ScenePaths::kSettingsButton, "Settings", Look::kViolet, Icon::Gear},
        {ScenePaths::kCreditsButton, "Credits", Look::kTeal, Icon::Star},
        {ScenePaths::kWhatsNewButton, "What's New", Look::kSlate, Icon::Sparkle},
        {ScenePaths::kPrivacyPolicyButton, "Privacy", Look::kSlate, Icon::Document},
    };
    // Landscape: a two by two grid beside Play; portrait: a stack under it.
    const Vector2 grid[] = {{-6, 29}, {362, 29}, {-6, -129}, {362, -129}};
    for (int i = 0; i < 4; ++i) {
        const Secondary& b = buttons[i];
        auto& object =
            W::AddButton(panel, NameOf(b.path), b.label, b.color, b.icon, {340, 126}, Look::kButtonTextSize - 8)
                .sceneObject();
        // The portrait stack steps by 152 with buttons 120 high, leaving 32 between them. The
        // first is centred at -40 and reaches up to 20, which is 38 below Play's lower edge at 58;
        // the last is centred at -496.
        Arrange(layout, object, Centred(grid[i], {340, 126}),
                Centred({0, -40 - 152 * static_cast<float>(i)}, {560, 120}));
    }
    // The lookups use the same names the loop gave the buttons. What's New and Privacy get no
    // StateButtonController, so nothing here makes them change the state.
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
    auto& directions = panel.CreateChild(NameOf(ScenePaths::kDirections));
    W::Place(directions, {0, 0}, {760, 300});
    // A group apart from the panel's own lets the directions fade while the rest of the panel
    // keeps its alpha.
    directions.AddComponent<engine::CanvasGroup>();
    W::MakeGlass(directions);
    Arrange(layout, directions, Centred({0, 0}, {780, 300}), Centred({0, 0}, {640, 520}));
    // The picture beside the words on a wide screen, above them on a tall one.
    AddFingerPicture(directions, {0, 0});
    // Found by the name AddFingerPicture gives it. On the wide card the picture ends at x -140 and
    // the words begin at -130; on the tall one the picture ends at y 0 and the words begin at -20.
    Arrange(layout, *directions.Find("Picture"), Centred({-250, 0}, {220, 220}), Centred({0, 110}, {220, 220}));
    auto& words = W::AddLabel(directions, "Text", "Touch the sky to make fireworks!", Look::kHeadingSize,
                              engine::TextAnchor::MiddleCenter, true)
                      .sceneObject();
    Arrange(layout, words, Centred({110, 0}, {480, 260}), Centred({0, -130}, {560, 220}));
}

void BuildSettings(OrientationLayoutController& layout, engine::SceneObject& canvas) {
    auto& panel = AddPanel(canvas, ScenePaths::kSettingsPanel);
    AddHeader(layout, panel, "Settings");
    auto& card = panel.CreateChild(NameOf(ScenePaths::kTogglePanel));
    W::Place(card, {0, 0}, {700, 520});
    W::MakeGlass(card);
    Arrange(layout, card, Centred({0, -70}, {700, 520}), Centred({0, 60}, {700, 520}));

    constexpr float kRowWidth = 640, kRowHeight = 96, kRowStep = kRowHeight + 28;
    // Rows count downwards around the card's middle. The step is 96 + 28 = 124, so rows 0 to 3 lie
    // at 186, 62, -62 and -186 and reach 234 of the 260 units the card has above and below. The
    // 1.5 is half of the three steps between four rows, so it must change with the number of rows.
    auto rowY = [&](int row) { return kRowStep * 1.5f - kRowStep * static_cast<float>(row); };
    auto plainRow = [&](const char* path, const char* label, int row) {
        auto& toggle = W::AddSwitch(card, NameOf(path), label, {kRowWidth, kRowHeight});
        W::Place(toggle.sceneObject(), {0, rowY(row)}, {kRowWidth, kRowHeight});
    };
    // The switch and its info button are children of a group object, so the row can be moved or
    // hidden as a whole, and their positions count from the group's middle.
    auto rowWithInfo = [&](const char* groupPath, const char* togglePath, const char* infoPath, const char* label,
                           int row) {
        auto& group = card.CreateChild(NameOf(groupPath));
        W::Place(group, {0, rowY(row)}, {kRowWidth, kRowHeight});
        // The switch gives up the info button's width and a gap. Moving it left by half of that
        // puts its left edge at -320, level with the plain rows, while the info button's right
        // edge lands at 320; what remains between the two is the gap.
        const float toggleWidth = kRowWidth - Look::kMinTarget - Look::kGap;
        auto& toggle = W::AddSwitch(group, NameOf(togglePath), label, {toggleWidth, kRowHeight});
        W::Place(toggle.sceneObject(), {-(kRowWidth - toggleWidth) * 0.5f, 0}, {toggleWidth, kRowHeight});
        auto& info = W::AddInfoButton(group, NameOf(infoPath), Look::kMinTarget);
        W::Place(info.sceneObject(), {(kRowWidth - Look::kMinTarget) * 0.5f, 0}, {Look::kMinTarget, Look::kMinTarget});
    };
    plainRow(ScenePaths::kVibrateToggle, "Vibration", 0);
    plainRow(ScenePaths::kSoundToggle, "Sound", 1);
    rowWithInfo(ScenePaths::kFireworksShowGroup, ScenePaths::kFireworksShowToggle, ScenePaths::kFireworksShowInfoButton,
                "Fireworks Show", 2);
    rowWithInfo(ScenePaths::kScreenPinningGroup, ScenePaths::kScreenPinningToggle, ScenePaths::kScreenPinningInfoButton,
                "App Pinning", 3);
}

void BuildCredits(OrientationLayoutController& layout, engine::SceneObject& canvas) {
    auto& panel = AddPanel(canvas, ScenePaths::kCreditsPanel);
    AddHeader(layout, panel, "Credits");
    auto& card = panel.CreateChild("Card");
    W::Place(card, {0, 0}, {940, 500});
    W::MakeGlass(card);
    Arrange(layout, card, Centred({0, -80}, {940, 500}), Centred({0, -60}, {680, 820}));
    auto& about = W::AddLabel(card, "About",
                              "Made for little hands by Lanternfield Games.\nWatch our videos:",
                              Look::kBodySize, engine::TextAnchor::MiddleCenter, false, Look::kSoftText)
                      .sceneObject();
    // In portrait the text's lower edge is 140 above the card's middle, which is 80 above the
    // panel's and exactly where the first button begins. A taller text box would run into the
    // button.
    Arrange(layout, about, Centred({0, 150}, {860, 150}), Centred({0, 260}, {600, 240}));
    // Both channel buttons are children of the panel, not of the card, so their positions count
    // from the panel's middle and they do not follow the card. In landscape y -110 is 30 below the
    // card's middle at -80. If the card moves, move them by the same amount.
    auto& first = W::AddButton(panel, NameOf(ScenePaths::kMerrowbellButton), "Merrowbell", Look::kViolet, Icon::Star,
                               {420, 120}, Look::kButtonTextSize)
                      .sceneObject();
    Arrange(layout, first, Centred({-226, -110}, {420, 120}), Centred({0, 20}, {560, 120}));
    auto& second = W::AddButton(panel, NameOf(ScenePaths::kDandlewickButton), "Dandlewick", Look::kTeal, Icon::Star,
                                {420, 120}, Look::kButtonTextSize)
                       .sceneObject();
    // The pair leaves the same 32 units between its buttons either way: side by side from -16 to
    // 16, or stacked 152 apart at a height of 120.
    Arrange(layout, second, Centred({226, -110}, {420, 120}), Centred({0, -132}, {560, 120}));
    auto& font = W::AddLabel(card, "Font", "Letters: Andika by SIL International, under the SIL Open Font License.",
                             Look::kBodySize - 8, engine::TextAnchor::MiddleCenter, false, Look::kSoftText)
                     .sceneObject();
    Arrange(layout, font, Centred({0, -195}, {860, 90}), Centred({0, -330}, {600, 120}));
}

// The toy's name over a burst, on its own canvas above everything; it lets every touch through.
void BuildSplash(engine::SceneObject& canvas) {
    // No layout controller is passed in, so the splash keeps one arrangement for both
    // orientations.
    auto& splash = canvas.CreateChild(NameOf(ScenePaths::kSplash));
    auto& own = splash.AddComponent<engine::Canvas>();
    // The nested canvas has scaling settings of its own. They repeat the root's, so that sizes on
    // the splash mean the same as on the screens below.
    own.referenceResolution = Look::kReferenceResolution;
    own.matchWidthOrHeight = Look::kMatchWidthOrHeight;
    own.sortingOrder = kSplashSortingOrder;
    auto& group = splash.AddComponent<engine::CanvasGroup>();
    // Fading changes nothing but the alpha, so without these flags the splash could go on catching
    // touches once it is invisible.
    group.interactable = false;
    group.blocksRaycasts = false;
    // The controller looks for the CanvasGroup on this same object when it starts; without one it
    // logs an error and the splash never fades.
    splash.AddComponent<SplashController>();
    W::AddImage(splash, {0.02f, 0.02f, 0.08f, 1});
    const engine::Color colours[] = {{1, 0.35f, 0.35f, 1}, {1, 0.8f, 0.2f, 1}, {0.4f, 0.9f, 0.4f, 1},
                                     {0.35f, 0.7f, 1, 1},  {0.85f, 0.5f, 1, 1}, {1, 0.6f, 0.2f, 1}};
    auto& burst = splash.CreateChild("Burst");
    // The small rectangle serves as the centre of the ring: the sparks are placed from its middle,
    // 40 above the splash's.
    W::Place(burst, {0, 40}, {10, 10});
    for (int i = 0; i < 12; ++i) {
        // Twelve steps of 30 degrees go round once. The radii 300 and 190 make the ring an
        // ellipse: spark 0 is at {300, 0} and spark 3 at {0, 190}. With six colours, the opposite
        // sparks i and i + 6 match.
        const float angle = static_cast<float>(i) * 3.14159265f / 6;
        auto& spark = burst.CreateChild("Spark");
        W::Place(spark, {300 * std::cos(angle), 190 * std::sin(angle)}, {56, 56});
        W::AddImage(spark, colours[i % 6], false, engine::ImageShape::Star);
    }
    W::AddLabel(splash, "Title", "Fireworks", 150, engine::TextAnchor::MiddleCenter, true, Look::kTitle);
    auto& tagline = W::AddLabel(splash, "Tagline", "for little hands", Look::kHeadingSize,
                                engine::TextAnchor::MiddleCenter, false, Look::kSoftText)
                        .sceneObject();
    W::Place(tagline, {0, -200}, {700, 100});
}

}  // namespace

// The layout controller goes onto the root before any panel, because the builders register their
// placements with it as they create the widgets.
void BuildPlaySceneCanvas(engine::Scene& scene) {
    auto& root = scene.CreateObject(ScenePaths::kCanvas);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.referenceResolution = Look::kReferenceResolution;
    canvas.matchWidthOrHeight = Look::kMatchWidthOrHeight;
    // Refreshed after the two scaling fields are set, so that it works from their values.
    canvas.Refresh();  // the panels are placed at the screen's size
    auto& layout = root.AddComponent<OrientationLayoutController>();
    BuildMenu(layout, root);
    BuildPlay(layout, root);
    BuildSettings(layout, root);
    BuildCredits(layout, root);
    BuildSplash(root);
}

}  // namespace game
