// SPDX-License-Identifier: GPL-3.0-or-later
// The interface's pointer events, fed through Input as the backend feeds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backend/headless/HeadlessRunner.h"
#include "backend/headless/InputScript.h"
#include "engine/core/Input.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/platform/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Toggle.h"
#include "tests/support/TestWorld.h"

namespace {
using engine::InputEvent;
using engine::TouchPhase;

// Counts what a handler hears, by event name.
class Recorder : public engine::Behaviour, public engine::PointerHandler {
public:
    std::vector<std::string> heard;
    void OnPointerEnter(const engine::PointerEventData&) override { heard.push_back("enter"); }
    void OnPointerExit(const engine::PointerEventData&) override { heard.push_back("exit"); }
    void OnPointerDown(const engine::PointerEventData&) override { heard.push_back("down"); }
    void OnPointerUp(const engine::PointerEventData&) override { heard.push_back("up"); }
    void OnPointerClick(const engine::PointerEventData&) override { heard.push_back("click"); }
};

// A 1280 x 720 screen, so a canvas unit is a pixel; the canvas's centre is the screen's.
class UiTest : public ::testing::Test {
protected:
    UiTest() : world(1234, 1280, 720) {
        canvasObject = &world.scene.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::RectTransform>();
    }
    // A square element of the given size with its centre at (x, y) canvas units from the centre.
    engine::SceneObject& AddElement(engine::SceneObject& parent, const std::string& name, float x, float y,
                                    float size = 100) {
        auto& object = parent.CreateChild(name);
        auto& rt = object.AddComponent<engine::RectTransform>();
        rt.setSizeDelta({size, size});
        rt.setAnchoredPosition({x, y});
        object.AddComponent<engine::Image>();
        return object;
    }
    engine::Button& AddButton(engine::SceneObject& parent, const std::string& name, float x, float y, int& clicks) {
        auto& button = AddElement(parent, name, x, y).AddComponent<engine::Button>();
        button.onClick.Add([&clicks] { ++clicks; });
        return button;
    }
    // Screen pixels of a canvas point (canvas units from the centre, 1:1 here).
    static engine::Vector2 At(float x, float y) { return {640 + x, 360 + y}; }
    void MouseClick(engine::Vector2 p) {
        engine::Input::Enqueue(InputEvent::Mouse(0, true, p.x, p.y));
        Step();
        engine::Input::Enqueue(InputEvent::Mouse(0, false, p.x, p.y));
        Step();
    }
    void TouchTap(int finger, engine::Vector2 p) {
        engine::Input::Enqueue(InputEvent::TouchAt(finger, TouchPhase::Began, p.x, p.y));
        Step();
        engine::Input::Enqueue(InputEvent::TouchAt(finger, TouchPhase::Ended, p.x, p.y));
        Step();
        Step();
    }
    void Step() { world.world.Step(1.0f / 60); }

