// ferrow-maplight: shows what the map queries make of an ASCII map (the
// legend is in ferrow/shared/ascii_map.hpp), so a person can look at it.
//
//   ferrow-maplight visible MAP --at X,Y --radius R [--override X,Y,0|1 ...]
//       prints the map with '*' on every visible cell and '@' on the origin's
//   ferrow-maplight light MAP [--seed N | --variant V] [--dim] [--indoor-factor F]
//                          [--falloff] [--changed X,Y ...] [--out FILE.pgm] [--scale S]
//       lights the map (and relights around changed cells) and writes a PGM
//       picture, or prints one shade digit 0-9 per cell without --out
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/shared/ascii_map.hpp"
#include "ferrow/shared/light_map.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/saturating.hpp"
#include "ferrow/shared/visibility.hpp"

namespace ferrow::tools {
namespace {

constexpr int kMaxScale = 64;
constexpr float kPgmMax = 255.0f;

// Binary mode hands the parser the file's bytes unchanged, line ends included. Both failures come
// back as an error that names the path.
Result<MapData> load_map(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(fmt::format("cannot read {}", path));
  std::ostringstream text;
  text << in.rdbuf();
  return parse_ascii_map_text(text.str()).context(fmt::format("map {}", path));
}

// "X,Y" or "X,Y,V" as numbers.
template <class T>
Result<std::vector<T>> parse_list(const std::string& text, std::size_t count) {
  // Splits at commas and reads each part as T: "3,4" with count 2 gives {3, 4}. An empty text
  // yields no parts and so fails the count check at the end.
  std::vector<T> values;
  std::istringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    std::istringstream number(part);
    T value{};
    // A number that fills its part runs the stream to its end, which sets eof(). "3x" stops at the
    // x, so it is refused, as is the empty part in "3,,4".
    if (!(number >> value) || !number.eof()) return fail(fmt::format("not a number: '{}'", part));
    values.push_back(value);
  }
  if (values.size() != count)
    return fail(fmt::format("expected {} comma-separated numbers: '{}'", count, text));
  return values;
}

int print_visible(const MapData& map, const std::string& at, float radius,
                  const std::vector<std::string>& overrides) {
  const auto origin = parse_list<float>(at, 2);
  if (!origin) {
    std::cerr << origin.error().message() << "\n";
    return 2;
  }
  TileOverrides table;
  for (const std::string& o : overrides) {
    const auto v = parse_list<std::uint64_t>(o, 3);
    if (!v) {
      std::cerr << v.error().message() << "\n";
      return 2;
    }
    // Any value but 0 lets rays through. A cell named twice keeps the value given last.
    table[TileCoord{(*v)[0], (*v)[1]}] = (*v)[2] != 0;
  }
  const Vec2 o{(*origin)[0], (*origin)[1]};
  const VisibleTiles seen = compute_visible_tiles(map, table.empty() ? nullptr : &table, o, radius);

  // One string per row, indexed [y][x], while the tiles lie row after row: in a map 10 wide, cell
  // (3, 2) is tile 3 + 2 * 10 = 23.
  std::vector<std::string> rows(map.height, std::string(map.width, ' '));
  for (std::uint64_t y = 0; y < map.height; ++y) {
    for (std::uint64_t x = 0; x < map.width; ++x) rows[y][x] = ascii_map_char(map.tiles[x + y * map.width]);
  }
  // Stars overwrite the terrain, and the '@' below overwrites a star. Nothing is checked here, so
  // the visible set must hold only cells of the map.
  for (const TileCoord c : seen) rows[c.y][c.x] = '*';
  // floor sends -0.5 to cell -1, where truncation would give 0 and mark an origin outside the map
  // as inside. The saturating cast keeps huge coordinates within int64.
  const auto ox = saturating_cast<std::int64_t>(std::floor(o.x));
  const auto oy = saturating_cast<std::int64_t>(std::floor(o.y));
  // The signs are tested first because a negative value cast to unsigned would become a huge one.
  // An origin outside the map gets no '@'.
  if (ox >= 0 && oy >= 0 && static_cast<std::uint64_t>(ox) < map.width &&
      static_cast<std::uint64_t>(oy) < map.height) {
    rows[static_cast<std::size_t>(oy)][static_cast<std::size_t>(ox)] = '@';
  }
  for (const std::string& row : rows) std::cout << row << "\n";
  std::cout << seen.size() << " cells visible\n";
  return 0;
}

// Clamps to 0..1 and scales to 0..255, rounding to nearest: 0.5 gives 127.5 and so 128. fmax drops
// a NaN in favour of 0, which comes out black.
std::uint8_t shade(float light) {
  return saturating_cast<std::uint8_t>(std::round(std::fmin(std::fmax(light, 0.0f), 1.0f) * kPgmMax));
}

// Writes a binary grey PGM: a text header, then one byte per pixel, row by row. scale must be at
// least 1, since cells are found by dividing by it.
bool write_pgm(const std::string& path, const MapData& map, const LightMap& light, int scale) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const std::uint64_t w = map.width * static_cast<std::uint64_t>(scale);
  const std::uint64_t h = map.height * static_cast<std::uint64_t>(scale);
  out << "P5\n" << w << " " << h << "\n255\n";
  std::string row(w, '\0');
  for (std::uint64_t y = 0; y < h; ++y) {
    for (std::uint64_t x = 0; x < w; ++x) {
      // The integer divisions map scale x scale pixels to one cell and must come before the
      // multiplication by the width. At scale 8 in a map 10 wide, pixel (17, 9) is column 2 of row
      // 1, cell 12.
      const std::uint64_t cell =
          x / static_cast<std::uint64_t>(scale) + y / static_cast<std::uint64_t>(scale) * map.width;
      row[x] = static_cast<char>(shade(light[cell]));
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out);
}

struct LightOptions {
  std::optional<std::uint64_t> seed;
  std::optional<int> variant;
  LightSettings settings;
  std::vector<std::string> changed;
  std::string out;
  int scale = 8;
};

int light_map(MapData map, const LightOptions& opt) {
  LightVariant variant = 0;
  // An explicit variant wins, then --seed, then the seed the map itself carries.
  if (opt.variant) {
    variant = static_cast<LightVariant>(*opt.variant);
  } else {
    variant = lighting_variant(opt.seed.value_or(map.seed));
  }
  std::cout << "lighting variant " << int(variant) << "\n";
  map.light = compute_light_map(map.tiles, opt.settings, variant, map.width, map.height);

  std::vector<std::uint64_t> indices;
  for (const std::string& c : opt.changed) {
    const auto v = parse_list<std::uint64_t>(c, 2);
    if (!v) {
      std::cerr << v.error().message() << "\n";
      return 2;
    }
    indices.push_back((*v)[0] + (*v)[1] * map.width);
  }
  // Runs after the full pass because it works on the light already in the map. Tiles, settings and
  // variant are the same, so a difference from a run without --changed comes from the relighting.
  if (!indices.empty()) {
    relight_region(map.light, map.tiles, opt.settings, variant, map.width, map.height, indices);
  }

  if (!opt.out.empty()) {
    if (!write_pgm(opt.out, map, map.light, opt.scale)) {
      std::cerr << "cannot write " << opt.out << "\n";
      return 1;
    }
    std::cout << "wrote " << opt.out << " (" << map.width * static_cast<std::uint64_t>(opt.scale) << " x "
              << map.height * static_cast<std::uint64_t>(opt.scale) << ")\n";
    return 0;
  }
  for (std::uint64_t y = 0; y < map.height; ++y) {
    std::string row;
    for (std::uint64_t x = 0; x < map.width; ++x) {
      // The factor 9.999 keeps full light 1.0 at digit 9, and 0.5 gives 4.9995, cut to 4. min
      // holds light above 1 at 9, so a cell stays one character wide.
      row += static_cast<char>('0' + std::min(9, static_cast<int>(map.light[x + y * map.width] * 9.999f)));
    }
    std::cout << row << "\n";
  }
  return 0;
}

}  // namespace
}  // namespace ferrow::tools

