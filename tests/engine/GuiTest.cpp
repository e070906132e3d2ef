// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Gui.h"
#include "engine/render/ScreenCapture.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Gui;
using engine::GuiEventType;

// Notes what it was called with and draws one rectangle per event, changing colour and depth.
struct Drawer : engine::Behaviour {
    // Not owned, and used without a check, so it must be set before the first step.
    std::vector<std::string>* calls = nullptr;
    void LateUpdate() override { calls->push_back("late"); }
    void OnGUI() override {
        const bool repaint = Gui::currentEventType() == GuiEventType::Repaint;
        // Logged before the setters below run: state left over from the layout event would show up
        // as "repaint -7 tinted".
        calls->push_back(std::string(repaint ? "repaint" : "layout") + " " + std::to_string(Gui::depth()) +
                         (Gui::color() == engine::Color::white() ? " white" : " tinted"));
        Gui::setColor({1, 0.5f, 1, 0.5f});
        Gui::setDepth(-7);
        Gui::DrawTexture({1, 2, 3, 4}, engine::Texture::whiteTexture());
        // A draw without a texture must leave no entry, which the count of draws in the test
        // relies on.
        Gui::DrawTexture({1, 2, 3, 4}, nullptr);
    }
};

TEST(GuiTest, ThePassRunsLayoutThenRepaintAfterLateUpdateAndKeepsOnlyTheRepaintsDraws) {
    testing_support::TestWorld world;
    std::vector<std::string> calls;
    world.scene.CreateObject("Drawer").AddComponent<Drawer>().calls = &calls;
    world.world.Step(0.02f);
    // Each event starts with white and depth 0, whatever the one before left.
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "layout 0 white", "repaint 0 white"}));
    const std::vector<engine::GuiDraw>& draws = Gui::Draws(world.world);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].screenRect, (engine::Rect{1, 2, 3, 4}));
    EXPECT_EQ(draws[0].color, (engine::Color{1, 0.5f, 1, 0.5f}));
    EXPECT_EQ(draws[0].texture, engine::Texture::whiteTexture());  // the texture itself, for the backend
    EXPECT_EQ(draws[0].depth, -7);
    // Outside the pass nothing is drawn, and a frame keeps only its own draws.
    Gui::DrawTexture({0, 0, 1, 1}, engine::Texture::blackTexture());
    EXPECT_EQ(Gui::Draws(world.world).size(), 1u);
    world.world.Step(0.02f);
    EXPECT_EQ(Gui::Draws(world.world).size(), 1u);
}

TEST(GuiTest, ScreenshotRequestsAreTakenOnceAndBelongToTheirWorld) {
    testing_support::TestWorld world;
    engine::ScreenCapture::CaptureScreenshot("a.png");
    engine::ScreenCapture::CaptureScreenshot("b.png");
    {
        engine::World inner;
        // The requests were made while the outer world was current, so the inner one has none, and
        // asking it must not use them up.
        EXPECT_TRUE(engine::ScreenCapture::TakeRequests(inner).empty());
    }
    EXPECT_EQ(engine::ScreenCapture::TakeRequests(world.world), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_TRUE(engine::ScreenCapture::TakeRequests(world.world).empty());
}

}  // namespace
