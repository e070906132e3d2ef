// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"
#include "toolkit/GUI/MessageBox.h"

namespace {

using toolkit::MessageBox;

// A panel as a scene lays it out: group and image on it, a label, a button with its label.
struct MessageBoxTest : ::testing::Test {
    MessageBoxTest() {
        canvasComponent = &canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>();
        panel.AddComponent<engine::RectTransform>().setSizeDelta({600, 300});
        group = &panel.AddComponent<engine::CanvasGroup>();
        panelImage = &panel.AddComponent<engine::Image>();
        text = &panel.CreateChild("Text").AddComponent<engine::Text>();
        engine::SceneObject& buttonObject = panel.CreateChild("Button");
        buttonObject.AddComponent<engine::RectTransform>().setSizeDelta({200, 100});
        buttonImage = &buttonObject.AddComponent<engine::Image>();
        button = &buttonObject.AddComponent<engine::Button>();
        buttonText = &buttonObject.CreateChild("Text").AddComponent<engine::Text>();
        // The box goes on last, when the group, images, labels and button it works with are
        // already in place.
        panel.AddComponent<MessageBox>();
    }
    // A mouse click on the button's centre, through the input queue and the event system.
    void ClickButton() {
        // The canvas turns the button's rect into screen coordinates, which is what mouse events
        // carry. Press and release are queued before separate steps, so they arrive in different
        // frames, as with a real click.
        const engine::Rect r = canvasComponent->ScreenRectOf(*button->sceneObject().GetComponent<engine::RectTransform>());
        const float x = r.x + r.width / 2, y = r.y + r.height / 2;
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, x, y));
        world.world.Step(1.0f / 60);
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, x, y));
        world.world.Step(1.0f / 60);
    }
    // Shown and Hidden each demand all three group settings, so a half-changed group, say alpha 1
    // but not interactable, is neither. A test must therefore ask for the state it expects and not
    // negate the other one.
    bool Shown() const { return group->alpha == 1 && group->interactable && group->blocksRaycasts; }
    bool Hidden() const { return group->alpha == 0 && !group->interactable && !group->blocksRaycasts; }

    // The world must stay declared before canvas and panel: members are initialised in this order,
    // and those two are created from the world's scene before the constructor body runs.
    testing_support::TestWorld world;
    engine::SceneObject& canvas = world.scene.CreateObject("Canvas");
    engine::SceneObject& panel = canvas.CreateChild("MessageBox");
    engine::Canvas* canvasComponent = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Image* panelImage = nullptr;
    engine::Text* text = nullptr;
    engine::Image* buttonImage = nullptr;
    engine::Button* button = nullptr;
    engine::Text* buttonText = nullptr;
};

TEST_F(MessageBoxTest, ItStartsHiddenAndWithoutACallbackOneClickHidesIt) {
    EXPECT_TRUE(Hidden());
    MessageBox::Show("Hello there", "OK");
    EXPECT_EQ(text->text, "Hello there");
    EXPECT_EQ(buttonText->text, "OK");
    EXPECT_TRUE(Shown());
    // Invoke runs the listeners directly, so this test needs no layout, input or frame step.
    button->onClick.Invoke();
    EXPECT_TRUE(Hidden());
}

TEST_F(MessageBoxTest, ACallbackDecidesAndASecondShowReplacesTheFirstCallback) {
    int first = 0, second = 0;
    MessageBox::Show("One", "Keep", [&] {
        ++first;
        // The callback's result decides what the click does: false keeps the box open, true hides
        // it.
        return false;
    });
    button->onClick.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(Shown());
    MessageBox::Show("Two", "Close", [&] {
        ++second;
        return true;
    });
    button->onClick.Invoke();
    // The first callback's count stays at 1, which shows that the second Show replaced the
    // listener and did not add another beside it.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(Hidden());
}

// The "next page" pattern: the callback shows the next text from inside the click, which
// replaces the very listener that is running; it and what it holds must outlive the call.
TEST_F(MessageBoxTest, ACallbackMayShowTheNextPageFromInsideItsOwnClick) {
    // Each listener holds one of these, and its destructor raises the flag, so the test can see
    // when a listener's captures are let go.
    struct Token {
        explicit Token(bool& flag) : released(flag) {}
        ~Token() { released = true; }
        bool& released;
    };
    const std::vector<std::string> pages{"One", "Two", "Three"};
    std::size_t page = 0;
    bool released = false, releasedWhileRunning = false;
    // This is a named std::function so that the button's callback can call it again for the next
    // page. The callback captures it and the locals above by reference.
    std::function<void()> showPage = [&] {
        auto token = std::make_shared<Token>(released);
        // All tokens share one flag, so it is cleared for each page after the previous listener
        // may have raised it. If the Show below destroyed the running listener at once, the flag
        // would be true again when showPage returns.
        released = false;
        MessageBox::Show(pages[page], page + 1 < pages.size() ? "Next" : "Done", [&, token] {
            // The page count goes 1, 2, 3 over three clicks. The first two show another page and
            // return false to keep the box open; the third equals the number of pages and closes
            // it.
            if (++page == pages.size()) return true;
            showPage();
            // This runs after the nested Show has replaced the current listener, so a raised flag
            // or an empty token here means its captures died during the call. The result is
            // accumulated because a later page clears the flag.
            releasedWhileRunning = releasedWhileRunning || released || !token;
            return false;
        });
    };
    showPage();
    world.world.Step(1.0f / 60);
    for (const std::string expected : {"Two", "Three"}) {
        ClickButton();
        EXPECT_EQ(text->text, expected);
        EXPECT_TRUE(Shown());
    }
    EXPECT_EQ(buttonText->text, "Done");
    ClickButton();
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(page, pages.size());
    EXPECT_FALSE(releasedWhileRunning);
    button->onClick.RemoveAll();  // the last page's listener holds on to this test's locals
}

TEST_F(MessageBoxTest, StyleColoursThePanelTheTextTheButtonAndItsLabel) {
    // Four different colours, so that two parts swapped by mistake would fail the test.
    const engine::Color a{0.1f, 0, 0, 1}, b{0, 0.2f, 0, 1}, c{0, 0, 0.3f, 1}, d{0.4f, 0.4f, 0, 1};
    MessageBox::Style(a, b, c, d);
    EXPECT_EQ(panelImage->color, a);
    EXPECT_EQ(text->color, b);
    EXPECT_EQ(buttonImage->color, c);
    EXPECT_EQ(buttonText->color, d);
}

// This one does not use the fixture, which would create a box. The two warnings are one from each
// call.
TEST(MessageBoxMissing, ShowAndStyleWithNoBoxWarnAndDoNothing) {
    testing_support::TestWorld world;
    MessageBox::Show("Nobody", "OK");
    MessageBox::Style({}, {}, {}, {});
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 2u);
}

}  // namespace