int main(int argc, char** argv) {
  using namespace ferrow;
  using namespace ferrow::tools;
  cli::Parser app{"Shows the visible set or the light map of an ASCII tile map"};
  app.require_subcommand(1);

  std::string map_path;
  std::string at;
  float radius = 8.0f;
  std::vector<std::string> overrides;
  cli::Command visible = app.add_subcommand("visible", "print the cells visible from a point");
  visible.add_option("map", map_path, "ASCII map file").required();
  visible.add_option("--at", at, "origin X,Y in tiles").required();
  visible.add_option("--radius", radius, "sight radius in tiles");
  visible.add_option("--override", overrides, "X,Y,1 lets rays through a cell, X,Y,0 stops them");

  LightOptions opt;
  cli::Command light = app.add_subcommand("light", "light the map and write it as a PGM picture");
  light.add_option("map", map_path, "ASCII map file").required();
  cli::Option seed = light.add_option("--seed", opt.seed, "map seed the lighting variant is drawn from");
  light.add_option("--variant", opt.variant, "lighting variant 0-3").in_range(0, 3).excludes(seed);
  light.add_flag("--dim", opt.settings.dim, "dim base light");
  light.add_option("--indoor-factor", opt.settings.indoor_factor, "factor for roofed walkable cells");
  light.add_flag("--falloff", opt.settings.indoor_falloff, "darken roofed cells away from openings");
  light.add_option("--changed", opt.changed, "X,Y of a changed cell to relight around");
  light.add_option("--out,-o", opt.out, "PGM file to write");
  // The lower bound keeps write_pgm from dividing by zero; the upper one limits the picture's
  // size.
  light.add_option("--scale", opt.scale, "pixels per tile").in_range(1, kMaxScale);

  if (const std::optional<int> status = app.parse_or_report(argc, argv)) return *status;

  auto map = load_map(map_path);
  if (!map) {
    std::cerr << map.error().message() << "\n";
    return 1;
  }
  if (visible.parsed()) return print_visible(*map, at, radius, overrides);
  // light_map takes the map by value to store the light in it, so the map is moved rather than
  // copied.
  return light_map(std::move(map).value(), opt);
}