    testing_support::TestWorld world;
    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};

TEST(CanvasScale, ControlsKeepTheirShareOfPhoneAndDesktopScreens) {
    struct Case {
        float w, h, match, scale;
    };
    const Case cases[] = {
        {1280, 720, 0.5f, 1.0f},     // the reference itself
        {2560, 1440, 0.5f, 2.0f},    // a desktop at twice the reference
        {1920, 1080, 0.5f, 1.5f},
        {2400, 1080, 0.5f, 1.6770510f},  // a long phone: sqrt(1.875 * 1.5)
        {2400, 1080, 0.0f, 1.875f},  // width only
        {2400, 1080, 1.0f, 1.5f},    // height only
        {1080, 2400, 0.5f, 1.6770510f},  // the same phone upright: sqrt(0.84375 * 3.3333)
        {1080, 2400, 0.0f, 0.84375f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::Canvas::ScaleFactorFor({c.w, c.h}, {1280, 720}, c.match), c.scale, 1e-4f)
            << c.w << "x" << c.h << " match " << c.match;
}

// The shorter side spans the reference's shorter side (720 units, two a dp), and a screen
// squarer than the reference holds its longer side at the reference's longer side instead.
TEST(CanvasScale, TheShorterSideModeKeepsTheCanvasAtLeastTheReferenceEitherWayRound) {
    struct Case {
        float w, h, canvasW, canvasH;
    };
    const Case cases[] = {
        {1080, 2400, 720, 1600},  // a long phone upright: the width is the short side
        {2400, 1080, 1600, 720},  // and on its side
        {720, 1280, 720, 1280},   // a unit a pixel
        {768, 1024, 720, 960},    // 4:3, the limit of both rules
        {1024, 1024, 960, 960},   // squarer: the long side is held
        {1280, 1024, 960, 768},
        {320, 480, 720, 1080},    // a small phone
        {3840, 2160, 1280, 720},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld world(1, static_cast<int>(c.w), static_cast<int>(c.h));
        auto& canvas = world.scene.CreateObject("Canvas").AddComponent<engine::Canvas>();
        canvas.referenceResolution = {960, 720};
        canvas.screenMatchMode = engine::ScreenMatchMode::ShorterSide;
        const engine::Rect area = canvas.Refresh().rect();
        EXPECT_NEAR(area.width, c.canvasW, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(area.height, c.canvasH, 0.01f) << c.w << "x" << c.h;
        // The same whichever way the reference is written.
        EXPECT_EQ(engine::Canvas::ShorterSideScaleFor({c.w, c.h}, {720, 960}), canvas.scaleFactor());
    }
    EXPECT_EQ(engine::Canvas::ShorterSideScaleFor({0, 100}, {960, 720}), 1);
}

TEST(CanvasLayout, TheCanvasCoversTheScreenInCanvasUnits) {
    testing_support::TestWorld phone(1, 2400, 1080);
    auto& object = phone.scene.CreateObject("Canvas");
    auto& c = object.AddComponent<engine::Canvas>();
    phone.world.Step(0.01f);
    ASSERT_NE(c.rectTransform(), nullptr);  // added when missing
    const float scale = c.scaleFactor();
    EXPECT_NEAR(c.rectTransform()->rect().width, 2400 / scale, 1e-2f);
    EXPECT_NEAR(c.rectTransform()->rect().height, 1080 / scale, 1e-2f);
    // A stretched child fills the screen; a corner-anchored one keeps its canvas size in pixels.
    auto& full = object.CreateChild("Full").AddComponent<engine::RectTransform>();
    full.setAnchorMin({0, 0});
    full.setAnchorMax({1, 1});
    full.setSizeDelta({0, 0});
    EXPECT_EQ(c.ScreenRectOf(full), engine::Rect(0, 0, 2400, 1080));
    auto& corner = object.CreateChild("Corner").AddComponent<engine::RectTransform>();
    corner.setAnchorMin({1, 1});
    corner.setAnchorMax({1, 1});
    corner.setPivot({1, 1});
    corner.setSizeDelta({100, 50});
    corner.setAnchoredPosition({0, 0});
    const engine::Rect r = c.ScreenRectOf(corner);
    EXPECT_NEAR(r.xMax(), 2400, 1e-2f);
    EXPECT_NEAR(r.yMax(), 1080, 1e-2f);
    EXPECT_NEAR(r.width, 100 * scale, 1e-2f);
    EXPECT_NEAR(r.height, 50 * scale, 1e-2f);
}

TEST(CanvasLayout, AWorldSpaceCanvasKeepsItsSizeAndIsSeenWhereTheCameraSeesIt) {
    // 1000 x 500 pixels over 10 world units of height: 50 pixels a world unit.
    testing_support::TestWorld world;
    world.AddCamera();
    auto& holder = world.scene.CreateObject("Label");
    holder.transform().localPosition = {2, 1, 0};
    auto& object = holder.CreateChild("Canvas");
    object.transform().localScale = {0.01f, 0.01f, 0.01f};
    auto& c = object.AddComponent<engine::Canvas>();
    c.renderMode = engine::RenderMode::WorldSpace;
    c.Refresh().setSizeDelta({300, 100});
    world.world.Step(0.01f);
    EXPECT_EQ(c.rectTransform()->rect(), engine::Rect(-150, -50, 300, 100));
    EXPECT_NEAR(c.scaleFactor(), 0.5f, 1e-5f);
    auto& full = object.CreateChild("Full").AddComponent<engine::RectTransform>();
    full.setAnchorMin({0, 0});
    full.setAnchorMax({1, 1});
    full.setSizeDelta({0, 0});
    // 3 x 1 world units centred on (2, 1): the screen's centre is (500, 250).
    const engine::Rect r = c.ScreenRectOf(full);
    EXPECT_NEAR(r.xMin(), 500 + (2 - 1.5f) * 50, 1e-3f);
    EXPECT_NEAR(r.yMin(), 250 + (1 - 0.5f) * 50, 1e-3f);
    EXPECT_NEAR(r.width, 150, 1e-3f);
    EXPECT_NEAR(r.height, 50, 1e-3f);
}

TEST(TextLayout, APreferredHeightCountsTheLinesAcrossTheLabelsWidth) {
    testing_support::TestWorld world;
    auto& object = world.scene.CreateObject("Canvas");
    object.AddComponent<engine::Canvas>();
    auto& rect = object.CreateChild("Text").AddComponent<engine::RectTransform>();
    auto& text = rect.sceneObject().AddComponent<engine::Text>();
    text.fontSize = 20;
    text.text = "aaaa bbbb cccc";  // each word 40 wide by the estimate, 10 a character
    for (const auto& [width, lines] : {std::pair{200.0f, 1}, std::pair{95.0f, 2}, std::pair{45.0f, 3}}) {
        rect.setSizeDelta({width, 10});
        EXPECT_NEAR(text.preferredHeight(), 24.0f * static_cast<float>(lines), 1e-3f) << width;
    }
}

TEST_F(UiTest, AClickReachesTheListenersOnlyWhenTheButtonAndItsGroupsAreInteractable) {
    auto& panel = canvasObject->CreateChild("Panel");
    auto& outer = panel.AddComponent<engine::CanvasGroup>();
    auto& innerObject = panel.CreateChild("Inner");
    auto& inner = innerObject.AddComponent<engine::CanvasGroup>();
    int clicks = 0;
    auto& button = AddButton(innerObject, "Button", 0, 0, clicks);
    Step();
    MouseClick(At(0, 0));
    EXPECT_EQ(clicks, 1);
    MouseClick(At(200, 0));  // beside it
    EXPECT_EQ(clicks, 1);

    struct Case {
        bool buttonOn, outerOn, innerOn;
    };
    for (const Case c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
        button.interactable = c.buttonOn;
        outer.interactable = c.outerOn;
        inner.interactable = c.innerOn;
        MouseClick(At(0, 0));
        EXPECT_EQ(clicks, 1) << c.buttonOn << c.outerOn << c.innerOn;
        EXPECT_EQ(button.state(), engine::Button::State::Disabled);
        EXPECT_EQ(button.targetGraphic()->tint, button.disabledColor);
    }
    outer.interactable = inner.interactable = button.interactable = true;
    MouseClick(At(0, 0));
    EXPECT_EQ(clicks, 2);
    // Down on it and up elsewhere is no click.
    engine::Input::Enqueue(InputEvent::Mouse(0, true, At(0, 0).x, At(0, 0).y));
    Step();
    EXPECT_EQ(button.state(), engine::Button::State::Pressed);
    EXPECT_EQ(button.targetGraphic()->tint, button.pressedColor);
    engine::Input::Enqueue(InputEvent::Mouse(0, false, At(300, 0).x, At(300, 0).y));
    Step();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button.state(), engine::Button::State::Normal);
    // A hidden button is not clicked.
    button.sceneObject().SetActive(false);
    MouseClick(At(0, 0));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, ASolidGroupStopsClicksReachingWhatLiesBehindItAndAGhostOneLetsThemThrough) {
    int behind = 0, overlayClicks = 0;
    AddButton(*canvasObject, "Behind", 0, 0, behind);
    auto& overlay = AddElement(*canvasObject, "Overlay", 0, 0, 400);  // later sibling: on top
    auto& group = overlay.AddComponent<engine::CanvasGroup>();
    AddButton(overlay, "OverlayButton", 150, 150, overlayClicks);
    Step();
    MouseClick(At(0, 0));
    EXPECT_EQ(behind, 0);
    EXPECT_TRUE(engine::EventSystem::IsPointerOverGameObject());
    // A group that is not interactable still blocks.
    group.interactable = false;
    MouseClick(At(0, 0));
    EXPECT_EQ(behind, 0);
    group.interactable = true;
    group.blocksRaycasts = false;
    MouseClick(At(0, 0));
    EXPECT_EQ(behind, 1);
    // Its own children let rays through as well.
    MouseClick(At(150, 150));
    EXPECT_EQ(overlayClicks, 0);
    MouseClick(At(500, 300));
    EXPECT_FALSE(engine::EventSystem::IsPointerOverGameObject());
    // An image that is no raycast target is only drawn.
    group.blocksRaycasts = true;
    overlay.GetComponent<engine::Image>()->raycastTarget = false;
    MouseClick(At(0, 0));
    EXPECT_EQ(behind, 2);
}

TEST_F(UiTest, ALabelStopsPointersUnlessItIsNoRaycastTarget) {
    int behind = 0;
    AddButton(*canvasObject, "Behind", 0, 0, behind);
    auto& label = canvasObject->CreateChild("Label");
    label.AddComponent<engine::RectTransform>().setSizeDelta({400, 400});
    auto& text = label.AddComponent<engine::Text>();
    text.text = "Hello";
    Step();
    MouseClick(At(0, 0));
    EXPECT_EQ(behind, 0);
    text.raycastTarget = false;
    MouseClick(At(0, 0));
    EXPECT_EQ(behind, 1);
}

TEST_F(UiTest, AHigherSortingOrderIsOnTop) {
    int low = 0, high = 0;
    AddButton(*canvasObject, "Low", 0, 0, low);
    auto& topObject = world.scene.CreateObject("Top");
    topObject.AddComponent<engine::Canvas>().sortingOrder = 1;
    AddButton(topObject, "High", 0, 0, high);
    canvas->sortingOrder = 2;  // made first, but now drawn last
    Step();
    MouseClick(At(0, 0));
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 0);
}

TEST_F(UiTest, ACanvasKeptAcrossSceneLoadsStaysOverTheNextScenesCanvasesOfItsOrder) {
    int kept = 0, later = 0;
    auto& overlay = world.scene.CreateObject("Overlay");
    overlay.AddComponent<engine::Canvas>();
    world.world.DontDestroyOnLoad(overlay);
    AddButton(overlay, "Kept", 0, 0, kept);
    auto& laterObject = world.scene.CreateObject("Later");  // made after the overlay
    laterObject.AddComponent<engine::Canvas>();
    AddButton(laterObject, "Later", 0, 0, later);
    Step();
    MouseClick(At(0, 0));
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(later, 0);
    // A higher order still wins over it.
    laterObject.GetComponent<engine::Canvas>()->sortingOrder = 1;
    Step();
    MouseClick(At(0, 0));
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(later, 1);
}

TEST_F(UiTest, TheMouseAndTouchesAreBothPointers) {
    int clicks = 0;
    auto& button = AddButton(*canvasObject, "Button", 0, 0, clicks);
    auto& recorder = button.sceneObject().AddComponent<Recorder>();
    Step();
    TouchTap(3, At(10, -10));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
    // A canceled finger is no click.
    engine::Input::Enqueue(InputEvent::TouchAt(4, TouchPhase::Began, At(0, 0).x, At(0, 0).y));
    Step();
    EXPECT_TRUE(engine::EventSystem::IsPointerOverGameObject(4));
    engine::Input::Enqueue(InputEvent::TouchAt(4, TouchPhase::Canceled, At(0, 0).x, At(0, 0).y));
    Step();
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(engine::EventSystem::IsPointerOverGameObject(4));
    MouseClick(At(-40, 40));
    EXPECT_EQ(clicks, 2);
}

// Before it first moves or clicks the mouse is nowhere: the corner at (0, 0) it reports is not
// hovered (on a touch screen there may be no mouse at all).
TEST_F(UiTest, TheMouseIsNoPointerBeforeItFirstMovesOrClicks) {
    for (const bool byClick : {false, true}) {
        testing_support::TestWorld fresh(1234, 1280, 720);
        auto& object = fresh.scene.CreateObject("Canvas");
        object.AddComponent<engine::Canvas>();
        auto& corner = object.CreateChild("Corner");
        auto& rt = corner.AddComponent<engine::RectTransform>();
        rt.setAnchorMin({0, 0});
        rt.setAnchorMax({0, 0});
        rt.setSizeDelta({200, 200});
        rt.setAnchoredPosition({100, 100});  // over the bottom-left corner
        corner.AddComponent<engine::Image>();
        auto& button = corner.AddComponent<engine::Button>();
        auto& recorder = corner.AddComponent<Recorder>();
        for (int frame = 0; frame < 3; ++frame) fresh.world.Step(1.0f / 60);
        EXPECT_FALSE(engine::Input::mouseUsed());
        EXPECT_TRUE(recorder.heard.empty()) << recorder.heard.front();
        EXPECT_EQ(button.state(), engine::Button::State::Normal);
        EXPECT_FALSE(engine::EventSystem::IsPointerOverGameObject());
        // A finger elsewhere brings no mouse with it.
        engine::Input::Enqueue(InputEvent::TouchAt(1, TouchPhase::Began, 900, 500));
        fresh.world.Step(1.0f / 60);
        EXPECT_TRUE(recorder.heard.empty());
        // Once it moves or clicks, there it is.
        if (byClick) engine::Input::Enqueue(InputEvent::Mouse(0, true, 50, 50));
        else engine::Input::Enqueue(InputEvent::MouseMove(50, 50));
        fresh.world.Step(1.0f / 60);
        EXPECT_TRUE(engine::Input::mouseUsed());
        EXPECT_TRUE(engine::EventSystem::IsPointerOverGameObject());
        EXPECT_EQ(recorder.heard.front(), "enter") << byClick;
        EXPECT_EQ(button.state(), byClick ? engine::Button::State::Pressed : engine::Button::State::Highlighted);
    }
}

TEST_F(UiTest, EnterAndExitComeOnceForEachChangeOfHover) {
    int clicks = 0;
    auto& a = AddButton(*canvasObject, "A", -100, 0, clicks).sceneObject().AddComponent<Recorder>();
    auto& b = AddButton(*canvasObject, "B", 100, 0, clicks).sceneObject().AddComponent<Recorder>();
    auto move = [&](float x) {
        engine::Input::Enqueue(InputEvent::MouseMove(At(x, 0).x, At(x, 0).y));
        Step();
    };
    move(-100);
    move(-90);  // still over A
    Step();
    move(100);
    move(110);
    move(0);  // between them
    move(0);
    EXPECT_EQ(a.heard, (std::vector<std::string>{"enter", "exit"}));
    EXPECT_EQ(b.heard, (std::vector<std::string>{"enter", "exit"}));
    auto& button = *b.sceneObject().GetComponent<engine::Button>();
    move(100);
    EXPECT_EQ(button.state(), engine::Button::State::Highlighted);
    EXPECT_EQ(button.targetGraphic()->tint, button.highlightedColor);
}

TEST_F(UiTest, AScriptedClickTakesTheFingersWayAndANameThatIsNoElementStopsTheRun) {
    int clicks = 0;
    AddButton(*canvasObject, "Play", 200, -100, clicks);
    AddButton(*canvasObject, "Covered", -200, 0, clicks);
    AddElement(*canvasObject, "Cover", -200, 0, 300);
    std::string error;
    auto script = headless::InputScript::Parse("0 click Canvas/Play\n"
                                               "3 click Canvas/Covered\n"
                                               "6 click Canvas/Play\n"
                                               "9 click Canvas/Nowhere\n",
                                               error);
    ASSERT_TRUE(script) << error;
    headless::HeadlessRunner runner(world.world, &*script, 1.0f / 60);
    EXPECT_TRUE(runner.Run(9));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(runner.StepFrame());
    EXPECT_EQ(runner.framesRun(), 9u);
    EXPECT_NE(script->error().find("line 4"), std::string::npos) << script->error();
    EXPECT_NE(script->error().find("Canvas/Nowhere"), std::string::npos) << script->error();
}

// The dialogs are templates: one builds a solid panel with a button and a label, and is made
// under a holder that stands off the canvas's centre.
TEST_F(UiTest, ATemplateBuildsAnInterfaceTreeThatTakesClicksWhereItIsPlaced) {
    int clicks = 0;
    engine::Resources::RegisterTemplate("UI/Dialog", [&clicks](engine::SceneObject& root) {
        auto& rt = root.AddComponent<engine::RectTransform>();
        rt.setSizeDelta({400, 300});
        root.AddComponent<engine::CanvasGroup>();
        root.AddComponent<engine::Image>().color = {0, 0, 0, 0.8f};
        auto& ok = root.CreateChild("Buttons").CreateChild("OK");
        auto& okRect = ok.AddComponent<engine::RectTransform>();
        okRect.setSizeDelta({120, 60});
        okRect.setAnchoredPosition({0, -80});
        ok.AddComponent<engine::Image>();
        ok.AddComponent<engine::Button>().onClick.Add([&clicks] { ++clicks; });
        auto& message = root.CreateChild("Message");
        message.AddComponent<engine::RectTransform>().setSizeDelta({360, 100});
        auto& text = message.AddComponent<engine::Text>();
        text.text = "Play again?";
        text.raycastTarget = false;
    });
    auto& holder = canvasObject->CreateChild("Holder");
    holder.AddComponent<engine::RectTransform>().setAnchoredPosition({300, 50});
    int behindClicks = 0;
    AddButton(*canvasObject, "Behind", 300, 50, behindClicks);  // under the dialog's panel
    Step();
    engine::SceneObject* dialog = engine::Instantiate(engine::Resources::LoadTemplate("UI/Dialog"), &holder);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->path(), "Canvas/Holder/Dialog(Clone)");
    ASSERT_NE(dialog->Find("Buttons/OK"), nullptr);
    EXPECT_EQ(world.scene.Find("Canvas/Holder/Dialog(Clone)/Message")->GetComponent<engine::Text>()->text,
              "Play again?");
    EXPECT_EQ(dialog->Find("Buttons/Cancel"), nullptr);
    Step();
    // The template's own placement holds under its parent: the panel is centred on the holder.
    EXPECT_EQ(canvas->ScreenRectOf(*dialog->GetComponent<engine::RectTransform>()), engine::Rect(740, 260, 400, 300));
    MouseClick(At(300, -30));  // the OK button: 80 below the holder
    EXPECT_EQ(clicks, 1);
    MouseClick(At(300, 120));  // the panel, which is solid over the button behind it
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behindClicks, 0);
    // A scripted click finds the button by its path.
    std::string error;
    auto script = headless::InputScript::Parse("0 click Canvas/Holder/Dialog(Clone)/Buttons/OK\n", error);
    ASSERT_TRUE(script) << error;
    headless::HeadlessRunner runner(world.world, &*script, 1.0f / 60);
    EXPECT_TRUE(runner.Run(3));
    EXPECT_EQ(clicks, 2);
}

