/*
 * Checks the whole HUD as one player sees it: the stack of bars at the lower left, the weapon
 * panel at the lower right with its warnings and fire-mode glyph, and the quick slots with their
 * tooltip. A test sets fields on a plain player, draws a frame through HudBench and looks up the
 * recorded texts, fills and lines at positions computed from the screen size. Flashes and tooltips
 * depend on earlier frames, so those tests draw several frames through one UiRenderer with rising
 * times; the table-driven tests take a new bench for each case.
 */
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/renderer/world/kit_material.hpp"
#include "ferrow/shared/item_def.hpp"

#include "../../ui/ui_item_fixtures.hpp"
#include "hud_fixtures.hpp"
#include "ferrow/ui/ui_renderer.hpp"

namespace ferrow::game {
namespace {

using namespace hud_test;

// The HUD of one player drawn into a recording 1280 x 720 canvas.
struct HudBench {
  Canvas canvas{{kWidth, kHeight}};
  // Kept for the life of the bench, so what the HUD remembers between frames survives a redraw
  // while the recorded commands do not.
  ui::UiRenderer ui = screen_ui();

  void draw(const proto::PlayerSnapshot& player, ui::HudInput input = {},
            const render::MapRenderer* map = nullptr, const render::SpriteRegistry* registry = nullptr) {
    // A null map or registry is allowed: the HUD is then drawn without the fire-mode glyph.
    draw_hud(canvas, ui, snapshot_of(player), ui::ui_test::icon_sheet(), map, registry, input);
  }
  // Draws a fresh frame: the records of earlier frames are dropped.
  void redraw(const proto::PlayerSnapshot& player, ui::HudInput input = {}) {
    canvas.clear_commands();
    draw(player, input);
  }
};

// With no armour condition: the stack top for a shield reserve r.
float stack_top(float shield_reserve) {
  // The tests use a reserve of 38 when there are shield points or shielded armour, giving 720 - 96
  // - 10 = 614, and 20 otherwise, giving 632.
  return kHeight - (shield_reserve + 58.0f) - 10.0f;
}

// Bar and warning colours are compared exactly, so these must match the HUD's constants to the
// last bit.
constexpr gfx::Color kGreen{0.2f, 0.8f, 0.2f, 1.0f};
constexpr gfx::Color kYellow{0.8f, 0.8f, 0.2f, 1.0f};
constexpr gfx::Color kOrange{0.8f, 0.53f, 0.2f, 1.0f};
constexpr gfx::Color kRed{0.8f, 0.2f, 0.2f, 1.0f};

TEST(Hud, NoArmourHeaderIsWhiteWithoutAShieldRowButKeepsTheShieldReserve) {
  HudBench bench;
  proto::PlayerSnapshot player = plain_player();
  // Shield points without armour draw no shield row, yet they still move the stack up to 614, as
  // if the row were there.
  player.shield_current = 30.0f;
  bench.draw(player);

  const float top = stack_top(38.0f);
  const auto header = text(bench.canvas, "NO ARMOR");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->baseline, (gfx::Point{18.0f, top + 18.0f}));
  EXPECT_EQ(header->color, gfx::kWhite);
  EXPECT_EQ(header->size, 16);
  EXPECT_TRUE(texts(bench.canvas, "SH").empty());
  // The first row under the header is HP.
  const auto hp = text(bench.canvas, "HP");
  ASSERT_TRUE(hp);
  // Rows start 25 pixels below the stack top, and a row's text sits 12 pixels lower still: 614 +
  // 25 + 12 = 651.
  EXPECT_EQ(hp->baseline, (gfx::Point{18.0f, top + 25.0f + 12.0f}));
}

TEST(Hud, ArmourHeaderIsTheUpperCaseNameColouredByProtection) {
  const struct {
    ItemKindTag armor;
    gfx::Color color;
  } cases[] = {
      {ItemKindTag::ArmorVaporVest, {150.0f / 255.0f, 220.0f / 255.0f, 150.0f / 255.0f, 1.0f}},
      {ItemKindTag::ArmorVanguardRig, {100.0f / 255.0f, 150.0f / 255.0f, 220.0f / 255.0f, 1.0f}},
      {ItemKindTag::ArmorBulwarkPlate, {200.0f / 255.0f, 120.0f / 255.0f, 50.0f / 255.0f, 1.0f}},
  };
  for (const auto& c : cases) {
    HudBench bench;
    proto::PlayerSnapshot player = plain_player();
    wear_armor(player, c.armor);
    bench.draw(player);
    std::string name(item_def(c.armor)->name);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const auto header = text(bench.canvas, name);
    ASSERT_TRUE(header) << name;
    EXPECT_TRUE(color_near(header->color, c.color)) << name;
  }
}

// The shield row of armour with a shield, at `current` points and time t.
struct ShieldRow {
  Canvas::FillRect fill;
  std::string value;
};
// Draws one frame and picks out the shield row. Pass `out` to go on reading the same canvas
// afterwards; otherwise a local bench is used and dropped on return.
ShieldRow shield_row(float current, double t, bool regen_blocked = false, HudBench* out = nullptr) {
  HudBench local;
  HudBench& bench = out != nullptr ? *out : local;
  proto::PlayerSnapshot player = plain_player();
  wear_armor(player, ItemKindTag::ArmorBulwarkPlate);
  player.shield_current = current;
  player.shield_regen_blocked = regen_blocked;
  bench.draw(player, {.now = t});
  const float y = stack_top(38.0f) + 25.0f;
  const auto fills = fills_at(bench.canvas, 40.0f, y);
  // ASSERT_EQ cannot be used in a function that returns a value, so a wrong count is reported here
  // and an empty fill is returned below.
  EXPECT_EQ(fills.size(), 2u);  // background, fill
  const auto value = text(bench.canvas, fmt::format("{}", static_cast<int>(current)));
  return {fills.size() == 2 ? fills[1] : Canvas::FillRect{}, value ? value->text : ""};
}

TEST(Hud, ShieldRowIsGreyWhenEmptyAndPulsesWhileRecharging) {
  const float capacity = armor_stats_of(ItemKindTag::ArmorBulwarkPlate)->shield_hp;
  const ShieldRow empty = shield_row(0.0f, 0.0);
  // An empty shield still records its fill, with width 0, so the row has two rectangles in this
  // case too.
  EXPECT_EQ(empty.fill.rect.w, 0.0f);
  EXPECT_EQ(empty.fill.color, (gfx::Color{0.3f, 0.3f, 0.3f, 0.8f}));
  EXPECT_EQ(empty.value, "0");

  // 40 % of the capacity: p = 0.85 + 0.15 sin(4t) runs from 0.7 to 1.
  const float part = 0.4f * capacity;
  const struct {
    double t;
    float p;
  } cases[] = {{0.0, 0.85f}, {std::numbers::pi / 8.0, 1.0f}, {3.0 * std::numbers::pi / 8.0, 0.7f}};
  for (const auto& c : cases) {
    const ShieldRow row = shield_row(part, c.t);
    EXPECT_NEAR(row.fill.rect.w, 40.0f, 1e-3f);
    EXPECT_TRUE(color_near(row.fill.color, {0.302f * c.p, 0.502f * c.p, c.p, 1.0f})) << c.t;
  }
  // A full shield does not pulse: at t = 0 the pulse would dim the colour to 0.85, but it is drawn
  // at full strength.
  EXPECT_EQ(shield_row(capacity, 0.0).fill.color, (gfx::Color{0.302f, 0.502f, 1.0f, 1.0f}));
}

TEST(Hud, BlockedShieldRegenHatchesTheBarAndSaysSo) {
  HudBench bench;
  shield_row(20.0f, 0.0, true, &bench);
  const float y = stack_top(38.0f) + 25.0f;
  const auto lines = bench.canvas.all<Canvas::Line>();
  ASSERT_EQ(lines.size(), 28u);
  // o = 40: a = 80, the full 12-pixel diagonal; o = 96: a = 136, cut at the bar's end.
  EXPECT_EQ(lines[13].a, (gfx::Point{80.0f, y}));
  EXPECT_EQ(lines[13].b, (gfx::Point{92.0f, y + 12.0f}));
  EXPECT_EQ(lines[27].a, (gfx::Point{136.0f, y}));
  // The bar ends at 40 + 100 = 140, so a line from 136 has 4 pixels left and stops 4 pixels down.
  EXPECT_EQ(lines[27].b, (gfx::Point{140.0f, y + 4.0f}));
  const auto label = text(bench.canvas, "NO REGEN");
  ASSERT_TRUE(label);
  // After the value, clear of the bar.
  EXPECT_EQ(label->baseline, (gfx::Point{144.0f + width_of("20", 14) + 8.0f, y + 10.0f}));
}

TEST(Hud, LoadRowColourAndFillFollowTheLoadRatio) {
  // The fill shows the load ratio against 1.6, not against 1: 20 / 40 = 0.5 fills 0.5 / 1.6 =
  // 31.25 of the 100 pixels. The bonus shifts the colour threshold from 0.7 to 0.9 and leaves the
  // width alone.
  const struct {
    float carried;
    float maximum;
    float bonus;
    gfx::Color color;
    float width;
  } cases[] = {
      {10.0f, 0.0f, 0.0f, kGreen, 0.0f},       // no capacity: empty and green
      {20.0f, 40.0f, 0.0f, kGreen, 31.25f},    // 0.5
      {32.0f, 40.0f, 0.0f, kYellow, 50.0f},    // 0.8, above 0.7
      {32.0f, 40.0f, 0.2f, kGreen, 50.0f},     // 0.8, not above 0.9
      {42.0f, 40.0f, 0.0f, kOrange, 65.625f},  // 1.05
      {54.0f, 40.0f, 0.0f, kRed, 84.375f},     // 1.35: red and 84 % full
      {64.0f, 40.0f, 0.0f, kRed, 100.0f},      // 1.6 fills it
  };
  for (const auto& c : cases) {
    HudBench bench;
    proto::PlayerSnapshot player = plain_player();
    player.carry_weight = c.carried;
    player.max_carry_weight = c.maximum;
    player.threshold_bonus = c.bonus;
    bench.draw(player);
    // Load is the third row, two steps of 18 pixels below the first: 632 + 25 + 36 = 693.
    const float y = stack_top(20.0f) + 25.0f + 2.0f * 18.0f;
    const auto fills = fills_at(bench.canvas, 40.0f, y);
    ASSERT_EQ(fills.size(), 2u) << c.carried;
    EXPECT_EQ(fills[1].color, c.color) << c.carried << " of " << c.maximum;
    EXPECT_NEAR(fills[1].rect.w, c.width, 1e-3f) << c.carried << " of " << c.maximum;
  }
}

TEST(Hud, HealthRowColoursByShareAndAZeroMaximumFillsNothing) {
  // A maximum of 0 or below must not be divided by; the share counts as nothing, so the bar is red
  // and empty even with 50 health.
  const struct {
    std::int32_t health;
    std::int32_t maximum;
    gfx::Color color;
    float width;
  } cases[] = {{80, 100, kGreen, 80.0f},
               {50, 100, kYellow, 50.0f},
               {20, 100, kRed, 20.0f},
               {50, 0, kRed, 0.0f},
               {50, -5, kRed, 0.0f}};
  for (const auto& c : cases) {
    HudBench bench;
    proto::PlayerSnapshot player = plain_player();
    player.health = c.health;
    player.max_health = c.maximum;
    bench.draw(player);
    const auto fills = fills_at(bench.canvas, 40.0f, stack_top(20.0f) + 25.0f);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].color, c.color) << c.health << "/" << c.maximum;
    EXPECT_EQ(fills[1].rect.w, c.width) << c.health << "/" << c.maximum;
  }
}

