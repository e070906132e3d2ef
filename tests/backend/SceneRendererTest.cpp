// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/SceneRenderer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "backend/sdl/ImageDecoder.h"
#include "backend/sdl/Screenshot.h"
#include "backend/sdl/ShapePath.h"
#include "engine/render/Backdrop.h"
#include "engine/core/Camera.h"
#include "engine/ui/Gui.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/assets/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/ScrollRect.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"
#include "game/GUI/Look.h"
#include "game/GUI/SceneWidgets.h"

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    int sum() const { return r + g + b; }
};

// A software renderer on a 200 x 200 surface: with the camera 5 units high, 20 pixels a unit,
// world (0, 0) at pixel (100, 100) and world y up where SDL's y is down.
class Canvas {
public:
    explicit Canvas(bool geometry, int width = 200, int height = 200, Uint32 format = SDL_PIXELFORMAT_RGB888) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        scene_ = std::make_unique<sdlbackend::SceneRenderer>(renderer_, surface_,
                                                             sdlbackend::SceneRendererOptions{.forceGeometry = geometry});
    }
    ~Canvas() {
        scene_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    void Draw(const engine::World& world) {
        scene_->Draw(world);
        SDL_RenderPresent(renderer_);
    }
    Rgb At(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        Uint32 pixel = 0;
        if (surface_->format->BytesPerPixel == 2) pixel = reinterpret_cast<const Uint16*>(row)[x];
        else pixel = reinterpret_cast<const Uint32*>(row)[x];
        Uint8 r, g, b;
        SDL_GetRGB(pixel, surface_->format, &r, &g, &b);
        return {r, g, b};
    }
    sdlbackend::SceneRenderer& scene() { return *scene_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdlbackend::SceneRenderer> scene_;
};

class SceneRendererTest : public ::testing::TestWithParam<bool> {
protected:
    SceneRendererTest() : world(1234, 200, 200) {
        camera = &world.AddCamera();
        camera->backgroundColor = {0, 0, 0, 1};
        engine::Physics::setGravity({0, 0, 0});
    }
    // One still spark (or several at the same place) at a world position.
    engine::ParticleSystem& AddSparks(engine::Vector2 at, engine::Color color, int count = 1, float size = 0.5f) {
        auto& object = world.scene.CreateObject("Sparks");
        object.transform().localPosition = {at.x, at.y, 0};
        auto& ps = object.AddComponent<engine::ParticleSystem>();
        ps.burstCount = count;
        ps.main.maxParticles = count;
        ps.main.startSpeed = 0;
        ps.main.startColor = color;
        ps.main.startLifetime = 10;
        ps.main.startSize = size;
        ps.fadeOutFraction = 0;
        return ps;
    }
    testing_support::TestWorld world;
    engine::Camera* camera = nullptr;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, SceneRendererTest, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Geometry" : "Compositor"; });

TEST_P(SceneRendererTest, ASparkGlowsInItsColourWhereItsParticleIsWithTheWorldsYUp) {
    AddSparks({2, 3}, {1, 0, 0, 1});
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    // World (2, 3) is pixel (140, 40): right of the centre and above it.
    const Rgb centre = canvas.At(140, 40);
    EXPECT_GT(centre.r, 200);
    const Rgb halo = canvas.At(142, 40);
    EXPECT_GT(halo.r, 30);
    EXPECT_GT(halo.r, 2 * halo.g);
    EXPECT_LT(canvas.At(142, 42).sum(), halo.sum());
    // The mirror image (y not flipped) and anywhere well away stay dark.
    EXPECT_EQ(canvas.At(140, 160).sum(), 0);
    EXPECT_EQ(canvas.At(100, 100).sum(), 0);
    EXPECT_EQ(canvas.scene().sparksDrawn(), 1);
}

TEST_P(SceneRendererTest, OverlappingSparksAddUp) {
    AddSparks({0, 0}, {0, 0.3f, 0, 1});
    AddSparks({0, 2}, {0, 0.3f, 0, 1}, 2);
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    // Halo pixels, far from saturation: two sparks give about twice the light of one.
    const int one = canvas.At(103, 100).g, two = canvas.At(103, 60).g;
    ASSERT_GT(one, 4);
    EXPECT_NEAR(two, 2 * one, 3);
}

TEST_P(SceneRendererTest, SparksFadeOutAtTheEndOfTheirLifeAndShrinkAsTheyAge) {
    auto& ps = AddSparks({0, 0}, {1, 1, 1, 1});
    ps.main.startLifetime = 1;
    ps.fadeOutFraction = 0.5f;
    ps.endSizeFactor = 0.5f;
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    const Rgb young = canvas.At(100, 100), youngEdge = canvas.At(104, 100);
    world.Step(8, 0.1f);  // 80 % of its life: 40 % of its light, 60 % of its size
    canvas.Draw(world.world);
    EXPECT_LT(canvas.At(100, 100).sum(), young.sum());
    EXPECT_LT(canvas.At(104, 100).sum() * 2, youngEdge.sum());
}

TEST_P(SceneRendererTest, AMovingSparkDrawsAStreakBehindItWithinItsLengthAndNothingAhead) {
    for (const float trailTime : {0.0f, 0.25f}) {
        SCOPED_TRACE(trailTime);
        auto& ps = AddSparks({-4, 0}, {1, 0, 0, 1}, 1, 1.0f);
        ps.trailTime = trailTime;
        ps.trailMaxLength = 5;
        world.world.Step(0.0f);
        std::vector<engine::Particle> sparks;
        ps.GetParticles(sparks);
        sparks[0].velocity = {4, 0, 0};
        ps.SetParticles(sparks);
        world.Step(20, 0.05f);  // at the origin, pixel (100, 100), its streak a unit (20 px) long
        Canvas canvas(GetParam());
        canvas.Draw(world.world);
        auto red = [&](int from, int to) {  // summed along the row through the spark
            int sum = 0;
            for (int x = from; x <= to; ++x) sum += canvas.At(x, 100).r;
            return sum;
        };
        EXPECT_GT(canvas.At(100, 100).r, 200);
        // The spark's own glow reaches 10 px; past that only a streak gives light.
        EXPECT_EQ(red(112, 118), 0);                 // ahead
        EXPECT_EQ(canvas.At(100, 114).sum(), 0);     // beside
        EXPECT_EQ(red(70, 75), 0);                   // beyond the streak's far end
        if (trailTime > 0) {
            EXPECT_GT(red(82, 88), 60);
            EXPECT_EQ(canvas.At(86, 100).g, 0);      // the streak is the spark's own colour
            EXPECT_GT(red(86, 89), 4 * red(78, 81));  // fading towards the far end
            // One stroke, not a row of dots: lit all along and never brighter further back.
            for (int x = 84; x < 96; ++x) {
                EXPECT_GT(canvas.At(x, 100).r, 0) << x;
                EXPECT_LE(canvas.At(x, 100).r, canvas.At(x + 1, 100).r + 2) << x;
            }
        } else {
            EXPECT_EQ(red(76, 88), 0);
        }
        EXPECT_EQ(canvas.scene().sparksDrawn(), 1);  // a streak is not a spark
        engine::Destroy(&ps.sceneObject());
        world.world.Step(0.0f);
    }
}

TEST_P(SceneRendererTest, ABurstFlashesAtItsCentreAndLightsTheSkyAroundThenTheFlashIsGone) {
    auto& ps = AddSparks({1, -1}, {0, 1, 0, 0});  // a spark too faint to see: only the flash shows
    ps.flashDuration = 0.5f;
    ps.flashSize = 1;
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    // World (1, -1) is pixel (120, 120). The flash burns towards white in the burst's colour.
    const Rgb centre = canvas.At(120, 120);
    EXPECT_GT(centre.g, 200);
    EXPECT_GT(centre.r, 60);
    EXPECT_GE(centre.g, centre.r);
    int sky = 0;  // past the flash itself, in its faint glow
    for (int x = 131; x <= 140; ++x) sky += canvas.At(x, 120).g;
    EXPECT_GT(sky, 10);
    EXPECT_LT(sky, 400);
    EXPECT_EQ(canvas.At(170, 120).sum(), 0);
    EXPECT_EQ(canvas.scene().sparksDrawn(), 0);
    world.world.Step(0.25f);
    canvas.Draw(world.world);
    EXPECT_LT(canvas.At(120, 120).g, centre.g);
    world.world.Step(0.25f);  // its whole duration
    canvas.Draw(world.world);
    EXPECT_EQ(canvas.At(120, 120).sum(), 0);
    EXPECT_EQ(canvas.At(135, 120).sum(), 0);
}

TEST_P(SceneRendererTest, OddSparksAreSkippedOrClippedWithoutHarm) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AddSparks({nan, 0}, {1, 1, 1, 1});
    AddSparks({1e30f, -1e30f}, {1, 1, 1, 1});
    AddSparks({0, 0}, {1, 1, 1, 1}, 1, 1e30f);
    AddSparks({0, 0}, {1, 1, 1, 1}, 1, -1);
    AddSparks({0, 0}, {nan, 1, 1, nan});
    // Centred on the top-left corner: a quarter of it shows.
    AddSparks({-5, 5}, {0, 0, 1, 1});
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    EXPECT_GT(canvas.At(0, 0).b, 100);
    EXPECT_EQ(canvas.At(199, 199).sum(), 0);
    Canvas tiny(GetParam(), 1, 1);
    tiny.Draw(world.world);
}

TEST_P(SceneRendererTest, SparksCutByTheRightEdgeLightNothingOnTheLeftOfTheRowsBelow) {
    // Rows of a sprite are added four pixels at a time; past the right edge lies the next row.
    for (int i = 0; i < 24; ++i) {
        const float x = 4.7f + 0.025f * static_cast<float>(i);
        AddSparks({x, static_cast<float>(i % 8) * 0.5f - 2}, {1, 1, 1, 1}, 1, 0.4f + 0.03f * static_cast<float>(i % 9));
    }
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    EXPECT_GT(canvas.At(199, 100).sum(), 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(canvas.At(x, y).sum(), 0) << x << ", " << y;
}

TEST_P(SceneRendererTest, DrawingAllocatesNothingOnceWarm) {
    for (int i = 0; i < 20; ++i) {
        auto& ps = AddSparks({static_cast<float>(i % 9) - 4, 0}, {1, 0.5f, 0, 1}, 150, 0.2f + 0.05f * static_cast<float>(i));
        // Moving, with streaks and a flash that is still burning.
        ps.main.startSpeed = 1;
        ps.trailTime = 0.2f;
        ps.flashDuration = 10;
    }
    world.Step(5, 0.02f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    canvas.Draw(world.world);
    const std::uint64_t before = testing_support::AllocationCount();
    for (int frame = 0; frame < 5; ++frame) canvas.Draw(world.world);
    EXPECT_EQ(testing_support::AllocationCount(), before);
    EXPECT_EQ(canvas.scene().sparksDrawn(), 20 * 150);
}

// Window surfaces come in many layouts (Android's are often ABGR or 16-bit); each channel
// must land in its own byte, and a layout the compositor cannot take still gets its sparks.
TEST_F(SceneRendererTest, EverySurfaceLayoutGetsItsColoursRight) {
    AddSparks({0, 0}, {1, 0, 0, 1});
    AddSparks({2, 0}, {0, 1, 0, 1});
    AddSparks({4, 0}, {0, 0, 1, 1});
    world.world.Step(0.0f);
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                          SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888, SDL_PIXELFORMAT_RGB565}) {
        Canvas canvas(false, 200, 200, format);
        canvas.Draw(world.world);
        const Rgb red = canvas.At(101, 100), green = canvas.At(141, 100), blue = canvas.At(181, 100);
        EXPECT_GT(red.r, 100) << SDL_GetPixelFormatName(format);
        EXPECT_LT(red.g + red.b, red.r) << SDL_GetPixelFormatName(format);
        EXPECT_GT(green.g, 100) << SDL_GetPixelFormatName(format);
        EXPECT_LT(green.r + green.b, green.g) << SDL_GetPixelFormatName(format);
        EXPECT_GT(blue.b, 100) << SDL_GetPixelFormatName(format);
        EXPECT_LT(blue.r + blue.g, blue.b) << SDL_GetPixelFormatName(format);
    }
}

TEST(SceneRendererSky, TheBackdropPaintsItsGradientAndStarsBehindTheSparks) {
    testing_support::TestWorld world(1234, 200, 200);
    auto& backdrop = world.AddCamera().sceneObject().AddComponent<engine::Backdrop>();
    backdrop.topColor = {0, 0, 0.4f, 1};
    backdrop.bottomColor = {0.4f, 0, 0, 1};
    backdrop.starDensity = 0;
    Canvas canvas(false);
    canvas.Draw(world.world);
    const Rgb top = canvas.At(50, 0), bottom = canvas.At(50, 199);
    EXPECT_NEAR(top.b, 102, 2);
    EXPECT_LE(top.r, 2);
    EXPECT_NEAR(bottom.r, 102, 2);
    EXPECT_LE(bottom.b, 2);

    backdrop.starDensity = 200;
    backdrop.starBrightness = 1;
    canvas.Draw(world.world);
    int starlit = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) starlit += canvas.At(x, y).g > 20 ? 1 : 0;
    EXPECT_GT(starlit, 20);
    EXPECT_LT(starlit, 200 * 200 / 20);
}

