/*
 * Checks what the world overlays put on a canvas: ground shadows, health and shield bars, mines,
 * floor swatches, position rings and alert glyphs. The first tests cover the light direction that
 * places shadows, comparing filtered lights and ShadowLightMemo with a plain
 * nearest_light_direction search. The drawing tests then set up a camera and the data to draw,
 * draw into a RecordingCanvas and read the recorded commands back by type. Expected pixels follow
 * from overlay_camera, which puts tile position (10, 10) at (640, 360) with 64 pixels a tile at
 * zoom 1.
 */
#include "ferrow/renderer/world/world_overlays.hpp"

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/counting_canvas.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/renderer/world/entity_renderer.hpp"

#include "overlay_test_support.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::render {
namespace {

using gfx::RecordingCanvas;
using testing::even_light;
using testing::fogged_light;
using testing::near;
using testing::open_map;
using testing::overlay_camera;
using testing::tile_at;

constexpr float kInvSqrt2 = 0.70710678f;

proto::LightSourceRecord light_at(float x, float y, float intensity = 1.0f) {
  proto::LightSourceRecord l;
  l.position = {x, y};
  l.intensity = intensity;
  return l;
}

struct DirectionCase {
  const char* name;
  std::vector<proto::LightSourceRecord> lights;
  bool roofed;
  std::uint8_t sun;
  float x, y;
  std::optional<LightDirection> expect;
};

// The expected direction points away from the light, with y growing downwards: a light at (10.5,
// 12.5) gives (0, -1) for a body at (10.5, 10.5). Lights 9 tiles or 0.005 tiles away, or with zero
// intensity, are passed over; then a roof gives a zero direction with strength 0.4, or the sun
// index picks a diagonal with strength 0.7. Two lights 2 tiles away on opposite sides tie at equal
// intensity, so the first wins, and doubling the second's intensity turns the result round.
TEST(NearestLight, DirectionFromTheHeaviestLightElseRoofElseTheMapDefault) {
  const DirectionCase cases[] = {
      {"sun 0", {}, false, 0, 10.5f, 10.5f, LightDirection{-kInvSqrt2, kInvSqrt2, 0.7f}},
      {"sun 1", {}, false, 1, 10.5f, 10.5f, LightDirection{-kInvSqrt2, -kInvSqrt2, 0.7f}},
      {"sun 2", {}, false, 2, 10.5f, 10.5f, LightDirection{kInvSqrt2, -kInvSqrt2, 0.7f}},
      {"sun 3", {}, false, 3, 10.5f, 10.5f, LightDirection{kInvSqrt2, kInvSqrt2, 0.7f}},
      {"covered", {}, true, 0, 10.5f, 10.5f, LightDirection{0.0f, 0.0f, 0.4f}},
      {"beyond 8 tiles",
       {light_at(19.5f, 10.5f)},
       false,
       3,
       10.5f,
       10.5f,
       LightDirection{kInvSqrt2, kInvSqrt2, 0.7f}},
      {"closer than 0.01",
       {light_at(10.505f, 10.5f)},
       true,
       0,
       10.5f,
       10.5f,
       LightDirection{0.0f, 0.0f, 0.4f}},
      {"light below", {light_at(10.5f, 12.5f)}, true, 0, 10.5f, 10.5f, LightDirection{0.0f, -1.0f, 0.7f}},
      {"tie keeps the first",
       {light_at(8.5f, 10.5f), light_at(12.5f, 10.5f)},
       false,
       0,
       10.5f,
       10.5f,
       LightDirection{1.0f, 0.0f, 0.7f}},
      {"heavier later light",
       {light_at(8.5f, 10.5f), light_at(12.5f, 10.5f, 2.0f)},
       false,
       0,
       10.5f,
       10.5f,
       LightDirection{-1.0f, 0.0f, 0.7f}},
      {"zero intensity",
       {light_at(12.5f, 10.5f, 0.0f)},
       true,
       0,
       10.5f,
       10.5f,
       LightDirection{0.0f, 0.0f, 0.4f}},
      {"negative tile", {}, false, 0, -0.5f, 10.5f, std::nullopt},
      {"off the map", {}, false, 0, 40.5f, 10.5f, std::nullopt},
  };
  for (const DirectionCase& c : cases) {
    MapData map = open_map();
    if (c.roofed) tile_at(map, 10, 10).roof = RoofKind{1};
    ShadowContext context{&map, {}, c.sun};
    context.set_lights(c.lights);
    const auto got = nearest_light_direction(context, c.x, c.y);
    ASSERT_EQ(got.has_value(), c.expect.has_value()) << c.name;
    if (!got) continue;
    EXPECT_TRUE(near(got->dir_x, c.expect->dir_x) && near(got->dir_y, c.expect->dir_y)) << c.name;
    EXPECT_FLOAT_EQ(got->strength, c.expect->strength) << c.name;
  }
}

// Filtering must not change the answer at points inside the view. There is one light per 16 tiles
// on average, and the view of 20 x 11.25 tiles widened by the 8-tile reach on all sides covers 36
// x 27.25, so about 61 lights should be kept, well between the bounds 20 and 200. With a margin
// narrower than the reach, points at the view's edge could lose their heaviest light.
TEST(NearestLight, LightsKeptNearTheViewGiveTheFullScansDirection) {
  constexpr std::uint64_t kSide = 256;
  MapData map;
  map.width = kSide;
  map.height = kSide;
  map.tiles.resize(kSide * kSide);
  std::vector<proto::LightSourceRecord> lights;
  std::uint32_t h = 12345;
  for (int i = 0; i < 4096; ++i) {
    // Unsigned overflow wraps, so the fixed seed gives the same lights on each run. h % 16384 / 64
    // yields coordinates from 0 to 255.984 in steps of 1/64, which a float holds exactly.
    h = h * 1664525u + 1013904223u;
    const float x = static_cast<float>(h % (kSide * 64)) / 64.0f;
    h = h * 1664525u + 1013904223u;
    const float y = static_cast<float>(h % (kSide * 64)) / 64.0f;
    // Every eighth light repeats an earlier one, so ties between equal weights occur.
    lights.push_back(i % 8 == 7 ? lights[static_cast<std::size_t>(i - 3)] : light_at(x, y, 0.5f + (h % 7)));
  }
  WorldCamera camera = overlay_camera();
  camera.focus_x = 128.0f;
  camera.focus_y = 128.0f;

  ShadowContext full{&map, {}, 2};
  full.set_lights(lights);
  ShadowContext kept{&map, {}, 2};
  kept.keep_lights_near_view(lights, camera);
  EXPECT_LT(kept.lights.size(), 200u);
  EXPECT_GT(kept.lights.size(), 20u);

  int compared = 0;
  // The grid stays inside the view, x from 118 to 138 and y from 122.375 to 133.625. It has 15
  // rows of 27 points, 405 comparisons, and the count checked afterwards guards against a loop
  // that compares next to nothing.
  for (float y = 122.5f; y < 133.5f; y += 0.75f) {
    for (float x = 118.25f; x < 138.0f; x += 0.75f) {
      ASSERT_TRUE(camera.on_screen(camera.project({x, y})));
      EXPECT_EQ(nearest_light_direction(kept, x, y), nearest_light_direction(full, x, y)) << x << ", " << y;
      ++compared;
    }
  }
  EXPECT_GT(compared, 300);
}

// The memo against a fresh search, frame after frame, as the lights and the roofs change.
TEST(NearestLight, TheMemoGivesTheSearchsDirectionAsLightsAndRoofsChange) {
  MapData map = open_map();
  const std::vector<proto::LightSourceRecord> base = {light_at(8.5f, 8.5f, 2.0f), light_at(14.0f, 9.0f, 1.0f),
                                                      light_at(11.0f, 15.5f, 3.0f)};
  struct Frame {
    const char* name;
    std::vector<proto::LightSourceRecord> lights;
    bool roof_at_far_corner;  // a spot no light reaches, under a roof or not
  };
  std::vector<proto::LightSourceRecord> moved = base;
  moved[1].position.x = 13.0f;
  std::vector<proto::LightSourceRecord> brighter = base;
  brighter[2].intensity = 9.0f;
  std::vector<proto::LightSourceRecord> dark = base;
  // NaN compares unequal even to itself, so a memo that tests lights with == would see a change in
  // the second NaN frame though nothing moved. The answers must agree either way.
  dark[0].intensity = std::nanf("");
  const Frame frames[] = {
      {"first", base, false},
      {"the same", base, false},
      {"a roof built where no light reaches", base, true},
      {"a light moved", moved, true},
      {"a light brighter", brighter, true},
      {"a light gone", {base[0], base[2]}, true},
      {"a NaN light", dark, false},
      {"the NaN light again", dark, false},
      {"no light", {}, false},
  };
  ShadowLightMemo memo;
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    // The roof changes in the map the context points to, so neither the pointer nor the lights
    // reveal it. At (30.5, 30.5) the nearest light is over 24 tiles away, so the roof alone
    // switches the direction between the sun's and the zero one.
    tile_at(map, 30, 30).roof = RoofKind{f.roof_at_far_corner ? std::uint8_t{1} : std::uint8_t{0}};
    ShadowContext context{&map, {}, 1};
    context.set_lights(f.lights);
    // The memo outlives the frames while the context is rebuilt, so begin_frame comes after
    // set_lights and before the first lookup. A stale entry carried across a change would differ
    // from the fresh search.
    memo.begin_frame(context);
    for (float y = 6.25f; y < 31.0f; y += 1.5f) {
      for (float x = 6.25f; x < 31.0f; x += 1.5f) {
        EXPECT_EQ(memo.direction(context, x, y), nearest_light_direction(context, x, y)) << x << ", " << y;
      }
    }
    EXPECT_EQ(memo.direction(context, 30.5f, 30.5f), nearest_light_direction(context, 30.5f, 30.5f));
    EXPECT_EQ(memo.direction(context, -1.0f, 3.0f), std::nullopt);
  }
}

