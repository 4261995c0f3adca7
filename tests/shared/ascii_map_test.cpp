/*
 * Feeds small text maps to parse_ascii_map_text and checks the tiles, or the exact error message,
 * that come back. Blank lines separate up to six layers, in the order kind, roof, level, floor,
 * door style and tag, and trailing layers may be left out. Cells land in tiles row by row, so the
 * cell at (x, y) is tiles[y * width + x].
 */
#include "ferrow/shared/ascii_map.hpp"
#include "ferrow/shared/map_data.hpp"

#include <gtest/gtest.h>

namespace ferrow {
namespace {

TEST(AsciiMapTest, ParsesAllLayers) {
  // The same letter means different things per layer: 'a' is level -1 in the third layer but floor
  // 10 in the fourth. Cell (2, 0) reads '/', '.', '2', 'a' down the layers, which gives an open
  // door at level 2 on floor 10.
  const auto map = parse_ascii_map_text(
      "#./+\n"
      "Wxrq\n"
      "\n"
      "1...\n"
      "..23\n"
      "\n"
      "0120\n"
      "ab00\n"
      "\n"
      "09ag\n"
      "0000\n");
  ASSERT_TRUE(map.ok()) << map.error().message();
  EXPECT_EQ(map->width, 4u);
  EXPECT_EQ(map->height, 2u);
  const Tile& wall = map->tiles[0];
  EXPECT_EQ(wall.kind, VolumeType::Wall);
  EXPECT_EQ(wall.roof, RoofKind{1});
  EXPECT_EQ(map->tiles[1].level, 1);
  EXPECT_EQ(map->tiles[1].floor, FloorKind{9});
  EXPECT_EQ(map->tiles[2].kind, VolumeType::Door);
  EXPECT_EQ(map->tiles[2].door.open, 1);
  EXPECT_EQ(map->tiles[2].level, 2);
  EXPECT_EQ(map->tiles[2].floor, FloorKind{10});
  EXPECT_EQ(map->tiles[3].door.open, 0);
  EXPECT_EQ(map->tiles[3].floor, FloorKind{16});
  EXPECT_EQ(map->tiles[4].kind, VolumeType::Window);
  EXPECT_EQ(map->tiles[4].level, -1);
  EXPECT_EQ(map->tiles[5].level, -2);
  EXPECT_EQ(map->tiles[6].roof, RoofKind{2});
  EXPECT_EQ(map->tiles[7].kind, VolumeType::ImpassableD);
  EXPECT_EQ(map->tiles[7].roof, RoofKind{3});
}

TEST(AsciiMapTest, DoorStyleAndTagLayersFillDoorsAndTags) {
  const auto map = parse_ascii_map_text("+/.\n\n...\n\n000\n\n000\n\n232\n\n.07\n");
  ASSERT_TRUE(map.ok()) << map.error().message();
  EXPECT_EQ(map->tiles[0].door.door_style, DoorStyle{2});
  EXPECT_EQ(map->tiles[1].door.door_style, DoorStyle{3});
  EXPECT_EQ(map->tiles[1].door.open, 1);
  EXPECT_EQ(map->tiles[2].door, DoorState{});  // a style on a cell that is no door is not kept
  EXPECT_EQ(map->tiles[0].tag, 0);
  EXPECT_EQ(map->tiles[2].tag, 7);
}

TEST(AsciiMapTest, EveryKindHasOneCharacter) {
  for (std::uint8_t k = 0; k < kVolumeTypeCount; ++k) {
    Tile tile;
    tile.kind = static_cast<VolumeType>(k);
    // Two kinds sharing a character would fail here, since the character can only turn back into
    // one of them.
    const auto back = tile_from_ascii(ascii_map_char(tile));
    ASSERT_TRUE(back.has_value()) << int(k);
    EXPECT_EQ(back->kind, tile.kind) << int(k);
  }
}

TEST(AsciiMapTest, RejectsMalformedMaps) {
  struct Case {
    const char* name;
    const char* text;
    const char* error;
  };
  // Positions in the messages count from 0, as (x, y): the '?' in the third column of the first
  // line is at (2, 0), and the short second line is row 1.
  const Case cases[] = {
      {"no rows", "", "the map has no cells"},
      {"ragged rows", "...\n..\n", "kind layer row 1 has 2 cells, the map 3"},
      {"unknown tile", "..?\n", "unknown tile '?' at (2, 0)"},
      {"roof layer of another height", "..\n..\n\n11\n", "roof layer has 1 rows, the map 2"},
      {"unknown level", "..\n\n..\n\n3.\n", "unknown level '3' at (0, 0)"},
      {"unknown floor", ".\n\n.\n\n0\n\nh\n", "unknown floor 'h' at (0, 0)"},
      {"unknown door style", "+\n\n.\n\n0\n\n0\n\n4\n", "unknown door style '4' at (0, 0)"},
      {"unknown tag", ".\n\n.\n\n0\n\n0\n\n.\n\nx\n", "unknown tag 'x' at (0, 0)"},
      {"too many layers", ".\n\n.\n\n0\n\n0\n\n.\n\n.\n\n.\n", "the map text has more than six layers"},
  };
  for (const Case& c : cases) {
    const auto map = parse_ascii_map_text(c.text);
    ASSERT_FALSE(map.ok()) << c.name;
    EXPECT_EQ(map.error().message(), c.error) << c.name;
  }
}

}  // namespace
}  // namespace ferrow