TEST(SceneRendererSky, AWorldIsDrawnThroughItsOwnCameraWhileAnotherWorldIsCurrent) {
    testing_support::TestWorld drawn(1234, 200, 200);
    drawn.AddCamera().backgroundColor = {1, 0, 0, 1};
    engine::World current;
    auto& object = current.CreateScene("Current").CreateObject("Camera");
    object.tag = engine::Camera::kMainTag;
    object.AddComponent<engine::Camera>().backgroundColor = {0, 0, 1, 1};
    Canvas canvas(false);
    canvas.Draw(drawn.world);
    const Rgb pixel = canvas.At(100, 100);
    EXPECT_EQ(pixel.r, 255);
    EXPECT_EQ(pixel.b, 0);
}

TEST(SceneRendererSky, WithoutACameraTheScreenIsBlackAndNothingIsDrawn) {
    testing_support::TestWorld world(1234, 200, 200);
    auto& ps = world.scene.CreateObject("Sparks").AddComponent<engine::ParticleSystem>();
    ps.main.startSpeed = 0;
    world.world.Step(0.0f);
    Canvas canvas(false);
    canvas.Draw(world.world);
    EXPECT_EQ(canvas.At(100, 100).sum(), 0);
    EXPECT_EQ(canvas.scene().sparksDrawn(), 0);
}

}  // namespace

namespace {
// An interface over the sparks: a half-transparent red panel (its group at half alpha again)
// covering the left half of the 200 x 200 screen, and an opaque blue square inside it.
struct Overlay {
    explicit Overlay(testing_support::TestWorld& world) {
        auto& canvasObject = world.scene.CreateObject("Canvas");
        auto& canvas = canvasObject.AddComponent<engine::Canvas>();
        canvas.referenceResolution = {200, 200};
        canvas.Refresh();  // children are placed in the canvas's rectangle at this resolution
        auto& panel = canvasObject.CreateChild("Panel");
        auto& rt = panel.AddComponent<engine::RectTransform>();
        rt.setAnchorMin({0, 0});
        rt.setAnchorMax({0.5f, 1});
        rt.setSizeDelta({0, 0});
        rt.setAnchoredPosition({0, 0});
        image = &panel.AddComponent<engine::Image>();
        image->color = {1, 0, 0, 1};
        group = &panel.AddComponent<engine::CanvasGroup>();
        group->alpha = 0.5f;
        auto& square = panel.CreateChild("Square");
        auto& srt = square.AddComponent<engine::RectTransform>();
        srt.setSizeDelta({20, 20});
        srt.setAnchoredPosition({0, 50});  // panel centre (50, 100) + 50 up: pixels 40..60 x, 40..60 y from the top
        square.AddComponent<engine::Image>().color = {0, 0, 1, 1};
    }
    engine::Image* image = nullptr;
    engine::CanvasGroup* group = nullptr;
};
}  // namespace

TEST_P(SceneRendererTest, TheInterfaceIsDrawnOverTheFireworksWithItsAlpha) {
    AddSparks({-2.5f, -2.5f}, {0, 1, 0, 1}, 1, 1.0f);  // pixel (50, 150), under the panel
    Overlay overlay(world);
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    // The bare sky under red at the group's half alpha.
    const Rgb panel = canvas.At(20, 20);
    EXPECT_NEAR(panel.r, 128, 3);
    EXPECT_EQ(panel.g + panel.b, 0);
    // The spark's white-hot core shows through at half its light, the red added.
    const Rgb spark = canvas.At(50, 150);
    EXPECT_NEAR(spark.g, 128, 3);
    EXPECT_NEAR(spark.r, 128 + spark.b, 3);
    // The square is opaque itself but faded by the group above it, over the panel.
    const Rgb square = canvas.At(50, 50);
    EXPECT_NEAR(square.b, 128, 3);
    EXPECT_NEAR(square.r, 64, 3);
    // The right half has no interface.
    EXPECT_EQ(canvas.At(150, 20).sum(), 0);
    // A hidden group hides everything below it.
    overlay.group->alpha = 0;
    canvas.Draw(world.world);
    EXPECT_EQ(canvas.At(20, 20).sum(), 0);
    EXPECT_EQ(canvas.At(50, 50).sum(), 0);
}

