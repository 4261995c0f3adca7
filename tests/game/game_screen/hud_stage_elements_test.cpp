/*
 * Checks the pieces of the HUD one at a time: action labels, the crosshair's spread, the two debug
 * overlays, the prompts and the hit and noise indicators. Each test builds a small snapshot or
 * view by hand, calls one function and compares the result with worked-out numbers, texts or
 * positions. The drawing functions record into a plain canvas, and a canvas used twice is cleared
 * in between. Because the numbers are exact, a change of layout or formula has to be followed
 * here.
 */
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/hud_composition.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/ui/item_text.hpp"

#include "../hud/hud_fixtures.hpp"

namespace ferrow::game {
namespace {

using namespace hud_test;

// Kind 17 stands for no action and 255 for a kind without an entry; both give an empty result. A
// caller therefore has to test the result before reading a label.
TEST(HudCompositionActions, LabelsByKindAndNoneForKind17) {
  EXPECT_EQ(action_label(0)->label, "Reloading");
  EXPECT_EQ(action_label(10)->label, "Clearing Jam");
  EXPECT_EQ(action_label(10)->color, gfx::Color::from_rgba8(224, 48, 48));
  EXPECT_EQ(action_label(16)->label, "Activating");
  EXPECT_FALSE(action_label(17));
  EXPECT_FALSE(action_label(255));
}

// Applying a dressing names it as the inventory and the quick slots do.
TEST(HudCompositionActions, DressingLabelsNameTheItemAsEveryViewDoes) {
  const struct {
    std::uint8_t action;
    ItemKindTag item;
  } cases[] = {{2, ItemKindTag::Bandage}, {3, ItemKindTag::MediKit}, {4, ItemKindTag::TraumaPack}};
  for (const auto& c : cases) {
    EXPECT_EQ(action_label(c.action)->label, "Applying " + ui::item_display_name(c.item)) << int{c.action};
    EXPECT_EQ(action_label(c.action)->color, gfx::Color::from_rgba8(0, 255, 136)) << int{c.action};
  }
  // The loop builds its expected text from item_display_name(), so it would follow any change
  // there. This line pins the spelling itself.
  EXPECT_EQ(action_label(3)->label, "Applying Medi Kit");
  EXPECT_EQ(action_label(5)->label, "Injecting Stim");
}

TEST(HudCompositionSpread, ConditionMultipliersByBand) {
  // A condition of 0 or less gives the largest finite float for both multipliers, while a missing
  // condition counts as undamaged and gives 1. Between them the values fall as the condition
  // rises, until 0.6 has no effect.
  const float largest = std::numeric_limits<float>::max();
  const struct {
    std::optional<float> condition;
    ConditionMultipliers expected;
  } cases[] = {{std::nullopt, {1.0f, 1.0f}}, {0.0f, {largest, largest}}, {-1.0f, {largest, largest}},
               {0.1f, {1.25f, 1.3f}},        {0.3f, {1.1f, 1.15f}},      {0.5f, {1.05f, 1.07f}},
               {0.6f, {1.0f, 1.0f}}};
  for (const auto& c : cases) {
    // The -9 only labels the case without a condition in a failure message; none of the listed
    // conditions has that value.
    EXPECT_EQ(condition_multipliers(c.condition), c.expected) << c.condition.value_or(-9.0f);
  }
}

// Fills in the spread profile and leaves the rest of the player at its defaults, so that each test
// sets just the sway, bloom, aim or condition it is about.
proto::PlayerSnapshot profiled(float base, float ceiling, float sway, float steadying,
                               std::uint32_t spread_class) {
  proto::PlayerSnapshot player;
  proto::SpreadProfile profile;
  profile.base_spread = base;
  profile.max_spread = ceiling;
  profile.sway_scale = sway;
  profile.ads_sway_reduction = steadying;
  profile.ads_class = proto::AdsClass(spread_class);
  player.spread_profile = profile;
  return player;
}

TEST(HudCompositionSpread, SwayAndBloomTermsUnderTheCeiling) {
  proto::PlayerSnapshot player = profiled(0.05f, 0.3f, 0.5f, 0.4f, 1);
  player.movement_sway = 0.2f;
  player.per_shot_bloom = 0.02f;
  player.ads_ramp = 0.5f;
  // Sway (1 - 0.5 x 0.4) x 0.2 x 0.5 = 0.08; bloom (1 - 0.5 x 0.8) x 0.07 = 0.042.
  EXPECT_NEAR(crosshair_spread(player), 0.122f, 1e-6f);
  // Suppression multiplies the sum by 1.5: 0.122 x 1.5 = 0.183.
  player.suppression_active = true;
  EXPECT_NEAR(crosshair_spread(player), 0.183f, 1e-6f);
  // The profile's ceiling cuts the sum before suppression is applied: min(0.122, 0.1) x 1.5 =
  // 0.15. A suppressed player can thus show more than the profile's maximum.
  player.spread_profile->max_spread = 0.1f;
  EXPECT_NEAR(crosshair_spread(player), 0.15f, 1e-6f);
  player.spread_profile->max_spread = 0.5f;
  // Here the sum is 0.08 + 0.6 x 1.05 = 0.71, cut to 0.5 by the profile. Suppression would lift
  // that to 0.75, so the 0.5 expected shows a last limit after it.
  player.per_shot_bloom = 1.0f;
  EXPECT_EQ(crosshair_spread(player), 0.5f);  // never above the ceiling
}

TEST(HudCompositionSpread, BrokenWeaponAndUnusableNumbersShowTheCeiling) {
  // Condition 0 with a ceiling of 0, and with aiming steadying above 1.
  proto::PlayerSnapshot zero_ceiling = profiled(0.05f, 0.0f, 0.5f, 0.4f, 0);
  // A broken weapon multiplies by the largest float, and a ceiling of 0 would turn that into no
  // spread at all. The widest crosshair, 0.5, is expected instead.
  zero_ceiling.weapon_condition = 0.0f;
  EXPECT_EQ(crosshair_spread(zero_ceiling), 0.5f);
  proto::PlayerSnapshot steadying = profiled(0.05f, 0.3f, 0.5f, 2.0f, 0);
  steadying.weapon_condition = 0.0f;
  // At full aim a reduction of 2.0 makes the sway factor 1 - 1.0 x 2.0 = -1. The negative sway
  // must not pull a broken weapon's spread down to nothing.
  steadying.ads_ramp = 1.0f;
  steadying.movement_sway = 0.5f;
  EXPECT_EQ(crosshair_spread(steadying), 0.5f);

  proto::PlayerSnapshot nan_sway = profiled(0.05f, 0.3f, 0.5f, 0.4f, 0);
  // Comparisons with NaN are false, so a plain minimum or clamp could let it through to the
  // drawing; the result has to be 0.5.
  nan_sway.movement_sway = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(crosshair_spread(nan_sway), 0.5f);
  // A ceiling below 0 leaves no spread.
  EXPECT_EQ(crosshair_spread(profiled(0.05f, -1.0f, 0.5f, 0.4f, 0)), 0.0f);
}

TEST(HudCompositionSpread, WithoutAProfileTheHeldWeaponsBaseStatsCount) {
  proto::PlayerSnapshot player;
  EXPECT_EQ(crosshair_spread(player), 0.0f);  // no weapon
  player.weapon_type = ItemKindTag::WeaponViper;
  const WeaponStats& viper = *weapon_stats_of(ItemKindTag::WeaponViper);
  // The minimum must not exceed the maximum, or a limit at the maximum would change the value
  // expected next.
  ASSERT_LE(viper.spread_min, viper.spread_max);
  EXPECT_EQ(crosshair_spread(player), viper.spread_min);
  player.weapon_type = ItemKindTag::Bandage;  // no weapon record
  EXPECT_EQ(crosshair_spread(player), 0.0f);
}

TEST(HudCompositionSpread, FocusBandOnlyWhileAimingAScopedWeapon) {
  // The weapons are searched for by their optic, 1 or 2 for scoped and 0 for open sights, so the
  // test does not depend on a particular item. Kinds without weapon stats are skipped, and the
  // last match of each sort is used.
  std::optional<ItemKindTag> scoped;
  std::optional<ItemKindTag> open_sights;
  for (int tag = 0; tag < static_cast<int>(kItemKindCount); ++tag) {
    const WeaponStats* weapon = weapon_stats_of(static_cast<ItemKindTag>(tag));
    if (weapon == nullptr) continue;
    if (weapon->optic == 1 || weapon->optic == 2) scoped = static_cast<ItemKindTag>(tag);
    if (weapon->optic == 0) open_sights = static_cast<ItemKindTag>(tag);
  }
  ASSERT_TRUE(scoped && open_sights);
  proto::PlayerSnapshot player;
  player.weapon_type = *scoped;
  EXPECT_FALSE(shows_focus_band(player));
  player.aiming = true;
  EXPECT_TRUE(shows_focus_band(player));
  player.weapon_type = *open_sights;
  EXPECT_FALSE(shows_focus_band(player));
}

TEST(HudCompositionDebug, NetworkOverlayRowsMoveDownWithASession) {
  NetworkDebugView view;
  view.server_tick = 812;
  view.player_position = {3.25f, 4.0f};
  view.enemies = 2;
  // With no client tick in the view the RTT row stands at 170. Once the session values are set,
  // the predicted tick takes that row and the rows after it move down by 20: RTT to 190, the
  // closing line from 260 to 280.
  Canvas without;
  draw_network_debug(without, gfx::Font::ui(), view);
  EXPECT_EQ(text(without, "RTT: No data")->baseline.y, 170.0f);
  EXPECT_EQ(text(without, "Press F3 to toggle")->baseline.y, 260.0f);
  EXPECT_EQ(text(without, "Player Pos: (3.2, 4.0)")->baseline.y, 190.0f);
  EXPECT_TRUE(text(without, "Entities: 2 enemies, 0 players"));

  view.client_tick = 815;
  view.input_sequence = 77;
  // Exactly halfway between 42.2 and 42.3, and exactly representable, so it rounds to the even
  // digit and prints as 42.2. The position 3.25 prints as 3.2 for the same reason.
  view.average_rtt_ms = 42.25f;
  Canvas with;
  draw_network_debug(with, gfx::Font::ui(), view);
  EXPECT_EQ(text(with, "Predicted Tick: 815 | Seq: 77")->baseline.y, 170.0f);
  EXPECT_EQ(text(with, "RTT: 42.2ms")->baseline.y, 190.0f);
  EXPECT_EQ(text(with, "Press F3 to toggle")->baseline.y, 280.0f);
  EXPECT_EQ(text(with, "Press F3 to toggle")->size, 16);
}

// Ids count up from 100, so the tenth label is E110's predecessor E109 and an eleventh would read
// E110.
std::vector<session::EntityDebugLabel> labels(std::size_t count) {
  std::vector<session::EntityDebugLabel> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back({"Interp", {}, {1.5f, 2.0f}, {0, 255, 0}, 100 + i});
  return out;
}

TEST(HudCompositionDebug, EntityOverlayListsTenEntries) {
  Canvas ten;
  draw_entity_debug(ten, gfx::Font::ui(), labels(10));
  EXPECT_FALSE(text(ten, "(showing first 10 entities...)"));
  // The entries start at 390 and ten of them take 144, or 14.4 each; the closing line follows 9
  // below. With eleven labels the note about the first ten takes the place at 534.
  EXPECT_NEAR(text(ten, "Press F4 to toggle")->baseline.y, 390.0f + 144.0f + 9.0f, 1e-3f);
  const auto first = text(ten, "E100: Interp @ (1.5, 2.0)");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->baseline, (gfx::Point{20.0f, 390.0f}));
  EXPECT_EQ(first->color, gfx::Color::from_rgba8(0, 255, 0));
  EXPECT_EQ(text(ten, "Interpolating: 10")->baseline.y, 327.0f);

