#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/vec2.hpp"

// The world view: the camera controller that follows the local player, leads
// toward the pointer, zooms while aiming, and takes over with the scripted
// death, outro and drop-pod views, with kicks, tremor and shakes on top.
namespace ferrow::game {

// Something that may start a shake: a landing pod or an extraction point
// that just opened.
struct ShakeSource {
  Vec2 position;
  std::uint64_t id = 0;
};

// Everything one step of the world view reads, gathered fresh each frame.
// The lists are borrowed for the call only.
struct WorldViewInput {
  bool own_pod_found = false;  // the local player rides a pod of the snapshot
  std::uint64_t own_pod_id = 0;
  Vec2 own_pod_position;
  float own_pod_stage_time = 0.0f;  // seconds into the pod's launch stage
  std::uint8_t own_pod_state = 0;
  std::span<const ShakeSource> landing_pods;                  // other pods in state 2
  std::span<const ShakeSource> extractions_entering_state_1;  // opened this frame
  Vec2 base_position;                                         // the local player, else the last view position
  Vec2 pointer_offset;  // from the screen centre, 1.0 = half the screen height
  bool kick_present = false;
  Vec2 kick;
  bool death_view_present = false;
  Vec2 death_position;
  bool extraction_anchor_present = false;
  Vec2 extraction_position;
  float outro_progress = 0.0f;  // 0 to 1
  std::uint32_t outro_ticks = 0;
  std::uint8_t outro_no_wobble = 0;
  std::uint8_t outro_phase = 2;  // 2: no outro
  float dt = 0.0f;               // seconds, as the frame measured it
  float aim_view_scale = 0.8f;
  float aim_lead_factor = 1.0f;  // counts only while aiming
  Vec2 screen_size;              // pixels
  Vec2 tile_size{64.0f, 64.0f};  // pixels per world unit at zoom 1
  bool aiming = false;
  bool input_captured = false;  // a screen on the stack takes the input
  std::uint8_t tremor_level = 0;
};

// What a step writes: twelve camera floats and three flags.
struct WorldViewOutput {
  float focus_x = 0.0f;
  float focus_y = 0.0f;
  float lead_x = 0.0f;
  float lead_y = 0.0f;
  float aim_x = 0.0f;
  float aim_y = 0.0f;
  float kick_x = 0.0f;
  float kick_y = 0.0f;
  float shake_x = 0.0f;
  float shake_y = 0.0f;
  float zoom = 1.0f;
  float tile_factor = 1.0f;
  // The same value three times, true in every scripted view: the render
  // state reads the first, the tick the third (it stops the movement action).
  bool scripted_view = false;
  bool scripted_view_draw = false;
  bool scripted_view_movement = false;

  friend bool operator==(const WorldViewOutput&, const WorldViewOutput&) = default;
};

// Writes a step's twelve floats and the screen size into `camera`.
void store_world_view(render::WorldCamera& camera, const WorldViewOutput& output, Vec2 screen_size);

// The two kinds of shake bank and their constants.
enum class ShakeBankKind : std::uint8_t { Far, Near };

// Short decaying shakes started by nearby sources, one per source id.
class ShakeBank {
 public:
  // At most this many ids are remembered; a full set is emptied before the next id.
  static constexpr std::size_t kMaxIds = 1024;
  // Sources looked at per update; the rest of a longer list is ignored.
  static constexpr std::size_t kMaxSourcesPerUpdate = 64;
  // Shakes kept at once; a new shake beyond this drops the oldest.
  static constexpr std::size_t kMaxShakes = 1024;

  explicit ShakeBank(ShakeBankKind kind);

  // Starts a shake for each source id not seen before that lies within the
  // bank's radius of `centre`, ages the shakes by `dt`, sets the offset and
  // drops the shakes that reached the bank's drop age.
  void update(std::span<const ShakeSource> sources, Vec2 centre, float dt);
  // Drops every shake; the ids stay, so their sources do not shake again.
  void empty();
  // Forgets the ids (a new instance reuses them).
  void forget_sources();
  // Replaces any non-finite age, amplitude or offset by its starting value.
  void reset_non_finite();

  [[nodiscard]] Vec2 offset() const { return offset_; }
  [[nodiscard]] std::size_t shake_count() const { return shakes_.size(); }
  [[nodiscard]] std::size_t known_source_count() const { return ids_.size(); }

 private:
  struct Shake {
    float age = 0.0f;
    float amplitude = 0.0f;
  };

  // Adds `id` to the set; false when it was already there.
  bool remember(std::uint64_t id);
  void start_shake(float amplitude);
  [[nodiscard]] float decay(float age) const;

