#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "ferrow/shared/proto/player_snapshot.hpp"
#include "ferrow/shared/vec2.hpp"

namespace ferrow::ui {

// A ring where the local player heard a noise.
struct NoiseRing {
  Vec2 position;
  std::uint64_t source_id = 0;
  float intensity = 0.0f;  // at least 0.15
  float remaining = 0.0f;  // starts at 0.8
  float radius = 0.0f;     // 8 to 80
  std::uint8_t kind = 0;   // 0 to 2, from the noise event
};

inline constexpr std::size_t kNoiseRingCap = 12;

// The noise rings of the in-game screen: at most 12, oldest first, one per source.
class NoiseIndicators {
 public:
  // Ages the rings, then adds one for each event heard (distance within `hearing` ×
  // its range) from a source without a ring.
  void update(std::span<const proto::NoiseEvent> events, float hearing, float dt);

  [[nodiscard]] const std::deque<NoiseRing>& rings() const { return rings_; }
  [[nodiscard]] bool has_ring(std::uint64_t source_id) const;

 private:
  std::deque<NoiseRing> rings_;
};

}  // namespace ferrow::ui