namespace {
// Draws in the immediate-mode pass: a green square at depth 0 and a red one overlapping it at
// depth -5, both given in screen pixels from the bottom-left.
struct ImmediateDrawer : engine::Behaviour {
    void OnGUI() override {
        engine::Gui::setColor({0, 1, 0, 1});
        engine::Gui::DrawTexture({20, 20, 60, 60}, engine::Texture::whiteTexture());  // pixels 20..80, y 120..180 from the top
        engine::Gui::setDepth(-5);
        engine::Gui::setColor({1, 0, 0, 0.5f});
        engine::Gui::DrawTexture({50, 50, 60, 60}, engine::Texture::whiteTexture());
        engine::Gui::setDepth(5);  // drawn later, but deeper: under both
        engine::Gui::setColor({0, 0, 1, 1});
        engine::Gui::DrawTexture({0, 0, 200, 200}, engine::Texture::whiteTexture());
    }
};
}  // namespace

TEST_P(SceneRendererTest, TheImmediatePassDrawsOverTheInterfaceWithLowerDepthsOnTop) {
    Overlay overlay(world);
    world.scene.CreateObject("Drawer").AddComponent<ImmediateDrawer>();
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    EXPECT_NEAR(canvas.At(150, 20).b, 255, 1);       // the deepest draw covers the screen, the panel too
    EXPECT_NEAR(canvas.At(20, 20).b, 255, 1);
    const Rgb green = canvas.At(30, 170);
    EXPECT_EQ(green.r, 0);
    EXPECT_NEAR(green.g, 255, 1);
    const Rgb both = canvas.At(60, 140);             // the red half over the green
    EXPECT_NEAR(both.r, 128, 3);
    EXPECT_NEAR(both.g, 127, 3);
    const Rgb red = canvas.At(100, 100);             // the red half over the blue
    EXPECT_NEAR(red.r, 128, 3);
    EXPECT_NEAR(red.b, 127, 3);
    EXPECT_EQ(red.g, 0);
}

namespace {
// A texture of two pixels, red then blue, stretched over the left half of the screen and tinted
// half transparent.
struct TextureDrawer : engine::Behaviour {
    std::shared_ptr<const engine::Texture> picture = std::make_shared<const engine::Texture>(
        engine::Texture{"two", 2, 1, {255, 0, 0, 255, 0, 0, 255, 255}});
    void OnGUI() override {
        engine::Gui::setColor({1, 1, 1, 0.5f});
        engine::Gui::DrawTexture({0, 0, 100, 200}, picture);
    }
};
}  // namespace

TEST_P(SceneRendererTest, TheImmediatePassDrawsATexturesOwnPixelsTinted) {
    world.scene.CreateObject("Drawer").AddComponent<TextureDrawer>();
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    const Rgb left = canvas.At(10, 100), right = canvas.At(90, 100);
    EXPECT_NEAR(left.r, 128, 4);
    EXPECT_LT(left.b, 8);
    EXPECT_NEAR(right.b, 128, 4);
    EXPECT_LT(right.r, 8);
    EXPECT_LT(canvas.At(150, 100).sum(), 8);  // the right half has nothing drawn
}

TEST_P(SceneRendererTest, AWorldSpaceCanvasIsDrawnWhereTheCameraSeesItByItsOrder) {
    Overlay overlay(world);  // order 0: the red panel over the left half
    overlay.group->alpha = 1;
    // A green square of 2 x 2 world units at world (-2.5, 2.5): pixels 30..70 x, 30..70 y from the top.
    auto& holder = world.scene.CreateObject("InTheWorld");
    holder.transform().localPosition = {-2.5f, 2.5f, 0};
    auto& canvasObject = holder.CreateChild("Canvas");
    canvasObject.transform().localScale = {0.01f, 0.01f, 0.01f};
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::WorldSpace;
    canvas.sortingOrder = 1;
    canvas.Refresh().setSizeDelta({200, 200});
    auto& square = canvasObject.CreateChild("Square");
    auto& rect = square.AddComponent<engine::RectTransform>();
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    rect.setSizeDelta({0, 0});
    square.AddComponent<engine::Image>().color = {0, 1, 0, 1};
    world.world.Step(0.0f);
    Canvas picture(GetParam());
    picture.Draw(world.world);
    EXPECT_NEAR(picture.At(35, 65).g, 255, 1);  // over the red panel, which has the lower order
    EXPECT_EQ(picture.At(35, 65).r, 0);
    EXPECT_NEAR(picture.At(25, 65).r, 255, 1);  // beside it, the panel
    canvas.sortingOrder = -1;
    picture.Draw(world.world);
    EXPECT_NEAR(picture.At(35, 65).r, 255, 1);  // now under it
}

TEST_P(SceneRendererTest, AnImageWithAFrameWidthDrawsOnlyItsFrame) {
    Overlay overlay(world);
    overlay.group->alpha = 1;
    overlay.image->frameWidth = 10;  // canvas units, which are pixels here
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    for (const auto& [x, y] : {std::pair{2, 100}, std::pair{97, 100}, std::pair{50, 3}, std::pair{50, 196}})
        EXPECT_NEAR(canvas.At(x, y).r, 255, 1) << x << "," << y;
    EXPECT_EQ(canvas.At(30, 150).sum(), 0);  // the middle shows what lies behind
    EXPECT_NEAR(canvas.At(50, 50).b, 255, 1);  // children are drawn as before
}

TEST_P(SceneRendererTest, ASpriteIsAColoredRectangleOfItsWorldSizeBlendedUnderTheSparks) {
    // 40 x 20 pixels at 20 a unit, scaled 2 x 3: 4 x 3 units, 80 x 60 target pixels.
    auto& object = world.scene.CreateObject("Sprite");
    object.transform().localPosition = {1, 2, 0};  // pixel (120, 60)
    object.transform().localScale = {2, 3, 1};
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::Sprite{40, 20, 20};
    sprite.color = {0, 0, 1, 0.5f};
    AddSparks({0, 2}, {1, 0, 0, 1});  // pixel (100, 60), on the sprite
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    // Inside its rectangle (x 80..160, y 30..90): half blue over the black sky.
    for (const auto& [x, y] : {std::pair{82, 32}, std::pair{158, 88}, std::pair{150, 40}}) {
        const Rgb inside = canvas.At(x, y);
        EXPECT_NEAR(inside.b, 128, 3) << x << "," << y;
        EXPECT_EQ(inside.r + inside.g, 0) << x << "," << y;
    }
    // Outside it, and its mirror image below the centre, stay dark.
    for (const auto& [x, y] : {std::pair{78, 60}, std::pair{162, 60}, std::pair{120, 28}, std::pair{120, 92},
                               std::pair{120, 140}})
        EXPECT_EQ(canvas.At(x, y).sum(), 0) << x << "," << y;
    // The spark is added over it.
    const Rgb spark = canvas.At(100, 60);
    EXPECT_GT(spark.r, 200);
    EXPECT_GE(spark.b, 128);
    // With no sprite, at alpha 0, or on an inactive object it is not drawn.
    sprite.color.a = 0;
    canvas.Draw(world.world);
    EXPECT_EQ(canvas.At(150, 40).sum(), 0);
    sprite.color.a = 1;
    sprite.sprite.reset();
    canvas.Draw(world.world);
    EXPECT_EQ(canvas.At(150, 40).sum(), 0);
    sprite.sprite = engine::Sprite{40, 20, 20};
    object.SetActive(false);
    canvas.Draw(world.world);
    EXPECT_EQ(canvas.At(150, 40).sum(), 0);
}

TEST_P(SceneRendererTest, DrawingTheInterfaceAllocatesNothingOnceWarm) {
    AddSparks({0, 0}, {1, 0.5f, 0, 1}, 50, 0.3f);
    Overlay overlay(world);
    // A shape of every kind, translucent, on the panel.
    const engine::ImageShape shapes[] = {engine::ImageShape::RoundedRectangle, engine::ImageShape::Ellipse,
                                         engine::ImageShape::Triangle, engine::ImageShape::Star,
                                         engine::ImageShape::Gear};
    for (int i = 0; i < 5; ++i) {
        auto& object = overlay.image->sceneObject().CreateChild("Shape");
        auto& rt = object.AddComponent<engine::RectTransform>();
        rt.setSizeDelta({60, 30});
        rt.setAnchoredPosition({0, -80.0f + 30.0f * static_cast<float>(i)});
        auto& image = object.AddComponent<engine::Image>();
        image.shape = shapes[i];
        image.cornerRadius = 10;
        image.color = {1, 1, 0, 0.7f};
    }
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    canvas.Draw(world.world);
    const std::uint64_t before = testing_support::AllocationCount();
    for (int frame = 0; frame < 5; ++frame) canvas.Draw(world.world);
    EXPECT_EQ(testing_support::AllocationCount(), before);
}

