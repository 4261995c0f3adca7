/*
 * Draws projectiles, ability telegraphs and throwables onto a recording canvas and checks the
 * recorded lines, arcs, discs, boxes, glyphs and textured quads against values worked out by hand.
 * The usual path is to fill in a snapshot, call one draw function with a Scene's light and the
 * overlay camera, then read the commands back by type and compare them in draw order. Expected
 * positions are tile coordinates put through camera.project, while sizes are given in pixels, at
 * 64 to a tile. The canvas keeps adding to its list, so each drawn case that counts commands needs
 * a fresh Scene.
 */
#include "ferrow/renderer/world/projectiles.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/renderer/world/entity_renderer.hpp"

#include "overlay_test_support.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::render {
namespace {

using gfx::RecordingCanvas;
using testing::even_light;
using testing::fogged_light;
using testing::near;
using testing::overlay_camera;

// A renderer, its recording canvas (cleared after construction) and light 0.5 everywhere.
struct Scene {
  // Members are initialised in the order they are declared: create needs the canvas, and
  // even_light needs values, so canvas must stay above renderer and values above light.
  RecordingCanvas canvas;
  EntityRenderer renderer = EntityRenderer::create(canvas, gfx::Font::ui());
  std::vector<float> values;
  LightField light = even_light(values, 0.5f);