  ShakeBankKind kind_;
  std::vector<Shake> shakes_;
  std::vector<std::uint64_t> ids_;  // sorted
  Vec2 offset_;
};

enum class CameraModeTag : std::uint8_t { Follow = 0, DeathView = 1, Outro = 2, DropPod = 3 };

// The view the camera shows. `point` is the death point, the outro anchor or
// the pod position; `pod_id` is used by `DropPod` only.
struct CameraMode {
  CameraModeTag tag = CameraModeTag::Follow;
  Vec2 point;
  std::uint64_t pod_id = 0;
};

// Equal tags and equal payloads, floats compared as floats.
[[nodiscard]] bool same_mode(const CameraMode& a, const CameraMode& b);

// The aim pair: how far the view zooms in and how far it leads while aiming.
struct AimPair {
  float view_scale = 0.8f;
  float lead_factor = 1.0f;
};

// The pair of aim class 0 to 3; any other class gives the default pair.
[[nodiscard]] AimPair aim_pair(std::optional<std::uint8_t> aim_class);

// Seconds into the current launch stage of a pod launched `age` seconds ago.
[[nodiscard]] float pod_stage_time(float age);

// The point the look-ahead spring pulls toward for a pointer offset.
[[nodiscard]] Vec2 look_ahead_goal(Vec2 pointer_offset, float lead_factor);

// The camera controller of the world view, stepped once per frame.
class WorldViewCamera {
 public:
  WorldViewCamera();

  // Steps the view by one frame. With a screen or tile dimension that is not
  // above zero (a minimised window) nothing changes and nothing is returned:
  // the caller keeps its last camera. Non-finite input positions, kick,
  // pod and outro values count as absent.
  std::optional<WorldViewOutput> step(const WorldViewInput& input);

  // A new instance: the shake sources of the last one are forgotten.
  void reset_for_instance();

  [[nodiscard]] const CameraMode& mode() const { return mode_; }
  [[nodiscard]] const std::optional<WorldViewOutput>& last_output() const { return last_output_; }
  [[nodiscard]] Vec2 last_position() const { return last_position_; }
  [[nodiscard]] Vec2 recentre_offset() const { return recentre_offset_; }
  [[nodiscard]] float view_scale() const { return view_scale_; }
  [[nodiscard]] float mode_zoom() const { return mode_zoom_; }
  [[nodiscard]] const ShakeBank& far_shakes() const { return far_shakes_; }
  [[nodiscard]] const ShakeBank& near_shakes() const { return near_shakes_; }

 private:
  struct Frame;

  [[nodiscard]] CameraMode desired_mode(const Frame& frame) const;
  void enter_mode(const CameraMode& mode);
  void advance_blend(float dt);
  [[nodiscard]] Vec2 blended(Vec2 target) const;
  void spring_toward(Vec2 goal, float snap_distance, float dt);
  void update_tremor(std::uint8_t level, float dt);
  void update_kick(const Frame& frame, float dt);
  void update_shakes(const Frame& frame, float dt);
  void empty_shakes();
  void step_follow(const Frame& frame, float dt);
  void step_death_view(const Frame& frame, float dt);
  void step_outro(const Frame& frame, float dt);
  void step_drop_pod(const Frame& frame, float dt);
  void update_pod_effects(const Frame& frame, float dt);
  void update_impact(float dt);
  void reset_non_finite();
  [[nodiscard]] WorldViewOutput compose_output(bool scripted) const;

  ShakeBank far_shakes_{ShakeBankKind::Far};
  ShakeBank near_shakes_{ShakeBankKind::Near};
  CameraMode mode_;
  Vec2 recentre_offset_;
  Vec2 recentre_velocity_;
  Vec2 outro_wobble_;
  Vec2 last_position_;
  bool blend_active_ = false;
  Vec2 blend_from_;
  float blend_t_ = 0.0f;
  float blend_duration_ = 0.3f;
  bool kick_was_present_ = false;
  Vec2 last_kick_;
  Vec2 kick_offset_;
  bool impact_started_ = false;
  float impact_time_ = 0.0f;
  Vec2 pod_offset_;
  float rumble_time_ = 0.0f;
  std::optional<WorldViewOutput> last_output_;
  Vec2 tremor_offset_;
  float tremor_phase_ = 0.0f;
  Vec2 zoom_lead_;
  float view_scale_ = 1.0f;
  float view_scale_target_ = 1.0f;
  float mode_zoom_ = 1.0f;
};

// Holds the world position of a scripted view whose record carries none: the
// base position of the first frame the record is present, until it goes.
class HeldAnchor {
 public:
  // The anchor for this frame; absent while the record is absent.
  std::optional<Vec2> update(bool record_present, Vec2 base_position);

 private:
  std::optional<Vec2> anchor_;
};

}  // namespace ferrow::game
