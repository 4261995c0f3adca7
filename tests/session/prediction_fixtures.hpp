#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/entity_world.hpp"
#include "ferrow/session/local_prediction.hpp"
#include "ferrow/shared/ascii_map.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::session::test {

inline constexpr std::uint64_t kLocalId = 77;

// A map from ASCII rows (see ascii_map.hpp); a fixture that does not parse fails the test.
inline MapData ascii_map(std::vector<std::string_view> kinds, std::vector<std::string_view> levels = {},
                         std::vector<std::string_view> floors = {}) {
  auto map = parse_ascii_map(AsciiMapLayers{std::move(kinds), {}, std::move(levels), std::move(floors)});
  EXPECT_TRUE(map.ok()) << (map.ok() ? "" : map.error().message());
  return map.ok() ? std::move(map).value() : MapData{};
}

// A walled 12 x 8 yard of open ground.
inline MapData open_yard() {
  return ascii_map({
      "############",
      "#..........#",
      "#..........#",
      "#..........#",
      "#..........#",
      "#..........#",
      "#..........#",
      "############",
  });
}

// The local player's entity as the first snapshot leaves it: standing at `at`.
inline Entity add_local_player(EntityWorld& world, Vec2 at, float speed_factor = 1.0f) {
  const Entity e = world.get_or_spawn(kLocalId);
  ReplicatedStore& store = world.store();
  store.set(e, LocalPlayer{});
  store.set(e, AuthoritativeState{.position = at, .velocity = {}, .tick = 0, .movement_locked = false});
  store.set(e, PredictedState{.position = at,
                              .velocity = {},
                              .previous_position = at,
                              .previous_velocity = {},
                              .speed_factor = speed_factor,
                              .height_level = 0,
                              .aiming = false});
  store.set(e, VisualOffset{});
  return e;
}

inline Instant at_ms(std::int64_t ms) {
  return Instant{} + std::chrono::milliseconds(ms);
}

}  // namespace ferrow::session::test
