// SPDX-License-Identifier: GPL-3.0-or-later
// Toggle sprites, tab groups and the canvas-group button, clicked through the interface as the
// backend feeds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"
#include "toolkit/GUI/Buttons/CanvasGroupAlphaButtonController.h"
#include "toolkit/GUI/Buttons/TabButton.h"
#include "toolkit/GUI/Buttons/ToggleSprite.h"

using engine::InputEvent;
using toolkit::CanvasGroupAlphaButtonController;
using toolkit::TabButton;
using toolkit::ToggleSprite;

namespace {

// The two sprites differ in width so that a test can tell from the width alone which one an image
// shows.
const engine::Sprite kOn{10, 10, 100};
const engine::Sprite kOff{20, 20, 100};

// The width of the sprite an image shows, 0 for none.
float Shown(const engine::Image& image) {
    const auto& sprite = image.sprite;
    return sprite ? sprite->width : 0;
}

// A 1280 x 720 screen, so a canvas unit is a pixel; the canvas's centre is the screen's.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() : world(1234, 1280, 720) {
        canvas = &world.scene.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
    }
    // A 100-unit square with an image, centred at (x, y) canvas units from the centre.
    engine::SceneObject& AddElement(const std::string& name, float x, float y) {
        // No size is set here, so the 100-unit square is the RectTransform's default size.
        auto& object = canvas->CreateChild(name);
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.setAnchoredPosition({x, y});
        object.AddComponent<engine::Image>();
        return object;
    }
    // Takes the same centre-based coordinates as AddElement. Adding half the 1280 x 720 screen
    // gives pixels, so (-100, 200) is clicked at (540, 560). Press and release go into separate
    // frames.
    void Click(float x, float y) {
        engine::Input::Enqueue(InputEvent::Mouse(0, true, 640 + x, 360 + y));
        Step();
        engine::Input::Enqueue(InputEvent::Mouse(0, false, 640 + x, 360 + y));
        Step();
    }
    // The key is down for one frame and released in the next, so one call is one press.
    void PressKey(engine::KeyCode key) {
        engine::Input::Enqueue(InputEvent::KeyChange(key, true));
        Step();
        engine::Input::Enqueue(InputEvent::KeyChange(key, false));
        Step();
    }
    void Step() { world.world.Step(1.0f / 60); }

    testing_support::TestWorld world;
    engine::SceneObject* canvas = nullptr;
};

// --- Toggle sprites --------------------------------------------------------------------------------

TEST_F(WidgetTest, AToggleSpriteShowsItsStateAndTellsEveryUpdateEvenWithoutAChange) {
    engine::SceneObject& object = AddElement("Sound", 0, 0);
    auto& image = *object.GetComponent<engine::Image>();
    image.sprite = engine::Sprite{30, 30, 100};
    auto& toggle = object.AddComponent<ToggleSprite>();
    toggle.OnSprite = kOn;
    toggle.OffSprite = kOff;
    std::vector<bool> told;
    toggle.ToggleCallback = [&told](bool on) { told.push_back(on); };
    Step();
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(Shown(image), 30);  // untouched until the first update
    toggle.Toggle();
    EXPECT_EQ(Shown(image), kOff.width);
    toggle.Toggle();
    EXPECT_EQ(Shown(image), kOn.width);
    toggle.SetIsOn(true);
    toggle.SetIsOn(false);
    // One entry for each of the four calls: Toggle to off, Toggle to on, SetIsOn(true) while it is
    // already on, and SetIsOn(false). The second true in a row is the update without a change.
    EXPECT_EQ(told, (std::vector<bool>{false, true, true, false}));
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_EQ(Shown(image), kOff.width);
}

TEST_F(WidgetTest, AToggleSpriteFlipsOnItsKeyOnlyInTheFrameTheKeyGoesDown) {
    auto& toggle = AddElement("Music", 0, 0).AddComponent<ToggleSprite>();
    toggle.ToggleKey = std::string(1, 'M');  // not a literal: GCC 12 at -O3 warns falsely (-Wrestrict) on it
    std::vector<bool> told;
    toggle.ToggleCallback = [&told](bool on) { told.push_back(on); };
    engine::Input::Enqueue(InputEvent::KeyChange(engine::KeyCode::M, true));
    for (int frame = 0; frame < 4; ++frame) Step();  // held down: one flip
    engine::Input::Enqueue(InputEvent::KeyChange(engine::KeyCode::M, false));
    Step();
    PressKey(engine::KeyCode::N);  // another key
    PressKey(engine::KeyCode::M);
    // The sprite starts on, so the long first press turns it off and the last press turns it on
    // again. The N press in between adds no entry.
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    // No image on its object: it still keeps and tells its state.
    EXPECT_TRUE(toggle.IsOn());
}

