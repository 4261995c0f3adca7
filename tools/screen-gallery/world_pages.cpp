/*
 * Draws two world pages without a running game: the planet backdrop, and the minimap over a small
 * map made by hand. The planet, the map and the minimap's cache are statics that last from call to
 * call, while the markers, regions and explored cells are built again for each minimap frame.
 * fixture_map lays out tiles that suit the explored area set in draw_minimap_page, so the two have
 * to be changed together.
 */
#include "world_pages.hpp"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ferrow/game/game_screen/minimap_screen.hpp"
#include "ferrow/renderer/world/minimap.hpp"
#include "ferrow/renderer/world/planet/renderer.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::tools {
namespace {

constexpr std::uint64_t kMapWidth = 60;
constexpr std::uint64_t kMapHeight = 40;

// Tiles lie row by row, so (18, 16) on a map 60 wide is index 18 + 16 * 60 = 978. Nothing checks
// the range here; the caller must keep x and y inside the map.
Tile& tile_at(MapData& map, std::uint64_t x, std::uint64_t y) {
  return map.tiles[x + y * map.width];
}

// Open ground of mixed floors with two walled rooms (a closed and an open door), a
// pond and a run of kind-20 wall on the unexplored east side.
MapData fixture_map() {
  MapData map;
  map.width = kMapWidth;
  map.height = kMapHeight;
  map.tiles.resize(kMapWidth * kMapHeight);
  for (std::uint64_t y = 0; y < kMapHeight; ++y) {
    for (std::uint64_t x = 0; x < kMapWidth; ++x) {
      // Floors change in patches of 12 by 10 tiles, and a patch gets floor 0 when its column and
      // row numbers add up to a multiple of 3: patch (0, 0) does, (1, 0) does not, (1, 2) does
      // again.
      tile_at(map, x, y).floor = FloorKind{static_cast<std::uint8_t>((x / 12 + y / 10) % 3 == 0 ? 0 : 1)};
    }
  }
  // Both corners are inclusive and belong to the walls, so the inner floor runs from x0 + 1 to x1
  // - 1, and likewise in y.
  auto room = [&map](std::uint64_t x0, std::uint64_t y0, std::uint64_t x1, std::uint64_t y1,
                     std::uint8_t open) {
    for (std::uint64_t x = x0; x <= x1; ++x) {
      tile_at(map, x, y0).kind = VolumeType::Wall;
      tile_at(map, x, y1).kind = VolumeType::Wall;
    }
    for (std::uint64_t y = y0; y <= y1; ++y) {
      tile_at(map, x0, y).kind = VolumeType::Wall;
      tile_at(map, x1, y).kind = VolumeType::Wall;
    }
    for (std::uint64_t y = y0 + 1; y < y1; ++y) {
      for (std::uint64_t x = x0 + 1; x < x1; ++x) tile_at(map, x, y).floor = FloorKind{2};
    }
    // The door replaces the middle tile of the y1 wall, so it must be set after the walls. The
    // first room, 4 to 16 wide, gets it at (10, 12).
    Tile& door = tile_at(map, (x0 + x1) / 2, y1);
    door.kind = VolumeType::Door;
    door.door.open = open;
  };
  room(4, 4, 16, 12, 0);
  room(22, 20, 34, 30, 1);
  for (std::uint64_t y = 26; y < 34; ++y) {
    for (std::uint64_t x = 6; x < 14; ++x) tile_at(map, x, y).kind = VolumeType::ImpassableB;
  }
  // Column 50 lies past the 44 explored columns.
  for (std::uint64_t y = 6; y < 30; ++y) tile_at(map, 50, y).kind = VolumeType::WallG;
  tile_at(map, 18, 16).kind = VolumeType::CoverMid;
  return map;
}

}  // namespace

void draw_backdrop_page(gfx::Canvas& canvas, gfx::Point size) {
  // Created on the first call and kept, so each later call moves the same planet on by one 60 Hz
  // step instead of starting over.
  static render::planet::PlanetRenderer planet =
      render::planet::PlanetRenderer::create(render::planet::PlanetConfig{});
  planet.update(1.0f / 60.0f);
  planet.draw(canvas, size.x, size.y);
}

