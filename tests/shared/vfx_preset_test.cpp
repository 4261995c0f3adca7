/*
 * Checks the table of particle effect presets, which is looked up by a numeric kind. A few rows
 * are compared column by column, then loops over all kinds test the rules that hold across the
 * table, such as layer, timing and emission mode. The sets of kind numbers in those loops repeat
 * what the table holds, so adding or reordering kinds means updating both.
 */
#include "ferrow/shared/vfx_preset.hpp"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace ferrow {
namespace {

// Lets the tests loop over plain integers. The value is narrowed to eight bits, so a number above
// 255 would wrap to another kind instead of testing the fallback.
VfxPreset preset(int kind) {
  return vfx_preset(VfxKind{static_cast<std::uint8_t>(kind)});
}

// Keeps order and repeats, so a row's list can be compared exactly with integer literals.
std::vector<int> kinds_of(const VfxPreset& p) {
  std::vector<int> out;
  for (const ParticleKind k : p.config.visuals.kinds) out.push_back(static_cast<int>(k));
  return out;
}

TEST(VfxPresetTest, RowsCarryEveryColumn) {
  // Three full rows: a burst, a long-running emitter with a duration, and the
  // emitter-frame preset.
  const VfxPreset p0 = preset(0);
  EXPECT_EQ(kinds_of(p0), (std::vector<int>{0}));
  EXPECT_EQ(p0.config.visuals.alpha_start, 1.0f);
  EXPECT_EQ(p0.config.visuals.alpha_end, 0.0f);
  EXPECT_EQ(p0.config.visuals.size_start, 0.3f);
  EXPECT_EQ(p0.config.visuals.size_end, 0.08f);
  EXPECT_EQ(p0.config.visuals.color, (Rgb{200, 205, 215}));
  EXPECT_EQ(p0.config.visuals.color_variance, (Rgb{10, 10, 15}));
  EXPECT_EQ(p0.config.lifetime, (FloatRange{0.12f, 0.2f}));
  EXPECT_EQ(p0.config.speed, (FloatRange{0.8f, 1.8f}));
  EXPECT_EQ(p0.config.acceleration, (Vec2{0.0f, 0.0f}));
  EXPECT_EQ(p0.config.rate, 0.0f);
  EXPECT_EQ(p0.config.count, 3u);
  EXPECT_EQ(p0.config.spread, 1.047198f);
  EXPECT_EQ(p0.config.direction, 0.0f);
  EXPECT_EQ(p0.config.direction_frame, DirectionFrame::World);
  EXPECT_FALSE(p0.duration.has_value());
  EXPECT_EQ(p0.layer, ParticleLayer{1});

  const VfxPreset p29 = preset(29);
  EXPECT_EQ(kinds_of(p29), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(p29.config.visuals.color, (Rgb{255, 240, 180}));
  EXPECT_EQ(p29.config.visuals.color_variance, (Rgb{0, 15, 50}));
  EXPECT_EQ(p29.config.lifetime, (FloatRange{0.3f, 1.0f}));
  EXPECT_EQ(p29.config.speed, (FloatRange{8.0f, 12.0f}));
  EXPECT_EQ(p29.config.acceleration, (Vec2{0.0f, 1.0f}));
  EXPECT_EQ(p29.config.rate, 120.0f);
  EXPECT_EQ(p29.config.count, 500u);
  EXPECT_EQ(p29.config.spread, 0.15f);
  EXPECT_EQ(p29.config.direction, 1.570796f);
  EXPECT_EQ(p29.duration, 6.0f);
  EXPECT_EQ(p29.layer, ParticleLayer{3});

  const VfxPreset p7 = preset(7);
  // The repeats are part of the row: 8 appears four times among seven entries, and treating the
  // list as a set would lose that.
  EXPECT_EQ(kinds_of(p7), (std::vector<int>{7, 0, 8, 8, 8, 8, 1}));
  EXPECT_EQ(p7.config.count, 24u);
  EXPECT_EQ(p7.config.spread, 6.283185f);

  const VfxPreset p32 = preset(32);
  EXPECT_EQ(kinds_of(p32), (std::vector<int>{4, 0, 2, 5, 5}));
  EXPECT_EQ(p32.config.visuals.color, (Rgb{178, 126, 35}));
  EXPECT_EQ(p32.config.acceleration, (Vec2{0.0f, -1.0f}));
  EXPECT_EQ(p32.config.direction, -1.570796f);
}

// The loop visits every kind, so it catches a duration added to the wrong row as well as one that
// is missing. Kinds 26 to 30 must match their listed time, and the others must hold no value
// instead of 0.
TEST(VfxPresetTest, OnlyTheLongEffectsHaveTheirOwnDuration) {
  const std::pair<int, float> timed[] = {{26, 4.0f}, {27, 4.0f}, {28, 0.5f}, {29, 6.0f}, {30, 6.0f}};
  for (int kind = 0; kind < static_cast<int>(kVfxKindCount); ++kind) {
    const auto it = std::find_if(std::begin(timed), std::end(timed), [&](auto t) { return t.first == kind; });
    if (it == std::end(timed)) {
      EXPECT_FALSE(preset(kind).duration.has_value()) << kind;
    } else {
      EXPECT_EQ(preset(kind).duration, it->second) << kind;
    }
  }
}

TEST(VfxPresetTest, FramesLayersAndEmissionByKind) {
  const std::set<int> top_layer = {2, 7, 8, 14, 26, 27, 29, 30};
  const std::set<int> smoke_layer = {22, 25, 33};
  for (int kind = 0; kind < static_cast<int>(kVfxKindCount); ++kind) {
    const VfxPreset p = preset(kind);
    // Comparing the two conditions with each other checks both directions: kind 31 must use the
    // emitter frame and no other kind may.
    EXPECT_EQ(p.config.direction_frame == DirectionFrame::Emitter, kind == 31) << kind;
    const int layer = static_cast<int>(p.layer);
    // Kinds 18 to 21 form a group of their own on layer 0: they barely move, last at least 6 and
    // grow over their life. Kinds outside this range and both sets are expected on layer 1, so a
    // new kind on another layer must be added to a set.
    if (kind >= 18 && kind <= 21) {
      EXPECT_EQ(layer, 0) << kind;
      EXPECT_LE(p.config.speed.max, 0.05f) << kind;
      EXPECT_GE(p.config.lifetime.min, 6.0f) << kind;
      EXPECT_GT(p.config.visuals.size_end, p.config.visuals.size_start) << kind;
    } else if (top_layer.contains(kind)) {
      EXPECT_EQ(layer, 3) << kind;
    } else if (smoke_layer.contains(kind)) {
      EXPECT_EQ(layer, 2) << kind;
    } else {
      EXPECT_EQ(layer, 1) << kind;
    }
    // The first 22 kinds are single bursts, the rest run at a rate.
    EXPECT_EQ(p.config.rate == 0.0f, kind < 22) << kind;
    EXPECT_LE(p.config.lifetime.min, p.config.lifetime.max) << kind;
    EXPECT_LE(p.config.speed.min, p.config.speed.max) << kind;
    EXPECT_FALSE(p.config.visuals.kinds.empty()) << kind;
    // Particle kinds must stay below the count, so that each one is a valid index into anything
    // sized by it.
    for (const ParticleKind k : p.config.visuals.kinds)
      EXPECT_LT(static_cast<std::size_t>(k), kParticleKindCount);
    // The first value switches from 0 to 1 at kind 18. The second is 0 except for kind 2, which
    // has 1, and kind 14, which has 2.
    EXPECT_EQ(p.aux_first, kind >= 18 ? 1 : 0) << kind;
    EXPECT_EQ(p.aux_second, kind == 2 ? 1 : kind == 14 ? 2 : 0) << kind;
  }
}

TEST(VfxPresetTest, EachCallBuildsAFreshRecord) {
  VfxPreset a = preset(5);
  // Emptying the returned list must not reach the next caller. If the presets shared one list, the
  // second lookup would find 0 kinds instead of 5.
  a.config.visuals.kinds.clear();
  EXPECT_EQ(preset(5).config.visuals.kinds.size(), 5u);
  EXPECT_EQ(preset(200), preset(0)) << "a kind past the last falls back to the first";
}

}  // namespace
}  // namespace ferrow