TEST_P(SceneRendererTest, ImageShapesFillOnlyTheirShapeWithinTheRectangle) {
    // A 100 x 100 white element in the middle of the 200 x 200 screen (pixels 50..150).
    auto& canvasObject = world.scene.CreateObject("Canvas");
    auto& canvasComponent = canvasObject.AddComponent<engine::Canvas>();
    canvasComponent.referenceResolution = {200, 200};
    canvasComponent.Refresh();
    auto& element = canvasObject.CreateChild("Shape");
    element.AddComponent<engine::RectTransform>().setSizeDelta({100, 100});
    auto& image = element.AddComponent<engine::Image>();
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    const struct {
        engine::ImageShape shape;
        float radius;
        struct {
            int x, y;
            bool lit;
        } probes[5];
    } cases[] = {
        // Centre, a corner, the middle of the top edge, inside the top-left corner's curve, near the right tip.
        {engine::ImageShape::Rectangle, 0, {{100, 100, true}, {52, 52, true}, {100, 52, true}, {56, 56, true}, {147, 100, true}}},
        {engine::ImageShape::RoundedRectangle, 25, {{100, 100, true}, {52, 52, false}, {100, 52, true}, {56, 56, false}, {147, 100, true}}},
        {engine::ImageShape::Ellipse, 0, {{100, 100, true}, {52, 52, false}, {100, 52, true}, {56, 56, false}, {147, 100, true}}},
        {engine::ImageShape::Triangle, 0, {{100, 100, true}, {52, 52, true}, {100, 52, false}, {56, 56, true}, {147, 100, true}}},
        {engine::ImageShape::Star, 0, {{100, 100, true}, {52, 52, false}, {100, 52, true}, {56, 56, false}, {147, 100, false}}},
    };
    for (const auto& c : cases) {
        image.shape = c.shape;
        image.cornerRadius = c.radius;
        canvas.Draw(world.world);
        for (const auto& p : c.probes)
            EXPECT_EQ(canvas.At(p.x, p.y).sum() > 600, p.lit)
                << "shape " << static_cast<int>(c.shape) << " at " << p.x << ", " << p.y;
    }
}

namespace {
// A label over a black screen, its 160 x 60 rectangle from (20, 70) to (180, 130); the fonts
// come from the source tree's assets.
struct Label {
    explicit Label(testing_support::TestWorld& world) : previousAssets(engine::Resources::AssetsFolder()) {
        engine::Resources::SetAssetsFolder(FIREWORKS_SOURCE_DIR "/assets");
        auto& canvasObject = world.scene.CreateObject("Canvas");
        auto& canvas = canvasObject.AddComponent<engine::Canvas>();
        canvas.referenceResolution = {200, 200};
        canvas.Refresh();
        auto& object = canvasObject.CreateChild("Label");
        auto& rt = object.AddComponent<engine::RectTransform>();
        rt.setSizeDelta({160, 60});
        rt.setAnchoredPosition({0, 0});
        group = &object.AddComponent<engine::CanvasGroup>();
        text = &object.AddComponent<engine::Text>();
        text->text = "HHH";
        text->fontSize = 40;
        text->color = {0, 1, 0, 1};
        text->alignment = engine::TextAnchor::MiddleCenter;
    }
    ~Label() { engine::Resources::SetAssetsFolder(previousAssets); }
    std::string previousAssets;
    engine::Text* text = nullptr;
    engine::CanvasGroup* group = nullptr;
};

struct Coverage {
    int inside = 0, brightest = 0, offColour = 0, outside = 0;
    int left = 1000, right = -1;
};
Coverage Scan(const Canvas& canvas) {
    Coverage c;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Rgb p = canvas.At(x, y);
            if (p.sum() == 0) continue;
            if (x < 20 || x >= 180 || y < 70 || y >= 130) {
                ++c.outside;
                continue;
            }
            if (p.r != 0 || p.b != 0) ++c.offColour;
            if (p.g > 128) ++c.inside;
            c.brightest = std::max(c.brightest, p.g);
            c.left = std::min(c.left, x);
            c.right = std::max(c.right, x);
        }
    }
    return c;
}
}  // namespace

TEST_P(SceneRendererTest, ALabelDrawsItsGlyphsInItsColourInsideItsRectangle) {
    Label label(world);
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    const Coverage c = Scan(canvas);
    EXPECT_GT(c.inside, 200);  // three capitals 40 high
    EXPECT_EQ(c.brightest, 255);
    EXPECT_EQ(c.offColour, 0);
    EXPECT_EQ(c.outside, 0);
    // Centred: about as far from either side of the rectangle.
    EXPECT_NEAR(c.left - 20, 179 - c.right, 4);
    // The group's alpha fades it.
    label.group->alpha = 0.5f;
    canvas.Draw(world.world);
    EXPECT_NEAR(Scan(canvas).brightest, 128, 3);
}

TEST_P(SceneRendererTest, AnUnchangedLabelIsNotRasterisedAgain) {
    Label label(world);
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    ASSERT_EQ(canvas.scene().textRasterizations(), 1);
    label.group->alpha = 0.5f;  // fading is applied when drawing
    label.text->color.a = 0.5f;
    for (int frame = 0; frame < 3; ++frame) canvas.Draw(world.world);
    EXPECT_EQ(canvas.scene().textRasterizations(), 1);
    struct Change {
        const char* what;
        void (*apply)(engine::Text&);
    };
    const Change changes[] = {
        {"text", [](engine::Text& t) { t.text = "HH"; }},
        {"size", [](engine::Text& t) { t.fontSize = 30; }},
        {"colour", [](engine::Text& t) { t.color.r = 1; }},
        {"alignment", [](engine::Text& t) { t.alignment = engine::TextAnchor::UpperLeft; }},
    };
    int expected = 1;
    for (const Change& change : changes) {
        change.apply(*label.text);
        canvas.Draw(world.world);
        canvas.Draw(world.world);
        EXPECT_EQ(canvas.scene().textRasterizations(), ++expected) << change.what;
    }
    // A wider rectangle lays it out again.
    label.text->sceneObject().GetComponent<engine::RectTransform>()->setSizeDelta({180, 60});
    canvas.Draw(world.world);
    EXPECT_EQ(canvas.scene().textRasterizations(), ++expected);
}

TEST_P(SceneRendererTest, AScrollViewShowsItsContentOnlyWithinItsViewport) {
    auto& canvasObject = world.scene.CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {200, 200};
    canvas.Refresh();
    // A 100 x 60 viewport at the centre (pixels 50..150 x, 70..130 y from the top), its content
    // a green column 100 x 200 standing out above and below it.
    auto& view = canvasObject.CreateChild("View");
    auto& vrt = view.AddComponent<engine::RectTransform>();
    vrt.setSizeDelta({100, 60});
    view.AddComponent<engine::Image>().color = {0, 0, 0, 0};
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    auto& content = view.CreateChild("Content");
    auto& crt = content.AddComponent<engine::RectTransform>();
    crt.setSizeDelta({100, 200});
    content.AddComponent<engine::Image>().color = {0, 1, 0, 1};
    // Something beside the view is not clipped.
    auto& beside = canvasObject.CreateChild("Beside");
    auto& brt = beside.AddComponent<engine::RectTransform>();
    brt.setSizeDelta({20, 20});
    brt.setAnchoredPosition({0, 80});  // pixels 90..110 x, 0..30 y from the top
    beside.AddComponent<engine::Image>().color = {0, 0, 1, 1};
    world.world.Step(0.0f);
    Canvas target(GetParam());
    target.Draw(world.world);
    // Without a scroll view the column would cover these too.
    EXPECT_EQ(target.At(100, 40).g, 0);
    EXPECT_EQ(target.At(100, 160).g, 0);
    EXPECT_EQ(target.At(100, 69).g, 0);
    EXPECT_EQ(target.At(100, 131).g, 0);
    EXPECT_GT(target.At(100, 71).g, 250);
    EXPECT_GT(target.At(100, 129).g, 250);
    // Drawn after the view and outside it: the clip is lifted once the view is done.
    EXPECT_GT(target.At(100, 10).b, 250);
    // A shape is cut at the viewport as well, and drawn whole within it.
    auto* column = content.GetComponent<engine::Image>();
    column->shape = engine::ImageShape::RoundedRectangle;
    column->cornerRadius = 8;
    target.Draw(world.world);
    EXPECT_EQ(target.At(100, 40).g, 0);
    EXPECT_EQ(target.At(100, 69).g, 0);
    EXPECT_EQ(target.At(100, 131).g, 0);
    EXPECT_EQ(target.At(50, 100).g, 255);
    EXPECT_EQ(target.At(100, 71).g, 255);
    EXPECT_EQ(target.At(100, 129).g, 255);
    column->shape = engine::ImageShape::Rectangle;
    // The clip follows the viewport that was set.
    scroll.setViewport(&crt);
    target.Draw(world.world);
    EXPECT_GT(target.At(100, 40).g, 250);
}