TEST(Hud, DownedBoxShowsTheTimerAndStabilizedTitle) {
  HudBench bench;
  proto::PlayerSnapshot player = plain_player();
  player.downed = proto::DownedState{30.0f, 60.0f, 0.0f};
  bench.draw(player);
  // The box starts 60 pixels above the stack, at 632 - 60 = 572.
  const float b = stack_top(20.0f) - 60.0f;
  ASSERT_TRUE(text(bench.canvas, "DOWNED"));
  EXPECT_EQ(text(bench.canvas, "30/60")->baseline, (gfx::Point{128.0f, b + 30.0f}));
  // Half of the time is left, 30 of 60, and fills 40 pixels, so the full bar is 80 wide.
  EXPECT_EQ(fills_at(bench.canvas, 40.0f, b + 20.0f).at(1).rect.w, 40.0f);

  // A total of 0 seconds leaves the bar empty instead of dividing by zero; the last value, 1
  // instead of 0, switches the title.
  player.downed = proto::DownedState{30.0f, 0.0f, 1.0f};
  bench.redraw(player);
  ASSERT_TRUE(text(bench.canvas, "STABILIZED"));
  EXPECT_EQ(fills_at(bench.canvas, 40.0f, b + 20.0f).at(1).rect.w, 0.0f);
}

