#include "ferrow/renderer/world/map_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/counting_canvas.hpp"
#include "ferrow/test_support/allocation_counter.hpp"

#include "map_drawing_fixture.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::render {
namespace {

using gfx::RecordingCanvas;
using testing::ascii;
using testing::camera_at;
using testing::MapDrawingRig;

// Every cell of the map seen at `light`.
std::vector<VisibleCell> all_visible(const MapData& map, float light) {
  std::vector<VisibleCell> cells;
  for (std::uint64_t y = 0; y < map.height; ++y) {
    for (std::uint64_t x = 0; x < map.width; ++x) {
      cells.push_back({static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), light});
    }
  }
  return cells;
}

Tile floor_tile(std::uint8_t surface) {
  Tile tile;
  tile.floor = FloorKind{surface};
  return tile;
}

TEST(MapCellSprite, HashMirrorDoorsAndKindsFollowTheTables) {
  EXPECT_EQ(map_cell_hash(0, 0, 0), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(map_cell_hash(0, 1, 0), 0x10FAAA2438B00BD5ull);

  const MapData map = ascii("...\n");
  EXPECT_EQ(map_cell_sprite(0, map, floor_tile(0), 0, 0), 11u);
  EXPECT_EQ(map_cell_sprite(0, map, floor_tile(1), 0, 0), 13u);
  EXPECT_EQ(map_cell_sprite(0, map, floor_tile(0), 1, 0), 9u);
  EXPECT_FALSE(map_cell_mirrored(0, floor_tile(0), 0, 0));
  EXPECT_TRUE(map_cell_mirrored(0, floor_tile(0), 1, 0));
  EXPECT_FALSE(map_cell_mirrored(0, floor_tile(2), 1, 0));  // transition sets never mirror

  struct Case {
    const char* name;
    const char* text;  // the cell of interest is (1, 0)
    SpriteId expect;
  };
  const Case cases[] = {
      {"closed door of type 2", ".+.\n\n...\n\n000\n\n000\n\n.2.\n", 597},
      {"open door of type 2", "./.\n\n...\n\n000\n\n000\n\n.2.\n", 596},
      {"wall joined east and west", "###\n", 37 + 10},
      {"lone wall of kind 2", ".A.\n", 82},
      {"impassable A", ".x.\n", 226},
      {"window", ".W.\n", 711},
      {"floor 2 matching both sides", "...\n\n...\n\n000\n\n222\n", 400 + 10},
      {"floor 16", "...\n\n...\n\n000\n\n0g0\n", 163},
  };
  for (const Case& c : cases) {
    const MapData m = ascii(c.text);
    EXPECT_EQ(map_cell_sprite(0, m, m.tiles[1], 1, 0), c.expect) << c.name;
  }
  // The door's open flag counts by its lowest bit.
  Tile door;
  door.kind = VolumeType::Door;
  door.door.door_style = DoorStyle{2};
  door.door.open = 3;
  EXPECT_EQ(map_cell_sprite(0, map, door, 0, 0), 596u);
  door.door.open = 2;
  EXPECT_EQ(map_cell_sprite(0, map, door, 0, 0), 597u);
}

TEST(LitTint, QuantisesLightToSeventeenStepsAndCachesByBytes) {
  MapDrawingRig rig;
  const gfx::Color tint{0.8f, 0.4f, 0.2f, 0.5f};
  struct Case {
    float light;
    float scale;
  };
  const Case cases[] = {{0.03f, 0.0f},
                        {0.0313f, 1.0f / 16.0f},
                        {0.5f, 0.5f},
                        {5.0f, 1.0f},
                        {1.2f, 1.0f},
                        {-3.0f, 0.0f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const Case& c : cases) {
    const gfx::Color lit = rig.r().lit_tint(tint, c.light);
    EXPECT_FLOAT_EQ(lit.r, tint.r * c.scale) << c.light;
    EXPECT_FLOAT_EQ(lit.g, tint.g * c.scale) << c.light;
    EXPECT_FLOAT_EQ(lit.b, tint.b * c.scale) << c.light;
    EXPECT_EQ(lit.a, tint.a) << c.light;
  }
  // A tint of the same bytes shares the first one's entry.
  const gfx::Color close{0.8001f, 0.4f, 0.2f, 0.5f};
  EXPECT_EQ(rig.r().lit_tint(close, 1.0f), rig.r().lit_tint(tint, 1.0f));
  rig.r().set_color_factors(0.5f, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(rig.r().lit_tint(tint, 1.0f).r, 0.4f);
}

TEST(SquareRuns, EqualNeighboursMergeAlongARow) {
  const gfx::Color grey{0.3f, 0.3f, 0.3f, 1.0f};
  const gfx::Color other{0.3f, 0.3f, 0.31f, 1.0f};
  struct Case {
    const char* name;
    std::vector<BaseSquare> squares;
    std::vector<SquareRun> expect;
  };
  const Case cases[] = {
      {"two equal side by side", {{grey, 0, 0, 64}, {grey, 64, 0, 64}}, {{grey, 0, 0, 128, 64}}},
      {"colours differ",
       {{grey, 0, 0, 64}, {other, 64, 0, 64}},
       {{grey, 0, 0, 64, 64}, {other, 64, 0, 64, 64}}},
      {"a gap between",
       {{grey, 0, 0, 64}, {grey, 128, 0, 64}},
       {{grey, 0, 0, 64, 64}, {grey, 128, 0, 64, 64}}},
      {"next row", {{grey, 0, 0, 64}, {grey, 64, 64, 64}}, {{grey, 0, 0, 64, 64}, {grey, 64, 64, 64, 64}}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<SquareRun> runs{{grey, 9, 9, 9, 9}};
    merge_square_runs(c.squares, runs);
    ASSERT_EQ(runs.size(), c.expect.size()) << c.name;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].screen_x, c.expect[i].screen_x) << c.name;
      EXPECT_EQ(runs[i].width, c.expect[i].width) << c.name;
      EXPECT_EQ(runs[i].height, c.expect[i].height) << c.name;
      EXPECT_EQ(runs[i].color, c.expect[i].color) << c.name;
    }
  }
}

TEST(MapDraw, LightTargetsAndSmoothing) {
  MapDrawingRig rig;
  MapData map = ascii("...\n");
  map.light = {1.0f, 1.0f, 1.0f};
  ExploredCells explored;
  explored.reset(3, 1);
  explored.insert(1, 0);
  const std::vector<VisibleCell> seen = {{0, 0, 0.2f}, {0, 0, std::numeric_limits<float>::quiet_NaN()}};
  const WorldCamera camera = camera_at(1.5f, 0.5f, 192, 64);
  rig.r().draw_map(rig.canvas, 1.0f / 60.0f, map, camera, explored, seen, 0.0f, nullptr, true);
  EXPECT_FLOAT_EQ(rig.r().smoothed_light(0, 0).value(), 0.45f);  // visible: at least 0.45
  EXPECT_FLOAT_EQ(rig.r().smoothed_light(1, 0).value(), 0.35f);  // explored: min(1.0 x 0.45, 0.35)
  EXPECT_FLOAT_EQ(rig.r().smoothed_light(2, 0).value(), 0.0f);   // unexplored

  // From dark toward a visible 0.6: f = 1/6 at 60 frames a second, 1 at 0.2 s.
  MapDrawingRig smooth;
  const std::vector<VisibleCell> bright = {{0, 0, 0.6f}};
  smooth.r().draw_map(smooth.canvas, 1.0f / 60.0f, map, camera, explored, bright, 0.0f, nullptr);
  EXPECT_NEAR(smooth.r().smoothed_light(0, 0).value(), 0.1f, 1e-6f);
  smooth.r().draw_map(smooth.canvas, 0.2f, map, camera, explored, bright, 0.0f, nullptr);
  EXPECT_FLOAT_EQ(smooth.r().smoothed_light(0, 0).value(), 0.6f);
}

TEST(MapDraw, KindTwentyIsNeverDrawnAndWallsGoToTheWallList) {
  const MapData map = ascii("G#.\n");
  const WorldCamera camera = camera_at(1.5f, 0.5f, 192, 64);  // cell x at screen x 64 x
  ExploredCells explored;
  explored.reset(3, 1);
  const auto seen = all_visible(map, 1.0f);

  MapDrawingRig rig;
  const MapDrawResult& result =
      rig.r().draw_map(rig.canvas, 0.1f, map, camera, explored, seen, 0.0f, nullptr);
  ASSERT_EQ(result.walls.size(), 1u);
  EXPECT_EQ(result.walls[0].x, 1u);
  EXPECT_EQ(result.walls[0].sprite, 37u);
  EXPECT_EQ(rig.r().registry.get(rig.r().cell_sprites[0]), nullptr);  // kind 20 chose no sprite
  for (const auto& rect : rig.canvas.all<RecordingCanvas::FillRect>()) EXPECT_GE(rect.rect.x, 64.0f);
  const auto drawn = rig.drawn_sprites();
  EXPECT_EQ(drawn.size(), 1u);  // only the floor: the wall is left to the caller
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 37u), 0);

  MapDrawingRig full;
  const auto cover = full.r().draw_full_map(full.canvas, 0.1f, map, camera, explored, seen, 0.0f, nullptr);
  EXPECT_TRUE(cover.empty());
  EXPECT_EQ(full.drawn_sprites(), (std::vector<SpriteId>{37u, map_cell_sprite(0, map, map.tiles[2], 2, 0)}));
}

