#pragma once

#include <cstdint>
#include <unordered_map>

// How many frames each character animation has, and which one to show.
namespace ferrow::game {

enum class CharacterMotion : std::uint8_t { Idle = 0, Walk = 1, Run = 2 };

struct AnimationSpec {
  std::uint32_t frames = 1;  // at least 1
  float seconds_per_frame = 0.0f;
  bool looping = true;

  friend bool operator==(const AnimationSpec&, const AnimationSpec&) = default;
};

// How long a character has been in its current motion, how fast it moved last
// and which way it faces.
struct CharacterAnimState {
  float elapsed = 0.0f;  // seconds
  CharacterMotion motion = CharacterMotion::Idle;
  float speed = 0.0f;  // tiles per second, as last seen
  bool facing_right = true;
};

class AnimationTable {
 public:
  // Character animation kinds the default table covers: 0 up to this, exclusive.
  static constexpr std::uint8_t kDefaultKinds = 9;

  // Every default kind idles in 4 frames of 0.2 s, walks and runs in 6 frames
  // of 0.12 s and 0.08 s, all looping.
  [[nodiscard]] static AnimationTable default_table();

  // Sets the animation of (kind, motion); an AnimationSpec of 0 frames is taken as 1.
  void set(std::uint8_t kind, CharacterMotion motion, AnimationSpec spec);
  [[nodiscard]] const AnimationSpec* find(std::uint8_t kind, CharacterMotion motion) const;
  [[nodiscard]] std::size_t size() const { return specs_.size(); }

  // The frame to show: 0 for an animation the table lacks or a time that is
  // negative or not a number; looping animations wrap, others hold their last frame.
  [[nodiscard]] std::uint32_t frame_index(std::uint8_t kind, const CharacterAnimState& state) const;

 private:
  [[nodiscard]] static std::uint16_t key(std::uint8_t kind, CharacterMotion motion) {
    return static_cast<std::uint16_t>(kind << 8 | static_cast<std::uint8_t>(motion));
  }
  std::unordered_map<std::uint16_t, AnimationSpec> specs_;
};

}  // namespace ferrow::game
