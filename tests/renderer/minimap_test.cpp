/*
 * Draws the minimap on a recording canvas and checks the commands it leaves behind, not pixels. A
 * frame has two stages: explored cells are painted into an image target that the cache keeps
 * between frames, then a window of that image is drawn as one textured quad on a square panel,
 * with markers, regions and banner around it. Tests set up the input, draw, and pick commands out
 * by type, size or alpha. Commands pile up across draws, so a test of several frames clears them
 * before the frame it wants to look at.
 */
#include "ferrow/renderer/world/minimap.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::render::minimap_test {
namespace {

using Rec = gfx::RecordingCanvas;

MapData open_map(std::uint64_t width, std::uint64_t height) {
  MapData map;
  map.width = width;
  map.height = height;
  map.tiles.resize(width * height);
  return map;
}

// The fill rectangles drawn into the image target, per begin/end pair.
std::vector<std::vector<Rec::FillRect>> target_fills(const Rec& canvas) {
  // One entry per begin/end pair, even when nothing is filled between them, so an empty result
  // means that the image was not touched at all. Fills outside a pair, such as the backdrop, are
  // left out.
  std::vector<std::vector<Rec::FillRect>> out;
  bool inside = false;
  for (const auto& c : canvas.commands()) {
    if (std::holds_alternative<Rec::BeginTarget>(c)) {
      inside = true;
      out.emplace_back();
    } else if (std::holds_alternative<Rec::EndTarget>(c)) {
      inside = false;
    } else if (const auto* f = std::get_if<Rec::FillRect>(&c); f != nullptr && inside) {
      out.back().push_back(*f);
    }
  }
  return out;
}

// The input points at this object's own map and explored set, so a copied or moved fixture would
// still point into the old one; build it in place. Map and explored set are given the same size.
struct Fixture {
  MapData map;
  ExploredCells explored;
  MinimapCache cache;
  MinimapInput input;
  Rec canvas;

