// The widget gallery built under a canvas and tried with scripted clicks.
#include "game/gallery/WidgetGallery.h"

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"
#include "toolkit/GUI/ListView.h"
#include "toolkit/Messaging/Messenger.h"

namespace {

class WidgetGalleryTest : public ::testing::Test {
protected:
    // Handlers left on the static messenger go first, before the gallery is built. The canvas gets
    // its components before the build, and one frame is run so that each test starts from a
    // gallery that has been stepped once.
    WidgetGalleryTest() : world(1234, 1280, 720) {
        toolkit::Messenger::RemoveAll();
        canvas = &world.scene.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        game::BuildWidgetGallery(*canvas);
        Step();
    }
    // This body runs before the members are destroyed, so the messenger lets go of its handlers
    // while the world still exists.
    ~WidgetGalleryTest() override { toolkit::Messenger::RemoveAll(); }

    engine::SceneObject& Find(const char* path) const {
        engine::SceneObject* found = canvas->Find(std::string("WidgetGallery/") + path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    // Clicks the centre of an element with the mouse.
    void Click(const char* path) {
        // The position is worked out afresh on each click, so an element that has moved is hit
        // where it is now. With x = 100 and width = 80 the pointer goes to 140. Press and release
        // are queued in separate frames, so a click takes two steps.
        const auto* canvasComponent = canvas->GetComponent<engine::Canvas>();
        const engine::Rect r = canvasComponent->ScreenRectOf(*Find(path).GetComponent<engine::RectTransform>());
        const float x = r.x + r.width / 2;
        const float y = r.y + r.height / 2;
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, x, y));
        Step();
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, x, y));
        Step();
    }
    // A frame lasts 0.02 s, so Step(30) runs 0.6 s of game time.
    void Step(int frames = 1) { world.Step(frames, 0.02f); }

    testing_support::TestWorld world;
    // Points into the scene that world owns, so it must not be used after world is gone.
    engine::SceneObject* canvas = nullptr;
};

TEST_F(WidgetGalleryTest, TheTabsSwitchTheirPanels) {
    auto& stars = *Find("Tabs/StarsPanel").GetComponent<engine::CanvasGroup>();
    auto& moons = *Find("Tabs/MoonsPanel").GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(stars.alpha, 1.0f);
    EXPECT_EQ(moons.alpha, 0.0f);
    Click("Tabs/Moons");
    EXPECT_EQ(stars.alpha, 0.0f);
    EXPECT_EQ(moons.alpha, 1.0f);
    // The state shows in the buttons' colours.
    EXPECT_NE(Find("Tabs/Stars").GetComponent<engine::Image>()->color,
              Find("Tabs/Moons").GetComponent<engine::Image>()->color);
}

TEST_F(WidgetGalleryTest, TheButtonSlidesThePanelAcrossAndBack) {
    engine::SceneObject& drawer = Find("Slider/GallerySlider");
    // Taken before the first click, since the second slide has to end at exactly this value, while
    // the opening one only has to pass it by more than 150.
    const float closedX = drawer.transform().localPosition.x;
    Click("Slider/SlideButton");
    Step(30);
    EXPECT_GT(drawer.transform().localPosition.x, closedX + 150);
    Click("Slider/SlideButton");
    Step(30);
    EXPECT_EQ(drawer.transform().localPosition.x, closedX);
}

TEST_F(WidgetGalleryTest, TheListHoldsItsRowsTheCardFadesAndTheBadgeButtonWorks) {
    const auto* list = Find("List/View/Content").GetComponent<toolkit::ListView>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Views().size(), 6u);
    // Views count from 0 and labels from 1, so index 2 holds "Row 3".
    EXPECT_EQ(list->Views()[2]->Find("Face/Label")->GetComponent<engine::Text>()->text, "Row 3");

    auto& card = *Find("Chain/Card").GetComponent<engine::CanvasGroup>();
    // After 25 frames, 0.5 s, the fade has to be under way, with alpha strictly between its two
    // ends.
    Step(25);
    EXPECT_GT(card.alpha, 0.0f);
    EXPECT_LT(card.alpha, 1.0f);
    Step(200);  // once round and into the next round
    EXPECT_GT(card.alpha, 0.0f);

    auto& badge = *Find("Chain/Badge").GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(badge.alpha, 1.0f);
    Click("Chain/BadgeButton");
    // Checked straight after the click's two frames, so the badge has to be fully hidden by then,
    // without a longer fade.
    EXPECT_EQ(badge.alpha, 0.0f);
    Click("Chain/BadgeButton");
    EXPECT_EQ(badge.alpha, 1.0f);

    const engine::Color before = Find("Animation/Picture").GetComponent<engine::Image>()->color;
    Step(20);
    EXPECT_NE(Find("Animation/Picture").GetComponent<engine::Image>()->color, before);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
}

}  // namespace
