#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow {

// A text form of tile maps for tests, benchmarks and developer tools. One
// character per cell, one line per row:
//
//   .  open ground        #  Wall          A  WallA        B  WallB
//   C  WallC              D  WallD         E  WallE        F  WallF
//   G  WallG              H  WallH         T  BarrierTall  k  BarrierClear
//   l  BarrierLow         m  BarrierMid    w  WindowLow    W  Window
//   N  CoverTall          n  CoverLow      M  CoverMid     r  RoughCoverA
//   R  RoughCoverB        x  ImpassableA   y  ImpassableB  z  ImpassableC
//   q  ImpassableD        +  closed door   /  open door
//
// Optional layers of the same shape give each cell's roof ('.' or '0' open
// sky, '1'-'3' roofed), level ('0', '1', '2' up; 'a' -1, 'b' -2) and floor
// ('0'-'9', 'a'-'g' for floor kinds 0-16), then door style ('.' or '0'-'3',
// read on doors only) and tag ('.' or '0'-'9').
struct AsciiMapLayers {
  std::vector<std::string_view> kinds;
  std::vector<std::string_view> roofs;             // empty: all open sky
  std::vector<std::string_view> levels;            // empty: all level 0
  std::vector<std::string_view> floors;            // empty: all floor 0
  std::vector<std::string_view> door_styles = {};  // empty: all style 0
  std::vector<std::string_view> tags = {};         // empty: all tag 0
};

[[nodiscard]] Result<MapData> parse_ascii_map(const AsciiMapLayers& layers);

// The same from one text: the kind rows, then, each after a blank line, the
// optional roof, level, floor, door style and tag rows.
[[nodiscard]] Result<MapData> parse_ascii_map_text(std::string_view text);

// The legend character of a tile's kind (doors by their open flag).
[[nodiscard]] char ascii_map_char(const Tile& tile);

// The tile a legend character stands for, or none.
[[nodiscard]] std::optional<Tile> tile_from_ascii(char c);

}  // namespace ferrow