  Fixture(std::uint64_t w, std::uint64_t h) : map(open_map(w, h)) {
    explored.reset(w, h);
    input.map = &map;
    input.explored = &explored;
  }
  void draw() { draw_minimap(canvas, cache, input); }
};

struct SizeCase {
  std::uint64_t w, h;
  float cell_px;
  std::uint32_t pw, ph;
};

TEST(MinimapImage, SizesTheImageForTheMap) {
  // The cell size follows the longer side: 40 cells give 256 / 40 = 6.4 pixels, 10 cells stop at 8
  // and 100 cells at 4. Large maps are held to 2048 pixels, so 1000 cells give 2.048. Image sides
  // drop the fraction (300 x 2.048 = 614.4 becomes 614) and are at least 64, which also covers the
  // empty map.
  const SizeCase cases[] = {
      {100, 60, 4.0f, 400, 240},      {40, 30, 6.4f, 256, 192},
      {10, 10, 8.0f, 80, 80},         {5, 5, 8.0f, 64, 64},
      {1000, 300, 2.048f, 2048, 614}, {1500, 100, 2048.0f / 1500.0f, 2048, 136},
      {4096, 1024, 0.5f, 2048, 512},  {2048, 2048, 1.0f, 2048, 2048},
      {0, 0, 8.0f, 64, 64},
  };
  for (const SizeCase& c : cases) {
    const MinimapImageSize size = minimap_image_size(c.w, c.h);
    EXPECT_NEAR(size.cell_px, c.cell_px, 1e-5) << c.w << "x" << c.h;
    EXPECT_EQ(size.width, c.pw) << c.w << "x" << c.h;
    EXPECT_EQ(size.height, c.ph) << c.w << "x" << c.h;
  }
}

TEST(MinimapImage, ShowsTheWholeImageAtZoomOneCentredOnTheLongSide) {
  Fixture f(100, 60);
  f.draw();
  const auto quads = f.canvas.all<Rec::TextureQuad>();
  ASSERT_EQ(quads.size(), 1u);
  const float side = 0.85f * 720.0f;
  const gfx::Rect panel{(1280.0f - side) / 2.0f, (720.0f - side) / 2.0f, side, side};
  // The window is 400 image pixels square, 80 above and below the 240-high image:
  // only the image's part is drawn, centred, the bands beside it stay dark.
  EXPECT_EQ(quads[0].options.source, (gfx::Rect{0.0f, 0.0f, 400.0f, 240.0f}));
  // The side is 612 and the panel starts at (334, 54). The band above is 80 of 400 window pixels,
  // hence 0.2 of the side, and the image is 240 of 400, hence 0.6.
  EXPECT_FLOAT_EQ(quads[0].dest.x, panel.x);
  EXPECT_FLOAT_EQ(quads[0].dest.y, panel.y + 0.2f * side);
  EXPECT_FLOAT_EQ(quads[0].dest.w, side);
  EXPECT_FLOAT_EQ(quads[0].dest.h, 0.6f * side);
  EXPECT_FALSE(quads[0].options.flip_y);
  // Backdrop first, border last.
  const auto& first = std::get<Rec::FillRect>(f.canvas.commands().front());
  EXPECT_EQ(first.rect, (gfx::Rect{0.0f, 0.0f, 1280.0f, 720.0f}));
  const auto& border = std::get<Rec::RectOutline>(f.canvas.commands().back());
  EXPECT_EQ(border.rect, panel);
  EXPECT_EQ(border.thickness, 2.0f);
}

TEST(MinimapImage, ZoomedWindowStaysInsideTheImage) {
  struct Case {
    Vec2 player;
    Vec2 pan;
    gfx::Rect source;
  };
  // Zoom 2 halves the 400 pixel window to 200. A player at (100, 60) is at pixel (400, 240), which
  // would put the window's corner at (300, 140); it is held at (200, 40) so that the window ends
  // where the image does. A pan of 0.1 moves the corner by 40, from 100 to 140.
  const Case cases[] = {
      {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f, 200.0f, 200.0f}},
      {{100.0f, 60.0f}, {0.0f, 0.0f}, {200.0f, 40.0f, 200.0f, 200.0f}},
      {{50.0f, 30.0f}, {0.0f, 0.0f}, {100.0f, 20.0f, 200.0f, 200.0f}},
      {{50.0f, 30.0f}, {0.1f, 0.0f}, {140.0f, 20.0f, 200.0f, 200.0f}},  // pan in image sizes (400 px)
  };
  for (const Case& c : cases) {
    Fixture f(100, 60);
    f.input.zoom = 2.0f;
    f.input.player_position = c.player;
    f.input.pan = c.pan;
    f.draw();
    EXPECT_EQ(f.canvas.all<Rec::TextureQuad>().at(0).options.source, c.source);
  }
}

TEST(MinimapImage, PlayerOutsideTheWindowHasNoMarkerButPartyArrowsTestThemselves) {
  Fixture f(100, 60);
  f.input.zoom = 4.0f;
  f.input.player_position = {0.0f, 0.0f};
  f.input.pan = {1.0f, 1.0f};  // window at the far corner
  // At zoom 4 the window is 100 pixels wide and, in the far corner, starts at (300, 140). The
  // first marker is at pixel (396, 236) and inside, the second at (4, 4) and outside, so exactly
  // one arrow is expected.
  const MinimapPartyMarker party[] = {{{1, 0, 0, 1}, {99.0f, 59.0f}, 0.0f},
                                      {{0, 0, 1, 1}, {1.0f, 1.0f}, 0.0f}};
  f.input.party_markers = party;
  f.draw();
  for (const auto& p : f.canvas.all<Rec::Polygon>()) EXPECT_NE(p.radius, 12.0f) << "player disc drawn";
  const auto triangles = f.canvas.all<Rec::Triangle>();
  ASSERT_EQ(triangles.size(), 1u);
  EXPECT_EQ(triangles[0].color, party[0].colour);
}

TEST(MinimapImage, PaintsExploredCellsAndFaintUnexploredKindTwentyOnly) {
  Fixture f(10, 10);
  f.map.tiles[3].kind = VolumeType::WallG;  // (3, 0), unexplored
  f.map.tiles[5].kind = VolumeType::Wall;   // (5, 0), unexplored: stays black
  f.explored.insert(0, 0);
  f.draw();
  const auto paints = target_fills(f.canvas);
  ASSERT_EQ(paints.size(), 1u);
  ASSERT_EQ(paints[0].size(), 2u);
  const SpriteRegistry sprites = build_sprite_registry();
  EXPECT_EQ(paints[0][0].rect, (gfx::Rect{0.0f, 0.0f, 8.0f, 8.0f}));
  EXPECT_EQ(paints[0][0].color, *sprites.get(8)->minimap_color);
  // The cell itself covers x 24 to 32. The faint rectangle reaches 2 pixels past it on each side
  // and is not trimmed at the image's edge, so in the top row its y is -2.
  EXPECT_EQ(paints[0][1].rect, (gfx::Rect{22.0f, -2.0f, 12.0f, 12.0f}));
  gfx::Color faint = *sprites.get(225)->minimap_color;
  faint.a = 0.3f;
  EXPECT_EQ(paints[0][1].color, faint);
}