// The weapon panel's first baseline without a condition line.
constexpr float kPanelBaseline = kHeight - 126.0f - 54.0f - 8.0f + 18.0f;

TEST(Hud, WeaponLabelEndsTenPixelsFromTheRightEdge) {
  HudBench bench;
  bench.draw(plain_player());
  const auto label = text(bench.canvas, "NO WEAPON");
  ASSERT_TRUE(label);
  // The label is right-aligned: its left edge moves with the text's width so that the end stays at
  // 1270.
  EXPECT_FLOAT_EQ(label->baseline.x + width_of("NO WEAPON", 16), kWidth - 10.0f);
  EXPECT_EQ(label->baseline.y, kPanelBaseline);

  proto::PlayerSnapshot armed = plain_player();
  armed.weapon_type = ItemKindTag::WeaponViper;
  armed.weapon_ammo_clip = 7;
  bench.redraw(armed);
  // Clip and clip size follow the name after two spaces.
  const std::string expected = fmt::format("{}  7/{}", item_def(ItemKindTag::WeaponViper)->name,
                                           weapon_stats_of(ItemKindTag::WeaponViper)->clip_size);
  EXPECT_TRUE(text(bench.canvas, expected)) << expected;
}

TEST(Hud, AmmunitionLineShowsPrefixAndSpareCount) {
  // An unknown spare count is treated like 0, as empty. 12 rounds still count as low, while 20 are
  // shown without a warning.
  const struct {
    std::optional<std::uint32_t> spare;
    std::string count;
    gfx::Color color;
  } cases[] = {{0, "!EMPTY!", kRed},
               {std::nullopt, "!EMPTY!", kRed},
               {12, "!LOW x12", kRed},
               {20, "x20", gfx::kWhite}};
  const gfx::Color sabot{150.0f / 255.0f, 200.0f / 255.0f, 1.0f, 1.0f};
  for (const auto& c : cases) {
    HudBench bench;
    proto::PlayerSnapshot player = plain_player();
    player.loaded_ammo_type = ItemKindTag::AmmoMediumSabot;
    player.loaded_ammo_available = c.spare;
    bench.draw(player);
    const float baseline = kPanelBaseline + 18.0f;
    const std::string line = "Sabot  " + c.count;
    const float x = kWidth - 10.0f - width_of(line, 14);
    // The complete line is drawn once, as the shadow one pixel right and down. The visible text
    // comes as two pieces, prefix and count, because they have different colours.
    const auto shadow = text(bench.canvas, line);
    ASSERT_TRUE(shadow) << line;
    EXPECT_EQ(shadow->baseline, (gfx::Point{x + 1.0f, baseline + 1.0f}));
    const auto prefix = text(bench.canvas, "Sabot");
    ASSERT_TRUE(prefix);
    EXPECT_EQ(prefix->baseline, (gfx::Point{x, baseline}));
    EXPECT_EQ(prefix->color, sabot);
    const auto count = text(bench.canvas, c.count);
    ASSERT_TRUE(count);
    // The count starts after the prefix and its two spaces, which puts it right over the count in
    // the shadow.
    EXPECT_FLOAT_EQ(count->baseline.x, x + width_of("Sabot  ", 14));
    EXPECT_EQ(count->color, c.color);
  }
}

