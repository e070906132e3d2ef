// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <any>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"
#include "toolkit/GUI/PanelSlider.h"
#include "toolkit/Messaging/Messenger.h"

using toolkit::CallbackArgs;
using toolkit::Messenger;
using toolkit::PanelSlider;

namespace {

// One fixed step of 0.02 s per frame.
constexpr float kStep = 0.02f;
const engine::Vector3 kClosed{0, -300, 0};
const engine::Vector3 kOpen{100, 200, 0};

class PanelSliderTest : public ::testing::Test {
protected:
    PanelSliderTest() {
        // The messenger is shared by all tests, so it is emptied before and after each one; a
        // callback left behind would hold a pointer to a fixture that is gone.
        Messenger::RemoveAll();
        object = &world.scene.CreateObject("Drawer");
        // A place that is neither end, so the closed position seen after the first step can only
        // come from the slider.
        object->transform().localPosition = {7, 7, 0};
        slider = &object->AddComponent<PanelSlider>();
        slider->StartPosition = kClosed;
        slider->EndPosition = kOpen;
        for (const char* suffix : {".PanelSlider.AfterToggle", ".PanelSlider.OnShow"}) {
            const std::string message = std::string("Drawer") + suffix;
            // The running key gives the two callbacks of this fixture different keys, 0 and 1.
            Messenger::On(message, toolkit::Callback(this, heardKey_++, [this, message](const CallbackArgs* args) {
                              std::string entry = message;
                              if (args)
                                  for (const std::any& arg : *args)
                                      entry.append(" ").append(std::to_string(std::any_cast<float>(arg)));
                              // A float is written with six decimals, so a direction of 1 is
                              // recorded as the message name followed by 1.000000.
                              heard.push_back(entry);
                          }));
        }
    }
    ~PanelSliderTest() override { Messenger::RemoveAll(); }

    engine::Vector3 Position() const { return object->transform().localPosition; }
    void Steps(int count) { world.Step(count, kStep); }