TEST(MinimapImage, CellColoursFollowKindFloorAndDoor) {
  SpriteRegistry sprites = build_sprite_registry();
  const gfx::Color open_colour{1.0f, 0.0f, 0.0f, 1.0f};
  const gfx::Color closed_colour{0.0f, 0.0f, 1.0f, 1.0f};
  // Two clearly different colours replace whatever the registry held for the open and closed door,
  // so mixing the two states up cannot go unnoticed.
  sprites.put(584, SpriteEntry{.minimap_color = open_colour});
  sprites.put(585, SpriteEntry{.minimap_color = closed_colour});
  Tile door;
  door.kind = VolumeType::Door;
  door.door.open = 1;
  EXPECT_EQ(minimap_cell_color(sprites, door), open_colour);
  door.door.open = 0;
  EXPECT_EQ(minimap_cell_color(sprites, door), closed_colour);
  Tile cover;
  cover.kind = VolumeType::CoverMid;
  EXPECT_EQ(minimap_cell_color(sprites, cover), gfx::Color::from_rgba8(155, 140, 70));
  Tile odd_floor;
  odd_floor.floor = FloorKind{200};  // out of range from the server
  // An unknown floor must give a plain dark grey, 50 / 255 in each channel, instead of failing on
  // the lookup.
  EXPECT_EQ(minimap_cell_color(sprites, odd_floor), (gfx::Color{0.196078f, 0.196078f, 0.196078f, 1.0f}));
}

TEST(MinimapImage, PaintsOnlyNewlyExploredCellsAndRepaintsOnANewSetOrRevision) {
  Fixture f(128, 128);
  f.explored.insert(1, 1);
  f.draw();
  f.canvas.clear_commands();

  f.draw();  // nothing new
  EXPECT_TRUE(target_fills(f.canvas).empty());

  // None of these is the cell (1, 1) painted in the first frame, so 100 fills mean that only the
  // new cells were painted; 101 would mean a full repaint.
  for (std::uint64_t i = 0; i < 100; ++i) f.explored.insert(i, 50);
  f.canvas.clear_commands();
  f.draw();
  auto paints = target_fills(f.canvas);
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].size(), 100u);

  // Emptied and explored again to the same count: a full repaint.
  f.explored.clear();
  // The set held 1 + 100 cells before and holds 101 again now. A cache that compared only the
  // number of cells would see nothing new and keep showing the old ones.
  for (std::uint64_t i = 0; i < 101; ++i) f.explored.insert(i, 7);
  f.canvas.clear_commands();
  f.draw();
  paints = target_fills(f.canvas);
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].size(), 101u);
  // The image has to be cleared before the repaint, or the cells of the emptied set would stay
  // visible.
  EXPECT_EQ(f.canvas.all<Rec::Clear>().size(), 1u);

  // The explored set stays as it was, so the revision alone must bring all 101 cells back.
  f.input.map_revision = 3;
  f.canvas.clear_commands();
  f.draw();
  EXPECT_EQ(target_fills(f.canvas).at(0).size(), 101u);
}