// --- Tab groups ------------------------------------------------------------------------------------

class TabTest : public WidgetTest {
protected:
    struct Tab {
        TabButton* button;
        engine::CanvasGroup* panel;
    };
    // Tabs in a row; each lists the tabs named in its group (by index), set up as a scene does.
    std::vector<Tab> MakeTabs(const std::vector<std::vector<int>>& groups, int primary) {
        std::vector<Tab> tabs;
        std::vector<engine::SceneObject*> objects;
        world.world.BeginBatch();
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const std::string name = std::string("Tab").append(std::to_string(i));
            // Tab 0 is centred at x = -300, tab 1 at -100 and tab 2 at 100, all at y = 200. The
            // tests click at these positions, so change both together. The panels all lie on one
            // spot lower down, clear of the tabs.
            engine::SceneObject& object = AddElement(name, -300 + 200 * static_cast<float>(i), 200);
            object.AddComponent<engine::Button>();
            engine::SceneObject& panelObject = AddElement(name + "Panel", 0, -100);
            auto& panel = panelObject.AddComponent<engine::CanvasGroup>();
            auto& tab = object.AddComponent<TabButton>();
            tab.TabPanel = &panelObject;
            // A primary of -1 matches no index and leaves the row without a primary tab.
            tab.IsPrimary = static_cast<int>(i) == primary;
            tab.OnSprite = kOn;
            tab.OffSprite = kOff;
            tabs.push_back({&tab, &panel});
            objects.push_back(&object);
        }
        for (std::size_t i = 0; i < groups.size(); ++i)
            for (int other : groups[i])
                tabs[i].button->TabButtonGroup.emplace_back(objects[static_cast<std::size_t>(other)]);
        world.world.EndBatch();
        return tabs;
    }
    // Checks the whole row, not just the selected tab: every other tab must be off, show its off
    // sprite and have a panel that is transparent and takes no input. The label tells which stage
    // of a test failed.
    static void ExpectSelected(const std::vector<Tab>& tabs, std::size_t selected, const char* label) {
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            const bool on = i == selected;
            EXPECT_EQ(tabs[i].button->IsOn(), on) << label << ": tab " << i;
            EXPECT_EQ(tabs[i].panel->alpha, on ? 1.0f : 0.0f) << label << ": tab " << i;
            EXPECT_EQ(tabs[i].panel->interactable, on) << label << ": tab " << i;
            EXPECT_EQ(tabs[i].panel->blocksRaycasts, on) << label << ": tab " << i;
            EXPECT_EQ(Shown(*tabs[i].button->GetComponent<engine::Image>()), on ? kOn.width : kOff.width)
                << label << ": tab " << i;
        }
    }
};

TEST_F(TabTest, ThePrimaryTabIsSelectedBeforeTheFirstFrameAndAClickSelectsAnother) {
    // The primary is the last to start, so its click finds the others already linked both ways.
    for (int primary : {0, 2}) {
        std::vector<Tab> tabs = MakeTabs({{1, 2}, {0, 2}, {0, 1}}, primary);
        Step();
        ExpectSelected(tabs, static_cast<std::size_t>(primary), "before the first frame");
        // The second tab is the primary in neither round, so this click has to change the
        // selection both times.
        Click(-300 + 200 * 1, 200);
        ExpectSelected(tabs, 1, "after clicking the second");
        // The next round puts new tabs at the same positions, so the old buttons must be gone
        // before it clicks there. The step lets the requested destruction take effect. The old
        // panels stay, but they lie away from the clicks.
        for (Tab& tab : tabs) engine::Destroy(&tab.button->sceneObject());
        Step();
    }
}