TEST(NearestLight, AFullMemoStartsAfreshAndStillAnswers) {
  MapData map = open_map();
  ShadowContext context{&map, {}, 0};
  context.set_lights(std::vector{light_at(10.0f, 10.0f)});
  ShadowLightMemo memo;
  memo.begin_frame(context);
  const auto first = memo.direction(context, 10.5f, 10.25f);
  // These kMaxSpots + 10 distinct x positions, 1/512 tile apart, exceed the limit by 11 together
  // with the first spot, all within a single frame. The memo must drop entries to stay within it,
  // and the first spot still has to give its old answer, whether it was kept or worked out again.
  for (std::size_t i = 0; i < ShadowLightMemo::kMaxSpots + 10; ++i) {
    const float x = 5.0f + static_cast<float>(i) / 512.0f;
    EXPECT_EQ(memo.direction(context, x, 12.0f), nearest_light_direction(context, x, 12.0f));
  }
  EXPECT_LE(memo.spots(), ShadowLightMemo::kMaxSpots);
  EXPECT_EQ(memo.direction(context, 10.5f, 10.25f), first);
  EXPECT_EQ(first, nearest_light_direction(context, 10.5f, 10.25f));
}

TEST(NearestLight, TheMemoKeepsOnlyTheSpotsOfTheLastTwoFrames) {
  MapData map = open_map();
  ShadowContext context{&map, {}, 0};
  context.set_lights(std::vector{light_at(10.0f, 10.0f)});
  ShadowLightMemo memo;
  // A body walking a step a frame, and one standing still.
  for (int frame = 0; frame < 50; ++frame) {
    memo.begin_frame(context);
    const float x = 5.0f + 0.1f * static_cast<float>(frame);
    EXPECT_EQ(memo.direction(context, x, 12.0f), nearest_light_direction(context, x, 12.0f));
    EXPECT_EQ(memo.direction(context, 9.5f, 9.5f), nearest_light_direction(context, 9.5f, 9.5f));
    // Three is the standing body's spot plus the walker's spots of this frame and the last.
    // Without dropping old ones, 50 frames would leave 51.
    EXPECT_LE(memo.spots(), 3u) << frame;
  }
}

