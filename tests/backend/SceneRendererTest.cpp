#include "backend/sdl/SceneRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Backdrop.h"
#include "engine/Camera.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "engine/Resources.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/ScrollRect.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestWorld.h"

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
        world.AddCamera().backgroundColor = {0, 0, 0, 1};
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
    const Rgb sky = canvas.At(135, 120);  // past the flash itself, in its faint glow
    EXPECT_GT(sky.g, 3);
    EXPECT_LT(sky.g, 60);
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
    world.world.Step(0.0f);
    Canvas canvas(GetParam());
    canvas.Draw(world.world);
    canvas.Draw(world.world);
    const std::uint64_t before = testing_support::AllocationCount();
    for (int frame = 0; frame < 5; ++frame) canvas.Draw(world.world);
    EXPECT_EQ(testing_support::AllocationCount(), before);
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
    // The clip follows the viewport that was set.
    scroll.setViewport(&crt);
    target.Draw(world.world);
    EXPECT_GT(target.At(100, 40).g, 250);
}