  Canvas eleven;
  draw_entity_debug(eleven, gfx::Font::ui(), labels(11));
  const auto more = text(eleven, "(showing first 10 entities...)");
  ASSERT_TRUE(more);
  EXPECT_NEAR(more->baseline.y, 534.0f, 1e-3f);
  EXPECT_FALSE(text(eleven, "E110: Interp @ (1.5, 2.0)"));
}

TEST(HudCompositionDebug, EntityStatesCountByTheSessionsLabelColours) {
  const std::vector<session::EntityDebugLabel> mixed = {{"Interp", {}, {}, {0, 255, 0}, 1},
                                                        {"Extrap(12t)", {}, {}, {255, 0, 0}, 2},
                                                        {"Correct(40%)", {}, {}, {255, 165, 0}, 3},
                                                        {"Other", {}, {}, {255, 255, 0}, 4}};
  // Green goes to the first count and red to the second. Orange and yellow both go to the third,
  // which gives 1, 1 and 2.
  EXPECT_EQ(count_entity_states(mixed), (EntityStateCounts{1, 1, 2}));
}

TEST(HudCompositionPrompts, OutroFadeDarkensTheLastFifth) {
  const struct {
    bool hold;
    std::uint8_t mode;
    float progress;
    std::optional<float> alpha;
  } cases[] = {{false, 0, 0.9f, 0.5f},
               {false, 0, 1.4f, 1.0f},
               {false, 0, 0.8f, std::nullopt},
               {true, 0, 0.9f, std::nullopt},
               {false, 1, 0.9f, std::nullopt}};
  for (const auto& c : cases) {
    Canvas canvas;
    proto::PlayerSnapshot player;
    player.outro_state = proto::OutroState{c.hold, 0.0f, c.progress, c.mode, 0.0f};
    draw_outro_fade(canvas, screen_ui(), player);
    const auto rects = canvas.all<Canvas::FillRect>();
    ASSERT_EQ(rects.size(), c.alpha ? 1u : 0u) << c.progress;
    if (c.alpha) {
      EXPECT_EQ(rects[0].rect, (gfx::Rect{0.0f, 0.0f, kWidth, kHeight}));
      EXPECT_NEAR(rects[0].color.a, *c.alpha, 1e-5f);
    }
  }
}

TEST(HudCompositionPrompts, DownedPlayerWithAHealingSlotGetsTheRightPrompt) {
  const struct {
    ItemKindTag kind;
    std::string text;
  } cases[] = {{ItemKindTag::StimPack, "[3] Self-Revive"}, {ItemKindTag::Bandage, "[3] Stabilize"}};
  for (const auto& c : cases) {
    Canvas canvas;
    proto::PlayerSnapshot player;
    player.downed = proto::DownedState{10.0f, 30.0f, 0.0f};
    // The first quick slot is shown with the key 3. The item in it decides the wording, and a
    // player who is not downed gets no prompt even with a bandage there.
    player.quick_slots[0] = proto::QuickSlotSummary{c.kind, 1, std::nullopt, 0};
    draw_medical_prompt(canvas, screen_ui(), player, 500.0f);
    const auto label = text(canvas, c.text);
    ASSERT_TRUE(label) << c.text;
    const gfx::TextMetrics m = gfx::measure_text(c.text, gfx::Font::ui(), 22);
    const auto box = canvas.all<Canvas::FillRect>().at(0).rect;
    // The box is the text's size plus 16 on each side and 8 above and below, centred across, with
    // its bottom edge 52 above the base of 500.
    EXPECT_EQ(box, (gfx::Rect{(kWidth - (m.width + 32.0f)) / 2.0f, 500.0f - (m.height + 16.0f) - 52.0f,
                              m.width + 32.0f, m.height + 16.0f}));
    EXPECT_FLOAT_EQ(label->baseline.y, box.y + 8.0f + 0.8f * m.height);
  }
  Canvas standing;
  proto::PlayerSnapshot player;
  player.quick_slots[0] = proto::QuickSlotSummary{ItemKindTag::Bandage, 1, std::nullopt, 0};
  draw_medical_prompt(standing, screen_ui(), player, 500.0f);
  EXPECT_TRUE(standing.commands().empty());
}

TEST(HudCompositionPrompts, DamageWedgePointsWhereTheHitCameFrom) {
  ui::DamageIndicators indicators;
  proto::DamageNumberSnapshot hit;
  hit.amount = 50;
  hit.target_id = 7;
  hit.hit_angle = -std::numbers::pi_v<float>;  // from above: the wedge points up
  indicators.update(std::span(&hit, 1), 7, 0.0f);
  Canvas canvas;
  draw_damage_indicators(canvas, screen_ui(), indicators);
  const auto wedges = canvas.all<Canvas::Triangle>();
  ASSERT_EQ(wedges.size(), 1u);
  // The wedge sits near the window's edge, half the height less 50, so 310 from the centre. Its
  // tip is 12 farther out at y = 38 and its base 3.6 nearer at y = 53.6, with 8 to each side.
  const float reach = 360.0f - 50.0f;
  EXPECT_EQ(wedges[0].a, (gfx::Point{640.0f, 360.0f - (reach + 12.0f)}));
  EXPECT_EQ(wedges[0].b, (gfx::Point{648.0f, 360.0f - (reach - 3.6f)}));
  EXPECT_EQ(wedges[0].c, (gfx::Point{632.0f, 360.0f - (reach - 3.6f)}));
  EXPECT_FLOAT_EQ(wedges[0].color.a, 0.8f);

  // An update without hits only ages the one already held. It lives for 0.6 s.
  indicators.update({}, 7, 0.595f);  // 0.005 s left: too faint
  canvas.clear_commands();
  draw_damage_indicators(canvas, screen_ui(), indicators);
  EXPECT_TRUE(canvas.all<Canvas::Triangle>().empty());
}

TEST(HudCompositionPrompts, NoiseRingsGrowAndFadeOverTheirLife) {
  ui::NoiseIndicators noises;
  proto::NoiseEvent event;
  event.x = 12.0f;
  event.y = 10.0f;
  event.range = 10.0f;  // radius 16
  event.intensity = 0.5f;
  event.source_id = 3;
  noises.update(std::span(&event, 1), 1.0f, 0.0f);
  noises.update({}, 1.0f, 0.2f);  // a quarter through
  render::WorldCamera camera;
  camera.focus_x = 10.0f;
  camera.focus_y = 10.0f;
  camera.viewport_w = kWidth;
  camera.viewport_h = kHeight;
  const auto rings = noise_pulse_rings(noises, camera);
  ASSERT_EQ(rings.size(), 1u);
  // The event is 2 world units right of the camera's focus, which is 128 pixels at 64 per unit,
  // and level with it.
  EXPECT_EQ(rings[0].x, 640.0f + 128.0f);
  EXPECT_EQ(rings[0].y, 360.0f);
  // The radius is a fraction of the full size, which is carried in scale: a quarter through its
  // life it is 0.25 of 16. The alpha is the intensity times the life left, 0.5 x 0.75 = 0.375.
  EXPECT_NEAR(rings[0].radius, 0.25f, 1e-6f);
  EXPECT_NEAR(rings[0].alpha, 0.375f, 1e-6f);
  EXPECT_EQ(rings[0].scale, 16.0f);
}

}  // namespace
}  // namespace ferrow::game