// ---- shadows ----

struct ShadowCase {
  const char* name;
  ShadowCaster caster;
  float light_level;
  bool roofed;         // tile (10, 10) under a roof
  VolumeType at_9_11;  // kind of tile (9, 11), where a sun-0 shadow of (10.1, 10.9) falls
  std::uint8_t door_open;
  bool drawn;
  float w, h, alpha;
};

TEST(WorldOverlays, ShadowPlacementSizeAndAlpha) {
  const ShadowCase cases[] = {
      {"open ground", {10.5f, 10.5f}, 0.5f, false, VolumeType::Open, 0, true, 128.0f, 80.0f, 0.35f},
      {"covered", {10.5f, 10.5f}, 0.5f, true, VolumeType::Open, 0, true, 128.0f, 80.0f, 0.2f},
      {"alpha 0.019", {10.5f, 10.5f}, 0.0475f, true, VolumeType::Open, 0, false, 0, 0, 0},
      {"alpha 0.02", {10.5f, 10.5f}, 0.05f, true, VolumeType::Open, 0, true, 128.0f, 80.0f, 0.02f},
      {"size 1.01", {10.5f, 10.5f, 1.01f, 1.0f}, 0.5f, true, VolumeType::Open, 0, true, 128.0f, 80.0f, 0.2f},
      {"size 1.02",
       {10.5f, 10.5f, 1.02f, 1.0f},
       0.5f,
       true,
       VolumeType::Open,
       0,
       true,
       1.1f * 1.02f * 64.0f,
       0.7f * 64.0f,
       0.2f},
      {"lifted half",
       {10.5f, 10.5f, 1.0f, 1.0f, 0.5f},
       0.5f,
       true,
       VolumeType::Open,
       0,
       true,
       64.0f,
       40.0f,
       0.2f},
      {"onto a wall", {10.1f, 10.9f}, 0.5f, false, VolumeType::Wall, 0, false, 0, 0, 0},
      {"onto low cover", {10.1f, 10.9f}, 0.5f, false, VolumeType::CoverLow, 0, true, 128.0f, 80.0f, 0.35f},
      {"onto an open door", {10.1f, 10.9f}, 0.5f, false, VolumeType::Door, 1, true, 128.0f, 80.0f, 0.35f},
      {"onto a door open 3", {10.1f, 10.9f}, 0.5f, false, VolumeType::Door, 3, false, 0, 0, 0},
      {"off screen", {30.5f, 10.5f}, 0.5f, false, VolumeType::Open, 0, false, 0, 0, 0},
  };
  const SpriteRegistry registry = build_sprite_registry();
  const SpriteEntry* blob = registry.get(kShadowSprite);
  ASSERT_NE(blob, nullptr);
  const WorldCamera camera = overlay_camera();
  for (const ShadowCase& c : cases) {
    MapData map = open_map();
    if (c.roofed) tile_at(map, 10, 10).roof = RoofKind{1};
    // From (10.1, 10.9) the sun-0 push of about 0.283 on each axis lands at (9.82, 11.18), in this
    // tile. Bodies at (10.5, 10.5) push to (10.22, 10.78) and do not reach it. A wall here, or a
    // door open 3, suppresses the shadow; low cover and a door open 1 do not.
    tile_at(map, 9, 11).kind = c.at_9_11;
    tile_at(map, 9, 11).door.open = c.door_open;
    std::vector<float> values;
    const LightField light = even_light(values, c.light_level);
    const ShadowContext context{&map, {}, 0};
    RecordingCanvas canvas;
    const gfx::Texture characters;
    draw_shadows(canvas, context, std::span(&c.caster, 1), light, camera, characters, registry);
    const auto quads = canvas.all<RecordingCanvas::TextureQuad>();
    ASSERT_EQ(quads.size(), c.drawn ? 1u : 0u) << c.name;
    if (!c.drawn) continue;
    // Under a roof the direction is zero, so the shadow stays centred on the body. In the open it
    // moves 0.4 tiles along sun 0's diagonal, left and down on screen, so x loses push and y gains
    // it.
    const float push = c.roofed ? 0.0f : 0.4f * kInvSqrt2;
    const gfx::Point centre = camera.project({c.caster.x - push, c.caster.y + push});
    const gfx::Rect& d = quads[0].dest;
    EXPECT_TRUE(near(d.w, c.w) && near(d.h, c.h)) << c.name << " " << d.w << " x " << d.h;
    EXPECT_TRUE(near(d.x + d.w / 2.0f, centre.x, 1e-3f) && near(d.y + d.h / 2.0f, centre.y, 1e-3f)) << c.name;
    EXPECT_TRUE(near(quads[0].options.tint, {0.0f, 0.0f, 0.0f, c.alpha}))
        << c.name << " " << quads[0].options.tint.a;
    EXPECT_EQ(quads[0].options.source, (gfx::Rect{static_cast<float>(blob->x), static_cast<float>(blob->y),
                                                  static_cast<float>(blob->w), static_cast<float>(blob->h)}));
  }
}

