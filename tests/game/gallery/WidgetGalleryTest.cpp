// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery scene as "--scene gallery" opens it on a phone held upright, tried with clicks,
// taps and drags through the engine's input.
#include "game/gallery/WidgetGallery.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/base/Random.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GalleryScene.h"
#include "toolkit/GUI/ListView.h"
#include "toolkit/GUI/Popup.h"
#include "toolkit/Messaging/Messenger.h"

namespace {

class GallerySceneTest : public ::testing::Test {
protected:
    void Open(int width, int height) {
        engine::ResetProcessState();
        engine::Log::SetEcho(false);
        engine::Screen::SetSize(width, height);
        engine::Random::Seed(1234);
        toolkit::Messenger::RemoveAll();
        game::RegisterGalleryScene();
        world = std::make_unique<engine::World>();
        ASSERT_NE(world->LoadScene(game::kGallerySceneName), nullptr);
        Step(150);  // the show's message box is up: let it go
        Click("Canvas/MessageBox/Button");
    }
    void TearDown() override {
        world.reset();
        toolkit::Messenger::RemoveAll();
    }

    engine::SceneObject& Object(const std::string& path) const {
        engine::SceneObject* found = world->ActiveScene()->Find(path);
        if (!found) throw std::runtime_error("no object at " + path);
        return *found;
    }
    engine::SceneObject& Card(const std::string& path) const {
        return Object(std::string(game::kWidgetGalleryPath) + "/" + path);
    }
    static engine::Rect RectOf(const engine::SceneObject& object) {
        return engine::Canvas::Of(object)->ScreenRectOf(*object.GetComponent<engine::RectTransform>());
    }
    void Click(const engine::SceneObject& object) {
        const engine::Vector2 at = RectOf(object).center();
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, at.x, at.y));
        Step(1);
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, at.x, at.y));
        Step(1);
    }
    void Click(const std::string& path) { Click(Object(path)); }
    // A finger drawn up the widgets' view from its lower part, a frame a step.
    void DragViewUp() {
        const engine::Rect view = RectOf(Object("Canvas/Widgets/View"));
        const float x = view.xMax() - 8, from = view.yMin() + view.height * 0.2f, to = view.yMin() + view.height * 0.8f;
        const int id = nextFinger++;
        engine::Input::Enqueue(engine::InputEvent::TouchAt(id, engine::TouchPhase::Began, x, from));
        Step(1);
        for (int i = 1; i <= 6; ++i) {
            engine::Input::Enqueue(
                engine::InputEvent::TouchAt(id, engine::TouchPhase::Moved, x, from + (to - from) * static_cast<float>(i) / 6));
            Step(1);
        }
        engine::Input::Enqueue(engine::InputEvent::TouchAt(id, engine::TouchPhase::Ended, x, to));
        Step(1);
    }
    // Scrolls until the element lies wholly in the view; false if it never does.
    bool Reveal(const engine::SceneObject& object) {
        for (int i = 0; i < 40; ++i) {
            const engine::Rect view = RectOf(Object("Canvas/Widgets/View")), rect = RectOf(object);
            if (rect.yMin() >= view.yMin() - 0.5f && rect.yMax() <= view.yMax() + 0.5f) return true;
            DragViewUp();
        }
        return false;
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world->Step(0.02f);
    }
    float Alpha(const std::string& path) const { return engine::CanvasGroup::AlphaOf(Object(path)); }

    std::unique_ptr<engine::World> world;
    int nextFinger = 1;
};