TEST(UiEvent, ListenersRemovedWhileInvokingAreNotCalledAfterwards) {
    engine::Event<int> event;
    std::vector<int> calls;
    engine::Event<int>::Handle second = 0;
    event.Add([&](int v) {
        calls.push_back(v);
        event.Remove(second);
    });
    second = event.Add([&](int v) { calls.push_back(10 * v); });
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FALSE(event.Remove(second));
    EXPECT_EQ(event.listenerCount(), 1u);
}


// A listener may change or fire its own event; it and what it captured live until it returns
// (a message box's "next page" replaces every listener from inside the running one).
TEST(UiEvent, AListenerMayChangeOrFireItsOwnEventAndLivesUntilItReturns) {
    enum class Change { AddMany, RemoveSelf, RemoveAll, FireAgain };
    struct Token {
        explicit Token(bool& flag) : released(flag) {}
        ~Token() { released = true; }
        bool& released;
    };
    for (const Change change : {Change::AddMany, Change::RemoveSelf, Change::RemoveAll, Change::FireAgain}) {
        SCOPED_TRACE(static_cast<int>(change));
        bool released = false, releasedWhileRunning = false;
        int calls = 0, addedCalls = 0, laterCalls = 0;
        engine::Event<> event;  // goes before what its listeners hold on to
        engine::Event<>::Handle self = 0;
        auto token = std::make_shared<Token>(released);
        self = event.Add([&, token] {
            ++calls;
            switch (change) {
                case Change::AddMany:  // enough to move the list's storage
                    for (int i = 0; i < 16; ++i) event.Add([&addedCalls] { ++addedCalls; });
                    break;
                case Change::RemoveSelf: event.Remove(self); break;
                case Change::RemoveAll: event.RemoveAll(); break;
                case Change::FireAgain:
                    if (calls == 1) event.Invoke();
                    break;
            }
            releasedWhileRunning = releasedWhileRunning || released || token.use_count() == 0;
        });
        event.Add([&laterCalls] { ++laterCalls; });
        token.reset();
        event.Invoke();
        EXPECT_FALSE(releasedWhileRunning);
        event.Invoke();
        switch (change) {
            case Change::AddMany:  // the new ones wait for the next Invoke
                EXPECT_EQ(calls, 2);
                EXPECT_EQ(addedCalls, 16);
                EXPECT_EQ(event.listenerCount(), 34u);
                break;
            case Change::RemoveSelf:
                EXPECT_EQ(calls, 1);
                EXPECT_EQ(laterCalls, 2);
                EXPECT_TRUE(released);  // let go once no Invoke runs
                break;
            case Change::RemoveAll:
                EXPECT_EQ(calls, 1);
                EXPECT_EQ(laterCalls, 0);
                EXPECT_EQ(event.listenerCount(), 0u);
                EXPECT_TRUE(released);
                break;
            case Change::FireAgain:
                EXPECT_EQ(calls, 3);
                EXPECT_EQ(laterCalls, 3);
                break;
        }
    }
}