TEST(WorldOverlays, NoShadowWithoutTheBlobSprite) {
  MapData map = open_map();
  std::vector<float> values;
  const LightField light = even_light(values, 0.5f);
  const ShadowContext context{&map, {}, 0};
  const ShadowCaster caster{10.5f, 10.5f};
  RecordingCanvas canvas;
  // An empty registry has no entry for kShadowSprite. The setup otherwise matches the open ground
  // row, which draws at alpha 0.35, so the missing sprite alone accounts for the empty canvas.
  draw_shadows(canvas, context, std::span(&caster, 1), light, overlay_camera(), gfx::Texture{},
               SpriteRegistry{});
  EXPECT_TRUE(canvas.commands().empty());
}

// ---- bars ----

struct BarCase {
  const char* name;
  float health, max_health;
  // No shield_max, or one of 0, means no shield bar; a missing shield with a positive maximum
  // still gets its background.
  std::optional<float> shield, shield_max;
  std::vector<gfx::Rect> rects;  // in draw order, at k = 1 for a body at (10, 10.6): anchor (640, 360)
};

// The health bar's bottom edge sits at the anchor, 0.6 tiles above the body: 360 - 2.5 = 357.5,
// and 640 - 16 = 624 centres the 32-pixel width. The shield bar starts 6 above the anchor, which
// leaves a 1-pixel gap between the two. Fill width is 32 x value / maximum, so 25 of 100 gives 8,
// and 150 of 100 is clamped to 32. A zero or infinite maximum, or NaN health, leaves the
// background without a fill. Backgrounds come before fills, and shield before health.
TEST(WorldOverlays, WorldBarRectangles) {
  const BarCase cases[] = {
      {"health only",
       50.0f,
       100.0f,
       std::nullopt,
       std::nullopt,
       {{624, 357.5f, 32, 2.5f}, {624, 357.5f, 16, 2.5f}}},
      {"shield max 0", 50.0f, 100.0f, 5.0f, 0.0f, {{624, 357.5f, 32, 2.5f}, {624, 357.5f, 16, 2.5f}}},
      {"with shield",
       100.0f,
       100.0f,
       std::nullopt,
       40.0f,
       {{624, 354, 32, 2.5f}, {624, 357.5f, 32, 2.5f}, {624, 357.5f, 32, 2.5f}}},
      {"shield quarter",
       25.0f,
       100.0f,
       10.0f,
       40.0f,
       {{624, 354, 32, 2.5f}, {624, 354, 8, 2.5f}, {624, 357.5f, 32, 2.5f}, {624, 357.5f, 8, 2.5f}}},
      {"max health 0", 50.0f, 0.0f, std::nullopt, std::nullopt, {{624, 357.5f, 32, 2.5f}}},
      {"overfull",
       150.0f,
       100.0f,
       std::nullopt,
       std::nullopt,
       {{624, 357.5f, 32, 2.5f}, {624, 357.5f, 32, 2.5f}}},
      {"NaN health", NAN, 100.0f, NAN, 10.0f, {{624, 354, 32, 2.5f}, {624, 357.5f, 32, 2.5f}}},
      {"infinite max", 5.0f, INFINITY, std::nullopt, std::nullopt, {{624, 357.5f, 32, 2.5f}}},
  };
  // Creation gets its own canvas, so whatever it draws cannot mix with the commands checked per
  // case.
  gfx::CountingCanvas counting;
  const EntityRenderer renderer = EntityRenderer::create(counting, gfx::Font::ui());
  for (const BarCase& c : cases) {
    RecordingCanvas canvas;
    renderer.draw_world_bar(canvas, c.health, c.max_health, c.shield, c.shield_max, overlay_camera(), 10.0f,
                            10.6f, 0.8f);
    const auto rects = canvas.all<RecordingCanvas::FillRect>();
    ASSERT_EQ(rects.size(), c.rects.size()) << c.name;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const gfx::Rect& r = rects[i].rect;
      EXPECT_TRUE(near(r.x, c.rects[i].x) && near(r.y, c.rects[i].y) && near(r.w, c.rects[i].w) &&
                  near(r.h, c.rects[i].h))
          << c.name << " rect " << i;
      EXPECT_FLOAT_EQ(rects[i].color.a, 0.8f);
    }
  }
}