TEST(Hud, AmmunitionLineNamesTheRoundsTypeAsThePlayerReadsIt) {
  const gfx::Color kinetic{1.0f, 230.0f / 255.0f, 150.0f / 255.0f, 1.0f};
  const gfx::Color sabot{150.0f / 255.0f, 200.0f / 255.0f, 1.0f, 1.0f};
  const struct {
    ItemKindTag kind;
    std::optional<std::string> prefix;
    gfx::Color color;
  } cases[] = {{ItemKindTag::AmmoLightKinetic, "Kinetic", kinetic}, {ItemKindTag::AmmoMediumKinetic, "Kinetic", kinetic},
               {ItemKindTag::AmmoHeavyKinetic, "Kinetic", kinetic}, {ItemKindTag::AmmoLightSabot, "Sabot", sabot},
               {ItemKindTag::AmmoMediumSabot, "Sabot", sabot},      {ItemKindTag::AmmoHeavySabot, "Sabot", sabot},
               {ItemKindTag::Scrap, std::nullopt, gfx::kWhite}};
  for (const auto& c : cases) {
    SCOPED_TRACE(item_kind_name(c.kind));
    HudBench bench;
    proto::PlayerSnapshot player = plain_player();
    player.loaded_ammo_type = c.kind;
    player.loaded_ammo_available = 40;
    bench.draw(player);
    if (c.prefix) {
      const auto prefix = text(bench.canvas, *c.prefix);
      ASSERT_TRUE(prefix);
      EXPECT_EQ(prefix->color, c.color);
      EXPECT_TRUE(text(bench.canvas, *c.prefix + "  x40"));
    } else {
      EXPECT_TRUE(text(bench.canvas, "x40"));
    }
    // The search is case-sensitive, so "Kinetic" and "Sabot" pass while the upper-case codes would
    // be found in any text of the frame.
    for (const std::string_view code : {"KINE", "SABO"}) {
      for (const auto& drawn : bench.canvas.all<Canvas::Text>()) {
        EXPECT_EQ(drawn.text.find(code), std::string::npos) << drawn.text;
      }
    }
  }
}