namespace {
// Every kind of thing the interface draws, over stripes of colour so that blending shows: a
// translucent panel over the whole screen, rectangles at fractional places (one opaque, one
// hanging off the top-left corner, one narrow), a label, a faded label, and a scroll view that clips a
// label and a rectangle.
void BuildEveryKindOfElement(testing_support::TestWorld& world) {
    for (int i = 0; i < 5; ++i) {
        auto& stripe = world.scene.CreateObject("Stripe");
        stripe.transform().localPosition = {-4.0f + 2.0f * static_cast<float>(i), 0, 0};
        auto& sprite = stripe.AddComponent<engine::SpriteRenderer>();
        sprite.sprite = engine::Sprite{40, 200, 20};
        sprite.color = {0.2f * static_cast<float>(i), 1 - 0.2f * static_cast<float>(i), 0.5f, 1};
    }
    auto& canvasObject = world.scene.CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {200, 200};
    canvas.Refresh();
    auto place = [](engine::SceneObject& parent, const char* name, engine::Vector2 at, engine::Vector2 size) -> engine::SceneObject& {
        auto& object = parent.CreateChild(name);
        auto& rt = object.AddComponent<engine::RectTransform>();
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(at);
        return object;
    };
    auto label = [](engine::SceneObject& object, const char* text) -> engine::Text& {
        auto& t = object.AddComponent<engine::Text>();
        t.text = text;
        t.fontSize = 30;
        t.color = {1, 0.9f, 0.2f, 1};
        return t;
    };
    place(canvasObject, "Panel", {0, 0}, {200, 200}).AddComponent<engine::Image>().color = {0.1f, 0.2f, 0.6f, 0.6f};
    place(canvasObject, "Opaque", {-40.6f, 60.3f}, {50.7f, 30.2f}).AddComponent<engine::Image>().color = {1, 1, 1, 1};
    place(canvasObject, "Corner", {-95.5f, 95.5f}, {30.3f, 30.7f}).AddComponent<engine::Image>().color = {1, 0, 0, 0.3f};
    // 13 pixels wide: blended eight, four and one at a time.
    place(canvasObject, "Narrow", {80.2f, -20}, {13.2f, 60}).AddComponent<engine::Image>().color = {0, 1, 1, 0.55f};
    label(place(canvasObject, "Label", {30.4f, 60.6f}, {100, 40}), "Hg <i>w</i>").richText = true;
    auto& faded = place(canvasObject, "Faded", {-30, 10}, {120, 40});
    faded.AddComponent<engine::CanvasGroup>().alpha = 0.45f;
    label(faded, "<b>Fade</b>");
    auto& view = place(canvasObject, "View", {20, -55}, {120, 50});
    view.AddComponent<engine::Image>().color = {1, 1, 1, 0.15f};
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    auto& content = place(view, "Content", {0, -10}, {110, 120});
    label(content, "one two three four five six seven");
    place(content, "Box", {30, 40}, {40, 40}).AddComponent<engine::Image>().color = {0, 1, 0, 0.7f};
    scroll.setContent(content.GetComponent<engine::RectTransform>());
}
}  // namespace

// The CPU path paints the interface itself; it must give the picture SDL's renderer draws.
TEST(SceneRendererInterface, ThePaintedInterfaceIsThePictureSdlDraws) {
    testing_support::TestWorld world(1234, 200, 200);
    const std::string previousAssets = engine::Resources::AssetsFolder();
    engine::Resources::SetAssetsFolder(FIREWORKS_SOURCE_DIR "/assets");
    world.AddCamera().backgroundColor = {0.3f, 0.3f, 0.3f, 1};
    BuildEveryKindOfElement(world);
    world.world.Step(0.0f);
    // The toy's own layout to the value (SDL 2.26 on x86-64 blends labels in 1/256ths); other
    // layouts, where SDL blits through other routines that round differently, within a few steps.
    struct Layout {
        Uint32 format;
        int tolerance;
    };
    for (const Layout& layout : {Layout{SDL_PIXELFORMAT_RGB888, 0}, Layout{SDL_PIXELFORMAT_ARGB8888, 3},
                                 Layout{SDL_PIXELFORMAT_ABGR8888, 3}, Layout{SDL_PIXELFORMAT_BGRA8888, 3}}) {
        Canvas painted(false, 200, 200, layout.format), drawn(true, 200, 200, layout.format);
        ASSERT_TRUE(painted.scene().usesCompositor());
        painted.Draw(world.world);
        drawn.Draw(world.world);
        int differing = 0, worst = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const Rgb a = painted.At(x, y), b = drawn.At(x, y);
                const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                if (d > layout.tolerance && differing++ < 3)
                    ADD_FAILURE() << SDL_GetPixelFormatName(layout.format) << " at " << x << "," << y << ": " << a.r
                                  << " " << a.g << " " << a.b << " painted, " << b.r << " " << b.g << " " << b.b
                                  << " drawn by SDL";
                worst = std::max(worst, d);
            }
        EXPECT_EQ(differing, 0) << SDL_GetPixelFormatName(layout.format) << ", worst difference " << worst;
    }
    engine::Resources::SetAssetsFolder(previousAssets);
}

// A canvas of its own on top of everything, its own image stretched over the screen (the
// splash): while it hides all below, the CPU path draws nothing under it (the first frame waits
// for no sky, spark or label), and once it lets anything through (fading, hidden) everything is
// drawn again as SDL draws it, labels and sky included.
TEST(SceneRendererInterface, UnderACanvasThatHidesEverythingNothingIsDrawnAndAllComesBackWhenItFades) {
    testing_support::TestWorld world(1234, 200, 200);
    const std::string previousAssets = engine::Resources::AssetsFolder();
    engine::Resources::SetAssetsFolder(FIREWORKS_SOURCE_DIR "/assets");
    auto& camera = world.AddCamera();
    auto& backdrop = camera.sceneObject().AddComponent<engine::Backdrop>();
    backdrop.starDensity = 200;
    backdrop.starBrightness = 1;
    BuildEveryKindOfElement(world);
    auto& coverObject = world.scene.CreateObject("Cover");
    auto& coverCanvas = coverObject.AddComponent<engine::Canvas>();
    coverCanvas.sortingOrder = 5;
    coverCanvas.referenceResolution = {200, 200};
    coverCanvas.Refresh();
    auto& cover = coverObject.AddComponent<engine::Image>();
    cover.color = {0.02f, 0.02f, 0.08f, 1};
    auto& group = coverObject.AddComponent<engine::CanvasGroup>();
    world.world.Step(0.0f);
    Canvas painted(false), drawn(true), fresh(false);
    ASSERT_TRUE(painted.scene().usesCompositor());
    auto differing = [](const Canvas& a, const Canvas& b) {
        int count = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const Rgb p = a.At(x, y), q = b.At(x, y);
                count += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        return count;
    };
    const int labelsBefore = painted.scene().textRasterizations();
    painted.Draw(world.world);
    drawn.Draw(world.world);
    EXPECT_EQ(differing(painted, drawn), 0);
    EXPECT_EQ(painted.scene().textRasterizations(), labelsBefore) << "labels under the cover were laid out";
    for (const float alpha : {0.99f, 0.0f}) {
        SCOPED_TRACE(alpha);
        group.alpha = alpha;
        painted.Draw(world.world);  // after frames under the cover: its sky and labels come back
        drawn.Draw(world.world);
        fresh.Draw(world.world);
        EXPECT_EQ(differing(painted, drawn), 0);
        EXPECT_EQ(differing(painted, fresh), 0);
        group.alpha = 1;
        painted.Draw(world.world);
    }
    EXPECT_GT(painted.scene().textRasterizations(), labelsBefore);
    engine::Resources::SetAssetsFolder(previousAssets);
}

namespace {
// An assets folder with Sprites/Quads.png, 8 x 8 pixels in four 4 x 4 quadrants: red (top
// left), green (top right), blue (bottom left) and transparent white (bottom right); and
// Sprites/Broken.png, which is not an image. The image decoder is SDL_image's.
struct SpriteAssets {
    SpriteAssets() : previousAssets(engine::Resources::AssetsFolder()) {
        sdlbackend::RegisterImageDecoder();
        std::filesystem::create_directories(folder.Path() / "Sprites");
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const Uint32 colour = y < 4 ? (x < 4 ? SDL_MapRGBA(image->format, 255, 0, 0, 255)
                                                     : SDL_MapRGBA(image->format, 0, 255, 0, 255))
                                            : (x < 4 ? SDL_MapRGBA(image->format, 0, 0, 255, 255)
                                                     : SDL_MapRGBA(image->format, 255, 255, 255, 0));
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + y * image->pitch)[x] = colour;
            }
        IMG_SavePNG(image, (folder.Path() / "Sprites" / "Quads.png").c_str());
        SDL_FreeSurface(image);
        std::ofstream(folder.Path() / "Sprites" / "Broken.png", std::ios::binary) << "not a picture";
        engine::Resources::SetAssetsFolder(folder.String());
    }
    ~SpriteAssets() { engine::Resources::SetAssetsFolder(previousAssets); }
    testing_support::TempFolder folder;
    std::string previousAssets;
};
}  // namespace