TEST(WorldOverlays, BarColoursAndZoomScaling) {
  gfx::CountingCanvas counting;
  const EntityRenderer renderer = EntityRenderer::create(counting, gfx::Font::ui());
  RecordingCanvas canvas;
  renderer.draw_world_bar(canvas, 30.0f, 60.0f, 20.0f, 40.0f, overlay_camera(2.0f), 10.0f, 10.6f, 1.0f);
  const auto rects = canvas.all<RecordingCanvas::FillRect>();
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(rects[0].color, (gfx::Color{0.1f, 0.15f, 0.35f, 1.0f}));
  EXPECT_EQ(rects[1].color, (gfx::Color{0.3f, 0.5f, 1.0f, 1.0f}));
  EXPECT_EQ(rects[2].color, (gfx::Color{0.35f, 0.1f, 0.1f, 1.0f}));
  EXPECT_EQ(rects[3].color, (gfx::Color{1.0f, 0.25f, 0.25f, 1.0f}));
  // k = 0.5: 16 wide, 1.25 high, the shield 3 above the anchor.
  EXPECT_EQ(rects[0].rect, (gfx::Rect{632.0f, 357.0f, 16.0f, 1.25f}));
  // 30 of 60 fills half of the 16 pixels, and 360 - 1.25 puts the top at 358.75.
  EXPECT_EQ(rects[3].rect, (gfx::Rect{632.0f, 358.75f, 8.0f, 1.25f}));
}

