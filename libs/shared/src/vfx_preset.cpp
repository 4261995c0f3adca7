/*
 * Turns an effect kind into a ready particle preset by copying one row of a constant table. The
 * kind's numeric value is the row index, and a value past the table uses row 0. Two further
 * values, aux_first and aux_second, are not in the table but worked out from the same index. The
 * code keeps no changing state, so each call builds a fresh VfxPreset.
 */
#include "ferrow/shared/vfx_preset.hpp"

#include <array>

namespace ferrow {
namespace {

// One preset as constants; `kinds` holds `kind_count` sprite kinds.
struct PresetRow {
  // Unlisted slots are zero, but 0 is also a kind that rows use, so a zero can't mark the end of
  // the list. Repeats are deliberate entries and are copied as they stand: row 7 holds kind 8 four
  // times among its seven.
  std::array<std::uint8_t, 7> kinds;
  // Must equal the number of entries written in the row and never exceed 7. Too small a count
  // drops the last kinds, and too large a one adds kind 0 or reads past the array.
  std::uint8_t kind_count;
  float alpha_start;
  // Zero in all rows but 2, 12 and 13, which end at 0.8, 0.3 and 0.3.
  float alpha_end;
  float size_start;
  // May be above or below size_start: row 18 goes from 0.6 to 1.8, row 0 from 0.3 to 0.08.
  float size_end;
  Rgb color;
  // Base plus variance can pass 255 in a channel: row 7 has blue 255 with a variance of 40.
  Rgb color_variance;
  // This range and the speed below are written low end first in every row.
  FloatRange lifetime;
  FloatRange speed;
  // The first component is zero in every row; just the second differs.
  Vec2 acceleration;
  // Zero in rows 0 to 21 and positive from row 22 on. That border is not the one at kind 18 used
  // for aux_first.
  float rate;
  // Set in every row, whether or not the rate is zero.
  std::uint32_t count;
  float spread;
  float direction;
  // Emitter in row 31 alone; the other rows use World.
  DirectionFrame direction_frame;
  // Set in rows 26 to 30 alone. An empty value is passed on as empty, not turned into zero.
  std::optional<float> duration;
  // Turned into a ParticleLayer by its number, so renumbering that type changes the layer of
  // existing rows.
  std::uint8_t layer;
};

// Columns: kinds, kind count, alpha start/end, size start/end, colour, colour
// variance; lifetime, speed, acceleration, rate, count, spread, direction,
// direction frame, duration, layer.
// clang-format off
constexpr std::array<PresetRow, kVfxKindCount> kPresets = {{
    /*  0 */ {{{0}}, 1, 1.0f, 0.0f, 0.3f, 0.08f, {200, 205, 215}, {10, 10, 15}, {0.12f, 0.2f},
             {0.8f, 1.8f}, {0.0f, 0.0f}, 0.0f, 3, 1.047198f, 0.0f, DirectionFrame::World, std::nullopt, 1},
    /*  1 */ {{{11}}, 1, 1.0f, 0.0f, 0.45f, 0.35f, {255, 230, 150}, {0, 15, 40}, {0.45f, 0.6f},
             {18.0f, 24.0f}, {0.0f, 2.0f}, 0.0f, 1, 0.3926991f, 0.0f, DirectionFrame::World, std::nullopt, 1},
    /*  2 */ {{{0}}, 1, 1.0f, 0.8f, 0.1f, 1.0f, {255, 255, 100}, {0, 0, 50}, {0.08f, 0.12f},
             {3.0f, 4.0f}, {0.0f, 0.0f}, 0.0f, 1, 0.0f, 0.0f, DirectionFrame::World, std::nullopt, 3},
    /*  3 */ {{{6, 6, 0, 2}}, 4, 0.6f, 0.0f, 0.5f, 1.5f, {120, 120, 120}, {30, 30, 30}, {0.3f, 0.6f},
             {0.5f, 1.5f}, {0.0f, -0.5f}, 0.0f, 6, 1.047198f, 0.0f, DirectionFrame::World, std::nullopt, 1},
    /*  4 */ {{{10}}, 1, 1.0f, 0.0f, 1.0f, 0.8f, {230, 200, 120}, {15, 15, 10}, {0.6f, 0.8f},
             {6.0f, 8.0f}, {0.0f, 10.0f}, 0.0f, 1, 0.2617994f, 0.0f, DirectionFrame::World, std::nullopt, 1},
    /*  5 */ {{{0, 1, 4, 8, 9}}, 5, 1.0f, 0.0f, 0.5f, 0.2f, {180, 180, 180}, {30, 20, 20}, {0.15f, 0.35f},
             {4.0f, 9.0f}, {0.0f, 0.0f}, 0.0f, 8, 1.047198f, 0.0f, DirectionFrame::World, std::nullopt, 1},
    /*  6 */ {{{0, 1, 4, 8, 9}}, 5, 1.0f, 0.0f, 0.5f, 0.2f, {128, 176, 255}, {30, 20, 20}, {0.15f, 0.35f},
             {4.0f, 9.0f}, {0.0f, 0.0f}, 0.0f, 8, 1.047198f, 0.0f, DirectionFrame::World, std::nullopt, 1},
    /*  7 */ {{{7, 0, 8, 8, 8, 8, 1}}, 7, 1.0f, 0.0f, 0.8f, 0.3f, {128, 176, 255}, {60, 40, 40}, {0.4f, 0.8f},
             {6.0f, 14.0f}, {0.0f, 1.0f}, 0.0f, 24, 6.283185f, 0.0f, DirectionFrame::World, std::nullopt, 3},
    /*  8 */ {{{8, 8, 8, 6, 0, 2}}, 6, 1.0f, 0.0f, 0.7f, 0.35f, {220, 160, 90}, {35, 50, 60}, {0.5f, 0.8f},
             {5.0f, 12.0f}, {0.0f, 3.0f}, 0.0f, 20, 6.283185f, 0.0f, DirectionFrame::World, std::nullopt, 3},
    /*  9 */ {{{8, 8, 7, 6, 2}}, 5, 0.9f, 0.0f, 0.9f, 0.5f, {170, 130, 80}, {30, 40, 40}, {0.7f, 1.0f},
             {2.0f, 5.5f}, {0.0f, 8.0f}, 0.0f, 10, 6.283185f, 0.0f, DirectionFrame::World, std::nullopt, 1},
    /* 10 */ {{{2, 3, 5, 0, 5}}, 5, 0.8f, 0.0f, 0.5f, 0.2f, {160, 140, 110}, {30, 20, 20}, {0.2f, 0.4f},
             {2.0f, 5.0f}, {0.0f, 3.0f}, 0.0f, 6, 0.7853982f, 0.0f, DirectionFrame::World, std::nullopt, 1},
    /* 11 */ {{{7, 0, 2, 3, 5, 1}}, 6, 1.0f, 0.0f, 0.8f, 0.4f, {140, 130, 110}, {40, 30, 20}, {0.4f, 0.7f},
             {2.0f, 6.0f}, {0.0f, 4.0f}, 0.0f, 18, 6.283185f, 0.0f, DirectionFrame::World, std::nullopt, 1},
    /* 12 */ {{{2, 3, 5, 0, 5}}, 5, 1.0f, 0.3f, 0.6f, 0.3f, {180, 0, 0}, {40, 0, 0}, {0.4f, 0.9f},
             {5.0f, 12.0f}, {0.0f, 6.0f}, 0.0f, 14, 0.7853982f, 0.0f, DirectionFrame::World, std::nullopt, 1},
    /* 13 */ {{{2, 3, 5, 0, 5}}, 5, 1.0f, 0.3f, 0.6f, 0.3f, {40, 40, 50}, {20, 20, 10}, {0.4f, 0.9f},
             {5.0f, 12.0f}, {0.0f, 6.0f}, 0.0f, 14, 0.7853982f, 0.0f, DirectionFrame::World, std::nullopt, 1},
    /* 14 */ {{{0, 7, 1, 2}}, 4, 1.0f, 0.0f, 1.2f, 0.3f, {255, 150, 50}, {50, 100, 30}, {0.3f, 0.8f},
             {5.0f, 15.0f}, {0.0f, 5.0f}, 0.0f, 20, 6.283185f, 0.0f, DirectionFrame::World, std::nullopt, 3},
    /* 15 */ {{{2, 0, 1}}, 3, 0.5f, 0.0f, 0.4f, 0.1f, {77, 255, 255}, {15, 30, 30}, {0.3f, 0.5f},
             {0.8f, 1.5f}, {0.0f, -0.5f}, 0.0f, 12, 1.570796f, -1.570796f, DirectionFrame::World, std::nullopt, 1},
    /* 16 */ {{{0, 1, 2}}, 3, 0.8f, 0.0f, 0.4f, 0.6f, {128, 230, 255}, {20, 20, 20}, {0.2f, 0.4f},
             {3.0f, 6.0f}, {0.0f, 0.0f}, 0.0f, 10, 6.283185f, 0.0f, DirectionFrame::World, std::nullopt, 1},
    /* 17 */ {{{2, 3, 5, 0, 5}}, 5, 0.8f, 0.0f, 0.6f, 0.3f, {160, 140, 110}, {30, 20, 20}, {0.3f, 0.5f},
             {1.5f, 4.0f}, {0.0f, 2.0f}, 0.0f, 10, 6.283185f, 0.0f, DirectionFrame::World, std::nullopt, 1},
    /* 18 */ {{{2, 3, 0}}, 3, 0.6f, 0.0f, 0.6f, 1.8f, {30, 30, 35}, {15, 15, 10}, {6.0f, 10.0f},
             {0.02f, 0.05f}, {0.0f, 0.0f}, 0.0f, 3, 3.141593f, 0.0f, DirectionFrame::World, std::nullopt, 0},
    /* 19 */ {{{2, 3, 0}}, 3, 0.6f, 0.0f, 0.6f, 1.8f, {139, 0, 0}, {20, 0, 0}, {6.0f, 10.0f},
             {0.02f, 0.05f}, {0.0f, 0.0f}, 0.0f, 3, 3.141593f, 0.0f, DirectionFrame::World, std::nullopt, 0},
    /* 20 */ {{{2, 3}}, 2, 0.6f, 0.0f, 0.5f, 1.4f, {30, 30, 35}, {15, 15, 10}, {6.0f, 10.0f},
             {0.02f, 0.05f}, {0.0f, 0.0f}, 0.0f, 2, 3.141593f, 0.0f, DirectionFrame::World, std::nullopt, 0},
    /* 21 */ {{{2, 3}}, 2, 0.6f, 0.0f, 0.5f, 1.4f, {120, 0, 0}, {20, 0, 0}, {6.0f, 10.0f},
             {0.02f, 0.05f}, {0.0f, 0.0f}, 0.0f, 2, 3.141593f, 0.0f, DirectionFrame::World, std::nullopt, 0},
    /* 22 */ {{{7, 7, 7, 7}}, 4, 0.9f, 0.0f, 1.5f, 3.0f, {100, 100, 100}, {30, 30, 30}, {2.0f, 4.0f},
             {0.5f, 2.0f}, {0.0f, -0.3f}, 30.0f, 200, 6.283185f, 0.0f, DirectionFrame::World, std::nullopt, 2},
    /* 23 */ {{{4, 0, 2, 5}}, 4, 1.0f, 0.0f, 1.0f, 0.3f, {255, 100, 50}, {50, 100, 30}, {0.3f, 0.6f},
             {1.0f, 3.0f}, {0.0f, -2.0f}, 40.0f, 80, 0.7853982f, -1.570796f, DirectionFrame::World, std::nullopt, 1},
    /* 24 */ {{{4, 4, 0, 2}}, 4, 0.9f, 0.0f, 0.4f, 0.15f, {255, 160, 40}, {40, 80, 20}, {0.2f, 0.5f},
             {0.5f, 1.5f}, {0.0f, -1.5f}, 12.0f, 20, 6.283185f, -1.570796f, DirectionFrame::World, std::nullopt, 1},
    /* 25 */ {{{6, 6, 7}}, 3, 0.55f, 0.0f, 0.8f, 2.5f, {80, 80, 80}, {20, 20, 20}, {1.5f, 3.0f},
             {0.3f, 1.2f}, {0.0f, -0.2f}, 12.0f, 60, 1.047198f, -1.570796f, DirectionFrame::World, std::nullopt, 2},
    /* 26 */ {{{0, 1, 2}}, 3, 1.0f, 0.0f, 0.7f, 0.15f, {255, 220, 150}, {0, 20, 60}, {0.2f, 0.8f},
             {6.0f, 10.0f}, {0.0f, 1.0f}, 90.0f, 350, 0.2f, 1.570796f, DirectionFrame::World, 4.0f, 3},
    /* 27 */ {{{0, 6, 4}}, 3, 0.75f, 0.0f, 0.9f, 0.4f, {255, 120, 40}, {0, 50, 25}, {0.4f, 1.5f},
             {2.5f, 5.0f}, {0.0f, 0.8f}, 60.0f, 200, 0.35f, 1.570796f, DirectionFrame::World, 4.0f, 3},
    /* 28 */ {{{7, 6}}, 2, 0.7f, 0.0f, 0.2f, 0.4f, {160, 140, 120}, {20, 20, 20}, {1.5f, 4.0f},
             {1.5f, 4.0f}, {0.0f, 0.5f}, 40.0f, 30, 6.283185f, 0.0f, DirectionFrame::World, 0.5f, 1},
    /* 29 */ {{{0, 1, 2}}, 3, 1.0f, 0.0f, 0.8f, 0.2f, {255, 240, 180}, {0, 15, 50}, {0.3f, 1.0f},
             {8.0f, 12.0f}, {0.0f, 1.0f}, 120.0f, 500, 0.15f, 1.570796f, DirectionFrame::World, 6.0f, 3},
    /* 30 */ {{{0, 6, 4}}, 3, 0.8f, 0.0f, 1.0f, 0.5f, {255, 140, 50}, {0, 40, 30}, {0.5f, 2.0f},
             {3.0f, 6.0f}, {0.0f, 1.0f}, 80.0f, 300, 0.3f, 1.570796f, DirectionFrame::World, 6.0f, 3},
    /* 31 */ {{{4, 0, 2, 5}}, 4, 1.0f, 0.0f, 0.8f, 0.2f, {255, 150, 50}, {50, 80, 30}, {0.2f, 0.5f},
             {1.0f, 3.0f}, {0.0f, 0.0f}, 40.0f, 60, 0.7853982f, 1.570796f, DirectionFrame::Emitter, std::nullopt, 1},
    /* 32 */ {{{4, 0, 2, 5, 5}}, 5, 1.0f, 0.0f, 0.8f, 0.2f, {178, 126, 35}, {20, 50, 20}, {0.4f, 0.8f},
             {1.5f, 3.0f}, {0.0f, -1.0f}, 25.0f, 40, 0.5235988f, -1.570796f, DirectionFrame::World, std::nullopt, 1},
    /* 33 */ {{{7, 7, 7, 7}}, 4, 0.4f, 0.0f, 0.6f, 2.0f, {60, 60, 60}, {20, 20, 20}, {1.0f, 2.0f},
             {0.3f, 0.8f}, {0.0f, -0.2f}, 8.0f, 20, 0.7853982f, -1.570796f, DirectionFrame::World, std::nullopt, 2},
    /* 34 */ {{{1, 0}}, 2, 0.8f, 0.0f, 0.8f, 1.2f, {100, 255, 100}, {20, 50, 20}, {0.5f, 1.0f},
             {1.0f, 2.0f}, {0.0f, 0.0f}, 15.0f, 30, 1.570796f, -1.570796f, DirectionFrame::World, std::nullopt, 1},
}};
// clang-format on

// Kinds 18 and up form the second group of effects.
constexpr std::uint8_t kFirstSecondGroupKind = 18;
// These two kinds are the exceptions for aux_second. They are row indexes, so they must move along
// if the table is renumbered.
constexpr std::uint8_t kKindWithSecondValueOne = 2;
constexpr std::uint8_t kKindWithSecondValueTwo = 14;

}  // namespace

VfxPreset vfx_preset(VfxKind kind) {
  auto index = static_cast<std::uint8_t>(kind);
  // The index itself is replaced, so the aux values below also follow row 0 and both come out as
  // 0.
  if (index >= kVfxKindCount) index = 0;
  // Rows are found by position alone; the numbers in the table's comments are not checked. If
  // kVfxKindCount grows without a new row, the table still compiles and the last kind gets an
  // empty row with no sprite kinds.
  const PresetRow& row = kPresets[index];

  VfxPreset preset;
  // Refers into preset, so these writes land in the returned object.
  ParticleVisuals& visuals = preset.config.visuals;
  visuals.kinds.reserve(row.kind_count);
  // Copies just the listed kinds. Row 3 gives 6, 6, 0, 2; running over all seven slots would add
  // three more of kind 0.
  for (std::uint8_t i = 0; i < row.kind_count; ++i) visuals.kinds.push_back(ParticleKind{row.kinds[i]});
  visuals.color = row.color;
  visuals.color_variance = row.color_variance;
  visuals.alpha_start = row.alpha_start;
  visuals.alpha_end = row.alpha_end;
  visuals.size_start = row.size_start;
  visuals.size_end = row.size_end;

  // The same config that holds the visuals filled above, so set its fields one by one; assigning a
  // whole new config here would wipe them.
  ParticleSpawnConfig& config = preset.config;
  config.rate = row.rate;
  config.count = row.count;
  config.lifetime = row.lifetime;
  config.speed = row.speed;
  config.spread = row.spread;
  config.direction = row.direction;
  config.acceleration = row.acceleration;
  config.direction_frame = row.direction_frame;

  preset.duration = row.duration;
  preset.layer = ParticleLayer{row.layer};
  // Kind 17 gives 0 and kind 18 gives 1.
  preset.aux_first = index >= kFirstSecondGroupKind ? 1 : 0;
  // Kind 2 gives 1, kind 14 gives 2 and all others give 0, whichever group they are in.
  preset.aux_second = index == kKindWithSecondValueOne ? 1 : index == kKindWithSecondValueTwo ? 2 : 0;
  return preset;
}

}  // namespace ferrow