TEST_F(TabTest, ATabListedOnlyOneWayStillHidesAndIsHiddenByTheOther) {
    // Only tab 0 lists the other, and no tab is primary.
    std::vector<Tab> tabs = MakeTabs({{1}, {}}, -1);
    Step();
    Click(-300, 200);
    ExpectSelected(tabs, 0, "after clicking the one that lists the other");
    // Tab 1 has an empty group of its own, so it can hide tab 0 only if the link made from tab 0's
    // list works in both directions.
    Click(-100, 200);
    ExpectSelected(tabs, 1, "after clicking the one that lists nothing");
}

TEST_F(TabTest, AGroupListingATabTwiceOrItselfStillSwitchesCleanly) {
    // Each tab names the other twice, which must not create two links.
    std::vector<Tab> tabs = MakeTabs({{1, 1}, {0, 0}}, 0);
    std::vector<bool> firstTold;
    tabs[0].button->ToggleCallback = [&firstTold](bool on) { firstTold.push_back(on); };
    Step();
    ExpectSelected(tabs, 0, "at start");
    // Drops whatever the callback was told during the start, so that only the click below is
    // counted. A double link would then show up as two false entries.
    firstTold.clear();
    Click(-100, 200);
    ExpectSelected(tabs, 1, "after a click");
    // Each tab is linked once, so the other is turned off once.
    EXPECT_EQ(firstTold, std::vector<bool>{false});
    // Called directly and not through a click, this turns on tab 0 and its panel while tab 1's
    // panel stays visible.
    tabs[0].button->SetPanelVisible(true);
    EXPECT_TRUE(tabs[0].button->IsOn());
    EXPECT_EQ(tabs[0].panel->alpha, 1.0f);
    EXPECT_EQ(tabs[1].panel->alpha, 1.0f);  // only a click hides the others
}

// --- Canvas-group button ---------------------------------------------------------------------------

TEST_F(WidgetTest, TheGroupButtonTogglesItsTargetAndLogsEachClickItCannotServe) {
    engine::SceneObject& buttonObject = AddElement("Toggle", 0, 0);
    buttonObject.AddComponent<engine::Button>();
    auto& controller = buttonObject.AddComponent<CanvasGroupAlphaButtonController>();
    // No target has been set yet, so the click can only log an error.
    Click(0, 0);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(engine::Log::Contains("CanvasGroupTarget is not set!", engine::LogLevel::Error));

    // This target has an image but no CanvasGroup, which leads to the second kind of error. It
    // stands 300 units to the side, so that clicks at the centre still hit the button.
    engine::SceneObject& bare = AddElement("Bare", 300, 0);
    controller.CanvasGroupTarget = &bare;
    Click(0, 0);
    Click(0, 0);
    // The error from the first click is still in the log, so the entries are counted by their
    // exact message. Two clicks must give two entries, which shows that the error is repeated and
    // not reported just once.
    std::size_t needsGroup = 0;
    for (const engine::LogEntry& entry : engine::Log::Entries())
        needsGroup += entry.message == "CanvasGroupTarget needs to have a CanvasGroup!" ? 1 : 0;
    EXPECT_EQ(needsGroup, 2u);

    // The group is added after the target was assigned and after two failed clicks, so the
    // controller has to find it at the time of the click.
    auto& group = bare.AddComponent<engine::CanvasGroup>();
    group.alpha = 0.5f;
    group.interactable = group.blocksRaycasts = false;
    Click(0, 0);  // not fully opaque: shown solid
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_TRUE(group.interactable);
    EXPECT_TRUE(group.blocksRaycasts);
    // Now the group is fully opaque, so the same button hides it. Any lower alpha, such as the 0.5
    // above, counts as not shown and goes up to 1 first.
    Click(0, 0);
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_FALSE(group.blocksRaycasts);
}

TEST_F(WidgetTest, TheGroupButtonStopsListeningWhenDestroyed) {
    engine::SceneObject& buttonObject = AddElement("Toggle", 0, 0);
    auto& button = buttonObject.AddComponent<engine::Button>();
    auto& controller = buttonObject.AddComponent<CanvasGroupAlphaButtonController>();
    EXPECT_EQ(button.onClick.listenerCount(), 1u);
    // Destroys the controller alone. The button stays and can still be clicked, so a listener left
    // behind would be called. The removal takes effect in the step that follows.
    engine::Destroy(&controller);
    Step();
    EXPECT_EQ(button.onClick.listenerCount(), 0u);
    Click(0, 0);
    // The controller never had a target, so a listener that was still attached would have logged
    // the missing-target error on this click.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
}

}  // namespace