  // Without this, commands recorded while the renderer is created would add to the counts and
  // break the checks that nothing was drawn.
  Scene() { canvas.clear_commands(); }
};

// The world point a glyph was centred on, from its recorded baseline.
gfx::Point glyph_centre(const RecordingCanvas::Text& text) {
  // Measuring the same text at its recorded size gives back the box used for centring. The box's
  // top lies at baseline.y - offset_y, so half the height below that is its middle. The result is
  // in canvas pixels and is compared with points from camera.project.
  const gfx::TextMetrics m = gfx::measure_text(text.text, gfx::Font::ui(), text.size);
  return {text.baseline.x + 0.5f * m.width, text.baseline.y + 0.5f * m.height - m.offset_y};
}

// Checks x and y separately, so a point may be off by the tolerance in both at once. Glyph centres
// are compared with a wider tolerance of 0.02 pixels.
bool near(gfx::Point a, gfx::Point b, float tolerance = 1e-3f) {
  return testing::near(a.x, b.x, tolerance) && testing::near(a.y, b.y, tolerance);
}

// ---- projectiles ----

TEST(Projectile, TracerGrowsToFiveTilesAndFadesTowardsItsTail) {
  // Distance and length are both in tiles. A distance of 9 is a quarter of 36 yet gives half the
  // length, 2.5 against 5, so growth in plain proportion to distance would fail.
  struct TracerCase {
    float distance;
    float length;
  };
  const TracerCase cases[] = {{0.0f, 0.0f}, {9.0f, 2.5f}, {36.0f, 5.0f}};
  const WorldCamera camera = overlay_camera();
  for (const TracerCase& c : cases) {
    Scene s;
    proto::ProjectileSnapshot p;
    p.position = {10.5f, 10.5f};
    p.rotation = 0.0f;
    p.distance_traveled = c.distance;
    s.renderer.draw_projectiles(s.canvas, std::span(&p, 1), s.light, camera);
    const auto lines = s.canvas.all<RecordingCanvas::Line>();
    // The count is five even at distance 0, where the segments have no length: a new projectile
    // still records its lines.
    ASSERT_EQ(lines.size(), 5u) << c.distance;
    const float alphas[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Segment i covers the stretch from 0.2i to 0.2(i + 1) of the length, behind the projectile.
      // Rotation 0 points along +x, so the tail runs towards smaller x. For length 2.5, segment 1
      // goes from x = 10.5 - 0.5 = 10.0 to 10.5 - 1.0 = 9.5, with alpha 0.6.
      const float f0 = 0.2f * static_cast<float>(i);
      EXPECT_TRUE(near(lines[i].a, camera.project({10.5f - f0 * c.length, 10.5f}))) << c.distance << " " << i;
      EXPECT_TRUE(near(lines[i].b, camera.project({10.5f - (f0 + 0.2f) * c.length, 10.5f})))
          << c.distance << " " << i;
      EXPECT_FLOAT_EQ(lines[i].color.a, alphas[i]);
      EXPECT_EQ(lines[i].thickness, 2.0f);
    }
  }
}

// The light of 0.5 scales red, green and blue but leaves alpha at 0.8, so a white tracer is
// expected as (0.5, 0.5, 0.5, 0.8). A projectile with no ammunition type takes the warm colour,
// while an item kind that is not ammunition takes white.
TEST(Projectile, TracerColourByAmmunitionDarkenedByLight) {
  struct ColourCase {
    std::optional<ItemKind> ammo;
    gfx::Color base;
  };
  const gfx::Color warm = gfx::Color::from_rgba8(255, 230, 150);
  const gfx::Color cool = gfx::Color::from_rgba8(150, 200, 255);
  const ColourCase cases[] = {
      {std::nullopt, warm},
      {ItemKindTag::AmmoLightKinetic, warm},
      {ItemKindTag::AmmoHeavyKinetic, warm},
      {ItemKindTag::AmmoLightSabot, cool},
      {ItemKindTag::AmmoHeavySabot, cool},
      {ItemKindTag::Scrap, gfx::kWhite},
  };
  for (const ColourCase& c : cases) {
    Scene s;
    proto::ProjectileSnapshot p;
    p.position = {10.5f, 10.5f};
    p.ammo_type = c.ammo;
    s.renderer.draw_projectiles(s.canvas, std::span(&p, 1), s.light, overlay_camera());
    const auto lines = s.canvas.all<RecordingCanvas::Line>();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(near(lines[0].color, {0.5f * c.base.r, 0.5f * c.base.g, 0.5f * c.base.b, 0.8f}));
  }
}

// Each entry is a copy of base with one field changed. Entries 0 and 1 still stand in the lit
// cell, so their NaN rotation and infinite distance are what must keep them from being drawn.
TEST(Projectile, NonFiniteHiddenAndOffScreenProjectilesAreSkipped) {
  Scene s;
  std::vector<float> fog_values;
  LightField fog = fogged_light(fog_values, 0.5f);
  // Tile (10, 10), which holds base's position (10.5, 10.5), becomes the one visible cell. Entry 4
  // at x = 11.5 falls in tile 11 and so is hidden.
  fog.visible_cells = {{TileCoord{10, 10}, 0.5f}};
  proto::ProjectileSnapshot base;
  base.position = {10.5f, 10.5f};
  base.distance_traveled = 20.0f;
  std::vector<proto::ProjectileSnapshot> list(5, base);
  list[0].rotation = NAN;
  list[1].distance_traveled = INFINITY;
  list[2].position = {NAN, 10.5f};
  list[3].position = {30.5f, 10.5f};  // off screen
  list[4].position = {11.5f, 10.5f};  // hidden by fog
  s.renderer.draw_projectiles(s.canvas, list, fog, overlay_camera());
  EXPECT_TRUE(s.canvas.commands().empty());
}

// The fifth argument carries one light level per projectile, matched by index. An empty or short
// list is ignored as a whole and the light field's 0.5 is used for both projectiles; an empty
// optional in a list of the right length drops that projectile.
TEST(Projectile, LightsSampledOnceAreUsedOnlyWhenThereIsOnePerProjectile) {
  proto::ProjectileSnapshot base;
  base.position = {10.5f, 10.5f};
  base.distance_traveled = 20.0f;
  std::vector<proto::ProjectileSnapshot> list(2, base);
  list[1].position = {11.5f, 10.5f};
  struct Case {
    const char* name;
    std::vector<std::optional<float>> levels;
    std::vector<float> drawn;  // the light of each drawn projectile's first line
  };
  const Case cases[] = {
      {"none given: sampled here", {}, {0.5f, 0.5f}},
      {"one per projectile", {0.25f, 1.0f}, {0.25f, 1.0f}},
      {"one out of sight", {std::nullopt, 0.75f}, {0.75f}},
      {"too few: sampled here", {0.25f}, {0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.renderer.draw_projectiles(s.canvas, list, s.light, overlay_camera(), c.levels);
    const auto lines = s.canvas.all<RecordingCanvas::Line>();
    // Five lines per drawn projectile. With the first out of sight, only five lines remain, and
    // index 0 of drawn then stands for the second projectile.
    ASSERT_EQ(lines.size(), 5 * c.drawn.size());
    const gfx::Color ammo = tracer_color(base.ammo_type);
    for (std::size_t i = 0; i < c.drawn.size(); ++i) {
      const gfx::Color got = lines[5 * i].color;
      // Compared exactly, not within a tolerance: the given level must reach the colour as a
      // single float product with the ammunition colour.
      EXPECT_TRUE(got.r == c.drawn[i] * ammo.r && got.g == c.drawn[i] * ammo.g && got.b == c.drawn[i] * ammo.b)
          << i;
    }
  }
}

// ---- telegraphs ----

proto::AbilityTelegraphSnapshot telegraph(proto::TelegraphKind kind, float progress) {
  // Leaves target, radius and label at their defaults, so a test sets only those its kind needs.
  // The position is the middle of tile (10, 10).
  proto::AbilityTelegraphSnapshot t;
  t.kind = kind;
  t.position = {10.5f, 10.5f};
  t.progress = progress;
  return t;
}

// Dots sit in the middle of equal parts of the trail: with 3 dots the fractions are 1/6, 1/2 and
// 5/6, so x is 10.7, 11.1 and 11.5. Alpha falls along the way, (1 - 0.5f) x 0.4, giving about
// 0.367, 0.3 and 0.233, and the cross at the target goes back to 0.4. Blue stays at 1.0 under
// light 0.5, so the light does not darken the colour.
TEST(Telegraph, TrailDrawsTwoDotsPerTileThenACross) {
  Scene s;
  const WorldCamera camera = overlay_camera();
  auto t = telegraph(proto::TelegraphKind::Trail, 0.5f);
  t.target = Vec2{11.7f, 10.5f};  // 1.2 tiles: ceil(2.4) = 3 dots
  s.renderer.draw_telegraphs(s.canvas, std::span(&t, 1), s.light, camera, 0.0f);
  const auto texts = s.canvas.all<RecordingCanvas::Text>();
  ASSERT_EQ(texts.size(), 4u);
  const float fractions[] = {1.0f / 6.0f, 0.5f, 5.0f / 6.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(texts[i].text, "s");
    EXPECT_TRUE(near(glyph_centre(texts[i]), camera.project({10.5f + 1.2f * fractions[i], 10.5f}), 2e-2f))
        << i;
    EXPECT_TRUE(near(texts[i].color, {0.5f, 0.9f, 1.0f, (1.0f - 0.5f * fractions[i]) * 0.4f})) << i;
  }
  EXPECT_EQ(texts[3].text, "X");
  EXPECT_TRUE(near(glyph_centre(texts[3]), camera.project({11.7f, 10.5f}), 2e-2f));
  EXPECT_TRUE(near(texts[3].color, {0.5f, 0.9f, 1.0f, 0.4f}));
}

TEST(Telegraph, ShortTrailDrawsNothingAndALongOneAtMost256Dots) {
  // Two dots a tile would make 2,000,000 for the second length, hence the cap. NaN must give 0
  // before it is turned into an integer, as C++ leaves that conversion undefined.
  EXPECT_EQ(trail_dot_count(1.2f), 3u);
  EXPECT_EQ(trail_dot_count(1e6f), kMaxTrailDots);
  EXPECT_EQ(trail_dot_count(NAN), 0u);
  {
    Scene s;
    auto t = telegraph(proto::TelegraphKind::Trail, 0.5f);
    // A trail of 0.05 tiles. Even the cross is left out, so a very short trail is dropped before
    // anything is drawn, not merely given no dots.
    t.target = Vec2{10.55f, 10.5f};
    s.renderer.draw_telegraphs(s.canvas, std::span(&t, 1), s.light, overlay_camera(), 0.0f);
    EXPECT_TRUE(s.canvas.commands().empty());
  }
  {
    // 10^6 tiles from a visible start: only the capped number of dots is even tried.
    Scene s;
    auto t = telegraph(proto::TelegraphKind::Trail, 0.5f);
    t.target = Vec2{1.0e6f, 10.5f};
    s.renderer.draw_telegraphs(s.canvas, std::span(&t, 1), s.light, overlay_camera(), 0.0f);
    // An upper bound, not an exact count: 256 dots and the cross, less those that fall off screen.
    EXPECT_LE(s.canvas.all<RecordingCanvas::Text>().size(), 257u);
  }
  {
    // Zoomed out until a 3,000-tile trail lies on screen: 256 dots and the cross, not 6,000.
    Scene s;
    WorldCamera camera = overlay_camera(200.0f);
    // Puts the view near the trail's middle, x = 1510.5. With both ends on screen nothing is
    // culled, so the count can be checked exactly.
    camera.focus_x = 1500.0f;
    auto t = telegraph(proto::TelegraphKind::Trail, 0.5f);
    t.position = {10.5f, 10.5f};
    t.target = Vec2{3010.5f, 10.5f};
    s.renderer.draw_telegraphs(s.canvas, std::span(&t, 1), s.light, camera, 0.0f);
    EXPECT_EQ(s.canvas.all<RecordingCanvas::Text>().size(), 257u);
  }
}

// A given radius is used as it is, whatever the progress: 0.1 tiles is 6.4 pixels and 1 tile is
// 64. Without one the radius comes from progress, 160 pixels or 2.5 tiles at 0.5. A second arc of
// half the radius follows the first, but not for the smallest ring.
TEST(Telegraph, RingRadiusFromTheGivenRadiusOrProgress) {
  struct RingCase {
    std::optional<float> radius;
    float progress;
    std::vector<float> radii;
  };
  const RingCase cases[] = {
      {0.1f, 0.5f, {6.4f}}, {1.0f, 0.0f, {64.0f, 32.0f}}, {std::nullopt, 0.5f, {160.0f, 80.0f}}};
  for (const RingCase& c : cases) {
    Scene s;
    auto t = telegraph(proto::TelegraphKind::Ring, c.progress);
    t.radius = c.radius;
    s.renderer.draw_telegraphs(s.canvas, std::span(&t, 1), s.light, overlay_camera(), 0.0f);
    const auto arcs = s.canvas.all<RecordingCanvas::Arc>();
    ASSERT_EQ(arcs.size(), c.radii.size());
    // Brightness falls with progress. At 0.5 it is 0.8 x 0.65 = 0.52, so the outer arc has alpha
    // 0.468 and the inner one 0.26.
    const float b = 0.8f * (1.0f - 0.7f * c.progress);
    for (std::size_t i = 0; i < arcs.size(); ++i) {
      EXPECT_FLOAT_EQ(arcs[i].radius, c.radii[i]);
      EXPECT_EQ(arcs[i].segments, 30u);
      EXPECT_EQ(arcs[i].thickness, i == 0 ? 2.0f : 1.0f);
      EXPECT_TRUE(near(arcs[i].color, {0.3f, 0.6f, 1.0f, i == 0 ? 0.9f * b : b / 2.0f}));
    }
  }
}

// At full progress six discs are recorded: three sharing the head's centre, then three of the
// burst, further out. With no target the direction is up, which is towards smaller y: the head
// sits 0.6 tiles out at y = 9.9, and the burst's first and last discs at 9.6 and 9.0. The indices
// below depend on this drawing order.
TEST(Telegraph, ChargeWithoutTargetPointsUpAndBurstsAtFullProgress) {
  Scene s;
  const WorldCamera camera = overlay_camera();
  auto t = telegraph(proto::TelegraphKind::Flash, 1.0f);
  s.renderer.draw_telegraphs(s.canvas, std::span(&t, 1), s.light, camera, 0.0f);
  const auto discs = s.canvas.all<RecordingCanvas::Polygon>();
  ASSERT_EQ(discs.size(), 6u);
  const gfx::Point head = camera.project({10.5f, 9.9f});
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(near(discs[i].center, head));
  EXPECT_FLOAT_EQ(discs[0].radius, 3.0f);
  EXPECT_FLOAT_EQ(discs[2].radius, 10.0f);
  EXPECT_TRUE(near(discs[0].color, {1.0f, 1.0f, 0.8f, 0.9f}));
  EXPECT_TRUE(near(discs[3].center, camera.project({10.5f, 9.6f})));
  EXPECT_TRUE(near(discs[5].center, camera.project({10.5f, 9.0f})));
  EXPECT_TRUE(near(discs[5].color, {1.0f, 0.3f, 0.0f, 0.09f}));
  EXPECT_EQ(discs[0].sides, 20u);

  // Winding up with a target to the right: the head leans away from it, jittered.
  Scene w;
  // At progress 0 there are just two discs: the third head disc and the burst are absent. The head
  // is 0.6 tiles to the left, at x = 9.9, since the target lies to the right.
  t.progress = 0.0f;
  t.target = Vec2{12.5f, 10.5f};
  w.renderer.draw_telegraphs(w.canvas, std::span(&t, 1), w.light, camera, 0.0f);
  const auto wind = w.canvas.all<RecordingCanvas::Polygon>();
  ASSERT_EQ(wind.size(), 2u);
  const gfx::Point lean = camera.project({9.9f, 10.5f});
  EXPECT_TRUE(near(wind[0].center, {lean.x, lean.y + 0.15f * 64.0f}));  // jitter (sin 0, cos 0) x 0.15 tiles
  EXPECT_FLOAT_EQ(wind[0].radius, 4.0f * 0.3f);
  EXPECT_TRUE(near(wind[1].color, {1.0f, 0.2f, 0.0f, 0.7f * 0.3f / 2.0f}));
}

// The fades fit a straight ramp over the first and last 0.15 of progress: 0.075 / 0.15 = 0.5 and
// (1 - 0.925) / 0.15 = 0.5. Box and text share the fade, so at 0.5 their alphas are 0.325 and
// 0.45. At progress 1 neither is drawn.
TEST(Telegraph, CalloutFadesInAndOutAndStopsAtFullProgress) {
  struct CalloutCase {
    float progress;
    float fade;  // negative: nothing drawn
  };
  const CalloutCase cases[] = {{0.075f, 0.5f}, {0.5f, 1.0f}, {0.925f, 0.5f}, {1.0f, -1.0f}};
  const WorldCamera camera = overlay_camera();
  for (const CalloutCase& c : cases) {
    Scene s;
    auto t = telegraph(proto::TelegraphKind::Label, c.progress);
    t.label = "SLAM";
    s.renderer.draw_telegraphs(s.canvas, std::span(&t, 1), s.light, camera, 0.0f);
    const auto boxes = s.canvas.all<RecordingCanvas::FillRect>();
    const auto texts = s.canvas.all<RecordingCanvas::Text>();
    if (c.fade < 0.0f) {
      EXPECT_TRUE(s.canvas.commands().empty()) << c.progress;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    // The box is the measured text plus 12 pixels of width and 8 of height. It is centred across
    // the anchor and stands on it, 1.5 tiles above the telegraph's position.
    const gfx::TextMetrics m = gfx::measure_text("SLAM", gfx::Font::ui(), 20);
    const gfx::Point anchor = camera.project({10.5f, 9.0f});
    EXPECT_TRUE(near(boxes[0].rect.x, anchor.x - (m.width + 12.0f) / 2.0f));
    EXPECT_TRUE(near(boxes[0].rect.y, anchor.y - (m.height + 8.0f)));
    EXPECT_TRUE(near(boxes[0].color.a, 0.65f * c.fade)) << c.progress;
    EXPECT_EQ(texts[0].size, 20);
    EXPECT_TRUE(near(texts[0].color, {1.0f, 0.7f, 0.2f, 0.9f * c.fade})) << c.progress;
  }
}

TEST(Telegraph, LineCirclesAndRisingGlyphs) {
  const WorldCamera camera = overlay_camera();
  {
    Scene s;
    auto t = telegraph(proto::TelegraphKind::Line, 1.0f);
    t.target = Vec2{12.5f, 10.5f};
    s.renderer.draw_telegraphs(s.canvas, std::span(&t, 1), s.light, camera, 0.0f);
    const auto lines = s.canvas.all<RecordingCanvas::Line>();
    const auto discs = s.canvas.all<RecordingCanvas::Polygon>();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].thickness, 4.0f);
    EXPECT_FLOAT_EQ(discs[0].radius, 5.0f);
    EXPECT_TRUE(near(discs[0].center, camera.project({12.5f, 10.5f})));
    EXPECT_TRUE(near(lines[0].color, {1.0f, 0.0f, 0.0f, 1.0f}));
  }
  {
    Scene s;
    auto t = telegraph(proto::TelegraphKind::Circles, 0.5f);
    s.renderer.draw_telegraphs(s.canvas, std::span(&t, 1), s.light, camera, 0.0f);
    const auto discs = s.canvas.all<RecordingCanvas::Polygon>();
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_FLOAT_EQ(discs[0].radius, 8.0f);
    EXPECT_FLOAT_EQ(discs[1].radius, 12.0f);
    EXPECT_TRUE(near(discs[0].color, {1.0f, 0.6f, 0.2f, 0.4f}));
    EXPECT_TRUE(near(discs[1].color, {1.0f, 0.4f, 0.0f, 0.16f}));
  }
  // The steps lie between the tested values: the dot becomes a small v by 0.5, the two side glyphs
  // join by 0.6, and by 0.9 the v is a capital and a line is added.
  struct RiseCase {
    float progress;
    std::vector<std::string> glyphs;
    std::size_t lines;
  };
  const RiseCase rises[] = {
      {0.2f, {"."}, 0}, {0.5f, {"v"}, 0}, {0.6f, {"v", "<", ">"}, 0}, {0.9f, {"V", "<", ">"}, 1}};
  for (const RiseCase& c : rises) {
    Scene s;
    auto t = telegraph(proto::TelegraphKind::Chevron, c.progress);
    t.target = Vec2{12.5f, 10.5f};
    s.renderer.draw_telegraphs(s.canvas, std::span(&t, 1), s.light, camera, 0.0f);
    const auto texts = s.canvas.all<RecordingCanvas::Text>();
    ASSERT_EQ(texts.size(), c.glyphs.size()) << c.progress;
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].text, c.glyphs[i]);
    // The main glyph is recorded first and rises with progress: at 0.5 it is 0.4 x 0.5 + 0.6 = 0.8
    // tiles up, at y = 9.7.
    const float gy = 10.5f - (0.4f * c.progress + 0.6f);
    EXPECT_TRUE(near(glyph_centre(texts[0]), camera.project({10.5f, gy}), 2e-2f)) << c.progress;
    EXPECT_EQ(s.canvas.all<RecordingCanvas::Line>().size(), c.lines);
  }
}

