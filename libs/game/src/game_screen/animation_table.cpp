/*
 * Maps a character kind and motion to an animation spec and picks the frame to show from the time
 * spent in that motion; a pair with no spec shows frame 0.
 */
#include "ferrow/game/game_screen/animation_table.hpp"

#include <algorithm>

#include "ferrow/shared/saturating.hpp"

namespace ferrow::game {
namespace {

constexpr AnimationSpec kIdle{4, 0.2f, true};
constexpr AnimationSpec kWalk{6, 0.12f, true};
constexpr AnimationSpec kRun{6, 0.08f, true};

}  // namespace

AnimationTable AnimationTable::default_table() {
  AnimationTable table;
  for (std::uint8_t kind = 0; kind < kDefaultKinds; ++kind) {
    table.set(kind, CharacterMotion::Idle, kIdle);
    table.set(kind, CharacterMotion::Walk, kWalk);
    table.set(kind, CharacterMotion::Run, kRun);
  }
  return table;
}

void AnimationTable::set(std::uint8_t kind, CharacterMotion motion, AnimationSpec spec) {
  // At least one frame is stored, because frame_index takes a remainder by this count and
  // subtracts 1 from it unsigned.
  spec.frames = std::max<std::uint32_t>(spec.frames, 1);
  specs_.insert_or_assign(key(kind, motion), spec);
}

const AnimationSpec* AnimationTable::find(std::uint8_t kind, CharacterMotion motion) const {
  const auto it = specs_.find(key(kind, motion));
  return it == specs_.end() ? nullptr : &it->second;
}

std::uint32_t AnimationTable::frame_index(std::uint8_t kind, const CharacterAnimState& state) const {
  const AnimationSpec* spec = find(kind, state.motion);
  if (spec == nullptr) return 0;
  // For the default walk, 0.5 s / 0.12 gives frame 4, and 0.8 s gives 6, which loops to 0. A spec
  // that does not loop stays on its last frame.
  const auto f = saturating_cast<std::uint32_t>(state.elapsed / spec->seconds_per_frame);
  return spec->looping ? f % spec->frames : std::min(f, spec->frames - 1);
}

}  // namespace ferrow::game
