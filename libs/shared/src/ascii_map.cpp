/*
 * Turns character grids into a MapData, and a tile back into its character. A text is cut into
 * lines, blank lines divide those into up to six layers in a fixed order, and the layers pass a
 * shape check before one row-major walk builds the tiles. The kind layer is required, the others
 * are overlaid where present. The one-character helpers report an unknown character as an empty
 * optional, which the walk turns into an error with its position.
 */
#include "ferrow/shared/ascii_map.hpp"

#include <array>

#include <fmt/format.h>

namespace ferrow {
namespace {

struct LegendEntry {
  char c;
  VolumeType kind;
};

// Read in both directions, so each character and each kind may appear once: with a duplicate, both
// searches would stop at the first entry. A row added here also needs the 26 raised.
constexpr std::array<LegendEntry, 26> kLegend = {{
    {'.', VolumeType::Open},        {'#', VolumeType::Wall},        {'A', VolumeType::WallA},
    {'T', VolumeType::BarrierTall}, {'x', VolumeType::ImpassableA}, {'B', VolumeType::WallB},
    {'C', VolumeType::WallC},       {'w', VolumeType::WindowLow},   {'N', VolumeType::CoverTall},
    {'n', VolumeType::CoverLow},    {'l', VolumeType::BarrierLow},  {'m', VolumeType::BarrierMid},
    {'M', VolumeType::CoverMid},    {'y', VolumeType::ImpassableB}, {'z', VolumeType::ImpassableC},
    {'+', VolumeType::Door},        {'q', VolumeType::ImpassableD}, {'D', VolumeType::WallD},
    {'E', VolumeType::WallE},       {'F', VolumeType::WallF},       {'G', VolumeType::WallG},
    {'H', VolumeType::WallH},       {'W', VolumeType::Window},      {'k', VolumeType::BarrierClear},
    {'r', VolumeType::RoughCoverA}, {'R', VolumeType::RoughCoverB},
}};
// Kept out of kLegend because it sets the open flag as well as the kind; '+' is the same door
// closed.
constexpr char kOpenDoor = '/';

std::optional<RoofKind> roof_from_ascii(char c) {
  if (c == '.' || c == '0') return RoofKind::OpenSky;
  if (c >= '1' && c <= '3') return RoofKind{static_cast<std::uint8_t>(c - '0')};
  return std::nullopt;
}

std::optional<std::int8_t> level_from_ascii(char c) {
  switch (c) {
    case '0': return 0;
    case '1': return 1;
    case '2': return 2;
    case 'a': return -1;
    case 'b': return -2;
    default: return std::nullopt;
  }
}

// Digits give 0 to 9 and letters go on from 10, so 'c' is 12. The letter bound follows
// kFloorKindCount, and characters past the last kind are refused.
std::optional<FloorKind> floor_from_ascii(char c) {
  if (c >= '0' && c <= '9') return FloorKind{static_cast<std::uint8_t>(c - '0')};
  if (c >= 'a' && c < 'a' + static_cast<int>(kFloorKindCount) - 10) {
    return FloorKind{static_cast<std::uint8_t>(c - 'a' + 10)};
  }
  return std::nullopt;
}

std::optional<DoorStyle> door_style_from_ascii(char c) {
  if (c == '.') return DoorStyle{};
  if (c >= '0' && c < '0' + static_cast<int>(kDoorStyleCount))
    return DoorStyle{static_cast<std::uint8_t>(c - '0')};
  return std::nullopt;
}

std::optional<std::uint8_t> tag_from_ascii(char c) {
  if (c == '.') return 0;
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  return std::nullopt;
}

// An empty layer passes, which is what makes the overlays optional. Any other layer must match the
// kind grid exactly, since the walk indexes it without bounds checks.
Status check_shape(std::span<const std::string_view> rows, std::size_t height, std::size_t width,
                   std::string_view layer) {
  if (rows.empty()) return {};
  if (rows.size() != height) {
    return fail(fmt::format("{} layer has {} rows, the map {}", layer, rows.size(), height));
  }
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].size() != width) {
      return fail(fmt::format("{} layer row {} has {} cells, the map {}", layer, y, rows[y].size(), width));
    }
  }
  return {};
}

// The returned views point into the text, so it must outlive them. "a\n\nb" gives "a", "" and "b";
// a final newline adds no empty line.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without this a CRLF blank line would hold '\r' and not count as a layer break.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