TEST(SceneRendererSprites, ASpriteLoadsItsPixelsOncePerPathAndABadPathWarnsOnce) {
    testing_support::TestWorld world;
    SpriteAssets assets;
    const std::optional<engine::Sprite> sprite = engine::Resources::LoadSprite("Sprites/Quads");
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->width, 8);
    EXPECT_EQ(sprite->height, 8);
    EXPECT_EQ(sprite->pixelsPerUnit, 100);
    const engine::Texture& t = *sprite->texture;
    ASSERT_EQ(t.rgba.size(), 8u * 8u * 4u);
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = &t.rgba[static_cast<std::size_t>(4 * (y * 8 + x))];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // Byte order R, G, B, A, rows from the top.
    EXPECT_EQ(pixel(0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(7, 0), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(0, 7), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(7, 7)[3], 0);
    EXPECT_EQ(engine::Resources::LoadSprite("Sprites/Quads")->texture, sprite->texture);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);

    struct Case {
        const char* what;
        std::string path;
        const char* why;
    };
    for (const Case& c : {Case{"out of the folder", "../Sprites/Quads", "not a resource path"},
                          Case{"absolute", (assets.folder.Path() / "Sprites" / "Quads").string(), "not a resource path"},
                          Case{"missing", "Sprites/None", "file missing"},
                          Case{"not an image", "Sprites/Broken", "cannot decode the image"}}) {
        engine::Log::Clear();
        EXPECT_FALSE(engine::Resources::LoadSprite(c.path)) << c.what;
        EXPECT_FALSE(engine::Resources::LoadSprite(c.path)) << c.what;
        ASSERT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u) << c.what;
        EXPECT_NE(engine::Log::Entries().front().message.find("Resources: could not load \"" + c.path + "\": " + c.why),
                  std::string::npos)
            << engine::Log::Entries().front().message;
    }
}

namespace {
// An image of the sprite over the left half of the 200 x 200 screen (pixels 0..100 x, 50..150
// y from the top) on a grey sky, tinted; each quadrant is 50 pixels square. A white badge in
// front of it covers pixels 35..45 x, 55..65 y.
struct SpriteImage {
    SpriteImage(testing_support::TestWorld& world, std::optional<engine::Sprite> sprite) {
        auto& canvasObject = world.scene.CreateObject("Canvas");
        auto& canvas = canvasObject.AddComponent<engine::Canvas>();
        canvas.referenceResolution = {200, 200};
        canvas.Refresh();
        auto& object = canvasObject.CreateChild("Image");
        auto& rt = object.AddComponent<engine::RectTransform>();
        rt.setSizeDelta({100, 100});
        rt.setAnchoredPosition({-50, 0});
        image = &object.AddComponent<engine::Image>();
        image->sprite = std::move(sprite);
        image->color = {1, 1, 0.5f, 1};
        auto& badge = object.CreateChild("Badge");
        auto& brt = badge.AddComponent<engine::RectTransform>();
        brt.setSizeDelta({10, 10});
        brt.setAnchoredPosition({-10, 40});
        badge.AddComponent<engine::Image>();
    }
    engine::Image* image = nullptr;
};
}  // namespace

TEST_P(SceneRendererTest, AnImageStretchesItsSpriteOverItsRectangleInItsTint) {
    SpriteAssets assets;
    camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    SpriteImage image(world, engine::Resources::LoadSprite("Sprites/Quads"));
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    struct Expected {
        int x, y;
        Rgb rgb;
    };
    // Red and green as they are, blue halved by the tint, the transparent quadrant the grey sky.
    for (const Expected& e : {Expected{25, 75, {255, 0, 0}}, Expected{75, 75, {0, 255, 0}},
                              Expected{25, 125, {0, 0, 128}}, Expected{75, 125, {128, 128, 128}},
                              Expected{150, 100, {128, 128, 128}}, Expected{50, 40, {128, 128, 128}},
                              Expected{40, 60, {255, 255, 255}}}) {
        const Rgb got = canvas.At(e.x, e.y);
        EXPECT_NEAR(got.r, e.rgb.r, 2) << e.x << "," << e.y;
        EXPECT_NEAR(got.g, e.rgb.g, 2) << e.x << "," << e.y;
        EXPECT_NEAR(got.b, e.rgb.b, 2) << e.x << "," << e.y;
    }
    // A region: the green quadrant alone covers the rectangle.
    image.image->sprite->x = 4;
    image.image->sprite->width = 4;
    image.image->sprite->height = 4;
    canvas.Draw(world.world);
    for (const auto& [x, y] : {std::pair{5, 55}, std::pair{95, 145}, std::pair{50, 100}})
        EXPECT_GT(canvas.At(x, y).g, 250) << x << "," << y;
    // No sprite: plain white in the tint.
    image.image->sprite.reset();
    canvas.Draw(world.world);
    const Rgb plain = canvas.At(75, 125);
    EXPECT_EQ(plain.r + plain.g, 2 * 255);
    EXPECT_NEAR(plain.b, 128, 2);
}

TEST_P(SceneRendererTest, AWorldSpriteDrawsItsTextureTinted) {
    SpriteAssets assets;
    auto& object = world.scene.CreateObject("Sprite");
    object.transform().localPosition = {0, 0, 0};  // pixel (100, 100)
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = engine::Resources::LoadSprite("Sprites/Quads");
    ASSERT_TRUE(renderer.sprite);
    renderer.sprite->pixelsPerUnit = 2;  // 4 units, 80 pixels: x and y 60..140
    renderer.color = {0.5f, 1, 1, 1};
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    EXPECT_NEAR(canvas.At(80, 80).r, 128, 2);   // red, halved
    EXPECT_GT(canvas.At(120, 80).g, 250);       // green
    EXPECT_GT(canvas.At(80, 120).b, 250);       // blue
    EXPECT_EQ(canvas.At(120, 120).sum(), 0);    // transparent over the black sky
    EXPECT_EQ(canvas.At(55, 80).sum(), 0);      // beside it
}

TEST(SceneRendererSprites, AScreenshotShowsTheSpriteInItsTint) {
    testing_support::TestWorld world(1234, 200, 200);
    world.AddCamera().backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    SpriteAssets assets;
    SpriteImage image(world, engine::Resources::LoadSprite("Sprites/Quads"));
    world.world.Step(0.0f);
    testing_support::TempFolder shots;
    const std::string path = (shots.Path() / "sprite.png").string();
    std::string error;
    ASSERT_TRUE(sdlbackend::RenderWorldToPng(world.world, 200, 200, path, error)) << error;
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(shot);
    auto at = [&](int x, int y) {
        Uint8 r, g, b;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch)[x],
                   rgb->format, &r, &g, &b);
        return Rgb{r, g, b};
    };
    EXPECT_GT(at(25, 75).r, 250);
    EXPECT_NEAR(at(25, 125).b, 128, 2);
    EXPECT_NEAR(at(75, 125).g, 128, 2);
    SDL_FreeSurface(rgb);
}

TEST_P(SceneRendererTest, ASpriteTextureIsMadeOnceAndLetGoWhenItsPixelsAreGone) {
    SpriteAssets assets;
    SpriteImage image(world, engine::Resources::LoadSprite("Sprites/Quads"));
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    canvas.Draw(world.world);
    // Drawing it again makes nothing, and allocates nothing.
    const std::uint64_t before = testing_support::AllocationCount();
    for (int frame = 0; frame < 5; ++frame) canvas.Draw(world.world);
    EXPECT_EQ(testing_support::AllocationCount(), before);
    EXPECT_EQ(canvas.scene().spriteTexturesMade(), 1);
    // A second image of the same sprite shares it.
    auto& twin = image.image->sceneObject().parent()->CreateChild("Twin");
    twin.AddComponent<engine::RectTransform>().setSizeDelta({20, 20});
    twin.AddComponent<engine::Image>().sprite = image.image->sprite;
    canvas.Draw(world.world);
    EXPECT_EQ(canvas.scene().spriteTexturesMade(), 1);
    EXPECT_EQ(canvas.scene().spriteTexturesKept(), 1);
    // Once nothing holds the pixels, the texture goes.
    twin.GetComponent<engine::Image>()->sprite.reset();
    image.image->sprite.reset();
    engine::Resources::UnloadAll();
    canvas.Draw(world.world);
    EXPECT_EQ(canvas.scene().spriteTexturesKept(), 0);
}

