/*
 * Draws the heads-up display from the local player's snapshot. draw_hud opens a region as large as
 * the window, then draws the vitals stack, the bleeding and downed warnings, the weapon panel, the
 * quick slots and the weapon warnings. The stack is anchored to the bottom of the window and grows
 * upward, and draw_vitals returns its top so that the warnings can be placed above it; the weapon
 * panel's top is handed on in the same way. Within the stack, the rows are first collected in a
 * list, which is then walked once to size the backing plate and once to draw.
 */
#include "ferrow/game/hud/hud.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/shared/equipment.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/saturating.hpp"
#include "ferrow/ui/hud_plate.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "hud/hud_drawing.hpp"

namespace ferrow::game {

namespace hud_detail {
namespace {

// Vitals stack geometry.
constexpr float kStackLeft = 18.0f;
constexpr float kStackBottomMargin = 10.0f;
// Heights summed to find the stack's top. An armour row adds 18 and a shield row 38 - 20 = 18, one
// kRowStep each, so drawing either row raises the header while HP, SP and WT keep their places.
constexpr float kArmorRowReserve = 18.0f;
constexpr float kShieldRowReserve = 38.0f;
constexpr float kNoShieldReserve = 20.0f;
constexpr float kFixedRowsReserve = 18.0f + 18.0f + 18.0f + 4.0f;
constexpr float kHeaderBaseline = 18.0f;
constexpr float kHeaderGap = 25.0f;
constexpr std::uint16_t kHeaderSize = 16;
constexpr std::uint16_t kRowTextSize = 14;
constexpr float kBarLeft = 40.0f;
constexpr float kBarWidth = 100.0f;
constexpr float kBarHeight = 12.0f;
constexpr float kLabelBaseline = 12.0f;
constexpr float kValueLeft = 144.0f;
constexpr float kValueBaseline = 10.0f;
constexpr float kRowStep = 18.0f;
constexpr gfx::Color kBarOutline{0.5f, 0.5f, 0.5f, 1.0f};
constexpr gfx::Color kBarBackground{0.2f, 0.2f, 0.2f, 0.8f};

// Armour header colours by protection.
constexpr float kHeavyProtection = 50.0f;
constexpr float kMediumProtection = 25.0f;
constexpr gfx::Color kHeavyArmor{200.0f / 255.0f, 120.0f / 255.0f, 50.0f / 255.0f, 1.0f};
constexpr gfx::Color kMediumArmor{100.0f / 255.0f, 150.0f / 255.0f, 220.0f / 255.0f, 1.0f};
constexpr gfx::Color kLightArmor{150.0f / 255.0f, 220.0f / 255.0f, 150.0f / 255.0f, 1.0f};

// Shield row.
constexpr gfx::Color kShieldEmpty{0.3f, 0.3f, 0.3f, 0.8f};
constexpr gfx::Color kShieldFull{0.302f, 0.502f, 1.0f, 1.0f};
constexpr float kShieldPulseBase = 0.85f;
constexpr float kShieldPulseDepth = 0.15f;
constexpr double kShieldPulseRate = 4.0;
// Left ends of the hatch lines before clipping, measured from the bar's left edge. They start one
// run before the bar so that its lower left corner is hatched as well.
constexpr int kHatchFirstOffset = -12;
constexpr int kHatchLastOffset = 96;
constexpr int kHatchStep = 4;
// Equal to kBarHeight: the lines fall at 45 degrees, so an unclipped one reaches exactly from the
// bar's top to its bottom. Change both together.
constexpr float kHatchRun = 12.0f;
constexpr gfx::Color kHatchColor{1.0f, 0.3f, 0.3f, 0.55f};
// "NO REGEN" follows the shield's value, clear of the bar it would cover.
constexpr float kNoRegenGap = 8.0f;
constexpr gfx::Color kNoRegenColor{1.0f, 0.55f, 0.55f, 1.0f};
constexpr std::string_view kNoRegen = "NO REGEN";

// Armour, health, stamina and load rows.
constexpr gfx::Color kArmorBackground{0.15f, 0.15f, 0.15f, 0.8f};
constexpr gfx::Color kArmorFill{0.4f, 0.4f, 0.4f, 1.0f};
constexpr gfx::Color kGreen{0.2f, 0.8f, 0.2f, 1.0f};
constexpr gfx::Color kYellow{0.8f, 0.8f, 0.2f, 1.0f};
constexpr gfx::Color kOrange{0.8f, 0.53f, 0.2f, 1.0f};
constexpr gfx::Color kRed{0.8f, 0.2f, 0.2f, 1.0f};
constexpr float kHealthHigh = 0.75f;
constexpr float kHealthLow = 0.25f;
constexpr gfx::Color kStaminaFill{0.2f, 0.8f, 0.8f, 1.0f};
constexpr float kOverloaded = 1.3f;
constexpr float kFullLoad = 1.0f;
constexpr float kLoadWarningBase = 0.7f;
// The load that fills the WT bar. It lies above kOverloaded so that the bar still moves past full
// load: a load of 1.0 fills 62.5 of the 100 units and 1.3 fills 81.25.
constexpr float kLoadBarSpan = 1.6f;

// Warnings above the stack.
constexpr float kBleedingLeft = 10.0f;
constexpr float kBleedingRise = 30.0f;
constexpr gfx::Color kBleedingColor{0.9f, 0.1f, 0.1f, 0.9f};
constexpr double kBleedingPulseRate = 4.0;
constexpr float kDownedRise = 60.0f;
// Only x, w and h are read; draw_downed_box works out y from the top of the stack.
constexpr gfx::Rect kDownedBox{10.0f, 0.0f, 180.0f, 40.0f};
constexpr gfx::Color kDownedFill{0.15f, 0.1f, 0.0f, 0.85f};
constexpr gfx::Color kDownedAmber{0.9f, 0.7f, 0.1f, 1.0f};
constexpr float kDownedOutline = 2.0f;
constexpr double kStabilizedPulseRate = 2.0;
constexpr double kDownedPulseRate = 4.0;
constexpr float kDownedBarWidth = 80.0f;
constexpr gfx::Color kDownedBarBackground{0.2f, 0.15f, 0.0f, 0.8f};
constexpr float kDownedValueLeft = 128.0f;

// One bar row of the stack.
struct BarRow {
  std::string_view label;
  gfx::Color background;
  gfx::Color fill;
  float fraction = 0.0f;
};

// The order matters: the fill covers the background and the outline goes on last, so that the fill
// can't hide it.
void draw_bar_frame(gfx::Canvas& canvas, const ui::UiRenderer& ui, const BarRow& row, float y) {
  draw_shadowed_text(canvas, ui.font, row.label, {kStackLeft, y + kLabelBaseline}, kRowTextSize, gfx::kWhite);
  canvas.draw_rect({kBarLeft, y, kBarWidth, kBarHeight}, row.background);
  canvas.draw_rect({kBarLeft, y, kBarWidth * fill_fraction(row.fraction), kBarHeight}, row.fill);
  canvas.draw_rect_outline({kBarLeft, y, kBarWidth, kBarHeight}, 1.0f, kBarOutline);
}

void draw_bar_value(gfx::Canvas& canvas, const ui::UiRenderer& ui, std::string_view text, float y) {
  draw_shadowed_text(canvas, ui.font, text, {kValueLeft, y + kValueBaseline}, kRowTextSize, gfx::kWhite);
}

// The kind of the item in the armour slot, whatever record holds it.
std::optional<ItemKind> armor_slot_kind(const proto::PlayerSnapshot& player) {
  // Missing equipment and an empty slot both give nullopt, which draw_vitals shows as "NO ARMOR".
  if (!player.equipment) return std::nullopt;
  const SlotData* slot = equipment_get(player.equipment->get(), EquipmentSlot::armor());
  if (slot == nullptr) return std::nullopt;
  // The generic lambda is compiled for each alternative of SlotData, so each of them must have an
  // item_kind that converts to ItemKind.
  return std::visit([](const auto& data) { return ItemKind(data.item_kind); }, *slot);
}

// Changes only the bytes a to z. Other bytes pass through, so multi-byte UTF-8 characters in a
// name stay intact.
std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The thresholds are inclusive and tested from the highest down: protection 50 is heavy, 49 medium
// and 24 light. Null, meaning no armour stats, gives white.
gfx::Color armor_color(const ArmorStats* armor) {
  if (armor == nullptr) return gfx::kWhite;
  if (armor->protection >= kHeavyProtection) return kHeavyArmor;
  if (armor->protection >= kMediumProtection) return kMediumArmor;
  return kLightArmor;
}

gfx::Color shield_color(float current, float capacity, double now) {
  // Written as a negation so that NaN also counts as empty.
  if (!(current > 0.0f)) return kShieldEmpty;
  if (current >= capacity) return kShieldFull;
  // A partly charged shield pulses between 0.70 and 1.00 of the full colour; a full one is steady.
  // Blue is p itself because kShieldFull.b is 1.
  const float p = kShieldPulseBase + kShieldPulseDepth * sine(now, kShieldPulseRate);
  return {kShieldFull.r * p, kShieldFull.g * p, p, 1.0f};
}

// Draws falling diagonals over the shield bar, clipped to its left and right edges.
void draw_regen_hatch(gfx::Canvas& canvas, float y) {
  const float right = kBarLeft + kBarWidth;
  for (int offset = kHatchFirstOffset; offset <= kHatchLastOffset; offset += kHatchStep) {
    const float a = kBarLeft + static_cast<float>(offset);
    // Clamping x alone would bend the line, so y is derived from the clamped x. At offset 96, a is
    // 136 and the line would end at 148; it is cut at 140, where y has fallen by 4 instead of 12.
    const float x1 = std::clamp(a, kBarLeft, right);
    const float x2 = std::clamp(a + kHatchRun, kBarLeft, right);
    canvas.draw_line({x1, y + x1 - a}, {x2, y + x2 - a}, 1.0f, kHatchColor);
  }
}

// Computes its left edge with the same sum as no_regen_left, which sizes the plate. If the two
// differ, the words no longer sit on their plate.
void draw_no_regen(gfx::Canvas& canvas, const ui::UiRenderer& ui, std::string_view value, float y) {
  const float left = kValueLeft + text_width(canvas, ui.font, value, kRowTextSize) + kNoRegenGap;
  draw_shadowed_text(canvas, ui.font, kNoRegen, {left, y + kValueBaseline}, kRowTextSize, kNoRegenColor);
}

// Prints a whole number; the saturating cast keeps a float outside the int32 range from being an
// undefined conversion.
std::string int_text(float value) {
  return fmt::format("{}", saturating_cast<std::int32_t>(value));
}

// Both limits are exclusive: exactly 0.75 is yellow and exactly 0.25 is red.
gfx::Color health_color(float fraction) {
  if (fraction > kHealthHigh) return kGreen;
  if (fraction > kHealthLow) return kYellow;
  return kRed;
}

gfx::Color load_color(float load, float warning_bonus) {
  if (load >= kOverloaded) return kRed;
  if (load >= kFullLoad) return kOrange;
  // The bonus moves the start of yellow: 0.1 moves it from 0.7 to 0.8. At a bonus of 0.5 the limit
  // is clamped to 1 and yellow disappears, because loads from 1 up have already returned orange or
  // red.
  if (load > std::clamp(warning_bonus + kLoadWarningBase, 0.0f, 1.0f)) return kYellow;
  return kGreen;
}

}  // namespace

namespace {

// One row of the stack as it is drawn: its bar, the value after it and the
// shield's marks.
struct VitalsRow {
  BarRow bar;
  std::string value;  // empty: no value
  bool regen_blocked = false;
};

// Where "NO REGEN" starts after a row's value.
float no_regen_left(gfx::Canvas& canvas, const ui::UiRenderer& ui, std::string_view value) {
  return kValueLeft + text_width(canvas, ui.font, value, kRowTextSize) + kNoRegenGap;
}

// The stack stands over the world: a plate under its header, labels, bars
// and values.
ui::HudPlate vitals_plate(gfx::Canvas& canvas, const ui::UiRenderer& ui, std::string_view header, float top,
                          const std::vector<VitalsRow>& rows) {
  ui::HudPlate plate;
  plate.hold_text(canvas, ui.font, header, {kStackLeft, top + kHeaderBaseline}, kHeaderSize);
  float y = top + kHeaderGap;
  // Steps through the rows with the same offsets as the drawing loop in draw_vitals. A change to
  // the layout must be made in both, or the plate won't match what stands on it.
  for (const VitalsRow& row : rows) {
    plate.hold_text(canvas, ui.font, row.bar.label, {kStackLeft, y + kLabelBaseline}, kRowTextSize);
    plate.hold({kBarLeft, y, kBarWidth, kBarHeight});
    plate.hold_text(canvas, ui.font, row.value, {kValueLeft, y + kValueBaseline}, kRowTextSize);
    if (row.regen_blocked) {
      plate.hold_text(canvas, ui.font, kNoRegen, {no_regen_left(canvas, ui, row.value), y + kValueBaseline},
                      kRowTextSize);
    }
    y += kRowStep;
  }
  return plate;
}

}  // namespace

float draw_vitals(gfx::Canvas& canvas, const ui::UiRenderer& ui, const proto::PlayerSnapshot& player,
                  double now) {
  const float armor_reserve = player.armor_condition ? kArmorRowReserve : 0.0f;
  const float shield_reserve = player.shield_current ? kShieldRowReserve : kNoShieldReserve;
  // With both optional rows in a window 720 high, top is 720 - (18 + 38 + 58) - 10 = 596. The rows
  // then start at 621 and the fifth, WT, at 693, so its bar ends at 705.
  const float top =
      ui.screen_height - (armor_reserve + shield_reserve + kFixedRowsReserve) - kStackBottomMargin;

  const std::optional<ItemKind> armor_kind = armor_slot_kind(player);
  // Either step can give null: the kind may have no definition, and a definition may have no
  // armour stats. The first case is headed "UNKNOWN ARMOR", the second keeps the item's name, and
  // both are coloured white.
  const ItemDef* armor_def = armor_kind ? item_def(*armor_kind) : nullptr;
  const ArmorStats* armor = armor_def != nullptr ? armor_def->armor : nullptr;
  std::string header = "NO ARMOR";
  if (armor_kind) header = armor_def != nullptr ? upper_ascii(armor_def->name) : "UNKNOWN ARMOR";

  std::vector<VitalsRow> rows;
  // The capacity comes from the armour's definition and the charge from the snapshot, so the row
  // needs both. Requiring shield_hp above 0 also protects the division below.
  if (armor != nullptr && armor->shield_hp > 0.0f && player.shield_current) {
    const float current = *player.shield_current;
    rows.push_back(
        {{"SH", kBarBackground, shield_color(current, armor->shield_hp, now), current / armor->shield_hp},
         int_text(current),
         player.shield_regen_blocked});
  }
  if (player.armor_condition) {
    // Condition is on a scale of 0 to 100: 65 fills 0.65 of the bar and is printed as 65.
    const float condition = *player.armor_condition;
    rows.push_back({{"AR", kArmorBackground, kArmorFill, condition / kPercentScale}, int_text(condition)});
  }
  // A maximum of 0 or less fills nothing rather than dividing by it.
  const float health = player.max_health > 0
                           ? static_cast<float>(player.health) / static_cast<float>(player.max_health)
                           : 0.0f;
  // The number is the raw health, so it may disagree with the bar, which is clamped and stays
  // empty when the maximum is 0 or less.
  rows.push_back({{"HP", kBarBackground, health_color(health), health}, fmt::format("{}", player.health)});
  rows.push_back({{"SP", kBarBackground, kStaminaFill, player.stamina / kPercentScale}, {}});
  // A carrying limit of 0 or less counts as no load, which leaves the bar empty.
  const float load = player.max_carry_weight > 0.0f ? player.carry_weight / player.max_carry_weight : 0.0f;
  rows.push_back({{"WT", kBarBackground, load_color(load, player.threshold_bonus), load / kLoadBarSpan}, {}});

  // The plate goes down before the header and rows, or it would cover them.
  vitals_plate(canvas, ui, header, top, rows).draw(canvas);
  draw_shadowed_text(canvas, ui.font, header, {kStackLeft, top + kHeaderBaseline}, kHeaderSize,
                     armor_color(armor));
  float y = top + kHeaderGap;
  for (const VitalsRow& row : rows) {
    draw_bar_frame(canvas, ui, row.bar, y);
    // The hatch lies over the finished bar. Only the shield row sets regen_blocked, so other rows
    // skip both marks.
    if (row.regen_blocked) draw_regen_hatch(canvas, y);
    if (!row.value.empty()) draw_bar_value(canvas, ui, row.value, y);
    if (row.regen_blocked) draw_no_regen(canvas, ui, row.value, y);
    y += kRowStep;
  }
  // The warnings are placed from this y, so they rise with the stack when it gains a row.
  return top;
}

void draw_bleeding_warning(gfx::Canvas& canvas, const ui::UiRenderer& ui, float stack_top, double now) {
  gfx::Color color = kBleedingColor;
  // Alpha swings between 0.54 and 0.9, that is 0.6 to 1 times the base alpha. It never reaches 0,
  // so the warning stays visible throughout the pulse.
  color.a = kBleedingColor.a * (0.6f + 0.4f * abs_sine(now, kBleedingPulseRate));
  draw_plated_text(canvas, ui.font, "!! HEAVY BLEEDING !!", {kBleedingLeft, stack_top - kBleedingRise},
                   kHeaderSize, color);
}

void draw_downed_box(gfx::Canvas& canvas, const ui::UiRenderer& ui, const proto::DownedState& downed,
                     float stack_top, double now) {
  // The box starts 60 above the stack and is 40 high, which leaves a gap of 20 below it.
  const float b = stack_top - kDownedRise;
  const gfx::Rect box{kDownedBox.x, b, kDownedBox.w, kDownedBox.h};
  canvas.draw_rect(box, kDownedFill);
  canvas.draw_rect_outline(box, kDownedOutline, kDownedAmber);

  const gfx::Point title_at{kStackLeft, b + 14.0f};
  // A stabilized player gets a green title whose brightness swings gently between 0.8 and 1.
  // Otherwise the amber title pulses through its alpha, from 0.6 to 1.
  if (downed.stabilized > 0.0f) {
    const float q = 0.9f + 0.1f * sine(now, kStabilizedPulseRate);
    canvas.draw_text("STABILIZED", title_at, ui.font, kHeaderSize, {0.2f * q, 0.8f * q, 0.4f * q, 1.0f});
  } else {
    gfx::Color color = kDownedAmber;
    color.a = 0.6f + 0.4f * abs_sine(now, kDownedPulseRate);
    canvas.draw_text("DOWNED", title_at, ui.font, kHeaderSize, color);
  }

  canvas.draw_text("ST", {kStackLeft, b + 32.0f}, ui.font, kRowTextSize, gfx::kWhite);
  const float y = b + 20.0f;
  // The bar empties as time runs out: 15 left of 60 gives 0.25, or 20 of its 80 units. A duration
  // of 0 or less shows an empty bar instead of dividing by it.
  const float fraction = downed.duration > 0.0f ? fill_fraction(downed.remaining / downed.duration) : 0.0f;
  canvas.draw_rect({kBarLeft, y, kDownedBarWidth, kBarHeight}, kDownedBarBackground);
  canvas.draw_rect({kBarLeft, y, kDownedBarWidth * fraction, kBarHeight}, kDownedAmber);
  canvas.draw_rect_outline({kBarLeft, y, kDownedBarWidth, kBarHeight}, 1.0f, kBarOutline);
  canvas.draw_text(fmt::format("{}/{}", saturating_cast<std::int32_t>(downed.remaining),
                               saturating_cast<std::int32_t>(downed.duration)),
                   {kDownedValueLeft, y + kValueBaseline}, ui.font, kRowTextSize, gfx::kWhite);
}

}  // namespace hud_detail

void draw_hud(gfx::Canvas& canvas, ui::UiRenderer& ui, const proto::WorldSnapshot& snapshot,
              const render::icons::ItemIconSheet& icons, const render::MapRenderer* map_renderer,
              const render::SpriteRegistry* registry, const ui::HudInput& input) {
  const proto::PlayerSnapshot& player = snapshot.local_player;
  // The HUD stands along the window's edges: the window is the panel that
  // holds it, so nothing of it may run past the window.
  canvas.begin_region({gfx::RegionKind::Panel, {0.0f, 0.0f, ui.screen_width, ui.screen_height}});
  // Must run before the two warnings below, which are placed from the top it returns.
  const float stack_top = game::hud_detail::draw_vitals(canvas, ui, player, input.now);
  if (player.hemorrhage_active) game::hud_detail::draw_bleeding_warning(canvas, ui, stack_top, input.now);
  if (player.downed) game::hud_detail::draw_downed_box(canvas, ui, *player.downed, stack_top, input.now);
  // Drawn ahead of the weapon warnings, which need the panel's top.
  const float panel_top = game::hud_detail::draw_weapon_panel(canvas, ui, player, map_renderer, registry);
  game::hud_detail::draw_quick_slots(canvas, ui, player, icons, input);
  game::hud_detail::draw_weapon_warnings(canvas, ui, player, panel_top, input.now);
}

}  // namespace ferrow::game