TEST(WorldOverlays, EnemyBarsFadeWithScaleBobWhenHoveringAndHideInFog) {
  gfx::CountingCanvas counting;
  const EntityRenderer renderer = EntityRenderer::create(counting, gfx::Font::ui());
  proto::EnemySnapshot walker;
  walker.position = {10.5f, 10.5f};
  walker.health = 10.0f;
  walker.max_health = 10.0f;
  walker.render_scale = 1.0f;
  proto::EnemySnapshot hover = walker;
  hover.archetype = proto::EnemyArchetype(5);
  hover.position = {12.5f, 10.5f};
  proto::EnemySnapshot hidden = walker;
  hidden.position = {14.5f, 10.5f};

  std::vector<float> values;
  LightField light = fogged_light(values, 0.5f);
  light.visible_cells = {{TileCoord{10, 10}, 0.5f}, {TileCoord{12, 10}, 0.5f}, {TileCoord{16, 10}, 0.5f}};
  // Three of the six entries draw, two rectangles each, so rects 0, 2 and 4 are the backgrounds of
  // walker, hover and the second hidden entry. A drawn position, when present, replaces the
  // snapshot's for both the fog test and the placement, and a scale, when present, takes the place
  // of render_scale.
  const EnemyBarRef refs[] = {
      {&walker, std::nullopt, 0.5f},
      {&hover, std::nullopt, std::nullopt},
      {&hidden, std::nullopt, std::nullopt},        // tile (14, 10) is not visible
      {&hidden, Vec2{16.5f, 10.5f}, std::nullopt},  // the drawn position is
      {nullptr, std::nullopt, std::nullopt},
      {&walker, std::nullopt, NAN},  // a NaN scale from the wire draws nothing
  };
  // 9.5 x pi / 19 is pi / 2, the top of the sine, where the bob reaches its full 0.3 tiles.
  const double peak = std::numbers::pi / 19.0;  // sin(9.5 t) = 1
  RecordingCanvas canvas;
  renderer.draw_enemy_bars(canvas, refs, light, overlay_camera(), peak);
  const auto rects = canvas.all<RecordingCanvas::FillRect>();
  ASSERT_EQ(rects.size(), 6u);
  const WorldCamera camera = overlay_camera();
  EXPECT_FLOAT_EQ(rects[0].color.a, 0.25f);  // light 0.5 x scale 0.5
  // The anchor is 10.5 - 0.6 = 9.9, and the background's top lies its own height of 2.5 pixels
  // above that. Hovering lifts the anchor by another 0.3 to 9.6.
  EXPECT_FLOAT_EQ(rects[0].rect.y, camera.project({10.5f, 9.9f}).y - 2.5f);
  EXPECT_FLOAT_EQ(rects[2].color.a, 0.5f);
  EXPECT_TRUE(near(rects[2].rect.y, camera.project({12.5f, 9.6f}).y - 2.5f, 1e-3f));  // bobbed 0.3 up
  EXPECT_FLOAT_EQ(rects[4].rect.x, camera.project({16.5f, 0.0f}).x - 16.0f);
}

TEST(WorldOverlays, TurretBarsUseTheLightAsAlpha) {
  gfx::CountingCanvas counting;
  const EntityRenderer renderer = EntityRenderer::create(counting, gfx::Font::ui());
  proto::TurretSnapshot turret;
  turret.position = {10.5f, 10.5f};
  turret.health = 5.0f;
  turret.max_health = 10.0f;
  std::vector<float> values;
  const LightField light = even_light(values, 0.75f);
  RecordingCanvas canvas;
  renderer.draw_turret_bars(canvas, std::span(&turret, 1), light, overlay_camera());
  const auto rects = canvas.all<RecordingCanvas::FillRect>();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_FLOAT_EQ(rects[1].rect.w, 16.0f);
  // No scale enters here, so alpha equals the light level of 0.75.
  EXPECT_FLOAT_EQ(rects[1].color.a, 0.75f);
}

// ---- mines ----

