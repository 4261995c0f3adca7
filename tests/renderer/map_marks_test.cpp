#include "ferrow/renderer/world/map_marks.hpp"

#include <gtest/gtest.h>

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

// Cells sit 64 pixels apart and are 64 wide, so they touch without overlapping.
std::vector<CoverCell> cover_row(std::uint64_t count) {
  std::vector<CoverCell> cells;
  for (std::uint64_t x = 0; x < count; ++x) {
    cells.push_back({gfx::Color{0.2f, 0.2f, 0.2f, 1.0f}, x, 0, 64.0f * static_cast<float>(x), 0.0f, 64.0f});
  }
  return cells;
}

TEST(MapMarks, CoverCellsTakePavingByCellWithTheirLitColour) {
  MapDrawingRig rig;
  rig.r().draw_cover_cells(rig.canvas, cover_row(4));
  EXPECT_EQ(rig.drawn_sprites(), (std::vector<SpriteId>{231, 235, 236, 231}));
  for (const auto& quad : rig.canvas.all<RecordingCanvas::TextureQuad>()) {
    EXPECT_EQ(quad.options.tint, (gfx::Color{0.2f, 0.2f, 0.2f, 1.0f}));
  }

  MapDrawingRig only;
  // Copied by value, because the registry that the pointer comes from is replaced on the next
  // line.
  const SpriteEntry paving = *only.r().registry.get(235);
  only.r().registry = SpriteRegistry{};
  only.r().registry.put(235, paving);
  only.r().draw_cover_cells(only.canvas, cover_row(4));
  EXPECT_EQ(only.drawn_sprites(), (std::vector<SpriteId>{235, 235, 235, 235}));

  MapDrawingRig none;
  none.r().registry = SpriteRegistry{};
  // With no paving sprite registered, each cell falls back to a filled rectangle and is still
  // covered.
  none.r().draw_cover_cells(none.canvas, cover_row(2));
  EXPECT_EQ(none.canvas.all<RecordingCanvas::FillRect>().size(), 2u);
}

TEST(MapMarks, DebrisAndCrackIdsAndTheCellsThatGetThem) {
  EXPECT_EQ(debris_sprite(1), 608u);
  EXPECT_EQ(debris_sprite(2), 609u);
  EXPECT_EQ(debris_sprite(5), 610u);
  EXPECT_EQ(crack_sprite(1), 232u);
  EXPECT_EQ(crack_sprite(2), 233u);
  EXPECT_EQ(crack_sprite(9), 234u);

  // Cells 0 and 1 tagged 5; cell 2 dark; cell 3 outside the first draw's view.
  const MapData map = ascii("....\n\n....\n\n0000\n\n0000\n\n....\n\n55..\n");
  // Left empty, so a cell missing from the seen list is not explored either and gets no light.
  ExploredCells explored;
  const std::vector<VisibleCell> seen = {{0, 0, 1.0f}, {1, 0, 1.0f}};
  MapDrawingRig rig;
  rig.r().draw_map(rig.canvas, 0.1f, map, camera_at(1.0f, 0.5f, 128, 64), explored, seen, 0.0f, nullptr);
  // Cell 3 must have no stored light at all, a different case from cell 2's stored zero.
  ASSERT_FALSE(rig.r().smoothed_light(3, 0).has_value());
  rig.canvas.clear_commands();

  // Cells 2 and 3 are now on screen, so being out of view cannot be what drops their cracks.
  const WorldCamera wide = camera_at(2.0f, 0.5f, 256, 64);
  rig.r().draw_tile_debris(rig.canvas, map, wide);
  EXPECT_EQ(rig.drawn_sprites(), (std::vector<SpriteId>{610, 610}));
  rig.canvas.clear_commands();

  TileDamageCells damage;
  damage[TileCoord{1, 0}] = 9;
  damage[TileCoord{2, 0}] = 1;   // lit 0: loses its crack
  damage[TileCoord{3, 0}] = 1;   // never lit
  damage[TileCoord{0, 0}] = 0;   // no damage
  damage[TileCoord{70, 0}] = 2;  // off the map
  rig.r().draw_tile_damage(rig.canvas, map, wide, damage);
  const auto quads = rig.canvas.all<RecordingCanvas::TextureQuad>();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(rig.sprite_of(quads[0]), 234u);
  EXPECT_EQ(quads[0].dest, (gfx::Rect{64, 0, 64, 64}));
}

TEST(MapMarks, ProjectDebrisCellFiltersAndCapsTheLight) {
  // Cell 0 has level 2 and debris tag 1, while cell 1 has neither. The level supplies the 1.15
  // factor below: 1.1 x 1.15 = 1.265, capped to 1.2.
  const MapData map = ascii("..\n\n..\n\n20\n\n00\n\n..\n\n10\n");
  const WorldCamera camera = camera_at(1.0f, 0.5f, 128, 64);
  const auto kept = project_debris_cell(TileCoord{0, 0}, 1.1f, map, camera, 64.0f);
  ASSERT_TRUE(kept.has_value());
  EXPECT_FLOAT_EQ(kept->light, 1.2f);  // min(1.1 x 1.15, 1.2)
  EXPECT_EQ(kept->debris, 1);
  // Tagged and on screen, but too dark to keep.
  EXPECT_FALSE(project_debris_cell(TileCoord{0, 0}, 0.01f, map, camera, 64.0f));
  EXPECT_FALSE(project_debris_cell(TileCoord{1, 0}, 1.0f, map, camera, 64.0f));  // no tag
  EXPECT_FALSE(project_debris_cell(TileCoord{5, 0}, 1.0f, map, camera, 64.0f));  // off the map
  // With the focus at x 10, cell 0 spans screen x -576 to -512, wholly left of the view. With the
  // focus at 1.5 it spans -32 to 32.
  EXPECT_FALSE(project_debris_cell(TileCoord{0, 0}, 1.0f, map, camera_at(10.0f, 0.5f, 128, 64), 64.0f));
  // Half on screen still counts.
  EXPECT_TRUE(project_debris_cell(TileCoord{0, 0}, 1.0f, map, camera_at(1.5f, 0.5f, 128, 64), 64.0f));
}

}  // namespace
}  // namespace ferrow::render