// Entries 0, 1 and 3 stand in the one visible cell, so it is their kind, NaN progress and infinite
// radius that must stop them. A telegraph of the hidden kind draws nothing even when it is lit and
// its numbers are finite.
TEST(Telegraph, HiddenTypeAndUnlitOrNonFiniteTelegraphsDrawNothing) {
  Scene s;
  std::vector<float> fog_values;
  LightField fog = fogged_light(fog_values, 0.5f);
  fog.visible_cells = {{TileCoord{10, 10}, 0.5f}};
  std::vector<proto::AbilityTelegraphSnapshot> list = {
      telegraph(proto::TelegraphKind::Hidden, 0.5f),
      telegraph(proto::TelegraphKind::Circles, NAN),
      telegraph(proto::TelegraphKind::Circles, 0.5f),
      telegraph(proto::TelegraphKind::Ring, 0.5f),
  };
  list[2].position = {11.5f, 10.5f};  // hidden by fog
  list[3].radius = INFINITY;
  s.renderer.draw_telegraphs(s.canvas, list, fog, overlay_camera(), 0.0f);
  EXPECT_TRUE(s.canvas.commands().empty());
}

// ---- throwables ----

TEST(Throwable, ArcLiftsTheItemAndCastsAGroundShadowWhileHigh) {
  // Height is in tiles, and cell_x is the left edge of the item's 64-pixel cell in the sheet row
  // at y = 1344. The heights fit a parabola, 4 x peak x p x (1 - p): the peak is reached at 0.5
  // and the ground at 1. For HunterSeeker at 0.02 that is 4 x 0.5 x 0.02 x 0.98 = 0.0392.
  struct ArcCase {
    proto::ThrowableType type;
    float progress;
    float height;
    float cell_x;
  };
  const ArcCase cases[] = {
      {proto::ThrowableType::Flare, 0.5f, 3.0f, 192.0f},
      {proto::ThrowableType::Flare, 1.0f, 0.0f, 192.0f},
      {proto::ThrowableType::Frag, 0.5f, 1.5f, 0.0f},
      {proto::ThrowableType::Smoke, 0.5f, 2.0f, 64.0f},
      {proto::ThrowableType::ProxyMine, 0.5f, 1.0f, 128.0f},
      {proto::ThrowableType::HunterSeeker, 0.5f, 0.5f, 320.0f},
      {proto::ThrowableType::Incendiary, 0.5f, 1.5f, 256.0f},
      {proto::ThrowableType::HunterSeeker, 0.02f, 0.0392f, 320.0f},
  };
  const WorldCamera camera = overlay_camera();
  for (const ArcCase& c : cases) {
    Scene s;
    proto::ThrowableSnapshot item;
    item.position = {10.5f, 10.5f};
    item.rotation = 0.75f;
    item.fuse_remaining = 2.0f;
    item.throwable_type = c.type;
    item.progress = c.progress;
    EXPECT_TRUE(near(throwable_height(c.type, c.progress), c.height));
    s.renderer.draw_throwables(s.canvas, std::span(&item, 1), s.light, camera, gfx::Texture{});
    const auto quads = s.canvas.all<RecordingCanvas::TextureQuad>();
    const auto texts = s.canvas.all<RecordingCanvas::Text>();
    ASSERT_EQ(quads.size(), 1u);
    // The shadow needs a height above 0.1, so the landed Flare and the HunterSeeker at 0.0392 have
    // none.
    ASSERT_EQ(texts.size(), c.height > 0.1f ? 1u : 0u) << c.progress;
    if (!texts.empty()) {
      EXPECT_EQ(texts[0].text, ".");
      EXPECT_TRUE(near(texts[0].color, {0.0f, 0.0f, 0.0f, 0.3f}));
      EXPECT_TRUE(near(glyph_centre(texts[0]), camera.project({10.5f, 10.5f}), 2e-2f));
    }
    // Height moves the picture up the screen, while the shadow stays at the item's ground
    // position. Half of the 64-pixel quad is added to its corner to get the centre.
    const gfx::Point centre = camera.project({10.5f, 10.5f - c.height});
    EXPECT_TRUE(near(gfx::Point{quads[0].dest.x + 32.0f, quads[0].dest.y + 32.0f}, centre));
    EXPECT_EQ(quads[0].options.source, (gfx::Rect{c.cell_x, 1344.0f, 64.0f, 64.0f}));
    EXPECT_FLOAT_EQ(quads[0].options.rotation, 0.75f);
  }
}