TEST_F(UiTest, AToggleFlipsOnClicksAndTellsEveryChangeOnlyWhileInteractable) {
    auto& panel = canvasObject->CreateChild("Panel");
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    auto& object = AddElement(panel, "Toggle", 0, 0);
    auto& toggle = object.AddComponent<engine::Toggle>();
    auto& check = *AddElement(object, "Check", 0, 0, 50).GetComponent<engine::Image>();
    toggle.setGraphic(&check);
    std::vector<bool> heard;
    toggle.onValueChanged.Add([&](bool on) { heard.push_back(on); });
    EXPECT_FALSE(check.sceneObject().activeSelf());
    Step();
    MouseClick(At(0, 0));  // on the mark: its object passes the click up to the toggle
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(check.sceneObject().activeSelf());
    MouseClick(At(40, 40));  // off the mark, on the toggle
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(check.sceneObject().activeSelf());
    toggle.setIsOn(true);
    toggle.setIsOn(true);  // the same value: nothing to tell
    EXPECT_TRUE(check.sceneObject().activeSelf());
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
    for (const bool own : {false, true}) {
        toggle.interactable = own;
        group.interactable = !own;
        MouseClick(At(40, 40));
        EXPECT_TRUE(toggle.isOn()) << own;
    }
    EXPECT_EQ(heard.size(), 3u);
    group.interactable = true;
    TouchTap(1, At(40, 40));
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(heard.size(), 4u);
}

