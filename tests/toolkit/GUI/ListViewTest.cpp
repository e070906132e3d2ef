// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "tests/support/TestWorld.h"
#include "toolkit/GUI/ListView.h"

using toolkit::ListView;

namespace {

// A row 100 units high (and 80 wide).
const engine::ObjectTemplate kRow("Test/Row", [](engine::SceneObject& root) {
    root.AddComponent<engine::RectTransform>().setSizeDelta({80, 100});
    root.AddComponent<engine::Image>();
});

// Each test gets a canvas with a 300 x 400 View and, inside it, a Content object that carries the
// list. No ScrollRect is added here, so a test that wants the list inside a scroll view calls
// MakeScrollView, and it does so before Initialize.
class ListViewTest : public ::testing::Test {
protected:
    ListViewTest() : world(1234, 1280, 720) {
        engine::SceneObject& canvas = world.scene.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>();
        view = &canvas.CreateChild("View");
        view->AddComponent<engine::RectTransform>().setSizeDelta({300, 400});
        view->AddComponent<engine::Image>();
        content = &view->CreateChild("Content");
        content->AddComponent<engine::RectTransform>().setSizeDelta({300, 50});
        list = &content->AddComponent<ListView>();
    }
    engine::ScrollRect& MakeScrollView() {
        auto& scroll = view->AddComponent<engine::ScrollRect>();
        scroll.setContent(content->GetComponent<engine::RectTransform>());
        return scroll;
    }
    float Height() const { return content->GetComponent<engine::RectTransform>()->rect().height; }
    // The y values come in the order of the list's views. They are the rows' centres relative to
    // Content, with y pointing up, so a list stacked from the top gives falling numbers.
    std::vector<float> ViewYs() const {
        std::vector<float> ys;
        for (const auto& v : list->Views()) ys.push_back(v->transform().localPosition.y);
        return ys;
    }

    testing_support::TestWorld world;
    engine::SceneObject* view = nullptr;
    engine::SceneObject* content = nullptr;
    ListView* list = nullptr;
};

TEST_F(ListViewTest, InAScrollViewTheListIsAtLeastAsTallAsItsParentWithViewsStackedFromTheTop) {
    MakeScrollView();
    std::vector<std::string> prepared;
    list->Initialize(
        &kRow,
        [&prepared](engine::SceneObject& v, int index) { prepared.push_back(v.name + " " + std::to_string(index)); },
        3);
    EXPECT_TRUE(list->IsInScrollRect());
    EXPECT_EQ(list->ChildViewHeight, 100);
    EXPECT_EQ(list->ParentHeight, 400);
    EXPECT_EQ(Height(), 400);
    // Three rows need only 300, so the height stays at the parent's 400. The top edge is then at
    // 200, the first centre lies half a row below it at 150, and each next one is 100 lower.
    EXPECT_EQ(ViewYs(), (std::vector<float>{150, 50, -50}));
    EXPECT_EQ(prepared, (std::vector<std::string>{"Row(Clone) 0", "Row(Clone) 1", "Row(Clone) 2"}));
    for (const auto& v : list->Views()) {
        EXPECT_EQ(v->parent(), content);
        EXPECT_EQ(v->transform().localPosition.x, 0);
    }

    list->Refresh(6);
    // Six rows need 600, more than the parent's 400, so now the rows set the height. The top edge
    // moves to 300 and the first centre to 250.
    EXPECT_EQ(Height(), 600);
    EXPECT_EQ(ViewYs(), (std::vector<float>{250, 150, 50, -50, -150, -250}));

    list->Refresh(0);
    EXPECT_EQ(Height(), 400);
    EXPECT_TRUE(list->Views().empty());
}

TEST_F(ListViewTest, OutsideAScrollViewTheListIsAsTallAsItsViews) {
    // A null prepare callback is allowed. Without a scroll view the parent's height sets no
    // minimum: two rows give 200, and no rows give 0 instead of 400.
    list->Initialize(&kRow, nullptr, 2);
    EXPECT_FALSE(list->IsInScrollRect());
    EXPECT_EQ(Height(), 200);
    EXPECT_EQ(ViewYs(), (std::vector<float>{50, -50}));
    list->Refresh(0);
    EXPECT_EQ(Height(), 0);
}

TEST_F(ListViewTest, RefreshReplacesTheViewsAndInitializeClearsEveryChild) {
    // This child was not made by the list, yet Initialize must clear it too.
    engine::SceneObject& stray = content->CreateChild("Stray");
    list->Initialize(&kRow, nullptr, 2);
    EXPECT_TRUE(stray.IsDestroyRequested());
    // This has to be a copy, because Refresh changes the list's own vector and the old rows could
    // not be checked afterwards.
    const std::vector<engine::Ref<engine::SceneObject>> first = list->Views();
    list->Refresh(1);
    for (const auto& old : first) EXPECT_TRUE(old->IsDestroyRequested());
    // Destruction is only requested until the world steps, so the children are counted after this
    // step. The stray and the two first rows are gone by then, which leaves the single new row.
    world.world.Step(0.01f);
    EXPECT_EQ(content->childCount(), 1u);
    EXPECT_EQ(content->GetChild(0), list->Views().front().Get());
}

TEST_F(ListViewTest, InitializeScrollsItsViewToTheTop) {
    engine::ScrollRect& scroll = MakeScrollView();
    // Eight rows make 800 units in a view of 400, so there is something to scroll.
    list->Initialize(&kRow, nullptr, 8);
    world.world.Step(0.01f);
    scroll.setVerticalNormalizedPosition(0);
    // Position 0 is the bottom and 1 the top. Without this check the last expectation could pass
    // on a view that had never left the top.
    ASSERT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0);
    list->Initialize(&kRow, nullptr, 8);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
}

}  // namespace