TEST(Hud, ConditionLineTakesTheLowerOfConditionAndDurabilityButTheWarningTheConditionAlone) {
  HudBench bench;
  proto::PlayerSnapshot player = plain_player();
  player.weapon_condition = 0.5f;
  player.weapon_durability = 0.3f;
  bench.draw(player);
  // The condition line makes the panel 72 high instead of 54, which lifts its first baseline by 18
  // pixels, from 550 to 532.
  const float baseline = kHeight - 126.0f - 72.0f - 8.0f + 18.0f;
  const auto line = text(bench.canvas, "CND 30%");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->baseline.y, baseline + 36.0f);
  EXPECT_EQ(line->color, (gfx::Color{1.0f, 0.314f, 0.314f, 1.0f}));
  // The lower value, 0.3, is what the line shows, but the warning looks at the condition of 0.5
  // alone and stays away.
  EXPECT_FALSE(text(bench.canvas, "! BATTERED !"));

  player.weapon_condition = 0.3f;
  // Now the condition itself is 0.3, and with no durability set there is nothing to compare it
  // with.
  player.weapon_durability.reset();
  bench.redraw(player);
  const auto warning = text(bench.canvas, "! BATTERED !");
  ASSERT_TRUE(warning);
  EXPECT_EQ(warning->baseline, (gfx::Point{kWidth - 210.0f, baseline - 18.0f - 25.0f}));
}

TEST(Hud, StowedWeaponLineSitsUnderTheConditionLine) {
  HudBench bench;
  proto::PlayerSnapshot player = plain_player();
  proto::StowedWeaponSummary stowed;
  stowed.item_kind = ItemKindTag::WeaponHornet;
  // The stowed weapon's condition is on a scale of 100, while its durability, like the held
  // weapon's condition, runs from 0 to 1. The lower of 90 and 0.5 * 100 is shown.
  stowed.condition = 90.0f;
  stowed.durability = 0.5f;  // lowers 90 to 50
  player.stowed_weapon = stowed;
  bench.draw(player);
  const std::string expected = fmt::format("ALT: {} CND 50%", item_def(ItemKindTag::WeaponHornet)->name);
  ASSERT_TRUE(text(bench.canvas, expected));
  EXPECT_EQ(text(bench.canvas, expected)->baseline.y, kPanelBaseline + 36.0f);

  player.weapon_condition = 0.7f;
  bench.redraw(player);
  // With the held weapon's condition line at 532 + 36 = 568, the stowed line moves to 584, 16
  // pixels beneath it.
  const float baseline = kHeight - 126.0f - 72.0f - 8.0f + 18.0f;
  EXPECT_EQ(text(bench.canvas, expected)->baseline.y, baseline + 52.0f);

  player.stowed_weapon->durability.reset();  // 90: not worn enough to show
  bench.redraw(player);
  EXPECT_FALSE(text(bench.canvas, fmt::format("ALT: {} CND 90%", item_def(ItemKindTag::WeaponHornet)->name)));
}

TEST(Hud, CycleRingShowsHowFarTheCycleHasRun) {
  HudBench bench;
  proto::PlayerSnapshot player = plain_player();
  // 0.25 of 1.0 is the part still to run, so the ring shows the other three quarters.
  player.reticle_timer = proto::ReticleTimer{{}, 0.25f, 1.0f};
  bench.draw(player);
  const float top = kHeight - 126.0f - 54.0f - 8.0f;
  const auto arcs = bench.canvas.all<Canvas::Arc>();
  ASSERT_EQ(arcs.size(), 1u);
  // Left of the label and its glyph's place, level with the glyph: clear of the text.
  const float baseline = top + 18.0f;
  const gfx::Point centre = arcs[0].center;
  EXPECT_FLOAT_EQ(centre.y, baseline - 4.5f);
  bool label = false;
  for (const auto& t : bench.canvas.all<Canvas::Text>()) {
    // Matching the exact baseline skips the shadows, which lie one pixel lower, and size 16 picks
    // the label's line.
    if (t.baseline.y != baseline || t.size != 16) continue;
    label = true;
    EXPECT_LT(centre.x + 10.0f + 1.0f, t.baseline.x - 18.0f) << t.text;
  }
  // Makes sure the loop really compared something; without a matching text its check would pass
  // unnoticed.
  EXPECT_TRUE(label);
  const auto lines = bench.canvas.all<Canvas::Line>();
  ASSERT_EQ(lines.size(), 36u);  // three quarters of 48
  EXPECT_NEAR(lines[0].a.x, centre.x, 1e-3f);
  EXPECT_NEAR(lines[0].a.y, centre.y - 10.0f, 1e-3f);  // from the top, clockwise
  // With y pointing down, a first step to the right from the top means clockwise.
  EXPECT_GT(lines[0].b.x, lines[0].a.x);
}