// A 200 x 200 viewport at the centre with a 200 x 600 content hung from its top, and a
// scrollbar beside it: the content can rise 400 units.
class ScrollTest : public UiTest {
protected:
    ScrollTest() {
        auto& view = AddElement(*canvasObject, "View", 0, 0, 200);
        scroll = &view.AddComponent<engine::ScrollRect>();
        auto& content = view.CreateChild("Content");
        contentRect = &content.AddComponent<engine::RectTransform>();
        contentRect->setAnchorMin({0, 1});
        contentRect->setAnchorMax({1, 1});
        contentRect->setPivot({0.5f, 1});
        contentRect->setSizeDelta({0, 600});
        contentRect->setAnchoredPosition({0, 0});
        content.AddComponent<engine::Image>();
        auto& item = AddButton(content, "Item", 0, -50, itemClicks).sceneObject();  // near the top of the content
        item.GetComponent<engine::RectTransform>()->setAnchorMin({0.5f, 1});
        item.GetComponent<engine::RectTransform>()->setAnchorMax({0.5f, 1});
        item.GetComponent<engine::RectTransform>()->setAnchoredPosition({0, -50});
        auto& barObject = AddElement(*canvasObject, "Bar", 200, 0, 200);
        barObject.GetComponent<engine::RectTransform>()->setSizeDelta({20, 200});
        bar = &barObject.AddComponent<engine::Scrollbar>();
        auto& handle = barObject.CreateChild("Handle");
        bar->setHandleRect(&handle.AddComponent<engine::RectTransform>());
        handle.AddComponent<engine::Image>();
        scroll->setContent(contentRect);
        scroll->setVerticalScrollbar(bar);
        bar->onValueChanged.Add([this](float v) { barValues.push_back(v); });
        Step();
    }
    // The mouse down at a canvas point, moved by dy units over frames of at most 20, and up.
    void MouseDrag(engine::Vector2 from, float dy) {
        engine::Input::Enqueue(InputEvent::Mouse(0, true, from.x, from.y));
        Step();
        float moved = 0;
        while (moved != dy) {
            moved += std::clamp(dy - moved, -20.0f, 20.0f);
            engine::Input::Enqueue(InputEvent::MouseMove(from.x, from.y + moved));
            Step();
        }
        engine::Input::Enqueue(InputEvent::Mouse(0, false, from.x, from.y + dy));
        Step();
    }
    float contentTop() const { return contentRect->anchoredPosition().y; }

    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* contentRect = nullptr;
    engine::Scrollbar* bar = nullptr;
    std::vector<float> barValues;
    int itemClicks = 0;
};