void draw_minimap_page(gfx::Canvas& canvas, gfx::Point size) {
  // Built once and never changed, so the cache, which also outlives the call, is handed the same
  // map each time.
  static const MapData map = fixture_map();
  static render::MinimapCache cache;
  ExploredCells explored;
  explored.reset(kMapWidth, kMapHeight);
  for (std::uint64_t y = 0; y < kMapHeight; ++y) {
    // Columns 0 to 43 are explored, which takes in both rooms and the pond and leaves the last 16
    // columns unexplored.
    for (std::uint64_t x = 0; x < 44; ++x) explored.insert(x, y);
  }
  std::vector<proto::AreaRecord> regions(3);
  const char* names[] = {"Old Docks", "Pump House", "East Reach"};
  // Each row is x, y, width and height, in the order of the names above. East Reach starts at
  // column 40 and so straddles the edge of the explored part.
  const std::uint32_t rects[][4] = {{2, 2, 18, 14}, {20, 18, 18, 16}, {40, 2, 18, 34}};
  for (std::uint32_t i = 0; i < regions.size(); ++i) {
    regions[i].id = i;
    regions[i].name = names[i];
    regions[i].x = rects[i][0];
    regions[i].y = rects[i][1];
    regions[i].width = rects[i][2];
    regions[i].height = rects[i][3];
  }
  // The numbers are the region ids given above: the first two regions are discovered, and the
  // mission entry is for East Reach.
  const std::unordered_set<std::uint64_t> discovered{0, 1};
  const std::unordered_map<std::uint64_t, std::uint8_t> missions{{2, 0}};
  std::vector<proto::ExtractionPointRecord> points(3);
  const float spots[][2] = {{10.0f, 20.0f}, {30.0f, 8.0f}, {46.0f, 34.0f}};
  for (std::uint32_t i = 0; i < points.size(); ++i) {
    // The ids run from 100 to 102. The states below name 101 and 102, so the first point is drawn
    // without a state of its own.
    points[i].entity_id = 100 + i;
    points[i].position = {spots[i][0], spots[i][1]};
    points[i].aux_first = i;
  }
  const render::MinimapExtractionState states[] = {{101, 1}, {102, 2}};
  const render::MinimapObjective objectives[] = {
      {1, 0, 40.0f, 30.0f, 4.0f}, {0, 0, 26.0f, 14.0f, 0.0f}, {0, 1, 36.0f, 6.0f, 0.0f}};
  const render::MinimapPartyMarker party[] = {{gfx::Color{0.3f, 0.6f, 1.0f, 1.0f}, {24.0f, 24.0f}, 0.8f},
                                              {gfx::Color{1.0f, 0.4f, 0.7f, 1.0f}, {14.0f, 30.0f}, 3.5f}};
  const render::MinimapPointMarker pings[] = {{gfx::Color{0.3f, 0.6f, 1.0f, 1.0f}, {38.0f, 12.0f}}};
  const render::MinimapPointMarker events[] = {{gfx::Color{1.0f, 0.8f, 0.2f, 1.0f}, {20.0f, 36.0f}}};

  // The map, the explored cells, the discovered set and the missions go in by address, so they
  // must stay alive until draw_minimap returns.
  render::MinimapInput input;
  input.map = &map;
  input.explored = &explored;
  input.player_position = {18.0f, 18.0f};
  input.player_facing = -0.6f;
  input.extraction_points = points;
  input.party_markers = party;
  input.ping_markers = pings;
  input.event_markers = events;
  input.regions = regions;
  input.discovered_regions = &discovered;
  input.mission_regions = &missions;
  input.extraction_states = states;
  input.objectives = objectives;
  input.banner = render::MinimapBanner{"Pump House", 1.0f};
  render::draw_minimap(canvas, cache, input);
  // The minimap screen draws its key hint over the map.
  game::MinimapScreen::draw_key_hint(canvas, gfx::Font::ui(), size);
}

}  // namespace ferrow::tools