TEST(Throwable, ShortFuseFlickersAndNonFiniteItemsAreSkipped) {
  struct FuseCase {
    float fuse;
    float brightness;
  };
  // From a fuse of 1 upwards the item is steady at the light's 0.5. Below that the factor |sin| x
  // 0.5 + 0.5 keeps it between half and full: a fuse of 0.5 gives about 0.98 x 0.5 = 0.49, and a
  // fuse of 0 gives 0.25 but is still drawn.
  const FuseCase cases[] = {
      {2.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f * (std::fabs(std::sin(5.0f)) * 0.5f + 0.5f)}, {0.0f, 0.25f}};
  for (const FuseCase& c : cases) {
    Scene s;
    proto::ThrowableSnapshot item;
    item.position = {10.5f, 10.5f};
    item.throwable_type = proto::ThrowableType::Flare;
    // A landed item has no height, so no shadow joins the quad. The flicker then shows in the
    // tint's red, green and blue, with alpha staying at 1.
    item.progress = 1.0f;
    item.fuse_remaining = c.fuse;
    s.renderer.draw_throwables(s.canvas, std::span(&item, 1), s.light, overlay_camera(), gfx::Texture{});
    const auto quads = s.canvas.all<RecordingCanvas::TextureQuad>();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_TRUE(
        near(quads[0].options.tint, {1.0f * c.brightness, 0.8f * c.brightness, 0.2f * c.brightness, 1.0f}))
        << c.fuse;
  }
  Scene s;
  proto::ThrowableSnapshot item;
  item.position = {10.5f, 10.5f};
  // Three copies of an otherwise drawable item, each with one non-finite field, so each check for
  // a finite value is needed to leave the canvas empty.
  std::vector<proto::ThrowableSnapshot> list(3, item);
  list[0].rotation = NAN;
  list[1].progress = NAN;
  list[2].fuse_remaining = -INFINITY;
  s.renderer.draw_throwables(s.canvas, list, s.light, overlay_camera(), gfx::Texture{});
  EXPECT_TRUE(s.canvas.commands().empty());
}

}  // namespace
}  // namespace ferrow::render
