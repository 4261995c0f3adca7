#pragma once

#include <utility>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "ferrow/session/entity_world.hpp"
#include "ferrow/session/region_banner.hpp"
#include "ferrow/session/remote_interpolation.hpp"
#include "ferrow/session/session_records.hpp"
#include "ferrow/session/tile_mark.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/vec2.hpp"

namespace ferrow::session {

struct MissionSummary;  // session/mission_records.hpp
struct TrackedMission;  // session/mission_records.hpp

// What the screens may ask of the held game session during one frame (main
// thread only). A screen must not keep it beyond the frame.
class SessionView {
 public:
  virtual ~SessionView() = default;

  // Where the entity of a server id is drawn: its interpolated position, else
  // its authoritative one; none for an unknown id.
  [[nodiscard]] virtual std::optional<Vec2> entity_position(std::uint64_t server_id) const = 0;
  [[nodiscard]] virtual std::optional<float> entity_render_scale(std::uint64_t server_id) const = 0;
  // The local player's predicted position (not blended between steps).
  [[nodiscard]] virtual std::optional<Vec2> local_predicted_position() const = 0;
  // The local player's drawn position: blended between steps, plus the visual offset.
  [[nodiscard]] virtual std::optional<Vec2> local_render_position() const = 0;
  // The followed missions and the missions-terminal summaries.
  [[nodiscard]] virtual std::pair<std::vector<TrackedMission>, std::vector<MissionSummary>> mission_lists()
      const = 0;
  // The item kinds that objectives not completed yet ask for.
  [[nodiscard]] virtual std::unordered_set<ItemKind> mission_item_kinds() const = 0;
  [[nodiscard]] virtual std::optional<RegionBannerView> region_banner() const = 0;
  virtual void age_region_banner(float dt) = 0;
  virtual void clear_region_banner() = 0;
  // The entity ids the current snapshot marks; empty without a snapshot.
  [[nodiscard]] virtual std::vector<std::uint64_t> snapshot_id_list() const = 0;
  [[nodiscard]] virtual std::optional<float> average_rtt_ms() const = 0;
  // The map once the instance join is ready.
  [[nodiscard]] virtual std::shared_ptr<const MapData> map_data() const = 0;
  [[nodiscard]] virtual std::optional<std::uint64_t> local_player_id() const = 0;
  [[nodiscard]] virtual std::uint32_t client_tick() const = 0;
  // The next input sequence without taking it.
  [[nodiscard]] virtual std::uint32_t input_sequence() const = 0;
  // Takes the next input sequence.
  virtual std::uint32_t next_input_sequence() = 0;
  // floor(tick estimate), clamped to the u32 range.
  [[nodiscard]] virtual std::uint32_t server_tick() const = 0;
  // One label per remote entity: how it is drawn (interpolated, running on, easing back).
  [[nodiscard]] virtual std::vector<EntityDebugLabel> entity_debug_labels() const = 0;
  virtual void mark_tiles(std::span<const TileMark> marks) = 0;
  // Applies every waiting tile change and damage, as marking every cell would
  // (the whole map is in view).
  virtual void mark_all_tiles() {}
  [[nodiscard]] virtual const ActionProgress& action_progress() const = 0;
};

// The debug view's label of every remote entity: "Interp" in green,
// "Extrap({start tick}t)" in red, "Correct({percent}%)" in orange.
[[nodiscard]] std::vector<EntityDebugLabel> entity_debug_labels(const EntityWorld& world);

}  // namespace ferrow::session
