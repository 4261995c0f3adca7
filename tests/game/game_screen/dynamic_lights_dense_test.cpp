// The frame's lights summed over a dense box of cells against the same
// lights laid into the cell map one by one (what a box too large for the
// dense path still does): the same cells with the same levels, colours and
// excess, bit for bit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/dynamic_lights.hpp"
#include "ferrow/shared/chacha_rng.hpp"

namespace ferrow::game {
namespace {

constexpr std::uint64_t kSide = 1024;

float uniform(ChaChaRng& rng, float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(rng.uniform_below(1'000'000)) / 1'000'000.0f;
}

TEST(DynamicLightsDense, SameCellsAsLayingEachLightIntoTheMap) {
  ChaChaRng rng = ChaChaRng::seed_from_u64(85, kChaCha8DoubleRounds);
  std::vector<float> static_light(kSide * kSide);
  for (float& v : static_light) v = uniform(rng, 0.0f, 1.0f);
  for (int round = 0; round < 20; ++round) {
    std::vector<PointLight> points;
    std::vector<VisibleTiles> visibility;
    const int count = 1 + static_cast<int>(rng.uniform_below(40));
    for (int i = 0; i < count; ++i) {
      PointLight light;
      light.position = {uniform(rng, 0.0f, 30.0f), uniform(rng, 0.0f, 30.0f)};
      light.radius = uniform(rng, 0.5f, 9.0f);
      light.intensity = uniform(rng, 0.1f, 1.5f);
      light.color = {static_cast<std::uint8_t>(rng.uniform_below(256)), static_cast<std::uint8_t>(rng.uniform_below(256)),
                     static_cast<std::uint8_t>(rng.uniform_below(256))};
      light.seed = rng.next_u64();
      light.flicker = LightFlicker{static_cast<FlickerMode>(rng.uniform_below(4)), 0.5f, 1.0f, 2.0f};
      points.push_back(light);
      // In half the rounds each light sees only some cells (row by row), now
      // and then none.
      if (round % 2 == 0) {
        VisibleTiles seen;
        const std::uint32_t share = rng.uniform_below(5);
        for (std::uint64_t y = 0; y < 40; ++y) {
          for (std::uint64_t x = 0; x < 40; ++x) {
            if (rng.uniform_below(4) < share) seen.push_back({x, y});
          }
        }
        visibility.push_back(std::move(seen));
      }
    }
    std::vector<ConeLight> cones;
    for (int i = 0; i < 3; ++i) {
      ConeLight cone;
      cone.cone_mode = i == 0 ? 0u : 1u;
      cone.cone_flag = i == 2 ? 1u : 0u;
      cone.direction = uniform(rng, -3.0f, 3.0f);
      cone.half_angle = uniform(rng, 0.2f, 1.2f);
      cone.x = uniform(rng, 0.0f, 30.0f);
      cone.y = uniform(rng, 0.0f, 30.0f);
      cone.radius = uniform(rng, 2.0f, 8.0f);
      cone.intensity = 0.9f;
      cone.color = {200, 100, 50};
      cones.push_back(cone);
    }
    DynamicLightInputs in;
    in.points = points;
    in.point_visibility = visibility;
    in.time = uniform(rng, 0.0f, 10.0f);
    in.cones = cones;
    in.static_light = static_light;
    in.map_width = kSide;
    in.map_height = kSide;
    const DynamicLights dense = build_dynamic_lights(in);

    // A light in the far corner makes the box too large: every light is laid
    // into the map one by one. Its own cells lie far from the others'.
    std::vector<PointLight> with_far = points;
    PointLight far;
    far.position = {kSide - 5.0f, kSide - 5.0f};
    far.radius = 3.0f;
    far.intensity = 1.0f;
    with_far.push_back(far);
    const std::vector<VisibleTiles>& far_visibility = visibility;  // the far light sees all round
    DynamicLightInputs mapped_in = in;
    mapped_in.points = with_far;
    mapped_in.point_visibility = far_visibility;
    DynamicLights mapped = build_dynamic_lights(mapped_in);
    // The far light was laid (so the box was too large for the dense path).
    ASSERT_GT(std::erase_if(mapped, [](const auto& entry) { return entry.first.x > kSide / 2; }), 0u);

    ASSERT_EQ(dense.size(), mapped.size()) << "round " << round;
    for (const auto& [cell, value] : mapped) {
      const auto it = dense.find(cell);
      ASSERT_NE(it, dense.end()) << "round " << round;
      EXPECT_EQ(it->second.level, value.level);
      EXPECT_EQ(it->second.r, value.r);
      EXPECT_EQ(it->second.g, value.g);
      EXPECT_EQ(it->second.b, value.b);
      EXPECT_EQ(it->second.excess, value.excess);
    }
  }
}

// The dense path keeps each light's reached cells between frames. Over frames in
// which the lights flicker, move, change their radius, see other cells, come and
// go and swap places in the list, every frame must still equal the lights laid
// one by one (the far light keeps that path off the kept cells).
TEST(DynamicLightsDense, KeptCellsFollowEveryChangeFromFrameToFrame) {
  ChaChaRng rng = ChaChaRng::seed_from_u64(82, kChaCha8DoubleRounds);
  constexpr std::uint64_t kMap = 1024;
  const std::vector<float> static_light(kMap * kMap, 0.5f);
  std::vector<PointLight> points;
  std::vector<VisibleTiles> visibility;
  for (int i = 0; i < 12; ++i) {
    PointLight light;
    light.position = {uniform(rng, 2.0f, 28.0f), uniform(rng, 2.0f, 28.0f)};
    light.radius = uniform(rng, 1.0f, 7.0f);
    light.intensity = 0.9f;
    light.color = {static_cast<std::uint8_t>(20 * i), 200, 90};
    light.seed = rng.next_u64();
    light.flicker = LightFlicker{FlickerMode::Flicker, 0.3f, 1.0f, 3.0f};
    points.push_back(light);
    VisibleTiles seen;
    for (std::uint64_t y = 0; y < 32; ++y) {
      for (std::uint64_t x = 0; x < 32; ++x) {
        if (rng.uniform_below(3) != 0) seen.push_back({x, y});
      }
    }
    visibility.push_back(std::move(seen));
  }
  PointLight far;
  far.position = {kMap - 5.0f, kMap - 5.0f};
  far.radius = 3.0f;
  far.intensity = 1.0f;

  DynamicLights dense;  // kept from frame to frame, as the game screen keeps it
  for (int frame = 0; frame < 24; ++frame) {
    switch (frame % 6) {
      case 1: points[3].position.x += 0.25f; break;
      case 2: points[5].radius += 0.5f; break;
      case 3: visibility[7].pop_back(); break;
      case 4: std::swap(points[0], points[1]); std::swap(visibility[0], visibility[1]); break;
      case 5:
        if (frame % 12 == 5) {
          points.pop_back();
        } else {
          points.push_back(points.front());
        }
        break;
      default:
        if (frame % 12 == 6) points.back().position.x += 1.0f;  // a whole cell over
        break;  // else only the flicker moves
    }
    DynamicLightInputs in;
    in.points = points;
    in.point_visibility = visibility;
    in.time = 0.05f * static_cast<float>(frame);
    in.static_light = static_light;
    in.map_width = kMap;
    in.map_height = kMap;
    build_dynamic_lights(in, dense);

    std::vector<PointLight> with_far = points;
    std::vector<VisibleTiles> far_visibility(visibility.begin(),
                                             visibility.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                      visibility.size(), points.size())));
    with_far.push_back(far);
    DynamicLightInputs mapped_in = in;
    mapped_in.points = with_far;
    mapped_in.point_visibility = far_visibility;
    DynamicLights mapped = build_dynamic_lights(mapped_in);
    ASSERT_GT(std::erase_if(mapped, [](const auto& entry) { return entry.first.x > kMap / 2; }), 0u);

    ASSERT_EQ(dense.size(), mapped.size()) << "frame " << frame;
    for (const auto& [cell, value] : mapped) {
      const auto it = dense.find(cell);
      ASSERT_NE(it, dense.end()) << "frame " << frame;
      EXPECT_EQ(it->second, value) << "frame " << frame << " cell " << cell.x << ", " << cell.y;
    }
  }
}

}  // namespace
}  // namespace ferrow::game