TEST(Hud, WarningsAboveTheWeaponPanel) {
  HudBench bench;
  proto::PlayerSnapshot player = plain_player();
  player.weapon_jammed = true;
  player.weapon_condition = 0.0f;
  bench.draw(player, {.now = 0.25});
  const auto unjam = text(bench.canvas, "[R] Unjam");
  ASSERT_TRUE(unjam);
  // The unjam prompt stands 50 pixels above the panel's top: 514 - 50 = 464.
  EXPECT_EQ(unjam->baseline, (gfx::Point{kWidth - 210.0f, kHeight - 126.0f - 72.0f - 8.0f - 50.0f}));
  ASSERT_TRUE(text(bench.canvas, "BROKEN"));
  // The pulse's angle is six times the time, 6 * 0.25 = 1.5, and the absolute value keeps the
  // alpha between 0.7 and 1.
  EXPECT_NEAR(text(bench.canvas, "BROKEN")->color.a, 0.7f + 0.3f * std::abs(std::sin(1.5f)), 1e-5f);

  player.weapon_condition = 0.1f;
  player.weapon_jammed = false;
  bench.redraw(player);
  EXPECT_FALSE(text(bench.canvas, "[R] Unjam"));
  // The wording follows the condition: 0 is broken, 0.1 damaged, and 0.3 in the test further up
  // battered.
  ASSERT_TRUE(text(bench.canvas, "!! DAMAGED !!"));
}

// Quick slots.

proto::QuickSlotSummary slot_of(std::optional<ItemKind> kind, std::uint32_t count,
                                std::optional<ItemKind> remembered = std::nullopt) {
  // An emptied slot has no kind and a count of 0, but `remembered` still names the item it held,
  // which is what the dimmed icon is drawn from.
  proto::QuickSlotSummary summary;
  summary.item_kind = kind;
  summary.count = count;
  summary.second_kind = remembered;
  return summary;
}

// The grid begins 186 pixels from the right edge and 126 from the bottom: 1280 - 186 = 1094 and
// 720 - 126 = 594.
constexpr gfx::Rect kSlot0{1094.0f, 594.0f, 56.0f, 56.0f};

TEST(Hud, UsedUpQuickSlotTurnsDashedAndFlashesTwice) {
  HudBench bench;
  proto::PlayerSnapshot player = plain_player();
  player.quick_slots[0] = slot_of(ItemKindTag::Bandage, 1);
  // This frame with the slot filled has to come first: the flash is set off by the change from
  // filled to empty.
  bench.draw(player, {.now = 10.0});
  EXPECT_EQ(fills_at(bench.canvas, kSlot0.x, kSlot0.y).at(0).color,
            (gfx::Color{0.059f, 0.059f, 0.098f, 1.0f}));

  player.quick_slots[0] = slot_of(std::nullopt, 0, ItemKindTag::Bandage);
  // The flash outline lies one pixel outside the slot on each side, which tells it apart from the
  // slot's own border.
  const gfx::Rect flash{kSlot0.x - 1.0f, kSlot0.y - 1.0f, 58.0f, 58.0f};
  const auto flash_alpha = [&](double t) -> std::optional<float> {
    bench.redraw(player, {.now = t});
    for (const auto& o : bench.canvas.all<Canvas::RectOutline>()) {
      if (o.rect == flash) return o.color.a;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(flash_alpha(10.5));                // the flash starts on the frame that sees the slot run empty
  EXPECT_NEAR(*flash_alpha(10.6), 1.0f, 1e-4f);  // first pulse at its peak
  // The alpha fits the absolute sine of 2 pi * elapsed / 0.4: after 0.1 s the angle is pi / 2 and
  // the value 1; after 0.25 s it is 1.25 pi and the value 0.7071.
  EXPECT_NEAR(*flash_alpha(10.75), 0.7071f, 1e-3f);  // second pulse, halfway down
  EXPECT_FALSE(flash_alpha(10.9));                   // over after 0.4 s

  // Dashed border: eight dashes on each of the four edges; the icon at 35 %.
  EXPECT_EQ(fills_at(bench.canvas, kSlot0.x, kSlot0.y).at(0).color,
            (gfx::Color{0.039f, 0.039f, 0.059f, 1.0f}));
  // The canvas now holds the frame of 10.9, drawn by the last call of flash_alpha, so the flash is
  // over and does not mix with these checks.
  const auto dashes = bench.canvas.all<Canvas::Line>();
  ASSERT_EQ(dashes.size(), 32u);
  // A dash of 4 and a gap of 3 repeat every 7 pixels, 56 / 7 = 8 times per edge. Dashes of
  // opposite edges alternate, so index 2 is the second on the top edge, and index 17 is the first
  // on the right one.
  EXPECT_EQ(dashes[2].a, (gfx::Point{kSlot0.x + 7.0f, kSlot0.y}));
  EXPECT_EQ(dashes[2].b, (gfx::Point{kSlot0.x + 11.0f, kSlot0.y}));
  EXPECT_EQ(dashes[17].a, (gfx::Point{kSlot0.x + 56.0f, kSlot0.y}));
  const auto icons = bench.canvas.all<Canvas::TextureQuad>();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].dest, (gfx::Rect{kSlot0.x + 6.0f, kSlot0.y + 6.0f, 44.0f, 44.0f}));
  // The icon stays visible at 35 % as a reminder of the item that ran out.
  EXPECT_EQ(icons[0].options.tint.a, 0.35f);
  EXPECT_TRUE(texts(bench.canvas, "0").empty());  // no count without a kind
}

