#pragma once

#include <cstdint>
#include <unordered_map>

#include "ferrow/game/game_screen/animation_table.hpp"
#include "ferrow/gfx/types.hpp"

// How drawn characters move between motions, which way they face, and how
// their weapons sway and kick. The state is kept per entity id between frames.
namespace ferrow::game {

// Speeds (tiles per second) between the motions. A character changes motion
// only past a margin, so a speed near a threshold does not flicker.
inline constexpr float kIdleSpeed = 0.3f;     // at or below: Idle
inline constexpr float kRunStartSpeed = 4.0f;  // above, from Idle or Walk: Run
inline constexpr float kRunStopSpeed = 3.8f;   // below, while running: Walk
// |cos rotation| up to this keeps the facing, so aiming straight up or down does not flip.
inline constexpr float kFacingDeadZone = 0.05f;

// The motion a character at `speed` takes, coming from `current`.
[[nodiscard]] CharacterMotion next_motion(CharacterMotion current, float speed);

// Moves one character's state on by a frame: the motion from its speed (elapsed
// restarts on a change, else grows by dt), the facing from its rotation, and the
// speed remembered.
void advance_character(CharacterAnimState& state, float speed, float rotation, float dt);

// The values every character of one frame shares.
struct CharacterFrame {
  double time = 0.0;  // seconds since start
  float dt = 0.0f;
  float bob = 0.0f;      // a hovering body's lift in pixels at zoom 1
  float damping = 0.0f;  // of the weapon kick
  float decay = 0.0f;    // of the walk sway while standing
};

[[nodiscard]] CharacterFrame character_frame(double time, float dt);

// Per character that holds a weapon. A new entry is all zero.
struct WeaponSwayState {
  float kick_offset = 0.0f;    // radians added to the weapon's rotation
  float kick_velocity = 0.0f;  // pixels the weapon is pushed back along the aim
  float phase = 0.0f;          // walk sway phase
  float last_recoil = 0.0f;    // recoil input seen last frame
};

// Where a weapon is drawn relative to its holder's centre (pixels at zoom 1) and
// the rotation added to the holder's aim.
struct WeaponPose {
  gfx::Point offset;
  float rotation = 0.0f;
};

// A rise of the recoil input by more than this starts a kick.
inline constexpr float kKickThreshold = 0.01f;

// Moves a weapon's sway on by a frame and gives its pose. Only a rising recoil
// input kicks (others pass 0 every frame).
[[nodiscard]] WeaponPose advance_weapon(WeaponSwayState& sway, float recoil, float speed, bool facing_right,
                                        float rotation, const CharacterFrame& frame);

// The animation and sway states of the drawn characters, by entity id. Each frame:
// begin_frame, then `touch`/`sway` for drawn characters and `keep` for every
// character of the snapshot, then `prune`. Entries of characters that left the
// snapshot go; characters already seen cost no allocation.
class CharacterStates {
 public:
  void begin_frame() { ++frame_; }
  // The state of `id`, inserted when new; kept this frame.
  CharacterAnimState& touch(std::uint64_t id);
  // The sway of `id`, inserted when new; kept this frame.
  WeaponSwayState& sway(std::uint64_t id);
  // Keeps the entries of `id` this frame without creating any.
  void keep(std::uint64_t id);
  // Removes every entry not touched or kept since begin_frame.
  void prune();

  [[nodiscard]] const CharacterAnimState* find(std::uint64_t id) const;
  [[nodiscard]] const WeaponSwayState* find_sway(std::uint64_t id) const;
  [[nodiscard]] std::size_t size() const { return anim_.size(); }
  [[nodiscard]] std::size_t sway_size() const { return sway_.size(); }
  void clear();

 private:
  template <class T>
  struct Stamped {
    T value{};
    std::uint64_t frame = 0;
  };
  std::unordered_map<std::uint64_t, Stamped<CharacterAnimState>> anim_;
  std::unordered_map<std::uint64_t, Stamped<WeaponSwayState>> sway_;
  std::uint64_t frame_ = 0;
};

}  // namespace ferrow::game