TEST(MapDraw, PassOrderBaseRunsThenPicturesThenStepsThenGlow) {
  // An open door next to a higher cell gets a step overlay; a glow lies on both cells.
  const MapData map = ascii("/.\n\n..\n\n01\n\n00\n\n2.\n");
  const WorldCamera camera = camera_at(1.0f, 0.5f, 128, 64);
  ExploredCells explored;
  explored.reset(2, 1);
  GlowMap glow;
  glow[TileCoord{0, 0}] = {1.0f, 0.5f, 0.0f, 2.0f};
  glow[TileCoord{1, 0}] = {1.0f, 0.5f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
  MapDrawingRig rig;
  rig.r().draw_map(rig.canvas, 0.1f, map, camera, explored, all_visible(map, 1.0f), 0.0f, &glow);

  const auto& commands = rig.canvas.commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_TRUE(std::holds_alternative<RecordingCanvas::UseMaterial>(commands.front()));
  // Steps: the door's east neighbour is one higher (100 + 1); the raised cell is higher
  // than its east, south (off the map: level 0) and west neighbours (112 + 1, 2, 3) and
  // than its south-east and south-west corners (116 + 1, 2).
  EXPECT_EQ(rig.drawn_sprites(), (std::vector<SpriteId>{596u, map_cell_sprite(0, map, map.tiles[1], 1, 0),
                                                        101u, 113u, 114u, 115u, 117u, 118u}));
  const auto rects = rig.canvas.all<RecordingCanvas::FillRect>();
  ASSERT_EQ(rects.size(), 2u);  // the floor's base square (the door has none), then one glow
  EXPECT_EQ(rects[0].rect.x, 64.0f);
  EXPECT_EQ(rects[1].rect, (gfx::Rect{0, 0, 64, 64}));
  EXPECT_FLOAT_EQ(rects[1].color.a, 0.8f);  // min(2 x 0.6, 0.8)
  EXPECT_TRUE(std::holds_alternative<RecordingCanvas::FillRect>(commands.back()));
}

TEST(MapDraw, LevelWeightIsCappedAtOnePointTwo) {
  const MapData map = ascii("#\n\n.\n\n2\n");
  ExploredCells explored;
  MapDrawingRig rig;
  const MapDrawResult& result = rig.r().draw_map(rig.canvas, 0.1f, map, camera_at(0.5f, 0.5f, 64, 64),
                                                 explored, all_visible(map, 1.1f), 0.0f, nullptr);
  ASSERT_EQ(result.walls.size(), 1u);
  EXPECT_FLOAT_EQ(result.walls[0].light, 1.2f);
  const gfx::Color tint = rig.r().registry.get(37)->tint;
  EXPECT_EQ(rig.r().wall_placement(result.walls[0], camera_at(0.5f, 0.5f, 64, 64))->color, tint);
}

TEST(MapDraw, HalfVisibleFirstColumnShowsItsPicture) {
  const MapData map = ascii("....\n");
  ExploredCells explored;
  MapDrawingRig rig;
  // The camera at x.5: cell 0 spans screen x -32..32.
  rig.r().draw_map(rig.canvas, 0.1f, map, camera_at(1.5f, 0.5f, 128, 64), explored, all_visible(map, 1.0f),
                   0.0f, nullptr);
  const auto quads = rig.canvas.all<RecordingCanvas::TextureQuad>();
  ASSERT_EQ(quads.size(), 3u);  // cells 0, 1 and 2; cell 3 starts at the right edge
  EXPECT_EQ(quads[0].dest.x, -32.0f);
  EXPECT_EQ(quads[2].dest.x, 96.0f);
}

// Doors and floors alternate over the view, so row order would switch sheets at
// nearly every cell; the pictures come sheet by sheet (each texture in one run),
// every cell still drawn once.
TEST(MapDraw, PicturesComeSheetBySheet) {
  const MapData map = ascii("/./.\n././\n/./.\n");
  ExploredCells explored;
  MapDrawingRig rig;
  rig.r().draw_map(rig.canvas, 0.1f, map, camera_at(2.0f, 1.5f, 256, 192), explored, all_visible(map, 1.0f),
                   0.0f, nullptr);
  const auto quads = rig.canvas.all<RecordingCanvas::TextureQuad>();
  ASSERT_EQ(quads.size(), 12u);
  std::vector<std::uint64_t> runs;
  for (const auto& quad : quads) {
    if (runs.empty() || runs.back() != quad.texture_id) runs.push_back(quad.texture_id);
  }
  ASSERT_GE(runs.size(), 2u);  // the map shows two sheets
  std::vector<std::uint64_t> distinct = runs;
  std::ranges::sort(distinct);
  EXPECT_EQ(std::ranges::unique(distinct).begin(), distinct.end());  // no sheet comes back
  std::vector<std::pair<float, float>> corners;
  for (const auto& quad : quads) corners.emplace_back(quad.dest.x, quad.dest.y);
  std::ranges::sort(corners);
  EXPECT_EQ(std::ranges::unique(corners).begin(), corners.end());  // each cell once
}

TEST(MapDraw, CoverCellsBelowTheViewerAreCollected) {
  const MapData map = ascii("..\n\n11\n\n01\n");
  ExploredCells explored;
  MapDrawingRig rig;
  const MapDrawResult& result = rig.r().draw_map(rig.canvas, 0.1f, map, camera_at(1.0f, 0.5f, 128, 64),
                                                 explored, all_visible(map, 1.0f), 1.0f, nullptr);
  ASSERT_EQ(result.cover.size(), 1u);  // the cell at level 1 is not below a viewer at 1
  EXPECT_EQ(result.cover[0].x, 0u);
  EXPECT_EQ(result.cover[0].color, gfx::Color::from_rgba8(55, 50, 45));
  EXPECT_EQ(result.cover[0].size, 64.0f);
}

TEST(MapDraw, HugeZoomVisitsOnlyMapCellsAndNanZoomDrawsNothing) {
  std::string rows;
  for (int y = 0; y < 14; ++y) rows.append(32, '.').push_back('\n');
  const MapData map = ascii(rows);
  ASSERT_EQ(map.tiles.size(), 448u);
  ExploredCells explored;
  explored.reset(32, 14);
  explored.mark_all();
  const auto seen = all_visible(map, 1.0f);
  gfx::CountingCanvas canvas;
  const auto kit = KitMaterial::create(canvas);
  canvas.reset_counts();
  MapRenderer renderer = MapRenderer::create(0, SheetTextures{}, kit.value());
  WorldCamera camera = camera_at(16.0f, 7.0f);
  camera.zoom = 1e9f;
  renderer.draw_map(canvas, 0.1f, map, camera, explored, seen, 0.0f, nullptr);
  EXPECT_LE(canvas.counts().texture_draws, 448u);
  EXPECT_LE(canvas.counts().shapes, 448u);
  EXPECT_GT(canvas.counts().texture_draws, 0u);

  canvas.reset_counts();
  camera.zoom = std::numeric_limits<float>::quiet_NaN();
  const MapDrawResult& none = renderer.draw_map(canvas, 0.1f, map, camera, explored, seen, 0.0f, nullptr);
  renderer.draw_tile_debris(canvas, map, camera);
  renderer.draw_tile_damage(canvas, map, camera, {{TileCoord{1, 1}, 1}});
  EXPECT_EQ(canvas.counts().texture_draws + canvas.counts().shapes + canvas.counts().material_switches, 0u);
  EXPECT_TRUE(none.walls.empty());
  EXPECT_TRUE(none.cover.empty());
}

TEST(MapDraw, SteadySecondFrameAllocatesNothing) {
  const MapData map = ascii(
      "..#####....\n..#...+....\n..#.../....\n..#####..x.\n...........\n\n"
      "...........\n...111.....\n...111.....\n...........\n...........\n\n"
      "00000000000\n00000000000\n00000000000\n00000000000\n0000000012b\n\n"
      "00000000000\n00000000000\n00000000000\n00000000000\n22224444000\n\n"
      "...........\n...........\n...........\n...........\n...........\n\n"
      "......3....\n...........\n..1....2...\n...........\n........5..\n");
  ExploredCells explored;
  explored.reset(map.width, map.height);
  explored.mark_all();
  std::vector<VisibleCell> seen;
  for (std::int64_t x = 0; x < 11; ++x) seen.push_back({x, 4, 0.8f});
  GlowMap glow;
  glow[TileCoord{4, 4}] = {1.0f, 1.0f, 1.0f, 0.5f};
  TileDamageCells damage;
  damage[TileCoord{3, 4}] = 2;
  gfx::CountingCanvas canvas;
  const auto kit = KitMaterial::create(canvas);
  canvas.reset_counts();
  MapRenderer renderer = MapRenderer::create(7, SheetTextures{}, kit.value());
  const WorldCamera camera = camera_at(5.3f, 2.6f, 640, 360);
  const auto frame = [&] {
    const MapDrawResult& result = renderer.draw_map(canvas, 0.1f, map, camera, explored, seen, 1.0f, &glow);
    for (const WallCell& wall : result.walls) static_cast<void>(renderer.wall_placement(wall, camera));
    renderer.draw_tile_debris(canvas, map, camera);
    renderer.draw_tile_damage(canvas, map, camera, damage);
    renderer.draw_cover_cells(canvas, result.cover);
  };
  frame();
  const std::uint64_t first_draws = canvas.counts().texture_draws;
  canvas.reset_counts();
  ferrow::test::AllocationCounter counter;
  frame();
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(canvas.counts().texture_draws, first_draws);
}

}  // namespace
}  // namespace ferrow::render