TEST(WorldOverlays, MinesPulseWhileArmingAndStayBrightAfter) {
  struct MineCase {
    float timer;
    float alpha_min, alpha_max;
  };
  // Alpha climbs with the timer while arming, matching 0.5 + 0.5 x timer at both sampled points:
  // 0.5 at 0 and 0.75 at 0.5. From 1 on the rows accept a range in place of a single value. Its
  // lower end of 0.85 at light level 0.5 shows that the light does not simply scale alpha.
  const MineCase cases[] = {{0.0f, 0.5f, 0.5f},
                            {0.5f, 0.75f, 0.75f},
                            {1.0f, 0.85f, 1.0f},
                            {2.3f, 0.85f, 1.0f},
                            {7.0f, 0.85f, 1.0f}};
  gfx::CountingCanvas counting;
  const EntityRenderer renderer = EntityRenderer::create(counting, gfx::Font::ui());
  std::vector<float> values;
  const LightField light = even_light(values, 0.5f);
  for (const MineCase& c : cases) {
    proto::PlacedMineSnapshot mine;
    mine.position = {10.5f, 10.5f};
    mine.armed = true;
    mine.timer = c.timer;
    RecordingCanvas canvas;
    renderer.draw_placed_mines(canvas, std::span(&mine, 1), light, overlay_camera(2.0f), gfx::Texture{});
    const auto quads = canvas.all<RecordingCanvas::TextureQuad>();
    ASSERT_EQ(quads.size(), 1u) << c.timer;
    const gfx::Color tint = quads[0].options.tint;
    EXPECT_TRUE(near(tint, {0.2f, 0.2f, 0.25f, tint.a})) << c.timer;
    EXPECT_GE(tint.a, c.alpha_min - 1e-6f) << c.timer;
    EXPECT_LE(tint.a, c.alpha_max + 1e-6f) << c.timer;
    EXPECT_EQ(quads[0].options.source, (gfx::Rect{128.0f, 1344.0f, 64.0f, 64.0f}));
    EXPECT_EQ(quads[0].dest, (gfx::Rect{640.0f, 360.0f, 32.0f, 32.0f}));  // (656, 376) centred, k = 0.5
  }
}

TEST(WorldOverlays, UnarmedMineIsAFaintSquareAndNaNTimersAreSkipped) {
  gfx::CountingCanvas counting;
  const EntityRenderer renderer = EntityRenderer::create(counting, gfx::Font::ui());
  std::vector<float> values;
  const LightField light = even_light(values, 0.5f);
  proto::PlacedMineSnapshot mines[2];
  mines[0].position = {10.5f, 10.5f};
  mines[1].position = {11.5f, 10.5f};
  mines[1].armed = true;
  mines[1].timer = NAN;
  RecordingCanvas canvas;
  renderer.draw_placed_mines(canvas, mines, light, overlay_camera(), gfx::Texture{});
  // Counting all commands, and not just rectangles, also proves that the armed mine with a NaN
  // timer left no textured quad.
  ASSERT_EQ(canvas.commands().size(), 1u);
  const auto rects = canvas.all<RecordingCanvas::FillRect>();
  ASSERT_EQ(rects.size(), 1u);
  // (10.5, 10.5) projects to (672, 392), so a 2-pixel square centred there starts at (671, 391).
  EXPECT_EQ(rects[0].rect, (gfx::Rect{671.0f, 391.0f, 2.0f, 2.0f}));
  EXPECT_TRUE(near(rects[0].color, {0.4f, 0.4f, 0.4f, 0.05f}));
}

// ---- swatches, rings, alerts ----

TEST(WorldOverlays, SwatchUsesTheFloorKindsMinimapColour) {
  struct SwatchCase {
    std::uint8_t surface;
    SpriteId id;
  };
  const SwatchCase cases[] = {{0, 8},    {1, 12},   {3, 69},   {4, 0},    {5, 0},  {6, 0},  {7, 254},
                              {10, 288}, {11, 534}, {12, 496}, {13, 611}, {14, 0}, {255, 0}};
  gfx::CountingCanvas counting;
  const EntityRenderer renderer = EntityRenderer::create(counting, gfx::Font::ui());
  const SpriteRegistry registry = build_sprite_registry();
  // Several kinds, 255 among them, share sprite 0, so its minimap colour is asserted first: those
  // rows must draw a swatch in this grey and not pass by drawing nothing.
  ASSERT_EQ(registry.get(0)->minimap_color, gfx::Color::from_rgba8(60, 60, 60));
  for (const SwatchCase& c : cases) {
    EXPECT_EQ(swatch_sprite(c.surface), c.id) << int{c.surface};
    RecordingCanvas canvas;
    renderer.draw_kind_swatch(canvas, c.surface, overlay_camera(), registry, 10.0f, 10.0f);
    const auto rects = canvas.all<RecordingCanvas::FillRect>();
    const SpriteEntry* entry = registry.get(c.id);
    // The registry decides whether a swatch is expected: a sprite that is absent or has no minimap
    // colour draws nothing.
    ASSERT_EQ(rects.size(), entry != nullptr && entry->minimap_color ? 1u : 0u) << int{c.surface};
    if (rects.empty()) continue;
    EXPECT_EQ(rects[0].rect, (gfx::Rect{608.0f, 328.0f, 64.0f, 64.0f}));
    EXPECT_EQ(rects[0].color, *entry->minimap_color);
  }
  RecordingCanvas canvas;
  renderer.draw_kind_swatch(canvas, 0, overlay_camera(), registry, NAN, 10.0f);
  EXPECT_TRUE(canvas.commands().empty());
}