namespace {
// One shape alone on a screen of its own size, over the camera's background; its canvas is at
// the screen's resolution, so canvas units are pixels. The box is given from the top left, y down.
struct ShapeScreen {
    ShapeScreen(int width, int height, engine::ImageShape shape, SDL_FRect box, float radius, engine::Color colour,
                engine::Color background = {0, 0, 0, 1})
        : world(1234, width, height) {
        world.AddCamera().backgroundColor = background;
        auto& canvasObject = world.scene.CreateObject("Canvas");
        auto& canvas = canvasObject.AddComponent<engine::Canvas>();
        canvas.referenceResolution = {static_cast<float>(width), static_cast<float>(height)};
        canvas.Refresh();
        auto& element = canvasObject.CreateChild("Shape");
        auto& rt = element.AddComponent<engine::RectTransform>();
        rt.setSizeDelta({box.w, box.h});
        rt.setAnchoredPosition({box.x + box.w / 2 - static_cast<float>(width) / 2,
                                static_cast<float>(height) / 2 - (box.y + box.h / 2)});
        image = &element.AddComponent<engine::Image>();
        image->shape = shape;
        image->cornerRadius = radius;
        image->color = colour;
        world.world.Step(0.0f);
    }
    testing_support::TestWorld world;
    engine::Image* image = nullptr;
};

// Whether a point (pixels, y down) is inside a rounded rectangle or an ellipse in box.
bool Inside(engine::ImageShape shape, const SDL_FRect& box, float radius, double x, double y) {
    const double cx = box.x + box.w / 2.0, cy = box.y + box.h / 2.0;
    const double dx = std::abs(x - cx), dy = std::abs(y - cy);
    if (shape == engine::ImageShape::Ellipse) {
        const double u = dx / (box.w / 2.0), v = dy / (box.h / 2.0);
        return u * u + v * v <= 1;
    }
    const double hx = box.w / 2.0, hy = box.h / 2.0;
    if (dx > hx || dy > hy) return false;
    const double ex = dx - (hx - radius), ey = dy - (hy - radius);
    return ex <= 0 || ey <= 0 || ex * ex + ey * ey <= double{radius} * radius;
}

// The share of pixel (x, y) inside the shape, in 0..255: a convex shape holds a pixel whole
// when it holds its four corners; a pixel across the edge is sampled 32 x 32 times.
int Share(engine::ImageShape shape, const SDL_FRect& box, float radius, int x, int y) {
    int corners = 0;
    for (int c = 0; c < 4; ++c) corners += Inside(shape, box, radius, x + c % 2, y + c / 2);
    if (corners == 4) return 255;
    constexpr int kSamples = 32;
    int in = 0;
    for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
            in += Inside(shape, box, radius, x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples);
    return (in * 255 + kSamples * kSamples / 2) / (kSamples * kSamples);
}

// Whether pixel (x, y) lies wholly more than a pixel outside box.
bool BeyondBox(const SDL_FRect& box, int x, int y) {
    const double left = x, top = y;
    return left + 1 <= box.x - 1 || top + 1 <= box.y - 1 || left >= box.x + box.w + 1 || top >= box.y + box.h + 1;
}

// What a GPU draws of SDL_RenderGeometry's triangles, white over black: each pixel's alpha
// interpolated between the corners at its centre, blended over what is there; a centre on an
// edge two triangles share belongs to one of them.
class GpuPicture {
public:
    GpuPicture(int width, int height) : width_(width), height_(height), alpha_(static_cast<std::size_t>(width * height)) {}
    void Draw(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            SDL_Vertex v[3] = {vertices[static_cast<std::size_t>(indices[t])], vertices[static_cast<std::size_t>(indices[t + 1])],
                               vertices[static_cast<std::size_t>(indices[t + 2])]};
            auto edge = [](const SDL_FPoint& a, const SDL_FPoint& b, double x, double y) {
                return (double{b.x} - a.x) * (y - a.y) - (double{b.y} - a.y) * (x - a.x);
            };
            double area = edge(v[0].position, v[1].position, v[2].position.x, v[2].position.y);
            if (area == 0) continue;
            if (area < 0) {
                std::swap(v[1], v[2]);
                area = -area;
            }
            const float x0 = std::min({v[0].position.x, v[1].position.x, v[2].position.x});
            const float x1 = std::max({v[0].position.x, v[1].position.x, v[2].position.x});
            const float y0 = std::min({v[0].position.y, v[1].position.y, v[2].position.y});
            const float y1 = std::max({v[0].position.y, v[1].position.y, v[2].position.y});
            for (int y = std::max(0, static_cast<int>(y0) - 1); y <= std::min(height_ - 1, static_cast<int>(y1) + 1); ++y)
                for (int x = std::max(0, static_cast<int>(x0) - 1); x <= std::min(width_ - 1, static_cast<int>(x1) + 1); ++x) {
                    const double px = x + 0.5, py = y + 0.5;
                    double w[3];
                    bool in = true;
                    for (int k = 0; k < 3; ++k) {
                        const SDL_FPoint& a = v[(k + 1) % 3].position;
                        const SDL_FPoint& b = v[(k + 2) % 3].position;
                        w[k] = edge(a, b, px, py);
                        const double dx = double{b.x} - a.x, dy = double{b.y} - a.y;
                        in = in && (w[k] > 0 || (w[k] == 0 && (dy > 0 || (dy == 0 && dx < 0))));
                    }
                    if (!in) continue;
                    const double a = (w[0] * v[0].color.a + w[1] * v[1].color.a + w[2] * v[2].color.a) / area / 255;
                    double& d = alpha_[static_cast<std::size_t>(y * width_ + x)];
                    d = a + d * (1 - a);
                }
        }
    }
    int At(int x, int y) const {
        return static_cast<int>(std::lround(alpha_[static_cast<std::size_t>(y * width_ + x)] * 255));
    }

private:
    int width_, height_;
    std::vector<double> alpha_;
};
}  // namespace

// White on black, so a pixel's level is the share of it the shape covers: painted on the CPU
// and drawn from the renderer's triangles as a GPU draws them, smooth at every edge, exact
// inside, nothing beyond the box's pixels. The last case is a Play button at 3840 x 2160,
// whose corner must show no straight pieces.
TEST(SceneRendererShapes, RoundShapesCoverEachPixelByTheShareOfItInside) {
    const struct {
        engine::ImageShape shape;
        int width, height;
        SDL_FRect box;
        float radius;
        SDL_Rect window;  // the pixels compared
    } cases[] = {
        {engine::ImageShape::RoundedRectangle, 200, 200, {30.3f, 40.6f, 140.2f, 90.5f}, 30, {0, 0, 200, 200}},
        {engine::ImageShape::RoundedRectangle, 200, 200, {20.5f, 60, 160, 50}, 25, {0, 0, 200, 200}},  // a pill
        {engine::ImageShape::Ellipse, 200, 200, {20.7f, 50.2f, 160, 100.4f}, 0, {0, 0, 200, 200}},
        {engine::ImageShape::Ellipse, 200, 200, {90.2f, 90.6f, 9.5f, 9.5f}, 0, {80, 80, 40, 40}},  // a dot
        // Hanging off the screen's left, and its top right corner.
        {engine::ImageShape::Ellipse, 200, 200, {-50.3f, 40.2f, 100, 120}, 0, {0, 0, 200, 200}},
        {engine::ImageShape::RoundedRectangle, 200, 200, {150.4f, -20.2f, 100, 100}, 40, {0, 0, 200, 200}},
        {engine::ImageShape::RoundedRectangle, 3840, 2160, {420.4f, 640.7f, 960, 860}, 215, {400, 620, 300, 300}},
    };
    for (const bool painted : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (painted ? "painted" : "GPU") << ", shape " << static_cast<int>(c.shape)
                                            << " at " << c.box.x << ", " << c.box.y << " on " << c.width << " x " << c.height);
            ShapeScreen screen(c.width, c.height, c.shape, c.box, c.radius, {1, 1, 1, 1});
            std::optional<Canvas> canvas;
            std::optional<GpuPicture> gpu;
            if (painted) {
                canvas.emplace(false, c.width, c.height);
                canvas->Draw(screen.world.world);
            } else {
                // The triangles the renderer sends for this element.
                sdlbackend::ShapePath path;
                path.Build(c.shape, c.box, c.radius);
                std::vector<SDL_Vertex> vertices;
                std::vector<int> indices;
                path.Triangles({255, 255, 255, 255}, vertices, indices);
                gpu.emplace(c.width, c.height);
                gpu->Draw(vertices, indices);
            }
            auto level = [&](int x, int y) { return canvas ? canvas->At(x, y).r : gpu->At(x, y); };
            std::vector<int> share(static_cast<std::size_t>(c.window.w * c.window.h));
            for (int y = 0; y < c.window.h; ++y)
                for (int x = 0; x < c.window.w; ++x)
                    share[static_cast<std::size_t>(y * c.window.w + x)] =
                        Share(c.shape, c.box, c.radius, c.window.x + x, c.window.y + y);
            auto shareAt = [&](int x, int y) {
                if (x < 0 || y < 0 || x >= c.window.w || y >= c.window.h) return 255;
                return share[static_cast<std::size_t>(y * c.window.w + x)];
            };
            const int tolerance = painted ? 12 : 24;
            int partial = 0, worst = 0, failures = 0;
            for (int y = 0; y < c.window.h; ++y)
                for (int x = 0; x < c.window.w; ++x) {
                    const int px = c.window.x + x, py = c.window.y + y;
                    const int v = level(px, py), expected = shareAt(x, y);
                    if (v > 0 && v < 255) ++partial;
                    const int d = std::abs(v - expected);
                    worst = std::max(worst, d);
                    bool wholeAround = true;  // a pixel whose neighbours are all inside is the colour itself
                    for (int n = 0; n < 9; ++n) wholeAround = wholeAround && shareAt(x + n % 3 - 1, y + n / 3 - 1) == 255;
                    const bool wrong = d > tolerance || (wholeAround && v != 255) || (BeyondBox(c.box, px, py) && v != 0) ||
                                       (canvas && (canvas->At(px, py).g != v || canvas->At(px, py).b != v));
                    if (wrong && failures++ < 3)
                        ADD_FAILURE() << "at " << px << ", " << py << ": " << v << ", share " << expected;
                }
            EXPECT_EQ(failures, 0) << "worst difference " << worst;
            EXPECT_GT(partial, 20);
        }
}