TEST(MinimapImage, BannerSlidesInHoldsAndFades) {
  struct Case {
    float age;
    bool drawn;
    float box_y;
    float alpha;
  };
  // The box slides from -48 to 20 in the first 0.2 seconds and then rests. At 1.95 seconds its
  // alpha is half of 0.7, and by 2.1 it is gone. With the panel's top at 54, the box is at y = 6
  // at first and at 74 while it rests.
  const Case cases[] = {{0.0f, true, -48.0f, 0.7f},
                        {0.2f, true, 20.0f, 0.7f},
                        {1.8f, true, 20.0f, 0.7f},
                        {1.95f, true, 20.0f, 0.35f},
                        {2.1f, false, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    Fixture f(10, 10);
    f.input.banner = MinimapBanner{"Old Docks", c.age};
    f.draw();
    const auto texts = f.canvas.all<Rec::Text>();
    bool found = false;
    // From the panel's top, so the banner sits under the panel's border.
    const float panel_top = (720.0f - 0.85f * 720.0f) / 2.0f;
    for (const auto& fill : f.canvas.all<Rec::FillRect>()) {
      // The box is known by its height of 48; the text must come and go together with it.
      if (fill.rect.h == 48.0f) {
        found = true;
        EXPECT_NEAR(fill.rect.y, panel_top + c.box_y, 1e-3) << c.age;
        EXPECT_NEAR(fill.color.a, c.alpha, 1e-4) << c.age;
      }
    }
    EXPECT_EQ(found, c.drawn) << c.age;
    EXPECT_EQ(texts.size(), c.drawn ? 1u : 0u) << c.age;
  }
}

TEST(MinimapImage, RegionFillsStayInsideThePanel) {
  Fixture f(100, 60);
  // The window is now 400 / 8 = 50 image pixels wide while the region covers the whole 400 x 240
  // image, so an untrimmed fill would run far past the panel on every side.
  f.input.zoom = 8.0f;
  f.input.player_position = {50.0f, 30.0f};
  proto::AreaRecord regions[1];
  regions[0].id = 4;
  regions[0].name = "Yard";
  regions[0].width = 100;
  regions[0].height = 60;
  f.input.regions = regions;
  const std::unordered_set<std::uint64_t> discovered{4};
  f.input.discovered_regions = &discovered;
  f.draw();
  const auto& border = std::get<Rec::RectOutline>(f.canvas.commands().back());
  const gfx::Rect quad = border.rect;
  const auto fills = f.canvas.all<Rec::FillRect>();
  bool found = false;
  for (const auto& fill : fills) {
    // The region's fill is picked out by its alpha of 30 / 255. The flag is needed because the
    // loop would also pass if no such fill were drawn.
    if (std::fabs(fill.color.a - 30.0f / 255.0f) > 1e-5f) continue;
    found = true;
    EXPECT_EQ(fill.rect, quad);
  }
  EXPECT_TRUE(found);
}

TEST(MinimapImage, ExtractionPointsDrawByTheirState) {
  struct Case {
    std::optional<std::uint8_t> state;
    std::size_t lines;
    std::size_t polygons;
  };
  // Only state 2 draws four lines; a missing state, 1 and the unknown 7 each draw one polygon. The
  // second point has no region and must add nothing, so the counts belong to the first point
  // alone.
  const Case cases[] = {{std::nullopt, 0, 1}, {1, 0, 1}, {2, 4, 0}, {7, 0, 1}};
  for (const Case& c : cases) {
    Fixture f(100, 60);
    const std::unordered_set<std::uint64_t> discovered{9};
    f.input.discovered_regions = &discovered;
    proto::ExtractionPointRecord points[2];
    points[0].entity_id = 5;
    points[0].position = {10.0f, 10.0f};
    points[0].aux_first = 9;
    points[1].entity_id = 6;  // no region
    points[1].position = {20.0f, 10.0f};
    f.input.extraction_points = points;
    std::vector<MinimapExtractionState> states;
    if (c.state) states.push_back({5, *c.state});
    f.input.extraction_states = states;
    // The player's disc is a polygon too and would raise the count if it were in view.
    f.input.player_position = {-100.0f, -100.0f};  // out of view
    f.draw();
    EXPECT_EQ(f.canvas.all<Rec::Line>().size(), c.lines);
    EXPECT_EQ(f.canvas.all<Rec::Polygon>().size(), c.polygons);
  }
}

// An input without a map is valid: the border is still drawn, and no image quad may appear.
TEST(MinimapImage, NoMapDrawsThePanelWithoutAnImage) {
  MinimapCache cache;
  Rec canvas;
  draw_minimap(canvas, cache, MinimapInput{});
  EXPECT_TRUE(canvas.all<Rec::TextureQuad>().empty());
  EXPECT_EQ(canvas.all<Rec::RectOutline>().size(), 1u);
}

}  // namespace
}  // namespace ferrow::render::minimap_test

