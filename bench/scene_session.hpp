/*
 * Answers the screen's session queries from a shared map and one stored position, with no
 * transport or server behind them. The constructor sets both, set_position moves the viewer
 * between frames, and the position and map queries hand them back. The other queries return
 * constants: empty lists, nullopt, zero counters and a fixed round trip time. Repeated frames
 * therefore read the same session state unless the benchmark moves the viewer.
 */
#pragma once

// The session as the game screen's update and draw read it in the world-frame
// benchmarks: the scene's map and the local player where the benchmark puts them.

#include <utility>

#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "ferrow/session/join_controller.hpp"
#include "ferrow/session/mission_records.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::bench {

class SceneSession final : public session::SessionView {
 public:
  // Shares ownership of the map, so the caller may drop its own pointer; a null map is kept and
  // comes back null from map_data().
  explicit SceneSession(std::shared_ptr<const MapData> map, Vec2 position)
      : map_(std::move(map)), position_(position) {}
  // Moves the local player (a walking viewer).
  void set_position(Vec2 position) { position_ = position; }

  std::optional<Vec2> entity_position(std::uint64_t) const override { return std::nullopt; }
  std::optional<float> entity_render_scale(std::uint64_t) const override { return std::nullopt; }
  // Predicted and rendered positions are one value, so a reader finds no gap between them.
  std::optional<Vec2> local_predicted_position() const override { return position_; }
  std::optional<Vec2> local_render_position() const override { return position_; }
  std::pair<std::vector<session::TrackedMission>, std::vector<session::MissionSummary>> mission_lists()
      const override {
    return {};
  }
  std::unordered_set<ItemKind> mission_item_kinds() const override { return {}; }
  std::optional<session::RegionBannerView> region_banner() const override { return std::nullopt; }
  void age_region_banner(float) override {}
  void clear_region_banner() override {}
  std::vector<std::uint64_t> snapshot_id_list() const override { return {}; }
  std::optional<float> average_rtt_ms() const override { return 40.0f; }
  std::shared_ptr<const MapData> map_data() const override { return map_; }
  std::optional<std::uint64_t> local_player_id() const override { return std::nullopt; }
  std::uint32_t client_tick() const override { return 0; }
  std::uint32_t input_sequence() const override { return 0; }
  // Does not advance: repeated calls return 0, like input_sequence().
  std::uint32_t next_input_sequence() override { return 0; }
  std::uint32_t server_tick() const override { return 0; }
  std::vector<session::EntityDebugLabel> entity_debug_labels() const override { return {}; }
  void mark_tiles(std::span<const session::TileMark>) override {}
  const session::ActionProgress& action_progress() const override { return progress_; }

 private:
  std::shared_ptr<const MapData> map_;
  Vec2 position_;
  // A member because action_progress() returns a reference, which must outlive the call.
  session::ActionProgress progress_{};
};

}  // namespace ferrow::bench
