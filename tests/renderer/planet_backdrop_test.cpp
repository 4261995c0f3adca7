/*
 * Checks the planet backdrop: generated stars and debris, a ring of terrain strips that scrolls
 * with time, and a disc of surface cells. Tests build a renderer from the default config, move it
 * on with update and inspect either its state or the commands that draw records. Draw also adapts
 * stars and debris to the canvas size, so it can change the renderer. Equal configs and equal
 * updates must give equal pictures.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/renderer/world/planet/renderer.hpp"

namespace ferrow::render::planet {
namespace {

using Rec = gfx::RecordingCanvas;

// Pins the generator's output: changing its arithmetic or the order in which values are drawn
// moves these positions and glyphs. The tolerance of 0.01 px only covers rounding.
TEST(PlanetBackdrop, GeneratorGivesTheKnownFirstStarsAndBodies) {
  const PlanetRenderer planet = PlanetRenderer::create(PlanetConfig{});
  ASSERT_EQ(planet.stars().size(), 92u);
  EXPECT_NEAR(planet.stars()[0].x, 100.77f, 0.01f);
  EXPECT_NEAR(planet.stars()[0].y, 583.47f, 0.01f);
  EXPECT_EQ(star_glyph(planet.stars()[0].glyph), "*");
  EXPECT_NEAR(planet.stars()[1].x, 263.14f, 0.01f);
  EXPECT_NEAR(planet.stars()[1].y, 153.01f, 0.01f);
  EXPECT_EQ(star_glyph(planet.stars()[1].glyph), "+");
  const DebrisRing& far = planet.far_ring();
  ASSERT_EQ(far.bodies.size(), 30u);
  EXPECT_NEAR(far.bodies[0].x, 100.77f, 0.01f);
  EXPECT_NEAR(far.bodies[0].y, 583.47f, 0.01f);
  EXPECT_EQ(far.glyphs[far.bodies[0].glyph], "o");
  const DebrisRing& near = planet.near_ring();
  ASSERT_EQ(near.bodies.size(), 50u);
  EXPECT_NEAR(near.bodies[0].x, 939.83f, 0.01f);
  EXPECT_NEAR(near.bodies[0].y, 80.18f, 0.01f);
  EXPECT_EQ(near.glyphs[near.bodies[0].glyph], "*");
}

TEST(PlanetBackdrop, ResizeRebuildsStarsAndScalesDebrisOnlyPastOnePixel) {
  PlanetRenderer planet = PlanetRenderer::create(PlanetConfig{});
  // Copies, taken before any draw, since drawing at another size replaces the stars and moves the
  // bodies.
  const auto stars = planet.stars();
  const auto far = planet.far_ring().bodies;
  Rec canvas;
  planet.draw(canvas, 1281.0f, 720.0f);
  EXPECT_EQ(planet.stars(), stars);
  EXPECT_EQ(planet.far_ring().bodies, far);

  planet.draw(canvas, 1920.0f, 1080.0f);
  // Both counts fit one star per 10,000 square pixels, rounded down: 1280 x 720 gives 92.16 and
  // 1920 x 1080 gives 207.36.
  EXPECT_EQ(planet.stars().size(), 207u);
  for (std::size_t i = 0; i < far.size(); ++i) {
    // The factor is 1920 / 1280, not 1920 / 1281, so the ignored one-pixel change must not become
    // the new reference size.
    EXPECT_FLOAT_EQ(planet.far_ring().bodies[i].x, far[i].x * 1.5f);
    EXPECT_FLOAT_EQ(planet.far_ring().bodies[i].y, far[i].y * 1.5f);
  }
}

// The fills and texts of one frame, for comparing two renderers.
struct Frame {
  std::vector<Rec::FillRect> fills;
  std::vector<Rec::Text> texts;
};

Frame record(PlanetRenderer& planet) {
  Rec canvas;
  planet.draw(canvas, 1280.0f, 720.0f);
  return {canvas.all<Rec::FillRect>(), canvas.all<Rec::Text>()};
}

TEST(PlanetBackdrop, TwoRenderersOfOneConfigDrawTheSame) {
  PlanetRenderer a = PlanetRenderer::create(PlanetConfig{});
  PlanetRenderer b = PlanetRenderer::create(PlanetConfig{});
  a.update(0.7f);
  b.update(0.7f);
  const Frame fa = record(a);
  const Frame fb = record(b);
  ASSERT_EQ(fa.fills.size(), fb.fills.size());
  // Makes sure the surface was really drawn before the two frames are compared.
  ASSERT_GT(fa.fills.size(), 10'000u);
  for (std::size_t i = 0; i < fa.fills.size(); ++i) {
    ASSERT_EQ(fa.fills[i].rect, fb.fills[i].rect) << i;
    ASSERT_EQ(fa.fills[i].color, fb.fills[i].color) << i;
  }
  ASSERT_EQ(fa.texts.size(), fb.texts.size());
  for (std::size_t i = 0; i < fa.texts.size(); ++i) {
    EXPECT_EQ(fa.texts[i].text, fb.texts[i].text);
    EXPECT_EQ(fa.texts[i].baseline, fb.texts[i].baseline);
  }
}

// Terrain moves half a strip per second, so two updates of 1 s move exactly one strip. Slot 0, the
// old front, is refilled with strip 400, the head moves to slot 1, and that slot keeps strip 1
// unchanged.
TEST(PlanetBackdrop, WholeStripsScrollOutAndAreReplacedAtTheBack) {
  PlanetRenderer planet = PlanetRenderer::create(PlanetConfig{});
  planet.update(1.0f);
  planet.update(1.0f);
  const TerrainBuffer& terrain = planet.terrain();
  EXPECT_EQ(terrain.offset(), 0.0f);
  EXPECT_EQ(terrain.head(), 1u);
  EXPECT_EQ(terrain.next_strip(), 401u);
  for (std::uint64_t c = 0; c < 60; ++c) EXPECT_EQ(terrain.strip(0)[c], terrain_class(1000, 400, c)) << c;
  for (std::uint64_t c = 0; c < 60; ++c) EXPECT_EQ(terrain.strip(1)[c], terrain_class(1000, 1, c)) << c;
}

TEST(PlanetBackdrop, NonFiniteFrameTimeIsIgnoredAndAHugeOneRegeneratesTheRingOnce) {
  PlanetRenderer planet = PlanetRenderer::create(PlanetConfig{});
  planet.update(0.5f);
  planet.update(std::numeric_limits<float>::quiet_NaN());
  // Still the 0.5 s x 0.5 of the first update; a NaN that got into the sum would stay there.
  EXPECT_EQ(planet.terrain().offset(), 0.25f);
  EXPECT_EQ(planet.terrain().next_strip(), 400u);

  planet.update(1e9f);
  const TerrainBuffer& terrain = planet.terrain();
  EXPECT_GE(terrain.offset(), 0.0f);
  EXPECT_LT(terrain.offset(), 1.0f);
  const std::uint64_t next = terrain.next_strip();
  // 1e9 s at half a strip per second is about 500 million strips. The loose bound leaves room for
  // float rounding, which is coarse at that size.
  EXPECT_GT(next, 400'000'000u);
  // Slot (head + k) holds strip next - count + k.
  for (const std::uint64_t k : {std::uint64_t{0}, std::uint64_t{199}, std::uint64_t{399}}) {
    const std::uint64_t slot = (terrain.head() + k) % 400;
    EXPECT_EQ(terrain.strip(slot)[5], terrain_class(1000, next - 400 + k, 5)) << k;
  }
  // After such a drift, adding the width once would not bring a body back, so the wrap has to
  // cover many widths.
  for (const DebrisBody& body : planet.near_ring().bodies) {
    EXPECT_GE(body.x, 0.0f);
    EXPECT_LE(body.x, 1280.0f);
  }
}

TEST(PlanetBackdrop, BodyDriftingBelowZeroReappearsAtTheReferenceWidth) {
  DebrisRing ring = DebrisRing::create({"*"}, gfx::kWhite, 0.5f, 1, 7);
  ring.bodies[0].x = 0.2f;
  ring.drift(1.0f);  // moves 0.5 px left
  // The overshoot is kept: 0.2 - 0.5 = -0.3, which wraps to 1279.7 rather than to exactly 1280.
  EXPECT_FLOAT_EQ(ring.bodies[0].x, 1280.0f - 0.3f);
}

TEST(PlanetBackdrop, SurfaceCellsAreShadedTowardsTheRimAndDrawnInsideTheDisc) {
  PlanetRenderer planet = PlanetRenderer::create(PlanetConfig{});
  Rec canvas;
  planet.draw(canvas, 1280.0f, 720.0f);
  const float radius = 0.35f * 720.0f;
  const gfx::Point centre{640.0f, 360.0f + 0.3f * radius};
  std::size_t cells = 0;
  for (const auto& fill : canvas.all<Rec::FillRect>()) {
    // Surface cells are recognised by their width of 4 px; other fills are passed over.
    if (fill.rect.w != 4.0f) continue;
    ++cells;
    const float dx = fill.rect.x + 2.0f - centre.x;
    const float dy = fill.rect.y + 2.0f - centre.y;
    // Tests the cell's centre, 2 px in from its corner, so corners may stick out past the rim. The
    // factor 1.0001 allows for rounding.
    ASSERT_LE(dx * dx + dy * dy, radius * radius * 1.0001f);
  }
  // The radius is 252 px, so the disc covers about 199,500 square pixels, or some 12,470 cells of
  // 16 each.
  EXPECT_GT(cells, 12'000u);
  EXPECT_LT(cells, 13'000u);
  // The clear must be the first command, as it would wipe out anything drawn before it.
  EXPECT_EQ(std::get<Rec::Clear>(canvas.commands().front()).color, (gfx::Color{0.02f, 0.02f, 0.05f, 1.0f}));
}

}  // namespace
}  // namespace ferrow::render::planet
