// SPDX-License-Identifier: GPL-3.0-or-later
// A label's rectangle sized to its text, measured with the metrics the backend hands over.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasure.h"
#include "tests/support/TestWorld.h"

namespace {

// Every byte 10 pixels wide at size 10 (in proportion at other sizes), lines 2 sizes apart.
class FixedMetrics : public engine::FontMetrics {
public:
    float Advance(std::string_view text, int size, bool, bool) override {
        return static_cast<float>(text.size() * static_cast<std::size_t>(size));
    }
    float LineHeight(int size) override { return 2.0f * static_cast<float>(size); }
};

struct Installed {
    Installed() { engine::TextMeasure::SetMetrics(std::make_shared<FixedMetrics>()); }
    ~Installed() { engine::TextMeasure::SetMetrics(nullptr); }
};

TEST(ContentSizeFitter, KeepsTheLabelAsTallAsItsTextFromItsTopAtEveryScale) {
    Installed metrics;
    // 2560 x 1440 draws two pixels per canvas unit; the height in canvas units stays the same.
    for (int screenWidth : {1280, 2560}) {
        testing_support::TestWorld world(1, screenWidth, screenWidth * 9 / 16);
        auto& canvasObject = world.scene.CreateObject("Canvas");
        canvasObject.AddComponent<engine::Canvas>();
        auto& label = canvasObject.CreateChild("Label");
        auto& rt = label.AddComponent<engine::RectTransform>();
        rt.setPivot({0.5f, 1});
        rt.setSizeDelta({100, 10});  // ten characters of size 10 to a line
        auto& text = label.AddComponent<engine::Text>();
        text.fontSize = 10;
        text.text = "aaaa bbbb cccc dddd";  // two words to a line: two lines
        auto& fitter = label.AddComponent<engine::ContentSizeFitter>();
        fitter.padding = 5;
        const float top = rt.rect().yMax() + rt.anchoredPosition().y;
        world.Step(1, 1.0f / 60);
        EXPECT_FLOAT_EQ(rt.rect().height, 2 * 20 + 5) << screenWidth;
        EXPECT_FLOAT_EQ(rt.rect().yMax() + rt.anchoredPosition().y, top) << screenWidth;
        // A new text is fitted in the next frame, also a shorter one.
        text.text = "aaaa bbbb cccc dddd eeee ffff gggg";
        world.Step(1, 1.0f / 60);
        EXPECT_FLOAT_EQ(rt.rect().height, 4 * 20 + 5) << screenWidth;
        text.text = "aaaa";
        world.Step(1, 1.0f / 60);
        EXPECT_FLOAT_EQ(rt.rect().height, 20 + 5) << screenWidth;
    }
}

TEST(TextMeasure, WithoutMetricsTheEstimateLeavesRoomForTheToysFace) {
    testing_support::TestWorld world;
    auto& object = world.scene.CreateObject("Label");
    auto& text = object.AddComponent<engine::Text>();
    text.fontSize = 36;
    text.text = "With screen pinning on, your child stays in the fireworks.";
    // Andika at 36 pixels: lines 59 pixels apart, this sentence 954 pixels wide.
    EXPECT_GE(engine::TextMeasure::PreferredHeight(text, 2000, 1), 59);
    EXPECT_GE(engine::TextMeasure::PreferredHeight(text, 500, 1), 2 * 59);
    EXPECT_GE(engine::TextMeasure::PreferredHeight(text, 300, 1), 4 * 59);
    EXPECT_EQ(engine::TextMeasure::PreferredHeight(text, 0, 1), 0);
}

}  // namespace