TEST(Hud, QuickSlotCountAndNumber) {
  HudBench bench;
  proto::PlayerSnapshot player = plain_player();
  player.quick_slots[4] = slot_of(ItemKindTag::StimPack, 1);
  player.quick_slots[5] = slot_of(ItemKindTag::Bandage, 5);
  bench.draw(player);
  // Slots fill rows of three, 60 pixels apart, so slot 4 is in column 1 of row 1: x = 1094 + 60, y
  // = 594 + 60.
  const gfx::Rect slot4{1094.0f + 60.0f, 654.0f, 56.0f, 56.0f};
  const auto low = text(bench.canvas, "1");
  ASSERT_TRUE(low);
  // The count is right-aligned, 3 pixels in from the box's right and bottom edges.
  EXPECT_EQ(low->baseline, (gfx::Point{slot4.x + 56.0f - width_of("1", 14) - 3.0f, slot4.y + 53.0f}));
  EXPECT_EQ(low->color, kRed);
  EXPECT_EQ(text(bench.canvas, "5")->color, gfx::kWhite);
  // A slot's number is its index plus 3: slot 4 shows 7, and the tooltip of slot 2 below names
  // [5]. Each number is drawn twice, the shadow first.
  const auto number = texts(bench.canvas, "7");
  ASSERT_EQ(number.size(), 2u);
  // The digit's top clears the box's top edge.
  EXPECT_EQ(number[0].baseline, (gfx::Point{slot4.x + 5.0f, slot4.y + 16.0f}));
  EXPECT_EQ(number[1].baseline, (gfx::Point{slot4.x + 4.0f, slot4.y + 15.0f}));
}

// The tooltip rectangle of a hover over `slot` of a w x h screen after `rest` seconds.
std::optional<gfx::Rect> tooltip_after(std::size_t slot, float w, float h, double rest) {
  Canvas canvas{{w, h}};
  ui::UiRenderer ui = screen_ui(w, h);
  proto::PlayerSnapshot player = plain_player();
  player.quick_slots[slot] = slot_of(ItemKindTag::Bandage, 3);
  const float x = w - 186.0f + 60.0f * static_cast<float>(slot % 3);
  const float y = h - 126.0f + 60.0f * static_cast<float>(slot / 3);
  // The pointer rests 10 pixels inside the slot. The first frame starts the hover, and the second,
  // with the same pointer and the same ui, sees how long it has lasted.
  const ui::HudInput first{.now = 0.0, .pointer = {x + 10.0f, y + 10.0f}};
  draw_hud(canvas, ui, snapshot_of(player), ui::ui_test::icon_sheet(), nullptr, nullptr, first);
  canvas.clear_commands();
  draw_hud(canvas, ui, snapshot_of(player), ui::ui_test::icon_sheet(), nullptr, nullptr,
           {.now = rest, .pointer = first.pointer});
  for (const auto& r : canvas.all<Canvas::FillRect>()) {
    // The tooltip has no other mark in the recording, so it is found by its background colour;
    // changing that colour in the HUD makes this return nothing.
    if (r.color == gfx::Color{0.157f, 0.157f, 0.251f, 1.0f}) return r.rect;
  }
  return std::nullopt;
}

TEST(Hud, TooltipAfterAShortRestStaysOnScreen) {
  // The delay lies between 0.2 and 0.3 seconds of rest.
  EXPECT_FALSE(tooltip_after(2, kWidth, kHeight, 0.2));
  const auto right = tooltip_after(2, kWidth, kHeight, 0.3);
  ASSERT_TRUE(right);
  // Left of the grid, level with the slot: clear of the weapon panel above it.
  EXPECT_FLOAT_EQ(right->x + right->w, kWidth - 186.0f - 6.0f);
  EXPECT_EQ(right->y, kHeight - 126.0f);
  const float hint = width_of("Press [5] to use", 12);
  const float name = width_of(item_def(ItemKindTag::Bandage)->name, 16);
  // The wider of the two lines sets the width, plus 8 pixels of padding on each side.
  EXPECT_FLOAT_EQ(right->w, std::max(hint, name) + 16.0f);

  // A short window: still level with the slot and inside the window.
  const auto low = tooltip_after(0, 400.0f, 150.0f, 1.0);
  ASSERT_TRUE(low);
  // Slot 0 starts at 150 - 126 = 24 here, so the tooltip can stay level with it; across, it keeps
  // at least 4 pixels from the left edge.
  EXPECT_EQ(low->y, 150.0f - 126.0f);
  EXPECT_GE(low->x, 4.0f);
}

// Fire-mode glyphs.