// A translucent shape over a coloured screen is blended once everywhere: its edge pixels lie
// between the screen and its inside (no darker or brighter seam where the fill meets its edge,
// no overlap inside), and it leaves the screen untouched beyond its box.
TEST_P(SceneRendererTest, ATranslucentShapeIsBlendedOnceAcrossItsFillAndItsEdge) {
    const engine::Color background{0.2f, 0.3f, 0.8f, 1}, colour{1, 0.6f, 0.1f, 0.5f};
    const SDL_FRect box{40.4f, 50.7f, 120.3f, 100.2f};
    const engine::ImageShape shapes[] = {engine::ImageShape::RoundedRectangle, engine::ImageShape::Ellipse,
                                         engine::ImageShape::Triangle, engine::ImageShape::Star,
                                         engine::ImageShape::Gear};
    for (const engine::ImageShape shape : shapes) {
        SCOPED_TRACE(static_cast<int>(shape));
        ShapeScreen screen(200, 200, shape, box, 30, colour, background);
        Canvas canvas(GetParam());
        canvas.Draw(screen.world.world);
        const Rgb sky = canvas.At(2, 2);
        // Inside: a point of the body of every shape (the gear's centre is its hole).
        const Rgb inside = canvas.At(100, shape == engine::ImageShape::Gear ? 72 : 105);
        EXPECT_NEAR(inside.r, 51 + (255 - 51) * 0.5, 2);
        EXPECT_NEAR(inside.b, 204 + (25 - 204) * 0.5, 2);
        // SDL's own blend of a pixel at the faint end of the edge may round a step or two below the screen.
        const int slack = GetParam() ? 2 : 0;
        int partial = 0, failures = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const Rgb p = canvas.At(x, y);
                const bool beyond = BeyondBox(box, x, y);
                const bool wrong = p.r < sky.r - slack || p.r > inside.r || p.b > sky.b || p.b < inside.b ||
                                   (beyond && (p.r != sky.r || p.g != sky.g || p.b != sky.b));
                if (wrong && failures++ < 3)
                    ADD_FAILURE() << "at " << x << ", " << y << ": " << p.r << " " << p.g << " " << p.b << " between "
                                  << sky.r << " " << sky.b << " and " << inside.r << " " << inside.b;
                if (p.r > sky.r + 2 && p.r < inside.r - 2) ++partial;
            }
        EXPECT_EQ(failures, 0);
        EXPECT_GT(partial, 30);
    }
}

// The settings button's gear, as the menu builds it, at a desktop window's size and at 4K: a
// wheel with eight evenly spaced teeth round its rim, and a hole in its middle that shows the
// button's own colour.
TEST_P(SceneRendererTest, TheGearIconIsAWheelOfEightTeethWithAHole) {
    namespace W = game::SceneWidgets;
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{3840, 2160}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        testing_support::TestWorld screen(1234, width, height);
        screen.AddCamera().backgroundColor = {0, 0, 0, 1};
        auto& canvasObject = screen.scene.CreateObject("Canvas");
        auto& canvas = canvasObject.AddComponent<engine::Canvas>();
        canvas.Refresh();
        W::AddButton(canvasObject, "Settings", "", game::Look::kViolet, W::Icon::Gear, {340, 125}, 40);
        screen.world.Step(0.0f);
        const engine::SceneObject* gear = canvasObject.Find("Settings/Content/Icon/Gear");
        ASSERT_NE(gear, nullptr);
        const engine::Rect r = canvas.ScreenRectOf(*gear->GetComponent<engine::RectTransform>());
        const double cx = r.x + r.width / 2.0, cy = height - (r.y + r.height / 2.0), radius = r.width / 2.0;
        Canvas target(GetParam(), width, height);
        target.Draw(screen.world);
        // Clockwise from the top.
        auto at = [&](double reach, double degrees) {
            const double a = degrees * 3.14159265358979 / 180;
            return target.At(static_cast<int>(cx + reach * radius * std::sin(a)), static_cast<int>(cy - reach * radius * std::cos(a)));
        };
        const Rgb button = target.At(static_cast<int>(cx - 1.3 * radius), static_cast<int>(cy));
        ASSERT_GT(button.b, button.g + 60);  // violet
        auto isButton = [&](const Rgb& p) {
            return std::abs(p.r - button.r) <= 2 && std::abs(p.g - button.g) <= 2 && std::abs(p.b - button.b) <= 2;
        };
        int holeWrong = 0, bodyWrong = 0, outsideWrong = 0;
        std::vector<bool> tooth;
        for (int step = 0; step < 720; ++step) {
            const double degrees = step * 0.5;
            holeWrong += !isButton(at(0.2, degrees)) + !isButton(at(0, 0));
            bodyWrong += at(0.52, degrees).sum() != 3 * 255;
            outsideWrong += !isButton(at(1.1, degrees));
            tooth.push_back(at(0.87, degrees).r > (button.r + 255) / 2);
        }
        EXPECT_EQ(holeWrong, 0);
        EXPECT_EQ(bodyWrong, 0);
        EXPECT_EQ(outsideWrong, 0);
        // The teeth: runs of light round the ring between the root and the tips, each centred
        // on a multiple of 45 degrees (the first at the top).
        std::vector<double> middles;
        for (int step = 0; step < 720; ++step) {
            if (!tooth[static_cast<std::size_t>(step)] || tooth[static_cast<std::size_t>((step + 719) % 720)]) continue;
            int end = step;
            while (tooth[static_cast<std::size_t>((end + 1) % 720)]) ++end;
            middles.push_back(std::fmod((step + end) * 0.25 + 360, 360));
        }
        ASSERT_EQ(middles.size(), 8u);
        std::sort(middles.begin(), middles.end());
        for (std::size_t k = 0; k < middles.size(); ++k) {
            const double off = std::fmod(middles[k] + 22.5, 45) - 22.5;
            EXPECT_NEAR(off, 0, 3) << "tooth at " << middles[k];
        }
    }
}

// Group alphas multiply down the hierarchy, and what lies under a faded group is each blended
// once at the product: a button under groups of 0.8 and 0.5, its label over it.
TEST_P(SceneRendererTest, NestedGroupAlphasMultiplyAndALabelOverAFadedButtonIsBlendedOnce) {
    Label label(world);  // green "HHH" from (20, 70) to (180, 130)
    auto& canvasObject = *world.scene.Find("Canvas");
    auto& outer = canvasObject.CreateChild("Outer");
    auto& ort = outer.AddComponent<engine::RectTransform>();
    ort.setSizeDelta({160, 60});
    outer.AddComponent<engine::CanvasGroup>().alpha = 0.8f;
    auto& button = outer.CreateChild("Button");
    button.AddComponent<engine::RectTransform>().setSizeDelta({160, 60});
    button.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    auto& image = button.AddComponent<engine::Image>();
    image.color = {0, 0, 1, 1};
    image.shape = engine::ImageShape::RoundedRectangle;
    image.cornerRadius = 10;
    label.text->sceneObject().SetParent(&button, false);
    label.group->alpha = 1;
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    // The button alone: blue at 0.4 over black.
    const Rgb bare = canvas.At(25, 100);
    EXPECT_NEAR(bare.b, 102, 2);
    EXPECT_EQ(bare.g, 0);
    // The glyphs' solid middles: green at 0.4 once over the button (blended twice it would be
    // 41, not faded at all 255), the blue under them fading by the same 0.4.
    int greenest = 0, blueUnder = 255;
    for (int y = 70; y < 130; ++y)
        for (int x = 20; x < 180; ++x) {
            const Rgb p = canvas.At(x, y);
            if (p.g > greenest) {
                greenest = p.g;
                blueUnder = p.b;
            }
        }
    EXPECT_NEAR(greenest, 102, 3);
    EXPECT_NEAR(blueUnder, 61, 3);
}