// Buttons, toggles and scrollbars show their state by the same tints: a toggle on its box, a
// scrollbar on its handle, which is pressed with the bar.
TEST_F(ScrollTest, EveryControlShowsHighlightedPressedAndDisabledTints) {
    auto& panel = canvasObject->CreateChild("Panel");
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    int clicks = 0;
    engine::Button& button = AddButton(panel, "Button", -300, 200, clicks);
    engine::Toggle& toggle = AddElement(panel, "Toggle", -300, 0).AddComponent<engine::Toggle>();
    bar->sceneObject().SetParent(&panel, true);
    struct Control {
        const char* what;
        engine::Selectable* control;
        engine::Image* shows;
        engine::Vector2 at;
    };
    const Control controls[] = {
        {"button", &button, button.GetComponent<engine::Image>(), At(-300, 200)},
        {"toggle", &toggle, toggle.GetComponent<engine::Image>(), At(-300, 0)},
        {"scrollbar by its handle", bar, bar->handleRect()->GetComponent<engine::Image>(), At(200, 80)},
        {"scrollbar by its bar", bar, bar->handleRect()->GetComponent<engine::Image>(), At(200, -80)},
    };
    for (const Control& c : controls) {
        const engine::Selectable& s = *c.control;
        engine::Input::Enqueue(InputEvent::MouseMove(c.at.x, c.at.y));
        Step();
        EXPECT_EQ(c.shows->tint, s.highlightedColor) << c.what;
        engine::Input::Enqueue(InputEvent::Mouse(0, true, c.at.x, c.at.y));
        Step();
        EXPECT_EQ(c.shows->tint, s.pressedColor) << c.what;
        engine::Input::Enqueue(InputEvent::Mouse(0, false, c.at.x, c.at.y));
        Step();
        EXPECT_EQ(c.shows->tint, s.highlightedColor) << c.what;
        engine::Input::Enqueue(InputEvent::MouseMove(At(-500, -300).x, At(-500, -300).y));
        Step();
        EXPECT_EQ(c.shows->tint, s.normalColor) << c.what;
        // Disabled by itself or by a group above it.
        c.control->interactable = false;
        Step();
        EXPECT_EQ(c.shows->tint, s.disabledColor) << c.what;
        c.control->interactable = true;
        group.interactable = false;
        Step();
        EXPECT_EQ(c.shows->tint, s.disabledColor) << c.what;
        // A disabled control is not pressed.
        engine::Input::Enqueue(InputEvent::Mouse(0, true, c.at.x, c.at.y));
        Step();
        group.interactable = true;
        Step();
        EXPECT_EQ(c.shows->tint, s.highlightedColor) << c.what;
        engine::Input::Enqueue(InputEvent::Mouse(0, false, c.at.x, c.at.y));
        engine::Input::Enqueue(InputEvent::MouseMove(At(-500, -300).x, At(-500, -300).y));
        Step();
    }
    // The toggle's mark is not its state's image: its own colour is left alone.
    auto& check = *AddElement(toggle.sceneObject(), "Check", 0, 0, 50).GetComponent<engine::Image>();
    toggle.setGraphic(&check);
    toggle.interactable = false;
    toggle.setIsOn(true);
    Step();
    EXPECT_EQ(check.tint, engine::Color::white());
}

