#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "ferrow/shared/proto/world_records.hpp"

namespace ferrow::ui {

// A short-lived marker of the direction a hit on the local player came from.
struct DamageMarker {
  float direction = 0.0f;  // radians, opposite the incoming angle
  float strength = 0.0f;   // 0.2 to 1
  float remaining = 0.0f;  // starts at 0.6
};

inline constexpr std::size_t kDamageMarkerCap = 32;

// The hit direction markers of the in-game screen: at most 32, oldest first.
class DamageIndicators {
 public:
  // Ages the markers, then adds one for each plain hit on the local player that
  // carries a finite incoming angle, among the snapshot's newest 64 hits.
  void update(std::span<const proto::DamageNumberSnapshot> hits, std::uint64_t local_id, float dt);

  [[nodiscard]] const std::deque<DamageMarker>& markers() const { return markers_; }

 private:
  std::deque<DamageMarker> markers_;
};

}  // namespace ferrow::ui
