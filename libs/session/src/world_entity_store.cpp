/*
 * Collects streamed world entities into a store and derives the lights that its props give. The
 * stream handler starts afresh on metadata, appends each chunk's lists under their caps, and
 * finalize() turns the collected data into a result that can be taken once. A store keeps the
 * streamed lights apart from the combined list, which holds the streamed lights first and the prop
 * lights after them. Visibility sets follow the same order, but finalize() has no map, so they are
 * filled by a later rebuild().
 */
#include "ferrow/session/world_entity_store.hpp"
#include <utility>

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "ferrow/shared/log.hpp"
#include "ferrow/shared/saturating.hpp"

#include "instance_join_log.hpp"

namespace ferrow::session {

namespace {

// How a light-giving prop kind lights its surroundings.
struct PropLightStyle {
  LightFlicker flicker;
  float radius = 0.0f;
  float intensity = 0.0f;
  float shape = 0.0f;
  std::array<std::uint8_t, 3> color{};
};

constexpr PropLightStyle kFireLight{
    {FlickerMode::Flicker, 0.4f, 0.7f, 12.0f}, 7.5f, 0.55f, 1.5f, {255, 147, 41}};
constexpr PropLightStyle kTerminalLight{
    {FlickerMode::Pulse, 0.7f, 1.0f, 2.5f}, 3.0f, 0.4f, 2.0f, {77, 128, 255}};
constexpr PropLightStyle kBenchLight{
    {FlickerMode::Pulse, 0.7f, 1.0f, 4.0f}, 4.0f, 0.55f, 1.5f, {235, 55, 25}};

// A light-giving kind: its style, and where on the prop the light sits.
struct PropLightFitting {
  const PropLightStyle* style = nullptr;
  Vec2 offset;        // for orientations 0 and 1
  bool turns = true;  // other orientations swap the offset's x and y
};

std::optional<PropLightFitting> light_fitting(PropKind kind) {
  switch (kind) {
    // Both offset parts are equal, so swapping them would change nothing and turning is switched
    // off.
    case PropKind::FireBarrel: return PropLightFitting{&kFireLight, {0.5f, 0.5f}, false};
    case PropKind::HideoutOperationsTerminal:
    case PropKind::HideoutDropPodTerminal: return PropLightFitting{&kTerminalLight, {0.5f, 1.0f}};
    case PropKind::HideoutStorageCrate:
    case PropKind::HackTerminal: return PropLightFitting{&kTerminalLight, {0.5f, 0.5f}};
    case PropKind::HideoutCloneBay: return PropLightFitting{&kTerminalLight, {1.0f, 1.0f}};
    case PropKind::FabricationBench:
    case PropKind::RecyclerBench: return PropLightFitting{&kBenchLight, {1.0f, 0.5f}};
    default: return std::nullopt;
  }
}

// Orientations 0 and 1 lie along x; 2 and 3 are turned a quarter.
bool lies_along_x(const proto::PropSnapshot& prop) {
  return prop.orientation.value() <= 1;
}

std::uint64_t floor_cell(float coordinate) {
  return saturating_cast<std::uint64_t>(std::floor(coordinate));
}

VisibleTiles visible_from(const MapData& map, const TileOverrides& doors,
                          const proto::LightSourceRecord& light) {
  // std::fmin returns the other operand when one is NaN, so a NaN radius ends up as the maximum
  // reach instead of spreading into the tile search.
  return compute_visible_tiles(map, &doors, light.position, std::fmin(light.radius, kMaxLightReach));
}

void warn_dropped(std::size_t dropped, std::string_view list) {
  if (dropped == 0) return;
  FERROW_LOG_REPEATS_OF(Warn, kInstanceJoinTarget, log::repeat_key(list),
                        "World entity list full, records dropped", {"list", list}, {"dropped", dropped});
}

}  // namespace

std::optional<proto::LightSourceRecord> prop_light(const proto::PropSnapshot& prop) {
  const auto fitting = light_fitting(prop.prop_type);
  if (!fitting) return std::nullopt;
  // A bench at (10, 20) has offset (1, 0.5): its light sits at (11, 20.5) in orientation 0 and at
  // (10.5, 21) in orientation 2.
  const Vec2 offset =
      (fitting->turns && !lies_along_x(prop)) ? Vec2{fitting->offset.y, fitting->offset.x} : fitting->offset;
  proto::LightSourceRecord light;
  light.position = Vec2{prop.position.x + offset.x, prop.position.y + offset.y};
  light.flicker = fitting->style->flicker;
  light.radius = fitting->style->radius;
  light.color = fitting->style->color;
  light.intensity = fitting->style->intensity;
  // Seeding from the entity id gives a prop's light the same seed each time the lights are derived
  // again.
  light.seed = prop.entity_id;
  light.shape = fitting->style->shape;
  return light;
}

void WorldEntityStore::clear() {
  *this = WorldEntityStore{};
}

void WorldEntityStore::derive_lights() {
  // Starts from the streamed lights, not the combined list, so repeated calls do not add prop
  // lights twice. Streamed lights also take their places under the cap before any prop light.
  std::vector<proto::LightSourceRecord> derived = lights.get();
  for (const proto::PropSnapshot& prop : props) {
    if (derived.size() >= kMaxLights) break;
    if (auto light = prop_light(prop)) derived.push_back(*light);
  }
  all_lights = CowList<proto::LightSourceRecord>(std::move(derived));
  // Drops the sets of earlier prop lights, which may no longer match; rebuild() adds them again.
  all_light_visibility = light_visibility;
}

void WorldEntityStore::rebuild(const MapData& map) {
  const TileOverrides door_states = door_states_by_tile();
  std::vector<VisibleTiles> streamed;
  streamed.reserve(lights.size());
  for (const proto::LightSourceRecord& light : lights)
    streamed.push_back(visible_from(map, door_states, light));
  // Must be set before derive_lights(), which copies it into the combined visibility.
  light_visibility = CowList<VisibleTiles>(std::move(streamed));
  derive_lights();
  if (all_light_visibility.size() < all_lights.size()) {
    auto& sets = all_light_visibility.edit();
    // Continues after the sets already copied: with 3 streamed and 2 prop lights, only indexes 3
    // and 4 are computed here.
    for (std::size_t i = sets.size(); i < all_lights.size(); ++i) {
      sets.push_back(visible_from(map, door_states, all_lights[i]));
    }
  }
}

TileOverrides WorldEntityStore::door_states_by_tile() const {
  TileOverrides states;
  states.reserve(doors.size());
  for (const proto::DoorRecord& door : doors) {
    // When two doors share a tile, the later one in the list decides its state.
    states.insert_or_assign(TileCoord{floor_cell(door.position.x), floor_cell(door.position.y)}, door.open);
  }
  return states;
}

void WorldEntitiesStreamHandler::on_metadata(const proto::StreamMetadata& metadata) {
  const auto* details = std::get_if<proto::WorldEntitiesDetails>(&metadata.details);
  if (details == nullptr) return;
  total_chunks_ = metadata.total_chunks;
  received_chunks_ = 0;
  metadata_received_ = true;
  finalized_ = false;
  // Discards everything gathered so far, so chunks that come before the metadata are lost and a
  // new stream never mixes with an old one.
  building_.clear();
  result_.reset();
  warn_dropped(append_capped(building_.entries, details->areas), "entries");
}

void WorldEntitiesStreamHandler::on_chunk(const proto::StreamChunk& chunk) {
  const auto* lists = std::get_if<proto::WorldEntitiesChunk>(&chunk.payload);
  if (lists == nullptr) return;
  warn_dropped(append_capped(building_.extraction_points, lists->extraction_points), "extraction_points");
  warn_dropped(append_capped(building_.containers, lists->containers), "containers");
  warn_dropped(append_capped(building_.doors, lists->doors), "doors");
  warn_dropped(append_capped(building_.point_entities, lists->point_entities), "point_entities");
  warn_dropped(append_capped(building_.props, lists->props), "props");
  warn_dropped(append_capped(building_.lights, lists->lights, kMaxLights), "lights");
  // Stops at the maximum instead of wrapping to 0, which would make a complete stream look
  // unfinished.
  if (received_chunks_ < std::numeric_limits<std::uint64_t>::max()) ++received_chunks_;
}

bool WorldEntitiesStreamHandler::is_complete() const {
  // A stream announced with 0 chunks is complete as soon as its metadata arrives.
  return metadata_received_ && received_chunks_ >= total_chunks_;
}

Status WorldEntitiesStreamHandler::finalize() {
  // A repeated call must not run on, because building_ is empty by then and would replace the
  // result with an empty store.
  if (finalized_) return {};
  if (!metadata_received_) return fail("No world entities metadata received");
  if (received_chunks_ < total_chunks_) {
    return fail(fmt::format("Cannot finalize - only received {}/{} chunks", received_chunks_, total_chunks_));
  }
  WorldEntityStore store = std::exchange(building_, WorldEntityStore{});
  store.derive_lights();
  result_ = std::move(store);
  finalized_ = true;
  return {};
}

std::optional<WorldEntityStore> WorldEntitiesStreamHandler::take_result() {
  // A plain move would leave the optional engaged with a moved-from store; the exchange makes a
  // second call return none.
  return std::exchange(result_, std::nullopt);
}

}  // namespace ferrow::session