TEST_F(ScrollTest, DraggingTheViewMovesTheContentWithinItsBoundsAndTheBarAlong) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    EXPECT_FLOAT_EQ(bar->value(), 1);
    EXPECT_NEAR(bar->size(), 1.0f / 3, 1e-5f);
    // Up by 100 with the mouse (from over a button, which the drag then keeps from clicking).
    MouseDrag(At(0, 50), 100);
    EXPECT_NEAR(contentTop(), 100, 1e-3f);
    EXPECT_NEAR(bar->value(), 0.75f, 1e-5f);
    EXPECT_EQ(itemClicks, 0);
    // A finger pushes it past the end: it stops there.
    engine::Input::Enqueue(InputEvent::TouchAt(2, TouchPhase::Began, At(0, -80).x, At(0, -80).y));
    Step();
    for (float y = -60; y <= 360; y += 20) {
        engine::Input::Enqueue(InputEvent::TouchAt(2, TouchPhase::Moved, At(0, y).x, At(0, y).y));
        Step();
    }
    EXPECT_NEAR(contentTop(), 400, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    EXPECT_FLOAT_EQ(bar->value(), 0);
    engine::Input::Enqueue(InputEvent::TouchAt(2, TouchPhase::Ended, At(0, 360).x, At(0, 360).y));
    Step();
    // And back down past the top.
    MouseDrag(At(0, 0), -360);
    MouseDrag(At(0, 0), -100);
    EXPECT_NEAR(contentTop(), 0, 1e-3f);
    EXPECT_FLOAT_EQ(bar->value(), 1);
    // Every change was told, and only changes (no value twice in a row).
    ASSERT_FALSE(barValues.empty());
    EXPECT_FLOAT_EQ(barValues.back(), 1);
    for (std::size_t i = 1; i < barValues.size(); ++i) EXPECT_NE(barValues[i], barValues[i - 1]) << i;
    // A short move is no drag: the button under it clicks.
    MouseDrag(At(0, 50), 5);
    EXPECT_EQ(itemClicks, 1);
    EXPECT_NEAR(contentTop(), 0, 1e-3f);
}

// Content scrolled out of the viewport is not drawn, and so takes no pointer either: a row of a
// scrolled list must not catch a tap meant for what lies above the list.
TEST_F(ScrollTest, ContentScrolledOutOfTheViewportTakesNoClicks) {
    MouseDrag(At(0, -50), 100);  // the item rises from 50 to 150, above the view's top at 100
    ASSERT_NEAR(contentTop(), 100, 1e-3f);
    MouseClick(At(0, 150));
    EXPECT_EQ(itemClicks, 0);
    // Still clicked where it is in sight: brought back down, then clicked at its place.
    MouseDrag(At(0, -50), -100);
    MouseClick(At(0, 50));
    EXPECT_EQ(itemClicks, 1);
}

