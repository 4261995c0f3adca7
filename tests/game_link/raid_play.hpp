#pragma once

#include <chrono>

#include "ferrow/shared/vec2.hpp"
#include "ferrow/tools/join_probe.hpp"

#include "link_support.hpp"

// Playing the test server's raid one tick at a time: a granted server tick,
// then one client frame of the probe.
namespace ferrow::platform::link_test {

inline constexpr float kRaidFrameSeconds = 1.0f / 60.0f;
inline constexpr Vec2 kStandStill{0.0f, 0.0f};
inline constexpr auto kRaidPhaseLimit = std::chrono::seconds(60);

// One server tick, then one client frame moving toward `direction`; false
// when the server did not take its tick.
inline bool play_frame(TickGate& gate, tools::JoinProbe& probe, Vec2 direction) {
  if (!gate.step()) return false;
  probe.frame(kRaidFrameSeconds, direction);
  return true;
}

// Plays standing still until `done` holds; false when it did not in time.
template <class Done>
bool play_until(TickGate& gate, tools::JoinProbe& probe, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kRaidPhaseLimit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline || !play_frame(gate, probe, kStandStill)) return false;
  }
  return true;
}

// The join is done: the map and the world entities arrived and the player can move.
inline bool raid_joined(const tools::JoinProbe& probe) {
  const tools::JoinProbeStatus status = probe.status();
  return status.join_state.kind == session::JoinState::Kind::Ready && status.map_width != 0 &&
         status.world_entities != 0 && status.predicted_position.has_value();
}

}  // namespace ferrow::platform::link_test