TEST(Hud, EveryFireModeOfEveryCatalogueWeaponHasARegisteredGlyph) {
  const render::SpriteRegistry registry = render::build_sprite_registry();
  int weapons = 0;
  for (int tag = 0; tag < static_cast<int>(kItemKindCount); ++tag) {
    const WeaponStats* weapon = weapon_stats_of(static_cast<ItemKindTag>(tag));
    if (weapon == nullptr) continue;
    ++weapons;
    const auto modes = weapon_stats_with_mods(*weapon, {}).fire_modes;
    // Every index a byte can carry, including those past the list.
    for (std::size_t index = 0; index <= 255; ++index) {
      const render::SpriteId id = fire_mode_glyph_id(modes, index);
      EXPECT_GE(id, 700u);
      EXPECT_LE(id, 706u);
      EXPECT_NE(registry.get(id), nullptr) << tag << " " << index;
    }
  }
  // Guards against a loop that finds too few weapons and passes; a weapon added to the catalogue
  // means raising this number.
  EXPECT_EQ(weapons, 24);
}

// A weapon of the catalogue that offers two or more fire modes.
std::optional<ItemKindTag> selectable_weapon() {
  for (int tag = 0; tag < static_cast<int>(kItemKindCount); ++tag) {
    const WeaponStats* weapon = weapon_stats_of(static_cast<ItemKindTag>(tag));
    // Two modes are the least that make index 1 valid, which the glyph test selects.
    if (weapon != nullptr && weapon->fire_modes.size() >= 2) return static_cast<ItemKindTag>(tag);
  }
  return std::nullopt;
}

TEST(Hud, FireModeGlyphSitsLeftOfTheLabelFromTheMapRenderersSheet) {
  const auto tag = selectable_weapon();
  ASSERT_TRUE(tag);
  HudBench bench;
  auto kit = render::KitMaterial::create(bench.canvas);
  ASSERT_TRUE(kit.ok());
  render::SheetTextures sheets;
  for (auto& texture : sheets.textures) {
    // One opaque white pixel per sheet is enough: the recording canvas is asked which texture and
    // which source rectangle were used, not what they look like.
    const std::vector<std::uint8_t> pixel(4, 255);
    texture = bench.canvas.create_texture(1, 1, pixel).value();
  }
  const render::MapRenderer map = render::MapRenderer::create(1, sheets, kit.value());

  proto::PlayerSnapshot player = plain_player();
  player.weapon_type = *tag;
  player.weapon_option_index = 1;
  // Drops whatever the setup recorded, so that the counts below cover the HUD's own commands.
  bench.canvas.clear_commands();
  bench.draw(player, {}, &map, &map.registry);

  const auto modes = weapon_stats_of(*tag)->fire_modes;
  // Glyph ids start at 700 and follow the number of the mode's kind.
  const render::SpriteId id = 700 + static_cast<render::SpriteId>(modes[1].mode.kind);
  const render::SpriteEntry* entry = map.registry.get(id);
  ASSERT_NE(entry, nullptr);
  const std::string label(item_def(*tag)->name);
  const auto quads = bench.canvas.all<Canvas::TextureQuad>();
  // The quick slots are empty and draw no icons, which leaves the glyph as the one textured quad.
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].texture_id, sheets[entry->sheet].id());
  // The glyph is 18 wide and begins 22 pixels left of the label, leaving a gap of 4 between them.
  EXPECT_FLOAT_EQ(quads[0].dest.x, kWidth - 10.0f - width_of(label, 16) - 22.0f);
  EXPECT_EQ(quads[0].dest.y, kPanelBaseline - 13.5f);
  EXPECT_EQ(quads[0].dest.w, 18.0f);
  EXPECT_EQ(quads[0].options.source, (gfx::Rect{static_cast<float>(entry->x), static_cast<float>(entry->y),
                                                static_cast<float>(entry->w), static_cast<float>(entry->h)}));
  // Drawn before the label.
  const auto& commands = bench.canvas.commands();
  // The command count stands for "not found yet", so the loop keeps the first match of each kind.
  std::size_t glyph_at = commands.size();
  std::size_t label_at = commands.size();
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (std::holds_alternative<Canvas::TextureQuad>(commands[i]) && glyph_at == commands.size()) glyph_at = i;
    const auto* t = std::get_if<Canvas::Text>(&commands[i]);
    if (t != nullptr && t->text == label && label_at == commands.size()) label_at = i;
  }
  EXPECT_LT(glyph_at, label_at);

  // Without the registry no glyph.
  bench.canvas.clear_commands();
  // The map alone is not enough: the registry is what tells where on its sheet the glyph lies.
  bench.draw(player, {}, &map, nullptr);
  EXPECT_TRUE(bench.canvas.all<Canvas::TextureQuad>().empty());
}

}  // namespace
}  // namespace ferrow::game