std::optional<Tile> tile_from_ascii(char c) {
  Tile tile;
  if (c == kOpenDoor) {
    tile.kind = VolumeType::Door;
    tile.door.open = 1;
    return tile;
  }
  for (const LegendEntry& e : kLegend) {
    if (e.c == c) {
      tile.kind = e.kind;
      return tile;
    }
  }
  return std::nullopt;
}

// An open door is tested first, because its kind alone would find '+'. The fallback '?' is not in
// the legend, so tile_from_ascii refuses it.
char ascii_map_char(const Tile& tile) {
  if (door_open_bit(tile)) return kOpenDoor;
  for (const LegendEntry& e : kLegend) {
    if (e.kind == tile.kind) return e.c;
  }
  return '?';
}

Result<MapData> parse_ascii_map(const AsciiMapLayers& layers) {
  const auto& rows = layers.kinds;
  if (rows.empty() || rows.front().empty()) return fail("the map has no cells");
  const std::size_t height = rows.size();
  const std::size_t width = rows.front().size();
  FERROW_TRY(check_shape(rows, height, width, "kind"));
  FERROW_TRY(check_shape(layers.roofs, height, width, "roof"));
  FERROW_TRY(check_shape(layers.levels, height, width, "level"));
  FERROW_TRY(check_shape(layers.floors, height, width, "floor"));
  FERROW_TRY(check_shape(layers.door_styles, height, width, "door style"));
  FERROW_TRY(check_shape(layers.tags, height, width, "tag"));

  MapData map;
  map.width = width;
  map.height = height;
  map.tiles.reserve(width * height);
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      auto tile = tile_from_ascii(rows[y][x]);
      if (!tile) return fail(fmt::format("unknown tile '{}' at ({}, {})", rows[y][x], x, y));
      if (!layers.roofs.empty()) {
        const auto roof = roof_from_ascii(layers.roofs[y][x]);
        if (!roof) return fail(fmt::format("unknown roof '{}' at ({}, {})", layers.roofs[y][x], x, y));
        tile->roof = *roof;
      }
      if (!layers.levels.empty()) {
        const auto level = level_from_ascii(layers.levels[y][x]);
        if (!level) return fail(fmt::format("unknown level '{}' at ({}, {})", layers.levels[y][x], x, y));
        tile->level = *level;
      }
      if (!layers.floors.empty()) {
        const auto floor = floor_from_ascii(layers.floors[y][x]);
        if (!floor) return fail(fmt::format("unknown floor '{}' at ({}, {})", layers.floors[y][x], x, y));
        tile->floor = *floor;
      }
      if (!layers.door_styles.empty()) {
        const auto style = door_style_from_ascii(layers.door_styles[y][x]);
        if (!style) {
          return fail(fmt::format("unknown door style '{}' at ({}, {})", layers.door_styles[y][x], x, y));
        }
        // The style character is checked on every cell but stored on doors only, so a bad one
        // fails the parse even over a wall.
        if (is_door(*tile)) tile->door.door_style = *style;
      }
      if (!layers.tags.empty()) {
        const auto tag = tag_from_ascii(layers.tags[y][x]);
        if (!tag) return fail(fmt::format("unknown tag '{}' at ({}, {})", layers.tags[y][x], x, y));
        tile->tag = *tag;
      }
      map.tiles.push_back(*tile);
    }
  }
  return map;
}

Result<MapData> parse_ascii_map_text(std::string_view text) {
  AsciiMapLayers layers;
  std::vector<std::string_view>* sections[] = {&layers.kinds,  &layers.roofs,       &layers.levels,
                                               &layers.floors, &layers.door_styles, &layers.tags};
  std::size_t section = 0;
  for (const std::string_view line : split_lines(text)) {
    if (line.empty()) {
      // A blank line moves on only when the current layer has rows, so leading or repeated blank
      // lines skip nothing. It follows that a layer cannot be left out when a later one is given.
      // After the sixth layer section equals the array size; blank lines are still accepted there,
      // and a further row fails.
      if (section < std::size(sections) && !sections[section]->empty()) ++section;
      continue;
    }
    if (section == std::size(sections)) return fail("the map text has more than six layers");
    sections[section]->push_back(line);
  }
  return parse_ascii_map(layers);
}

}  // namespace ferrow
