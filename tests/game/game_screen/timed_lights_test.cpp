/*
 * Spawns lights from effect kinds into a TimedLights list and checks how long they live, which
 * preset they point at, where they stand and which cone lights they cast. spawn takes the kind, an
 * optional entity to follow, a seed, a position and an angle. update then ages the list by a time
 * step and moves the lights whose entity is in the map it is given. collect_cone_lights comes
 * after update, because the age update leaves behind becomes the flicker time of the cone.
 */
#include "ferrow/game/game_screen/timed_lights.hpp"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::game {
namespace {

constexpr VfxKind kMuzzleFlash{2};   // flash kind 1
constexpr VfxKind kSparkBurst{14};   // flash kind 2
constexpr VfxKind kSmoke{22};        // no flash, layer 2
constexpr VfxKind kTimedBurst{28};   // a duration of its own: 0.5 s
// Empty, for updates in which lights should age but not move.
const std::unordered_map<std::uint64_t, Vec2> kNoPositions;

TEST(TimedLightsTest, LifetimeIsTheDurationElseTheLongestParticleLife) {
  for (std::uint8_t k = 0; k < kVfxKindCount; ++k) {
    SCOPED_TRACE(int{k});
    const VfxPreset preset = vfx_preset(VfxKind{k});
    TimedLights lights;
    lights.spawn(VfxKind{k}, std::nullopt, 1, 1.0f, 1.0f, 0.0f);
    ASSERT_EQ(lights.lights().size(), 1u);
    // A duration in the preset wins over the particle lifetime, whichever of the two is longer.
    const float expected = preset.duration ? *preset.duration : preset.config.lifetime.max;
    EXPECT_EQ(lights.lights()[0].lifetime, expected);
    EXPECT_EQ(lights.lights()[0].flash_kind, preset.aux_second);
    EXPECT_EQ(lights.lights()[0].preset->layer, preset.layer);
  }
  // The loop takes its expectations from the presets themselves, so this fixed number pins one of
  // them.
  EXPECT_EQ(preset_lifetime(vfx_preset(kTimedBurst)), 0.5f);
}

TEST(TimedLightsTest, ALightIsGoneAfterTheUpdateWhoseAgeReachesItsLifetime) {
  TimedLights lights;
  lights.spawn(kTimedBurst, std::nullopt, 7, 0.0f, 0.0f, 0.0f);  // 0.5 s
  lights.spawn(kSmoke, std::nullopt, 8, 0.0f, 0.0f, 0.0f);       // 4 s
  // 0.25 and 0.5 are exact in binary, so two steps land on the lifetime itself and the age can be
  // compared with ==.
  lights.update(kNoPositions, 0.25f);
  EXPECT_EQ(lights.lights().size(), 2u);
  lights.update(kNoPositions, 0.25f);  // age 0.5: gone
  ASSERT_EQ(lights.lights().size(), 1u);
  EXPECT_EQ(lights.lights()[0].seed, 8u);
  EXPECT_EQ(lights.lights()[0].age, 0.5f);
}

TEST(TimedLightsTest, LightsOfAKindShareThePresetOnlyAtItsAngle) {
  TimedLights lights;
  lights.spawn(kSmoke, std::nullopt, 1, 0.0f, 0.0f, 0.0f);
  lights.spawn(kSmoke, std::nullopt, 2, 0.0f, 0.0f, 0.0f);
  lights.spawn(kSmoke, std::nullopt, 3, 0.0f, 0.0f, 1.0f);
  lights.spawn(kSmoke, std::nullopt, 4, 0.0f, 0.0f, 0.0f);
  const auto& l = lights.lights();
  // Presets are compared by identity here: the same object, not merely equal contents.
  EXPECT_EQ(l[0].preset, l[1].preset);
  EXPECT_NE(l[0].preset, l[2].preset);  // a private copy turned to the angle
  EXPECT_EQ(l[2].preset->config.direction, 1.0f);
  EXPECT_EQ(l[0].preset->config.direction, vfx_preset(kSmoke).config.direction);
  EXPECT_EQ(l[3].preset, l[0].preset);  // the private one was not cached

  // The first light of a kind caches its preset whatever its angle; a later
  // light at the kind's own angle then gets a private one.
  TimedLights turned;
  turned.spawn(kSmoke, std::nullopt, 1, 0.0f, 0.0f, 1.0f);
  // Floats just above 1 are about 1.2e-7 apart, so this sum rounds back to 1.0f and the light
  // matches the cached angle.
  turned.spawn(kSmoke, std::nullopt, 2, 0.0f, 0.0f, 1.0f + 1e-8f);
  turned.spawn(kSmoke, std::nullopt, 3, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(turned.lights()[0].preset, turned.lights()[1].preset);
  EXPECT_NE(turned.lights()[0].preset, turned.lights()[2].preset);
  EXPECT_EQ(turned.lights()[2].preset->config.direction, vfx_preset(kSmoke).config.direction);
}

TEST(TimedLightsTest, AttachedLightsFollowTheirEntityWhenItIsListed) {
  TimedLights lights;
  lights.spawn(kSmoke, 42, 1, 1.0f, 1.0f, 0.0f);
  lights.spawn(kSmoke, 43, 2, 1.0f, 1.0f, 0.0f);
  lights.update({{42, Vec2{5.0f, 6.0f}}}, 0.1f);
  EXPECT_EQ(lights.lights()[0].x, 5.0f);
  EXPECT_EQ(lights.lights()[0].y, 6.0f);
  // Entity 43 is not in the map, so its light stays where it was spawned.
  EXPECT_EQ(lights.lights()[1].x, 1.0f);
}

TEST(TimedLightsTest, TheListKeepsTheNewestLightsAndRefusesUnplaceableOnes) {
  TimedLights lights;
  for (std::uint64_t seed = 0; seed < TimedLights::kMaxLights + 10; ++seed) {
    lights.spawn(kSmoke, std::nullopt, seed, 0.0f, 0.0f, 0.0f);
  }
  ASSERT_EQ(lights.lights().size(), TimedLights::kMaxLights);
  // Seeds 0 to kMaxLights + 9 were spawned, so the ten oldest, 0 to 9, have been dropped from the
  // front.
  EXPECT_EQ(lights.lights().front().seed, 10u);
  EXPECT_EQ(lights.lights().back().seed, TimedLights::kMaxLights + 9);

  TimedLights bad;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One value at a time is not finite, so x, y and the angle are each shown to refuse the light
  // alone.
  bad.spawn(kSmoke, std::nullopt, 1, nan, 0.0f, 0.0f);
  bad.spawn(kSmoke, std::nullopt, 1, 0.0f, INFINITY, 0.0f);
  bad.spawn(kSmoke, std::nullopt, 1, 0.0f, 0.0f, nan);
  EXPECT_TRUE(bad.lights().empty());
}

TEST(TimedLightsTest, FlashKindsCastTheirConeLights) {
  TimedLights lights;
  lights.spawn(kMuzzleFlash, std::nullopt, 5, 1.0f, 2.0f, 0.5f);
  lights.spawn(kSmoke, std::nullopt, 6, 1.0f, 2.0f, 0.0f);
  lights.spawn(kSparkBurst, std::nullopt, 7, 3.0f, 4.0f, 0.0f);
  lights.update(kNoPositions, 0.05f);
  std::vector<ConeLight> cones;
  collect_cone_lights(lights, cones);
  ASSERT_EQ(cones.size(), 2u);

  // ConeLight is compared whole, so the fields left unset here are checked against their defaults
  // too. Position, direction and seed repeat what was spawned.
  ConeLight flash;
  flash.cone_mode = 1;
  flash.direction = 0.5f;
  flash.cone_flag = 1;
  flash.half_angle = 1.05f;
  flash.flicker = LightFlicker{FlickerMode::FadeOut, 1.5f, 0.08f, 0.0f};
  flash.x = 1.0f;
  flash.y = 2.0f;
  flash.seed = 5;
  flash.radius = 4.0f;
  flash.intensity = 0.8f;
  flash.flicker_time = 0.05f;
  flash.color = {255, 240, 180};
  EXPECT_EQ(cones[0], flash);

  // The smoke spawned between the two flashes casts nothing, so this cone comes second. Its mode
  // and flag stay at their defaults, unlike those of the flash.
  ConeLight burst;
  burst.direction = 0.0f;
  burst.half_angle = 1.05f;
  burst.flicker = LightFlicker{FlickerMode::FadeOut, 3.0f, 0.3f, 0.0f};
  burst.x = 3.0f;
  burst.y = 4.0f;
  burst.seed = 7;
  burst.radius = 2.5f;
  burst.intensity = 1.0f;
  burst.flicker_time = 0.05f;
  burst.color = {255, 200, 100};
  EXPECT_EQ(cones[1], burst);
}

}  // namespace
}  // namespace ferrow::game