namespace ferrow::render::minimap_test {
namespace {

// Where a point of the image lands on the screen through the drawn image quad.
gfx::Point image_to_screen(const Rec::TextureQuad& quad, gfx::Point image) {
  // The quad must carry a source rectangle, since it is read without a check. For the 100 x 60 map
  // at zoom 1, image point (200, 120) lands on 334 + 200 x 612 / 400 = 640 and 176.4 + 120 x 367.2
  // / 240 = 360, the middle of the screen.
  const gfx::Rect& source = *quad.options.source;
  return {quad.dest.x + (image.x - source.x) * quad.dest.w / source.w,
          quad.dest.y + (image.y - source.y) * quad.dest.h / source.h};
}

// The player's marker and the explored cell the player stands on go through
// one transform: on maps that are not square, zoomed and panned so that the
// view's origin is not the image's, the marker's centre lies inside that
// cell as the image shows it.
TEST(MinimapImage, TheMarkerStandsOnTheExploredCellUnderThePlayer) {
  struct Case {
    std::uint64_t w, h;
    float zoom;
    Vec2 pan;
    Vec2 player;
  };
  // Wide and tall maps are both here. The last case mixes two situations: its window is 2048 / 6 =
  // 341 pixels, narrower than the image but taller than its 136 pixels, so x is scrolled while y
  // is centred between bands.
  const Case cases[] = {
      {96, 64, 1.0f, {0.0f, 0.0f}, {25.5f, 21.5f}},  {96, 64, 3.0f, {0.1f, -0.05f}, {60.2f, 40.7f}},
      {40, 90, 1.0f, {0.0f, 0.0f}, {3.3f, 80.9f}},   {40, 90, 2.0f, {-0.05f, 0.05f}, {30.6f, 12.1f}},
      {1500, 100, 6.0f, {0.0f, 0.0f}, {1200.4f, 50.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " zoom " << c.zoom);
    Fixture f(c.w, c.h);
    f.input.zoom = c.zoom;
    f.input.pan = c.pan;
    f.input.player_position = c.player;
    // Dropping the fraction gives the cell that holds the player, so (1200.4, 50.5) is cell (1200,
    // 50). This works as rounding down because the positions are not negative.
    const auto cx = static_cast<std::uint64_t>(c.player.x);
    const auto cy = static_cast<std::uint64_t>(c.player.y);
    f.explored.insert(cx, cy);
    f.draw();

    const auto paints = target_fills(f.canvas);
    ASSERT_EQ(paints.size(), 1u);
    // The explored cell is painted fully opaque, unlike the faint marks for unexplored ones.
    const auto cell = std::find_if(paints[0].begin(), paints[0].end(),
                                   [](const Rec::FillRect& fill) { return fill.color.a == 1.0f; });
    ASSERT_NE(cell, paints[0].end());
    // The cache holds the cell size used by the draw above, so it can only be read afterwards. In
    // the last case cell 1200 starts at 1200 x 2048 / 1500 = 1638.4.
    EXPECT_NEAR(cell->rect.x, static_cast<float>(cx) * f.cache.cell_px, 1e-3);
    EXPECT_NEAR(cell->rect.y, static_cast<float>(cy) * f.cache.cell_px, 1e-3);
    const auto quads = f.canvas.all<Rec::TextureQuad>();
    ASSERT_EQ(quads.size(), 1u);
    const gfx::Point top_left = image_to_screen(quads[0], {cell->rect.x, cell->rect.y});
    const gfx::Point bottom_right =
        image_to_screen(quads[0], {cell->rect.x + cell->rect.w, cell->rect.y + cell->rect.h});

    const auto discs = f.canvas.all<Rec::Polygon>();
    const auto marker =
        std::find_if(discs.begin(), discs.end(), [](const Rec::Polygon& p) { return p.radius == 12.0f; });
    ASSERT_NE(marker, discs.end());
    // The player stands somewhere within the cell and not on its corner, so the check is for lying
    // between the cell's edges, in screen pixels.
    EXPECT_GE(marker->center.x, top_left.x);
    EXPECT_LE(marker->center.x, bottom_right.x);
    EXPECT_GE(marker->center.y, top_left.y);
    EXPECT_LE(marker->center.y, bottom_right.y);
  }
}

}  // namespace
}  // namespace ferrow::render::minimap_test
