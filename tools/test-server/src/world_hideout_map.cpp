/*
 * Builds the hideout's tile map and its props, door and lights, and works out where a player can
 * use each station. One table of station props feeds both the entity chunk and the use points, so
 * the entity id in a focus names the same prop that the chunk holds. The tile map and the door
 * entity come from separate functions and agree only through the shared door coordinates. The
 * focus search works on whatever spots it is given and reports the nearest one within reach.
 */
#include <array>
#include <cmath>

#include "ferrow/shared/prop_kind.hpp"
#include "ferrow/tools/world/hideout_map.hpp"

namespace ferrow::tools::world {
namespace {

using proto::InteractionKind;

constexpr float kStationRow = 3.0f;  // the props' top edge
// A player standing against a station's front: half a body's width from its
// edge, and a little.
constexpr float kFrontStand = 0.4f;
constexpr RoofKind kHallRoof{1};
constexpr VolumeType kHallWall = VolumeType::WallD;
// The vault east of the hall: its west wall holds the door.
constexpr std::uint64_t kVaultWestWall = kVaultDoorX;
constexpr std::uint64_t kVaultBottomWall = 12;

// How a station is used: from in front of it, or (a launch pad) standing on it.
enum class Approach : std::uint8_t { Front, On };

// One row supplies both sides of a station: x and prop go into the entity chunk, while width,
// height and approach only serve to work out the use point.
struct StationProp {
  Station station;
  std::uint64_t entity_id;
  float x;  // the prop's left edge
  PropKind prop;
  std::string_view prompt;
  InteractionKind kind;
  float width;  // in tiles, as the prop is drawn
  float height;
  Approach approach;
};

// The ids must differ from one another, because hideout_station returns the first match. The array
// size is written out, so a new row needs it raised; a size larger than the list would leave
// zeroed rows that still become props and spots.
constexpr std::array<StationProp, 7> kStationProps = {{
    {Station::OperationsTerminal, 101, 5.0f, PropKind::HideoutOperationsTerminal, "Operations terminal",
     InteractionKind::Missions, 1.0f, 2.0f, Approach::Front},
    {Station::CraftingBench, 102, 9.0f, PropKind::FabricationBench, "Crafting bench",
     InteractionKind::CraftingBench, 2.0f, 1.0f, Approach::Front},
    {Station::Recycler, 103, 13.0f, PropKind::RecyclerBench, "Recycler", InteractionKind::Recycler, 2.0f,
     1.0f, Approach::Front},
    {Station::DropPod, 104, 17.0f, PropKind::HideoutDropPodTerminal, "Drop pod terminal",
     InteractionKind::DropPod, 1.0f, 2.0f, Approach::Front},
    {Station::Storage, 105, 21.0f, PropKind::HideoutStorageCrate, "Storage", InteractionKind::Container, 1.0f,
     1.0f, Approach::Front},
    {Station::HackTerminal, 106, 25.0f, PropKind::HackTerminal, "Vault terminal",
     InteractionKind::HackTerminal, 1.0f, 1.0f, Approach::Front},
    {Station::ExtractionPad, 107, 28.5f, PropKind::ExtractionLaunchPad, "Extraction pad",
     InteractionKind::Interact5, 5.0f, 5.0f, Approach::On},
}};

// Where the player stands to use a station: against the middle of its
// front (the side facing the hall), or on the middle of a pad.
Vec2 use_point_of(const StationProp& p) {
  // The crafting bench at x 9, 2 wide and 1 high, gives (10, 4.4): the middle of its width, and 3
  // + 1 + 0.4 down. The extraction pad at 28.5, 5 by 5, gives its centre, (31, 5.5).
  const float middle_x = p.x + p.width / 2.0f;
  if (p.approach == Approach::On) return {middle_x, kStationRow + p.height / 2.0f};
  return {middle_x, kStationRow + p.height + kFrontStand};
}

std::array<StationSpot, kStationProps.size()> make_spots() {
  std::array<StationSpot, kStationProps.size()> spots{};
  for (std::size_t i = 0; i < kStationProps.size(); ++i) {
    const StationProp& p = kStationProps[i];
    spots[i] = {p.station, p.entity_id, use_point_of(p), p.prompt, p.kind};
  }
  return spots;
}

const std::array<StationSpot, kStationProps.size()> kSpots = make_spots();

// Tiles are stored row by row. Nothing is checked here, so the caller keeps x below the width and
// y below the height.
Tile& tile_at(MapData& map, std::uint64_t x, std::uint64_t y) {
  return map.tiles[static_cast<std::size_t>(y * map.width + x)];
}

}  // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it.
std::span<const StationSpot> hideout_stations() {
  return kSpots;
}

const StationSpot* hideout_station(std::uint64_t entity_id) {
  for (const StationSpot& spot : kSpots) {
    if (spot.entity_id == entity_id) return &spot;
  }
  return nullptr;
}

MapData build_hideout_map(std::uint64_t seed) {
  MapData map;
  map.width = kHideoutWidth;
  map.height = kHideoutHeight;
  map.seed = seed;
  map.tiles.resize(static_cast<std::size_t>(map.width * map.height));
  for (std::uint64_t y = 0; y < map.height; ++y) {
    for (std::uint64_t x = 0; x < map.width; ++x) {
      Tile& tile = tile_at(map, x, y);
      tile.floor = FloorKind{static_cast<std::uint8_t>(x < kVaultWestWall ? 2 : 5)};
      tile.roof = kHallRoof;
      // Adding 1 to x and y, rather than taking 1 from the size, keeps this unsigned comparison
      // from wrapping.
      const bool border = x == 0 || y == 0 || x + 1 == map.width || y + 1 == map.height;
      // The two walls form an L: down the door's column from the top to row 12, then along row 12
      // to the east border. The map's top and east borders close the other two sides.
      const bool vault_wall =
          (x == kVaultWestWall && y <= kVaultBottomWall) || (y == kVaultBottomWall && x >= kVaultWestWall);
      if (border || vault_wall) tile.kind = kHallWall;
    }
  }
  // This has to follow the loop, which gives the tiles in this column their wall kind and would
  // overwrite the door.
  Tile& door = tile_at(map, kVaultDoorX, kVaultDoorY);
  door.kind = VolumeType::Door;
  door.door.open = 0;
  return map;
}

proto::WorldEntitiesChunk build_hideout_entities() {
  proto::WorldEntitiesChunk chunk;
  for (const StationProp& p : kStationProps) {
    proto::PropSnapshot prop;
    prop.entity_id = p.entity_id;
    prop.position = {p.x, kStationRow};
    prop.prop_type = p.prop;
    chunk.props.push_back(prop);
  }
  // The clone bay is not in the station table, so it is a prop without a use point and
  // hideout_station does not find it.
  proto::PropSnapshot clone_bay;
  clone_bay.entity_id = 120;
  clone_bay.position = {2.0f, 10.0f};
  clone_bay.prop_type = PropKind::HideoutCloneBay;
  chunk.props.push_back(clone_bay);
  proto::DoorRecord vault;
  vault.entity_id = kVaultDoorId;
  // A door is positioned by the centre of its tile, hence the half; the station props above use
  // their top left corner.
  vault.position = {static_cast<float>(kVaultDoorX) + 0.5f, static_cast<float>(kVaultDoorY) + 0.5f};
  vault.locked = true;
  vault.lock_key = "vault terminal";
  vault.orientation = proto::BoundedIndex<4>(1);
  chunk.doors.push_back(vault);
  for (std::uint64_t i = 0; i < 6; ++i) {
    proto::LightSourceRecord light;
    // Six lights stand at x 4.5, 10.5 and so on up to 34.5. They are 6 apart with a radius of 8,
    // so neighbours overlap.
    light.position = {4.5f + 6.0f * static_cast<float>(i), 9.5f};
    light.radius = 8.0f;
    light.color = {255, 214, 170};
    light.intensity = 0.9f;
    light.seed = 700 + i;
    chunk.lights.push_back(light);
  }
  proto::LightSourceRecord vault_light;
  vault_light.position = {40.0f, 6.0f};
  vault_light.radius = 5.0f;
  vault_light.color = {140, 190, 255};
  vault_light.intensity = 0.8f;
  vault_light.seed = 720;
  chunk.lights.push_back(vault_light);
  return chunk;
}

std::optional<proto::InteractionFocusSnapshot> focus_at(std::span<const StationSpot> spots, Vec2 position) {
  const StationSpot* nearest = nullptr;
  float best = kUseReach;
  for (const StationSpot& spot : spots) {
    const float distance = std::hypot(spot.use_point.x - position.x, spot.use_point.y - position.y);
    // The limit shrinks to each closer spot, and a distance of exactly kUseReach still counts. On
    // a tie the later spot wins: halfway between the crafting bench at x 10 and the recycler at x
    // 14 the recycler is chosen, if both are within reach.
    if (distance <= best) {
      best = distance;
      nearest = &spot;
    }
  }
  if (nearest == nullptr) return std::nullopt;
  proto::InteractionFocusSnapshot focus;
  focus.entity_id = nearest->entity_id;
  // Only the pad's interaction kind carries a secondary id; the other stations send 0.
  focus.secondary_id = nearest->kind == proto::InteractionKind::Interact5 ? kUsePadSecondary : 0;
  focus.position = nearest->use_point;
  focus.prompt = std::string(nearest->prompt);
  focus.kind = nearest->kind;
  return focus;
}

}  // namespace ferrow::tools::world
