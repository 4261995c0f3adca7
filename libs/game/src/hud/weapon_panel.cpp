/*
 * Draws the weapon panel above the quick slots, with its label, fire-mode glyph, cycle ring,
 * ammunition and condition lines, and the pulsing warnings over it. The layout is worked out
 * first, since a worn weapon makes the panel taller and moves its top. The panel is then gone
 * through twice: once to gather the areas its plate must cover, once to draw over that plate, and
 * both passes have to use the same positions. The panel returns its top edge, the value the
 * warnings expect as panel_top. Missing player fields shorten or drop their part of the display.
 */
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "ferrow/game/hud/hud.hpp"
#include "ferrow/shared/error.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/saturating.hpp"
#include "ferrow/ui/hud_plate.hpp"
#include "ferrow/ui/item_text.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "hud/hud_drawing.hpp"

namespace ferrow::game {

namespace {

// A weapon can switch fire modes when it offers this many.
constexpr std::size_t kSelectableFireModes = 2;

}  // namespace

// The glyph ids follow the mode kinds, counted from the base. An empty list gives the base itself,
// and an index past the end falls back to the first mode.
render::SpriteId fire_mode_glyph_id(std::span<const FireModeSpec> modes, std::size_t index) {
  if (modes.empty()) return kFireModeGlyphBase;
  if (index >= modes.size()) index = 0;
  return kFireModeGlyphBase + static_cast<render::SpriteId>(modes[index].mode.kind);
}

// Returns nothing without a weapon, for an item that is not a weapon, or when there is no second
// fire mode to switch to. Both the plate and the glyph drawing ask this, so they agree on whether
// a glyph appears.
std::optional<render::SpriteId> player_fire_mode_glyph(const proto::PlayerSnapshot& player) {
  if (!player.weapon_type) return std::nullopt;
  const ItemDef* def = item_def(*player.weapon_type);
  if (def == nullptr || def->weapon == nullptr) return std::nullopt;
  const std::span<const FireModeSpec> modes = weapon_stats_with_mods(*def->weapon, {}).fire_modes;
  if (modes.size() < kSelectableFireModes) return std::nullopt;
  // A player who reports no chosen mode is shown the first one.
  return fire_mode_glyph_id(modes, player.weapon_option_index.value_or(0));
}

// The lower of the two counts: condition 0.9 with durability 0.5 gives 0.5. A missing durability
// stands for 1, so it leaves any condition up to 1 as it is.
float effective_weapon_condition(float condition, std::optional<float> durability) {
  return std::fmin(condition, durability.value_or(1.0f));  // fmin takes the number over a NaN
}

namespace hud_detail {
namespace {

// Panel geometry, from the bottom right.
constexpr float kSlotGridReserve = 126.0f;
constexpr float kPanelGap = 8.0f;
constexpr float kPanelHeight = 54.0f;
// One 18 pixel line more than the plain height, for the condition of the weapon in hand.
constexpr float kPanelHeightWithCondition = 72.0f;
constexpr float kRightMargin = 10.0f;
constexpr float kFirstBaseline = 18.0f;
constexpr float kLineStep = 18.0f;
// Leaves the ammunition's line at 18 free, so the condition lines stay in place when no ammunition
// is shown.
constexpr float kConditionLineOffset = 36.0f;
constexpr float kConditionLineStep = 16.0f;
constexpr std::uint16_t kLabelSize = 16;
constexpr std::uint16_t kLineSize = 14;
constexpr float kWornCondition = 0.8f;

// Fire-mode glyph beside the label.
constexpr float kGlyphSize = 18.0f;
constexpr float kGlyphGap = 4.0f;
constexpr float kGlyphRise = 13.5f;

// Ammunition line.
constexpr std::uint32_t kLowAmmo = 20;
constexpr gfx::Color kAmmoWarning{0.8f, 0.2f, 0.2f, 1.0f};
constexpr gfx::Color kKineticPrefix{1.0f, 230.0f / 255.0f, 150.0f / 255.0f, 1.0f};
constexpr gfx::Color kSabotPrefix{150.0f / 255.0f, 200.0f / 255.0f, 1.0f, 1.0f};
// Kinds 0-2 are kinetic rounds, 3-5 sabot rounds.
constexpr std::uint8_t kLastKineticKind = 2;

// Condition line and the stowed weapon.
constexpr float kFairCondition = 0.6f;
constexpr float kPoorCondition = 0.4f;
constexpr gfx::Color kFairColor{1.0f, 1.0f, 0.392f, 1.0f};
constexpr gfx::Color kPoorColor{1.0f, 0.706f, 0.314f, 1.0f};
constexpr gfx::Color kBadColor{1.0f, 0.314f, 0.314f, 1.0f};
constexpr gfx::Color kStowedColor{0.471f, 0.471f, 0.565f, 1.0f};

// Cycle ring, its centre this far left of the fire-mode glyph's place.
constexpr float kRingInset = 12.0f;
constexpr float kRingRadius = 10.0f;
constexpr std::uint32_t kRingSides = 30;
constexpr gfx::Color kRingColor{0.039f, 0.039f, 0.059f, 0.7f};

// Warnings above the panel.
constexpr float kWarningLeftFromRight = 210.0f;
constexpr float kConditionWarningRise = 25.0f;
constexpr float kUnjamWarningRise = 50.0f;
constexpr float kBrokenCondition = 0.0f;
constexpr float kDamagedCondition = 0.2f;
constexpr float kBatteredCondition = 0.4f;
constexpr double kFastPulseRate = 6.0;
constexpr double kPulseRate = 4.0;

struct WeaponPanel {
  float top = 0.0f;
  float right = 0.0f;
  float baseline = 0.0f;
  std::optional<float> condition;  // the effective condition, when the weapon reports one
  // False as well when no condition is reported or it is not a number, so the panel then keeps its
  // lower height.
  [[nodiscard]] bool shows_condition() const { return condition && *condition < kWornCondition; }
};

WeaponPanel weapon_panel_layout(const ui::UiRenderer& ui, const proto::PlayerSnapshot& player) {
  WeaponPanel panel;
  if (player.weapon_condition) {
    panel.condition = effective_weapon_condition(*player.weapon_condition, player.weapon_durability);
  }
  const float height = panel.shows_condition() ? kPanelHeightWithCondition : kPanelHeight;
  // The panel is built upwards from the slot grid. At a screen height of 720 its top is 720 - 126
  // - 54 - 8 = 532, or 514 for a worn weapon, and the label's baseline is 18 below that.
  panel.top = ui.screen_height - kSlotGridReserve - height - kPanelGap;
  panel.right = ui.screen_width - kRightMargin;
  panel.baseline = panel.top + kFirstBaseline;
  return panel;
}

std::string weapon_label(const proto::PlayerSnapshot& player, const ItemDef* def) {
  const std::string_view name = def != nullptr ? def->name : std::string_view("NO WEAPON");
  // Without a loaded count there is nothing to put before the slash, so the name stands alone.
  if (!player.weapon_ammo_clip) return std::string(name);
  std::optional<std::int64_t> magazine;
  // The size the player reports wins over the item definition's. With 12 rounds loaded and a size
  // of 30 the label ends in "12/30"; with neither size known it ends in "12".
  if (player.weapon_clip_size) {
    magazine = *player.weapon_clip_size;
  } else if (def != nullptr && def->weapon != nullptr) {
    magazine = def->weapon->clip_size;
  }
  if (magazine) return fmt::format("{}  {}/{}", name, *player.weapon_ammo_clip, *magazine);
  return fmt::format("{}  {}", name, *player.weapon_ammo_clip);
}

void draw_fire_mode_glyph(gfx::Canvas& canvas, const proto::PlayerSnapshot& player, const WeaponPanel& panel,
                          float label_width, const render::MapRenderer& map_renderer,
                          const render::SpriteRegistry& registry) {
  const std::optional<render::SpriteId> glyph = player_fire_mode_glyph(player);
  if (!glyph) return;
  const render::SpriteEntry* entry = registry.get(*glyph);
  // The entry is read just below, so an id without one ends here with a message that names it.
  if (entry == nullptr) fatal(fmt::format("HUD fire-mode glyph {} must be registered", *glyph));
  gfx::TextureDraw options;
  options.source = gfx::Rect{static_cast<float>(entry->x), static_cast<float>(entry->y),
                             static_cast<float>(entry->w), static_cast<float>(entry->h)};
  options.tint = entry->tint;
  // The sheet index picks the texture and the source rectangle the picture on it. With the right
  // edge at 1270 and a label 100 wide, the glyph starts at 1148 and ends 4 pixels before the
  // label.
  canvas.draw_texture(map_renderer.textures[entry->sheet],
                      {panel.right - label_width - kGlyphSize - kGlyphGap, panel.baseline - kGlyphRise,
                       kGlyphSize, kGlyphSize},
                      options);
}

struct AmmoPrefix {
  std::string_view text;
  gfx::Color color;
};

// The prefix of kinetic and sabot rounds, their type as the player reads it;
// none for any other kind.
std::optional<AmmoPrefix> ammo_prefix(const ItemKind& kind) {
  const std::optional<std::string_view> type = ui::ammo_type_name(kind);
  if (!type) return std::nullopt;
  // The index only separates the two families because kinds without an ammunition name have
  // already returned; any other kind above 2 would be coloured as sabot.
  return AmmoPrefix{*type, kind.index() <= kLastKineticKind ? kKineticPrefix : kSabotPrefix};
}

// The count of spare rounds, and its colour: a warning when few or none are left.
struct SpareCount {
  std::string text;
  gfx::Color color;
};
SpareCount spare_count(std::uint32_t spare) {
  // Zero is tested first because it is also below the low limit. 19 rounds read "!LOW x19" as a
  // warning, 20 read "x20" in white.
  if (spare == 0) return {"!EMPTY!", kAmmoWarning};
  if (spare < kLowAmmo) return {fmt::format("!LOW x{}", spare), kAmmoWarning};
  return {fmt::format("x{}", spare), gfx::kWhite};
}

// The whole ammunition line; none without loaded rounds.
std::optional<std::string> ammo_line(const proto::PlayerSnapshot& player) {
  // Used only to measure the plate, so it must build the same text as draw_ammo_line or the plate
  // would not fit the line.
  if (!player.loaded_ammo_type) return std::nullopt;
  // A missing count of spare rounds is taken as 0 and shows as empty.
  const SpareCount count = spare_count(player.loaded_ammo_available.value_or(0));
  const std::optional<AmmoPrefix> prefix = ammo_prefix(*player.loaded_ammo_type);
  if (!prefix) return count.text;
  return fmt::format("{}  {}", prefix->text, count.text);
}

void draw_ammo_line(gfx::Canvas& canvas, const ui::UiRenderer& ui, const proto::PlayerSnapshot& player,
                    const WeaponPanel& panel) {
  if (!player.loaded_ammo_type) return;
  const SpareCount spare = spare_count(player.loaded_ammo_available.value_or(0));
  const std::string& count = spare.text;
  const gfx::Color count_color = spare.color;
  const float baseline = panel.baseline + kLineStep;
  const std::optional<AmmoPrefix> prefix = ammo_prefix(*player.loaded_ammo_type);
  if (!prefix) {
    draw_right_aligned(canvas, ui.font, count, panel.right, baseline, kLineSize, count_color);
    return;
  }
  const std::string line = fmt::format("{}  {}", prefix->text, count);
  // The whole line is measured to find its left edge, as its two colours have to be drawn as
  // separate pieces from there.
  const float x = panel.right - text_width(canvas, ui.font, line, kLineSize);
  // One shadow is laid under the full line first, then both coloured pieces go on top.
  canvas.draw_text(line, {x + kShadowOffset.x, baseline + kShadowOffset.y}, ui.font, kLineSize, kTextShadow);
  canvas.draw_text(prefix->text, {x, baseline}, ui.font, kLineSize, prefix->color);
  // The two spaces are measured with the prefix so that the count lands exactly over its part of
  // the shadow.
  const float count_x = x + text_width(canvas, ui.font, fmt::format("{}  ", prefix->text), kLineSize);
  canvas.draw_text(count, {count_x, baseline}, ui.font, kLineSize, count_color);
}

// The limits belong to the better colour: 0.6 is still fair and 0.4 still poor.
gfx::Color condition_color(float condition) {
  if (condition >= kFairCondition) return kFairColor;
  if (condition >= kPoorCondition) return kPoorColor;
  return kBadColor;
}

std::string percent_text(float fraction) {
  return fmt::format("{}", saturating_cast<std::uint32_t>(fraction * kPercentScale));
}

// The ring sits left of the label and its fire-mode glyph, level with the glyph,
// so it never crosses the label's text.
gfx::Point cycle_ring_center(const WeaponPanel& panel, float label_width) {
  // With the right edge at 1270 and a label 100 wide, the centre is at 1132 and the ring ends at
  // 1142, 6 pixels before the glyph. The place does not shift when no glyph is drawn.
  return {panel.right - label_width - kGlyphSize - 2.0f * kGlyphGap - kRingInset,
          panel.baseline - kGlyphRise + kGlyphSize / 2.0f};
}

void draw_cycle_ring(gfx::Canvas& canvas, const proto::ReticleTimer& cycle, const WeaponPanel& panel,
                     float label_width) {
  const gfx::Point center = cycle_ring_center(panel, label_width);
  // The faint full ring goes down first and the progress arc runs over it at the same radius.
  canvas.draw_ring(center, kRingRadius, kRingSides, 1.0f, kRingColor);
  draw_cycle_arc(canvas, center, kRingRadius, cycle_progress(cycle));
}

// The stowed weapon's condition as a fraction: its condition points (100 when it
// reports none), lowered to its durability when it has one.
float stowed_condition(const proto::StowedWeaponSummary& stowed) {
  // The condition here is in points and the durability a fraction, so the durability is scaled up
  // before comparing: 90 points with durability 0.5 gives 50, returned as 0.5.
  float points = stowed.condition.value_or(kPercentScale);
  if (stowed.durability) points = std::fmin(points, *stowed.durability * kPercentScale);
  return points / kPercentScale;
}

}  // namespace

float draw_weapon_panel(gfx::Canvas& canvas, const ui::UiRenderer& ui, const proto::PlayerSnapshot& player,
                        const render::MapRenderer* map_renderer, const render::SpriteRegistry* registry) {
  const WeaponPanel panel = weapon_panel_layout(ui, player);
  // May stay null for a missing or unknown weapon; the label then uses its fallback name.
  const ItemDef* def = player.weapon_type ? item_def(*player.weapon_type) : nullptr;

  const std::string label = weapon_label(player, def);
  // The glyph and the ring are placed from this width, so a longer label pushes both to the left.
  const float label_width = text_width(canvas, ui.font, label, kLabelSize);
  // The lines under the label, right-aligned: the condition of the weapon in
  // hand and of the stowed one.
  struct Line {
    std::string text;
    gfx::Color color;
  };
  std::vector<Line> lines;
  // The weapon in hand comes first. Its line appears under the same condition that made the panel
  // taller.
  if (panel.shows_condition()) {
    lines.push_back(
        {fmt::format("CND {}%", percent_text(*panel.condition)), condition_color(*panel.condition)});
  }
  if (player.stowed_weapon) {
    const float condition = stowed_condition(*player.stowed_weapon);
    // A stowed weapon in good shape gets no line. This line does not change the panel's height,
    // but the plate grows to hold it.
    if (condition < kWornCondition) {
      const ItemDef* stowed_def = item_def(player.stowed_weapon->item_kind);
      const std::string_view name =
          stowed_def != nullptr ? stowed_def->name : std::string_view("Unknown Item");
      lines.push_back({fmt::format("ALT: {} CND {}%", name, percent_text(condition)), kStowedColor});
    }
  }

  // The panel stands over the world: a plate under the label with its glyph
  // and cycle ring, the ammunition and the condition lines.
  ui::HudPlate plate;
  plate.hold_text(canvas, ui.font, label, {panel.right - label_width, panel.baseline}, kLabelSize);
  const float glyph_left = panel.right - label_width - kGlyphSize - kGlyphGap;
  // The same tests that decide whether the glyph is drawn, so the plate covers no empty space on
  // its left.
  if (map_renderer != nullptr && registry != nullptr && player_fire_mode_glyph(player)) {
    plate.hold({glyph_left, panel.baseline - kGlyphRise, kGlyphSize, kGlyphSize});
  }
  if (player.reticle_timer) {
    const gfx::Point ring = cycle_ring_center(panel, label_width);
    // The square around the ring, from its centre and radius.
    plate.hold({ring.x - kRingRadius, ring.y - kRingRadius, 2.0f * kRingRadius, 2.0f * kRingRadius});
  }
  if (const std::optional<std::string> ammo = ammo_line(player)) {
    const float width = text_width(canvas, ui.font, *ammo, kLineSize);
    plate.hold_text(canvas, ui.font, *ammo, {panel.right - width, panel.baseline + kLineStep}, kLineSize);
  }
  float running = panel.baseline + kConditionLineOffset;
  for (const Line& line : lines) {
    const float width = text_width(canvas, ui.font, line.text, kLineSize);
    plate.hold_text(canvas, ui.font, line.text, {panel.right - width, running}, kLineSize);
    running += kConditionLineStep;
  }
  // Has to come after every hold, when the full area is known, and before the drawing below, which
  // it would otherwise cover.
  plate.draw(canvas);

  if (map_renderer != nullptr && registry != nullptr) {
    draw_fire_mode_glyph(canvas, player, panel, label_width, *map_renderer, *registry);
  }
  draw_shadowed_text(canvas, ui.font, label, {panel.right - label_width, panel.baseline}, kLabelSize,
                     gfx::kWhite);

  draw_ammo_line(canvas, ui, player, panel);

  // Starts again from the first condition line; the steps must match the measuring pass for the
  // text to sit on its plate.
  running = panel.baseline + kConditionLineOffset;
  for (const Line& line : lines) {
    draw_right_aligned(canvas, ui.font, line.text, panel.right, running, kLineSize, line.color);
    running += kConditionLineStep;
  }
  if (player.reticle_timer) draw_cycle_ring(canvas, *player.reticle_timer, panel, label_width);
  // Lets the warnings sit above the panel whether or not it is the taller one.
  return panel.top;
}

void draw_weapon_warnings(gfx::Canvas& canvas, const ui::UiRenderer& ui, const proto::PlayerSnapshot& player,
                          float panel_top, double now) {
  const float x = ui.screen_width - kWarningLeftFromRight;
  if (player.weapon_condition) {
    // The reported condition alone, without the durability that the panel's own line takes into
    // account.
    const float condition = *player.weapon_condition;
    const gfx::Point at{x, panel_top - kConditionWarningRise};
    // Checked from worst to best, so the first match wins: 0 is broken, 0.1 damaged, 0.3 battered,
    // and from 0.4 up there is no warning.
    if (condition <= kBrokenCondition) {
      draw_plated_text(canvas, ui.font, "BROKEN", at, kLabelSize,
                       {0.9f, 0.1f, 0.1f, 0.7f + 0.3f * abs_sine(now, kFastPulseRate)});
    } else if (condition < kDamagedCondition) {
      draw_plated_text(canvas, ui.font, "!! DAMAGED !!", at, kLabelSize,
                       {0.9f, 0.2f, 0.1f, 0.6f + 0.4f * abs_sine(now, kPulseRate)});
    } else if (condition < kBatteredCondition) {
      draw_plated_text(canvas, ui.font, "! BATTERED !", at, kLabelSize, {0.8f, 0.8f, 0.1f, 0.85f});
    }
  }
  // Independent of the condition and 25 pixels higher, so both warnings can show at once. A
  // missing flag counts as not jammed.
  if (player.weapon_jammed.value_or(false)) {
    draw_plated_text(canvas, ui.font, "[R] Unjam", {x, panel_top - kUnjamWarningRise}, kLabelSize,
                     {0.9f, 0.2f, 0.1f, 0.6f + 0.4f * abs_sine(now, kFastPulseRate)});
  }
}

}  // namespace hud_detail
}  // namespace ferrow::game
