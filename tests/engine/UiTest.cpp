// The interface's pointer events, fed through Input as the backend feeds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/headless/HeadlessRunner.h"
#include "backend/headless/InputScript.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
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

}  // namespace