TEST(WorldOverlays, PositionRingsCyanForThePlayerMagentaPerEnemy) {
  gfx::CountingCanvas counting;
  const EntityRenderer renderer = EntityRenderer::create(counting, gfx::Font::ui());
  proto::EnemySnapshot enemy;
  enemy.position = {11.0f, 10.0f};
  const EnemyBarRef refs[] = {{&enemy, std::nullopt, std::nullopt},
                              {&enemy, Vec2{12.0f, 10.0f}, std::nullopt}};
  RecordingCanvas canvas;
  // Both calls share one canvas, so arcs 0 to 2 come from the first and arc 3 from the second. The
  // first optional position wins when set, giving (10, 11); otherwise the ring falls back to (10,
  // 10). For enemies the drawn position likewise replaces the snapshot's, moving the second enemy
  // ring from x 704 to 768.
  renderer.draw_position_rings(canvas, std::nullopt, Vec2{10.0f, 10.0f}, refs, overlay_camera());
  renderer.draw_position_rings(canvas, Vec2{10.0f, 11.0f}, Vec2{10.0f, 10.0f}, {}, overlay_camera());
  const auto arcs = canvas.all<RecordingCanvas::Arc>();
  ASSERT_EQ(arcs.size(), 4u);
  EXPECT_EQ(arcs[0].center, (gfx::Point{640.0f, 360.0f}));
  EXPECT_FLOAT_EQ(arcs[0].radius, 0.3f * 64.0f);
  EXPECT_EQ(arcs[0].segments, 30u);
  EXPECT_EQ(arcs[0].thickness, 2.0f);
  EXPECT_EQ(arcs[0].sweep_degrees, 360.0f);
  EXPECT_EQ(arcs[0].color, (gfx::Color{0.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(arcs[1].center, (gfx::Point{704.0f, 360.0f}));
  EXPECT_EQ(arcs[2].center, (gfx::Point{768.0f, 360.0f}));
  EXPECT_FLOAT_EQ(arcs[1].radius, 32.0f);
  EXPECT_EQ(arcs[1].color, (gfx::Color{1.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_EQ(arcs[3].center, (gfx::Point{640.0f, 424.0f}));
}

TEST(WorldOverlays, AlertGlyphTextAndColourByState) {
  struct AlertCase {
    proto::AlertGlyph glyph;
    const char* text;
    gfx::Color color;
  };
  const AlertCase cases[] = {
      {proto::AlertGlyph::Question, "?", {0.5f, 0.5f, 0.0f, 0.9f}},
      {proto::AlertGlyph::Exclamation, "!", {0.5f, 0.15f, 0.15f, 0.9f}},
      {proto::AlertGlyph::Ellipsis, "...", {0.25f, 0.45f, 0.5f, 0.9f}},
  };
  std::vector<float> values;
  const LightField light = even_light(values, 0.5f);
  for (const AlertCase& c : cases) {
    RecordingCanvas canvas;
    EntityRenderer renderer = EntityRenderer::create(canvas, gfx::Font::ui());
    proto::AlertMarkerSnapshot alert;
    alert.position = {10.5f, 10.5f};
    alert.glyph = c.glyph;
    alert.alpha = 0.9f;
    renderer.draw_alert_glyphs(canvas, std::span(&alert, 1), light, overlay_camera());
    const auto texts = canvas.all<RecordingCanvas::Text>();
    ASSERT_EQ(texts.size(), 1u) << c.text;
    EXPECT_EQ(texts[0].text, c.text);
    EXPECT_EQ(texts[0].size, 64);
    // The alert's alpha of 0.9 comes through unchanged although the light level is 0.5.
    EXPECT_TRUE(near(texts[0].color, c.color)) << c.text;
    // The text is centred on the projected point (672, 392). Subtracting half the height gives the
    // top of the text box, and offset_y leads from there down to the baseline. Measuring must use
    // the same font and size as the draw, or the expected baseline would shift.
    const gfx::TextMetrics m = gfx::measure_text(c.text, gfx::Font::ui(), 64);
    EXPECT_FLOAT_EQ(texts[0].baseline.x, 672.0f - m.width / 2.0f) << c.text;
    EXPECT_FLOAT_EQ(texts[0].baseline.y, 392.0f - m.height / 2.0f + m.offset_y) << c.text;
  }
}

}  // namespace
}  // namespace ferrow::render