TEST_F(GallerySceneTest, TheTabsShowOnePageAtATimeAndOnlyItTakesClicks) {
    Open(390, 844);
    EXPECT_EQ(Alpha("Canvas/Effects"), 1.0f);
    EXPECT_EQ(Alpha("Canvas/Widgets"), 0.0f);
    Click("Canvas/WidgetsTab");
    EXPECT_EQ(Alpha("Canvas/Effects"), 0.0f);
    EXPECT_EQ(Alpha("Canvas/Widgets"), 1.0f);
    // The hidden page's message button lies under the widgets: a click there opens no message.
    auto& box = Object("Canvas/MessageBox");
    Click("Canvas/Effects/MessageButton");
    EXPECT_EQ(engine::CanvasGroup::AlphaOf(box), 0.0f);
    Click("Canvas/EffectsTab");
    Click("Canvas/Effects/MessageButton");
    EXPECT_EQ(engine::CanvasGroup::AlphaOf(box), 1.0f);
}

TEST_F(GallerySceneTest, TheWidgetsWorkAndTheLastCardScrollsIntoView) {
    Open(390, 844);
    Click("Canvas/WidgetsTab");
    auto& stars = *Card("Tabs/StarsPanel").GetComponent<engine::CanvasGroup>();
    auto& moons = *Card("Tabs/MoonsPanel").GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(stars.alpha, 1.0f);
    EXPECT_EQ(moons.alpha, 0.0f);
    Click(Card("Tabs/Moons"));
    EXPECT_EQ(stars.alpha, 0.0f);
    EXPECT_EQ(moons.alpha, 1.0f);
    // The state shows in the buttons' colours.
    EXPECT_NE(Card("Tabs/Stars").GetComponent<engine::Image>()->color,
              Card("Tabs/Moons").GetComponent<engine::Image>()->color);

    engine::SceneObject& drawer = Card("Slider/GallerySlider");
    const float closedX = drawer.transform().localPosition.x;
    Click(Card("Slider/SlideButton"));
    Step(30);
    EXPECT_GT(drawer.transform().localPosition.x, closedX + 150);
    Click(Card("Slider/SlideButton"));
    Step(30);
    EXPECT_EQ(drawer.transform().localPosition.x, closedX);

    const auto* list = Card("List/View/Content").GetComponent<toolkit::ListView>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Views().size(), 6u);
    EXPECT_EQ(list->Views()[2]->Find("Face/Label")->GetComponent<engine::Text>()->text, "Row 3");

    // One column on an upright phone: the last card is under the screen until scrolled to.
    engine::SceneObject& chain = Card("Chain");
    ASSERT_TRUE(Reveal(chain));
    auto& badge = *Card("Chain/Badge").GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(badge.alpha, 1.0f);
    Click(Card("Chain/BadgeButton"));
    EXPECT_EQ(badge.alpha, 0.0f);
    Click(Card("Chain/BadgeButton"));
    EXPECT_EQ(badge.alpha, 1.0f);

    auto& card = *Card("Chain/Card").GetComponent<engine::CanvasGroup>();
    Step(200);  // round and round: it fades in and out
    EXPECT_GT(card.alpha, 0.0f);
    const engine::Color before = Card("Animation/Picture").GetComponent<engine::Image>()->color;
    Step(20);
    EXPECT_NE(Card("Animation/Picture").GetComponent<engine::Image>()->color, before);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
}

// Many popups at once on an upright tablet: the oldest go, and the stack stays in its area.
TEST_F(GallerySceneTest, PopupsPressedQuicklyStayInTheirArea) {
    Open(768, 1024);
    for (int i = 0; i < 6; ++i) Click("Canvas/Effects/PopupButton");
    Step(200);  // each starts under the one before and climbs
    const auto& area = *Object(game::kPopupAreaPath).GetComponent<toolkit::Popup>();
    ASSERT_GE(area.Popups.size(), 2u);
    const engine::Rect room = RectOf(Object(game::kPopupAreaPath));
    for (const auto& popup : area.Popups) {
        ASSERT_TRUE(popup);
        const engine::Rect r = RectOf(*popup);
        EXPECT_GE(r.yMin(), room.yMin() - 1);
        EXPECT_LE(r.yMax(), room.yMax() + 1);
    }
}

}  // namespace