    testing_support::TestWorld world;
    engine::SceneObject* object = nullptr;
    PanelSlider* slider = nullptr;
    std::vector<std::string> heard;

private:
    std::size_t heardKey_ = 0;
};

TEST_F(PanelSliderTest, ItStartsClosedAndAToggleOpensItWithItsMessagesInHalfASecond) {
    Steps(1);
    EXPECT_EQ(Position(), kClosed);  // the first step places it exactly
    Steps(4);                        // and it rests there
    slider->OnToggle();
    EXPECT_EQ(heard,
              (std::vector<std::string>{"Drawer.PanelSlider.AfterToggle 1.000000", "Drawer.PanelSlider.OnShow"}));
    Steps(13);  // from -0.01 to 0.25 of 0.5: half way, by the symmetric curve
    // Half way between the ends: (0 + 100) / 2 = 50 across and (-300 + 200) / 2 = -50 up.
    EXPECT_NEAR(Position().x, 50, 1e-3);
    EXPECT_NEAR(Position().y, -50, 1e-3);
    // Twelve more steps bring the progress to 0.49, just short of the end.
    Steps(12);
    EXPECT_LT(Position().x, 100);
    Steps(1);                      // 0.51: one step past the end
    EXPECT_EQ(Position(), kOpen);  // at rest exactly at its end
    Steps(10);
    EXPECT_EQ(Position(), kOpen);
    // At rest the progress stood still one step past the end, so the way back is as long.
    slider->OnToggle();
    // From 0.51 back by 13 x 0.02 = 0.26 is 0.25, half way again.
    Steps(13);
    EXPECT_NEAR(Position().x, 50, 1e-3);
}

TEST_F(PanelSliderTest, ASecondToggleClosesItFromWhereverItIsAndTellsOnlyTheDirection) {
    Steps(1);
    slider->OnToggle();
    // Progress is now -0.01 + 6 x 0.02 = 0.11, well before the end.
    Steps(6);
    const engine::Vector3 partWay = Position();
    heard.clear();
    slider->OnToggle();
    EXPECT_EQ(heard, std::vector<std::string>{"Drawer.PanelSlider.AfterToggle -1.000000"});
    Steps(1);
    EXPECT_LT(Position().x, partWay.x);  // turned back at once
    EXPECT_GT(Position().x, 0);
    // After the turn the progress went from 0.11 to 0.09; five more steps reach -0.01, past the
    // start, and the sixth finds the panel at rest.
    Steps(6);
    EXPECT_EQ(Position(), kClosed);
}

TEST_F(PanelSliderTest, TheToggleMessageSetsTheDirectionWithOneFloatAndTogglesWithout) {
    Steps(1);
    const std::string toggle = "Drawer.PanelSlider.Toggle";
    Messenger::Fire(toggle, CallbackArgs{1.0f});
    // Setting the direction by message moves the panel but announces nothing, unlike a toggle.
    EXPECT_TRUE(heard.empty());
    Steps(26);
    EXPECT_EQ(Position(), kOpen);
    Messenger::Fire(toggle, CallbackArgs{1.0f});  // already that way: stays
    Steps(5);
    EXPECT_EQ(Position(), kOpen);

    Messenger::Fire(toggle);
    EXPECT_EQ(heard, std::vector<std::string>{"Drawer.PanelSlider.AfterToggle -1.000000"});
    heard.clear();
    Messenger::Fire(toggle, CallbackArgs{1.0f, 2.0f});  // two arguments toggle too
    EXPECT_EQ(heard,
              (std::vector<std::string>{"Drawer.PanelSlider.AfterToggle 1.000000", "Drawer.PanelSlider.OnShow"}));
    heard.clear();
    // A direction that is no float is refused with a warning instead of throwing at the sender.
    Messenger::Fire(toggle, CallbackArgs{-1});
    EXPECT_TRUE(engine::Log::Contains("Drawer.PanelSlider.Toggle", engine::LogLevel::Warning));
    // Had the -1 been obeyed, 25 steps would have taken the progress from 0.51 down to about 0.01,
    // almost closed.
    Steps(25);
    EXPECT_EQ(Position(), kOpen);
    EXPECT_TRUE(heard.empty());
}

// A direction other than 1 or -1 moves the panel its way and it comes to rest at that end (the
// world stops asking for frames); one with no way is refused.
TEST_F(PanelSliderTest, AnyDirectionComesToRestAtItsEndAndOneWithNoWayIsRefused) {
    struct Case {
        float direction;
        engine::Vector3 end;
        bool refused;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case c : {Case{2, kOpen, false}, Case{0.5f, kOpen, false}, Case{-3, kClosed, false},
                         Case{0, kClosed, true}, Case{nan, kClosed, true}, Case{inf, kClosed, true}}) {
        SCOPED_TRACE(c.direction);
        engine::Log::Clear();
        Steps(1);
        slider->OnToggle();  // open, then the message sets its way
        Steps(5);
        Messenger::Fire("Drawer.PanelSlider.Toggle", CallbackArgs{c.direction});
        EXPECT_EQ(engine::Log::Contains("Drawer.PanelSlider.Toggle", engine::LogLevel::Warning), c.refused);
        if (c.refused) slider->OnToggle();  // back to closing
        Steps(30);
        EXPECT_EQ(Position(), c.end);
        EXPECT_TRUE(world.world.IsAtRest());
        if (c.end == kOpen) slider->OnToggle();
        Steps(30);
        EXPECT_EQ(Position(), kClosed);
    }
}

TEST_F(PanelSliderTest, ItListensFromItsFirstFrameUntilItIsDestroyedEvenWhenRenamed) {
    const std::string toggle = "Drawer.PanelSlider.Toggle";
    EXPECT_EQ(Messenger::CountOf(toggle), 0u);
    Steps(1);
    EXPECT_EQ(Messenger::CountOf(toggle), 1u);
    // The slider has to unsubscribe under the name it subscribed with, not under the object's
    // present one, or the old message would keep its listener.
    object->name = "Renamed";
    engine::Destroy(object);
    Steps(1);
    EXPECT_EQ(Messenger::CountOf(toggle), 0u);
}

TEST_F(PanelSliderTest, ItsKeyTogglesItOncePerPress) {
    slider->ToggleKey = "Space";
    Steps(1);
    engine::Input::Enqueue(engine::InputEvent::KeyChange(engine::KeyCode::Space, true));
    // The key stays down for three frames; a toggle in each would send more messages than the
    // single pair expected below.
    Steps(3);
    engine::Input::Enqueue(engine::InputEvent::KeyChange(engine::KeyCode::Space, false));
    Steps(30);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"Drawer.PanelSlider.AfterToggle 1.000000", "Drawer.PanelSlider.OnShow"}));
    EXPECT_EQ(Position(), kOpen);
}

}  // namespace