namespace ferrow::render {
namespace {

// The hideout's floor seen through the game's camera, whose cells come out a
// fraction of a pixel wide (the view holds 22.6 cells over the window's
// height), at a sweep of sub-pixel camera offsets: every cell's picture and
// base square has its edges on whole pixels, and each meets its right and lower
// neighbours with no pixel column or row between them. A picture edge between
// pixels leaves a seam where the pixel centre falls outside both cells, or
// samples the texel beside the picture on its sheet.
TEST(MapDraw, NeighbouringCellsMeetOnWholePixelsAtEverySubPixelOffset) {
  constexpr float kCellsOverHeight = 22.618158f;
  constexpr int kSteps = 37;
  std::string rows;
  for (int y = 0; y < 30; ++y) rows.append(48, '.').push_back('\n');
  const MapData map = ascii(rows);
  ExploredCells explored;
  for (const gfx::Point window : {gfx::Point{1280.0f, 720.0f}, gfx::Point{1024.0f, 600.0f}}) {
    for (int step = 0; step < kSteps; ++step) {
      const float offset = static_cast<float>(step) / static_cast<float>(kSteps);
      SCOPED_TRACE(std::to_string(static_cast<int>(window.x)) + " offset " + std::to_string(offset));
      WorldCamera camera = camera_at(24.0f + offset, 15.0f + 0.37f * offset, window.x, window.y);
      camera.zoom = kCellsOverHeight * camera.scale_y / window.y;
      MapDrawingRig rig;
      rig.r().draw_map(rig.canvas, 0.1f, map, camera, explored, all_visible(map, 1.0f), 0.0f, nullptr);
      std::vector<gfx::Rect> squares;
      for (const auto& quad : rig.canvas.all<RecordingCanvas::TextureQuad>()) squares.push_back(quad.dest);
      ASSERT_GT(squares.size(), 100u);
      for (const gfx::Rect& square : squares) {
        for (const float edge : {square.x, square.y, square.x + square.w, square.y + square.h}) {
          ASSERT_EQ(edge, std::round(edge)) << "an edge between pixels: " << square.x << ", " << square.y;
        }
      }
      for (const gfx::Rect& square : squares) {
        // A cell whose corner lies above or left of the window shows at most
        // the pixel its square shares with the next one.
        if (square.x < 0.0f || square.y < 0.0f) continue;
        // The neighbour to the right starts where this square ends or inside it.
        const auto right = std::ranges::find_if(squares, [&](const gfx::Rect& s) {
          return s.y == square.y && s.x > square.x && s.x <= square.x + square.w;
        });
        if (square.x + square.w < window.x) {
          EXPECT_NE(right, squares.end()) << "a seam right of " << square.x << ", " << square.y;
        }
        const auto below = std::ranges::find_if(squares, [&](const gfx::Rect& s) {
          return s.x == square.x && s.y > square.y && s.y <= square.y + square.h;
        });
        if (square.y + square.h < window.y) {
          EXPECT_NE(below, squares.end()) << "a seam below " << square.y;
        }
      }
      for (const auto& run : rig.canvas.all<RecordingCanvas::FillRect>()) {
        EXPECT_EQ(run.rect.x, std::round(run.rect.x));
        EXPECT_EQ(run.rect.x + run.rect.w, std::round(run.rect.x + run.rect.w));
      }
    }
  }
}

}  // namespace
}  // namespace ferrow::render
