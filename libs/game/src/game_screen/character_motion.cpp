/*
 * Advances the motion, facing and held-weapon sway of characters from their speed, rotation and
 * recoil. character_frame works out the factors that depend only on time, so one result can serve
 * every advance_weapon call of a frame. CharacterStates keeps the per-id state between frames and
 * stamps each entry it hands out for change; prune then drops whatever lacks the current stamp.
 */
#include "ferrow/game/game_screen/character_motion.hpp"

#include <algorithm>
#include <cmath>

#include "game_screen/hover_bob.hpp"

namespace ferrow::game {
namespace {

using hover_bob::kBobRate;

constexpr float kBobPixels = 0.3f * 64.0f;  // a third of a tile's height, roughly
constexpr float kKickDampingRate = 10.0f;
constexpr float kSwayDecayRate = 5.0f;
constexpr float kKickRotation = -0.15f;
constexpr float kKickPush = 2.0f;
constexpr float kSwayRate = 8.0f;
constexpr float kSwayAmplitude = 0.03f;
constexpr float kWeaponReach = 9.6f;   // pixels in front of the body centre
constexpr float kWeaponDrop = 14.72f;  // pixels below it

}  // namespace

// Running starts above one speed and falls back to walking below another, so the answer depends on
// the current motion as well as the speed. The idle check comes first in the moving cases, and a
// fast enough character goes from Idle straight to Run.
CharacterMotion next_motion(CharacterMotion current, float speed) {
  switch (current) {
    case CharacterMotion::Run:
      if (speed <= kIdleSpeed) return CharacterMotion::Idle;
      return speed < kRunStopSpeed ? CharacterMotion::Walk : CharacterMotion::Run;
    case CharacterMotion::Walk:
      if (speed <= kIdleSpeed) return CharacterMotion::Idle;
      return speed > kRunStartSpeed ? CharacterMotion::Run : CharacterMotion::Walk;
    case CharacterMotion::Idle:
    default:
      if (speed > kRunStartSpeed) return CharacterMotion::Run;
      return speed > kIdleSpeed ? CharacterMotion::Walk : CharacterMotion::Idle;
  }
}

void advance_character(CharacterAnimState& state, float speed, float rotation, float dt) {
  const CharacterMotion motion = next_motion(state.motion, speed);
  if (motion == state.motion) {
    state.elapsed += dt;
  } else {
    state.motion = motion;
    // The time restarts with each change of motion, so the new animation begins at its first
    // frame.
    state.elapsed = 0.0f;
  }
  state.speed = speed;
  const float c = std::cos(rotation);
  // Inside the dead zone the facing is left alone, so a character pointing almost straight up or
  // down does not flip back and forth.
  if (c > kFacingDeadZone) {
    state.facing_right = true;
  } else if (c < -kFacingDeadZone) {
    state.facing_right = false;
  }
}

CharacterFrame character_frame(double time, float dt) {
  CharacterFrame frame;
  frame.time = time;
  frame.dt = dt;
  frame.bob = static_cast<float>(std::sin(kBobRate * time)) * kBobPixels;
  // At dt = 0.016 the factor is 0.84; from dt = 0.1 on it is 0, never negative, which would turn
  // the kick around.
  frame.damping = 1.0f - std::min(kKickDampingRate * dt, 1.0f);
  frame.decay = std::max(1.0f - kSwayDecayRate * dt, 0.0f);
  return frame;
}

WeaponPose advance_weapon(WeaponSwayState& sway, float recoil, float speed, bool facing_right, float rotation,
                          const CharacterFrame& frame) {
  // Compares with the previous call's recoil, so a kick comes from a sudden rise and not from
  // recoil that stays high.
  const bool kick = recoil > sway.last_recoil + kKickThreshold;
  sway.last_recoil = recoil;
  // A new kick replaces what is left of the old one and is damped at once: at dt = 0.016 it starts
  // at -0.15 * 0.84 = -0.126.
  sway.kick_offset = (kick ? kKickRotation : sway.kick_offset) * frame.damping;
  sway.kick_velocity = (kick ? kKickPush : sway.kick_velocity) * frame.damping;
  // The phase grows with distance covered while moving and shrinks towards zero when idle, so the
  // swing settles instead of stopping short.
  sway.phase = speed > kIdleSpeed ? sway.phase + kSwayRate * speed * frame.dt : sway.phase * frame.decay;
  const float swing = kSwayAmplitude * std::sin(sway.phase);
  WeaponPose pose;
  // The push is subtracted along the aim direction, moving the weapon back towards the body.
  pose.offset.x = (facing_right ? kWeaponReach : -kWeaponReach) - sway.kick_velocity * std::cos(rotation);
  pose.offset.y = kWeaponDrop + swing - sway.kick_velocity * std::sin(rotation);
  pose.rotation = rotation + sway.kick_offset;
  return pose;
}

CharacterAnimState& CharacterStates::touch(std::uint64_t id) {
  // Creates the entry if the id is new.
  auto& entry = anim_[id];
  entry.frame = frame_;
  return entry.value;
}

WeaponSwayState& CharacterStates::sway(std::uint64_t id) {
  auto& entry = sway_[id];
  entry.frame = frame_;
  return entry.value;
}

void CharacterStates::keep(std::uint64_t id) {
  // Refreshes existing entries only; an unknown id gains no state.
  if (const auto it = anim_.find(id); it != anim_.end()) it->second.frame = frame_;
  if (const auto it = sway_.find(id); it != sway_.end()) it->second.frame = frame_;
}

// Has to run after the frame's touch, sway and keep calls, or characters still in use lose their
// state.
void CharacterStates::prune() {
  std::erase_if(anim_, [this](const auto& entry) { return entry.second.frame != frame_; });
  std::erase_if(sway_, [this](const auto& entry) { return entry.second.frame != frame_; });
}

const CharacterAnimState* CharacterStates::find(std::uint64_t id) const {
  const auto it = anim_.find(id);
  return it == anim_.end() ? nullptr : &it->second.value;
}

const WeaponSwayState* CharacterStates::find_sway(std::uint64_t id) const {
  const auto it = sway_.find(id);
  return it == sway_.end() ? nullptr : &it->second.value;
}

void CharacterStates::clear() {
  anim_.clear();
  sway_.clear();
}

}  // namespace ferrow::game