TEST_F(ScrollTest, TheWheelScrollsTheViewUnderTheMouseWithinItsBounds) {
    auto wheel = [&](float x, float steps) {
        engine::Input::Enqueue(InputEvent::MouseMove(At(x, 0).x, At(x, 0).y));
        engine::Input::Enqueue(InputEvent::MouseWheel(0, steps));
        Step();
    };
    wheel(0, -1);  // towards the user: further down the content
    EXPECT_NEAR(contentTop(), 40, 1e-3f);
    EXPECT_NEAR(bar->value(), 0.9f, 1e-5f);
    Step();  // the turn was this frame's only
    EXPECT_NEAR(contentTop(), 40, 1e-3f);
    wheel(0, 2);
    EXPECT_NEAR(contentTop(), 0, 1e-3f);
    wheel(0, -100);
    EXPECT_NEAR(contentTop(), 400, 1e-3f);
    wheel(400, 3);  // not over the view
    EXPECT_NEAR(contentTop(), 400, 1e-3f);
}

TEST_F(ScrollTest, TheBarAndTheViewFollowEachOther) {
    bar->setValue(0.25f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-5f);
    EXPECT_NEAR(contentTop(), 300, 1e-3f);
    scroll->setVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(bar->value(), 0.5f, 1e-5f);
    EXPECT_NEAR(contentTop(), 200, 1e-3f);
    Step();
    // The handle sits halfway along the bar's free travel (200 less its third).
    const engine::Rect handle = canvas->ScreenRectOf(*bar->handleRect());
    EXPECT_NEAR(handle.height, 200.0f / 3, 1e-2f);
    EXPECT_NEAR(handle.center().y, At(0, 0).y, 1e-2f);
    // Dragging the handle up by a quarter of its travel moves the value by a quarter.
    const float travel = 200 - 200.0f / 3;
    MouseDrag(At(200, 0), travel / 4);
    EXPECT_NEAR(bar->value(), 0.75f, 1e-4f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);
    EXPECT_NEAR(contentTop(), 100, 1e-2f);
    // Content that grows keeps the bar true.
    contentRect->setSizeDelta({0, 1000});
    Step();
    EXPECT_NEAR(bar->size(), 0.2f, 1e-5f);
    EXPECT_NEAR(bar->value(), 1 - 100.0f / 800, 1e-4f);
}

TEST_F(ScrollTest, AScriptedScrollDragsTheViewToItsValueAndANameThatIsNoViewStopsTheRun) {
    std::string error;
    auto script = headless::InputScript::Parse("0 scroll Canvas/View 0.98\n"
                                               "100 scroll Canvas/View 0\n"
                                               "300 scroll Canvas/View 0.6\n"
                                               "500 scroll Canvas/View 0.995\n"
                                               "700 scroll Canvas/Bar 0.5\n",
                                               error);
    ASSERT_TRUE(script) << error;
    headless::HeadlessRunner runner(world.world, &*script, 1.0f / 60);
    const float tolerance = headless::InputScript::kScrollTolerance;
    EXPECT_TRUE(runner.Run(100));  // 8 pixels: within the drag threshold
    EXPECT_NEAR(bar->value(), 0.98f, tolerance);
    EXPECT_LT(bar->value(), 1);
    EXPECT_TRUE(runner.Run(200));  // further than one stroke across the viewport
    EXPECT_EQ(bar->value(), 0);  // an end exactly, not within the tolerance
    EXPECT_TRUE(runner.Run(200));
    EXPECT_NEAR(bar->value(), 0.6f, tolerance);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), bar->value(), 1e-5f);
    EXPECT_TRUE(runner.Run(200));
    EXPECT_NEAR(bar->value(), 0.995f, tolerance);
    EXPECT_FALSE(engine::Input::GetMouseButton(0));  // the last stroke was lifted
    EXPECT_FALSE(runner.StepFrame());
    EXPECT_NE(script->error().find("line 5"), std::string::npos) << script->error();
    EXPECT_NE(script->error().find("Canvas/Bar"), std::string::npos) << script->error();
    std::string bad;
    EXPECT_FALSE(headless::InputScript::Parse("0 scroll Canvas/View 1.5\n", bad));
    EXPECT_NE(bad.find("line 1"), std::string::npos) << bad;
}

}  // namespace

// On a screen that the canvas scales, pixels and units do not divide evenly; a scroll to an end
// must still land on it exactly, since "scrolled to the end" is a test for 0.
TEST_F(ScrollTest, AScriptedScrollToAnEndLandsOnItExactlyOnAScaledScreen) {
    engine::Screen::SetSize(997, 1283);
    Step();
    std::string error;
    // First near the end, within the tolerance of a middle value but not on the end itself.
    auto script = headless::InputScript::Parse("0 scroll Canvas/View 0.009\n"
                                               "300 scroll Canvas/View 0\n"
                                               "600 scroll Canvas/View 1\n",
                                               error);
    ASSERT_TRUE(script) << error;
    headless::HeadlessRunner runner(world.world, &*script, 1.0f / 60);
    EXPECT_TRUE(runner.Run(300));
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(runner.Run(300));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(runner.Run(300));
    EXPECT_EQ(bar->value(), 1);
}
