/*
 * Builds the wording that describes an inventory item and draws it as tooltips beside the pointer.
 * Builder functions turn an item's definition and state into a list of coloured lines;
 * lines_height measures such a list and draw_lines draws it, so both wrap the same text the same
 * way. Each tooltip adds up its content height first, then opens a TooltipBox, which places and
 * paints the frame, and finally draws its text from the box's `at` point in the order it was
 * summed. The exported stat-line functions give callers the same blocks without a frame. The
 * tables are indexed by item kind number and depend on how kinds are numbered.
 */
#include "ferrow/ui/item_text.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/shared/proto/item_view.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/shared/saturating.hpp"
#include "ferrow/ui/grid_utils.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "percent_scale.hpp"

namespace ferrow::ui {
namespace {

using percent_scale::kPercent;

// Channels run from 0 to 1, and these are 8-bit values divided by 255 and rounded: 0.157 is
// 40/255.
constexpr gfx::Color kBoxFill{0.157f, 0.157f, 0.251f, 1.0f};
constexpr gfx::Color kBoxBorder{0.235f, 0.353f, 0.627f, 1.0f};
constexpr gfx::Color kBase{0.392f, 0.784f, 1.0f, 1.0f};
constexpr gfx::Color kShield{0.392f, 0.627f, 1.0f, 1.0f};
constexpr gfx::Color kBonus{0.314f, 0.863f, 0.392f, 1.0f};
constexpr gfx::Color kModName{0.690f, 0.392f, 1.0f, 1.0f};
constexpr gfx::Color kTag{0.784f, 0.784f, 0.831f, 1.0f};
constexpr gfx::Color kDescription{0.471f, 0.471f, 0.565f, 1.0f};
constexpr gfx::Color kMobilityLight{0.902f, 0.784f, 0.196f, 1.0f};
// Indexed by the numeric value of an item's grade, so the rows must stay in the order of the grade
// enumeration, and a further grade needs a further row.
constexpr std::array<gfx::Color, 4> kGradeNameColours{{
    {200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f},
    {30.0f / 255.0f, 200.0f / 255.0f, 30.0f / 255.0f, 1.0f},
    {60.0f / 255.0f, 120.0f / 255.0f, 1.0f, 1.0f},
    {180.0f / 255.0f, 60.0f / 255.0f, 1.0f, 1.0f},
}};

// These layout values are used both when a tooltip is measured and when it is drawn. Changing a
// gap or line height through its constant keeps the two in step; changing it at one place of use
// makes the text overrun the frame or leave a blank strip.
constexpr float kScreenMargin = 5.0f;
constexpr float kPointerGap = 16.0f;
constexpr float kPadding = 10.0f;
constexpr std::uint16_t kNameSize = 20;
constexpr float kNameLine = 24.0f;
constexpr float kAfterName = 6.0f;
constexpr std::uint16_t kDetailSize = 14;
constexpr float kTagLine = 18.0f;
constexpr float kAfterTag = 4.0f;
constexpr float kAfterFlavour = 8.0f;
constexpr float kNoFlavourGap = 5.0f;
constexpr std::uint16_t kStatSize = 16;
constexpr float kStatLine = 25.0f;
constexpr float kListLine = 22.0f;

// Ranges of ItemKind::index(), both ends included. Armour (73 to 84) and weapons (85 to 108) are
// adjacent, and ammunition is 0 to 5. The tables below subtract or rely on these starts, so
// inserting a kind before or inside a range shifts each later lookup without a compile error.
constexpr std::uint8_t kFirstArmorKind = 73;
constexpr std::uint8_t kLastArmorKind = 84;
constexpr std::uint8_t kFirstWeaponKind = 85;
constexpr std::uint8_t kLastWeaponKind = 108;
constexpr std::uint8_t kLastAmmoKind = 5;

// Weapon classes of kinds 85-108, in kind order.
constexpr std::array<std::string_view, kLastWeaponKind - kFirstWeaponKind + 1> kWeaponClasses = {
    "SMG",    "SMG",    "Rifle",  "Rifle", "DMR", "Bolt Sniper", "Shotgun", "SMG",   "SMG",    "Rifle",  "Rifle", "DMR",
    "Bolt Sniper", "Shotgun", "Pistol", "Pistol", "Pistol", "LMG", "LMG", "Rifle", "Rifle", "DMR", "Pistol", "Pistol"};

// Weight classes of the armour families Vapor, Vanguard, Bulwark, Wraith, Drover, Citadel.
constexpr std::array<std::string_view, 6> kWeightClasses = {"Light",      "Medium", "Heavy",
                                                           "Ultralight", "Medium", "Ultra-heavy"};
// The order must match kWeightClasses, because armor_tag_line uses the enumerator's value as the
// index into that table.
enum class ArmorFamily : std::uint8_t { Vapor, Vanguard, Bulwark, Wraith, Drover, Citadel };

// Display data for one ammunition kind. Penetration is a worded grade, while the armour multiplier
// is a number formatted with one decimal, so 0.3 reads "0.3x".
struct AmmoRow {
  std::string_view type;
  std::string_view code;
  std::string_view penetration;
  float armor_multiplier;
  std::string_view note;
};
// The row number is the kind index: 0 to 2 are Kinetic and 3 to 5 Sabot. Index 4, for example,
// gives Sabot with "Substantial" penetration.
constexpr std::array<AmmoRow, kLastAmmoKind + 1> kAmmoRows{{
    {"Kinetic", "KINE", "Negligible", 2.0f, "Shreds armor condition"},
    {"Kinetic", "KINE", "Minimal", 2.0f, "Shreds armor condition"},
    {"Kinetic", "KINE", "Moderate", 2.0f, "Shreds armor condition"},
    {"Sabot", "SABO", "Moderate", 0.3f, "High armor bypass"},
    {"Sabot", "SABO", "Substantial", 0.3f, "High armor bypass"},
    {"Sabot", "SABO", "High", 0.3f, "High armor bypass"},
}};

// One line of a stat block: wrapped to the block's width at its size.
struct StatLine {
  std::string text;
  gfx::Color colour{};
  // The defaults suit an ordinary stat line, which is why add() sets just the text and colour.
  // add_small() overrides both size and line height for mod entries, notes and descriptions.
  std::uint16_t size = kStatSize;
  float line_height = kStatLine;
};
using StatLines = std::vector<StatLine>;

void add(StatLines& lines, std::string text, gfx::Color colour) { lines.push_back({std::move(text), colour}); }
void add_small(StatLines& lines, std::string text, gfx::Color colour) {
  lines.push_back({std::move(text), colour, kDetailSize, kListLine});
}

// A line counts once for each row it wraps into: a small line that wraps into two rows adds 2 * 22
// = 44. The width has to be the one later given to draw_lines, or the measured height will not fit
// the drawn text. An empty list gives 0.
float lines_height(const gfx::Font& font, const StatLines& lines, float width) {
  float height = 0.0f;
  for (const StatLine& line : lines) {
    height += static_cast<float>(wrap_text(font, line.text, line.size, width).size()) * line.line_height;
  }
  return height;
}

// Threads y through the lines, each draw returning where the next one starts, and hands back the
// position below the last line. With an empty list y comes back unchanged.
float draw_lines(gfx::Canvas& canvas, const gfx::Font& font, const StatLines& lines, float x, float y, float width) {
  for (const StatLine& line : lines) {
    y = draw_wrapped_text(canvas, font, line.text, line.colour, x, y, line.size, width, line.line_height);
  }
  return y;
}

// Turns a multiplier around 1 into a signed change in percent. Rounding matters because floats
// fall just short of the decimal: 1.15f - 1 is about 0.14999998, which cut off after scaling would
// read 14 instead of 15.
int rounded_percent(float multiplier) {
  return saturating_cast<std::int32_t>(std::round((multiplier - 1.0f) * kPercent));
}

// Only the plus sign is added here, since a negative number brings its own minus: 1.15 gives
// "+15%", 0.9 gives "-10%", and exactly 1 gives "+0%".
std::string percent_text(std::string_view label, float multiplier) {
  const int pct = rounded_percent(multiplier);
  return fmt::format("{}: {}{}%", label, pct >= 0 ? "+" : "", pct);
}

// Takes a fraction, not a percentage. The tests run from high to low, so each band includes its
// lower bound: 0.8 is still pale green, 0.79 yellow, 0.5 orange and 0.39 red.
gfx::Color condition_colour(float fraction) {
  if (fraction >= 0.8f) return {0.784f, 1.0f, 0.784f, 1.0f};
  if (fraction >= 0.6f) return {1.0f, 1.0f, 0.392f, 1.0f};
  if (fraction >= 0.4f) return {1.0f, 0.706f, 0.314f, 1.0f};
  return {1.0f, 0.314f, 0.314f, 1.0f};
}

// "Condition: N%" below 100 % of the item's own full condition; none without a
// condition or for NaN.
void add_condition(StatLines& lines, std::optional<float> percent) {
  // NaN has to be caught before the clamp, because std::clamp compares with < and would pass it
  // through.
  if (!percent || std::isnan(*percent)) return;
  const float shown = std::clamp(*percent, 0.0f, kPercent);
  // The clamp has already pulled anything above full down to kPercent, so an item at or over full
  // condition gets no line either.
  if (!(shown < kPercent)) return;
  add(lines, fmt::format("Condition: {}%", saturating_cast<std::uint32_t>(shown)), condition_colour(shown / kPercent));
}

// Lists one small indented line for each fitted mod, in stored order and with repeats kept. A mod
// whose kind has no definition still gets a line, so the list length agrees with the fitted count
// printed above it.
void add_mods(StatLines& lines, std::span<const ItemKind> mods) {
  for (const ItemKind& mod : mods) {
    const ItemDef* def = item_def(mod);
    add_small(lines, fmt::format("  - {}", def != nullptr ? def->name : std::string_view("Unknown Mod")), kModName);
  }
}

std::string_view protection_class(float rating) {
  // The clamp brings negative or very large ratings into the range of the 8-bit type before the
  // cast. The upper bounds below are inclusive: 12 is "Light" and 13 is "Moderate".
  const auto r = saturating_cast<std::uint8_t>(std::clamp(rating, 0.0f, 255.0f));
  if (r == 0) return "Unprotected";
  if (r <= 12) return "Light";
  if (r <= 22) return "Moderate";
  if (r <= 32) return "Heavy";
  if (r <= 42) return "Reinforced";
  return "Fortified";
}

// Lines appear in a fixed order: shield, protection, mods, modifiers, condition. A definition
// without armour stats gives an empty list. The state may hold another alternative than
// ArmorItemState; the block then still shows what the definition knows, but lists no mods and no
// condition.
StatLines armor_lines(const ItemKind& kind, const ItemState& state) {
  StatLines lines;
  const ItemDef* def = item_def(kind);
  if (def == nullptr || def->armor == nullptr) return lines;
  const ArmorStats& armor = *def->armor;
  const ArmorModifiers& m = armor.modifiers;
  // Recharge and delay mean nothing without a shield, so the three lines stand or fall together on
  // the shield's hit points.
  if (armor.shield_hp > 0.0f) {
    add(lines, fmt::format("Shield HP: {:.0f}", armor.shield_hp), kShield);
    add(lines, fmt::format("Shield Recharge: {:.1f}/s", armor.shield_recharge), kShield);
    add(lines, fmt::format("Shield Delay: {:.1f}s", armor.shield_delay), kShield);
  }
  add(lines, fmt::format("Protection: {}", protection_class(armor.protection)), kBase);
  const auto* armor_state = std::get_if<ArmorItemState>(&state);
  if (armor.mod_slots > 0) {
    // Without an armour state the slots read as unused, such as "0/2", so the capacity is still
    // visible.
    const std::size_t fitted = armor_state != nullptr ? armor_state->mods.size() : 0;
    add(lines, fmt::format("Mod Slots: {}/{}", fitted, armor.mod_slots), kBase);
    if (armor_state != nullptr) add_mods(lines, armor_state->mods);
  }
  // Each modifier is optional, and its presence decides whether the line is shown, not its value.
  if (m.health_bonus) add(lines, fmt::format("Health: +{}", *m.health_bonus), kBonus);
  if (m.speed_percent) add(lines, fmt::format("Speed: +{}%", *m.speed_percent), kBonus);
  if (m.carry_capacity) add(lines, fmt::format("Carry Capacity: +{:.1f} kg", *m.carry_capacity), kBonus);
  // This value is a fraction of the whole, not a multiplier around 1, so it is scaled without
  // subtracting 1: 0.15 shows as "+15%". Passing it to percent_text would print -85%.
  if (m.load_tolerance) {
    add(lines,
        fmt::format("Load Tolerance: +{}%", saturating_cast<std::int32_t>(std::round(*m.load_tolerance * kPercent))),
        kBonus);
  }
  // The multiplier is shown as a word. Up to 0.85 is "Heavy", from 1.1 is "Light", and values
  // between are "Medium", except within 0.001 of 1, where the modifier changes nothing worth a
  // line. The tolerance allows for float error around 1.
  if (m.mobility_under_load) {
    const float mob = *m.mobility_under_load;
    if (mob <= 0.85f) {
      add(lines, "Mobility Under Load: Heavy", kBonus);
    } else if (mob >= 1.1f) {
      add(lines, "Mobility Under Load: Light", kMobilityLight);
    } else if (std::abs(mob - 1.0f) > 0.001f) {
      add(lines, "Mobility Under Load: Medium", kBonus);
    }
  }
  if (m.stamina_drain) add(lines, percent_text("Stamina Drain", *m.stamina_drain), kBonus);
  if (m.ads_speed) add(lines, percent_text("ADS Speed", *m.ads_speed), kBonus);
  if (m.noise) add(lines, percent_text("Noise", *m.noise), kBonus);
  if (m.turn_speed) add(lines, percent_text("Turn Speed", *m.turn_speed), kBonus);
  if (m.grid_rows) {
    add(lines, fmt::format("Grid: +{} {}", *m.grid_rows, *m.grid_rows == 1 ? "row" : "rows"), kBonus);
  }
  if (m.fov_range) add(lines, fmt::format("FOV Range: +{}", *m.fov_range), kBonus);
  if (armor_state != nullptr) add_condition(lines, proto::condition_percent(kind, state));
  return lines;
}

// Describes just the first fire mode, the same one weapon_lines takes its rate from;
// weapon_tag_line covers the whole list. A three-round burst reads "3-Burst". A weapon with no
// modes shares the "Semi-Auto" wording.
std::string fire_mode_text(const WeaponStats& weapon) {
  if (weapon.fire_modes.empty()) return "Semi-Auto";
  const FireMode mode = weapon.fire_modes.front().mode;
  switch (mode.kind) {
    case FireMode::Kind::Burst: return fmt::format("{}-Burst", mode.burst_rounds);
    case FireMode::Kind::FullAuto: return "Full Auto";
    case FireMode::Kind::BoltAction: return "Bolt-Action";
    case FireMode::Kind::Charged: return "Charged";
    case FireMode::Kind::SemiAuto: break;
  }
  return "Semi-Auto";
}

// An item without weapon stats yields its description instead of stat lines. The tooltips here
// check for weapon stats before calling, so that branch serves callers of the exported weapon
// functions.
StatLines weapon_lines(const ItemKind& kind, const ItemState& state) {
  StatLines lines;
  const ItemDef* def = item_def(kind);
  if (def == nullptr) return lines;
  if (def->weapon == nullptr) {
    const std::string_view description = item_description(kind);
    if (!description.empty()) add_small(lines, std::string(description), kDescription);
    return lines;
  }
  const WeaponStats& weapon = *def->weapon;
  add(lines, fmt::format("Damage: {}", weapon.damage), kBase);
  add(lines, fmt::format("Clip Size: {}", weapon.clip_size), kBase);
  add(lines, fmt::format("Fire Mode: {}", fire_mode_text(weapon)), kBase);
  // front() on an empty list is undefined, so a weapon without fire modes shows a rate of 0.0
  // instead.
  const float rate = weapon.fire_modes.empty() ? 0.0f : weapon.fire_modes.front().rate;
  add(lines, fmt::format("Fire Rate: {:.1f}/s", rate), kBase);
  add(lines, fmt::format("Reload: {:.1f}s", weapon.reload_time), kBase);
  const auto* weapon_state = std::get_if<WeaponState>(&state);
  if (weapon.mod_slots > 0) {
    const std::size_t fitted = weapon_state != nullptr ? weapon_state->mods.size() : 0;
    add(lines, fmt::format("Mod Slots: {}/{}", fitted, weapon.mod_slots), kBase);
    if (weapon_state != nullptr) add_mods(lines, weapon_state->mods);
  }
  const WeaponModifiers& m = weapon.modifiers;
  if (m.clip_bonus) add(lines, fmt::format("Mag Bonus: +{}", *m.clip_bonus), kBonus);
  if (m.ads_speed) add(lines, percent_text("ADS Speed", *m.ads_speed), kBonus);
  if (m.recoil) add(lines, percent_text("Recoil", *m.recoil), kBonus);
  if (m.spread) add(lines, percent_text("Spread", *m.spread), kBonus);
  if (m.reload_speed) add(lines, percent_text("Reload Speed", *m.reload_speed), kBonus);
  if (m.fire_rate) add(lines, percent_text("Fire Rate", *m.fire_rate), kBonus);
  if (weapon_state != nullptr) add_condition(lines, proto::condition_percent(kind, state));
  return lines;
}

StatLines ammo_lines(const ItemKind& kind) {
  StatLines lines;
  // Guards the table lookup. item_stat_lines chooses this block by inventory tab, not by index, so
  // a kind on the ammunition tab may lie beyond the table and then gets no lines.
  if (kind.index() > kLastAmmoKind) return lines;
  const AmmoRow& row = kAmmoRows[kind.index()];
  add(lines, fmt::format("Type: {} ({})", row.type, row.code), kBase);
  add(lines, fmt::format("Penetration: {}", row.penetration), kBase);
  add(lines, fmt::format("Armor Mult: {:.1f}x", row.armor_multiplier), kBase);
  add_small(lines, std::string(row.note), kDescription);
  return lines;
}

// Tooltips show armour stats only for definitions that also have a recipe. The exported armour
// functions call armor_lines directly and do not apply this condition.
bool has_armor_block(const ItemDef& def) { return def.armor != nullptr && def.recipe != nullptr; }

// The stat block of an item tooltip: weapon, else armour outside tab 0, else
// the ammunition lines.
StatLines item_stat_lines(const ItemDef& def, const ItemKind& kind, const ItemState& state) {
  if (def.weapon != nullptr) return weapon_lines(kind, state);
  if (def.tab != InventoryTab::Ammo) return has_armor_block(def) ? armor_lines(kind, state) : StatLines{};
  return ammo_lines(kind);
}

// Wraps at kTooltipTextWidth, the width the tooltips also draw with, so the measured row count
// matches the drawn one.
float text_height(const gfx::Font& font, std::string_view text, std::uint16_t size, float line_height) {
  return static_cast<float>(wrap_text(font, text, size, kTooltipTextWidth).size()) * line_height;
}

// Measures a capital A at the name size, as the name is the first text in each tooltip. The result
// lowers the text's starting point and is added to the box height by the same amount.
float ascent(gfx::Canvas& canvas, const gfx::Font& font) { return canvas.measure_text("A", font, kNameSize).offset_y; }

// The box of a tooltip whose content is `content` high, noted as a tooltip
// region for as long as it lives; `at` is the corner of its text.
class TooltipBox {
 public:
  // The content height must be final here, because the frame is painted at once and later text
  // goes on top of it. With content 100 and `a` 14 the box is 10 + 14 + 100 + 10 = 134 high. The
  // corner comes from clamp_tooltip_position, so the box may end up on either side of the pointer.
  TooltipBox(const DrawContext& ctx, float content, float a, float pointer_x, float pointer_y)
      : canvas_(ctx.canvas) {
    const float height = content + kPadding + a + kPadding;
    const gfx::Point corner = clamp_tooltip_position(pointer_x, pointer_y, height, canvas_.surface_size());
    const gfx::Rect box{corner.x, corner.y, kTooltipWidth, height};
    canvas_.begin_region({gfx::RegionKind::Tooltip, box});
    canvas_.draw_rect(box, kBoxFill);
    canvas_.draw_rect_outline(box, 1.0f, kBoxBorder);
    at = {corner.x + kPadding, corner.y + kPadding + a};
  }
  // Closes the region opened in the constructor. The box must therefore be a named local that
  // lives until the last text is drawn; the early returns in the tooltip functions close it too.
  // Copying is deleted because a copy would end the region a second time.
  ~TooltipBox() { canvas_.end_region(); }
  TooltipBox(const TooltipBox&) = delete;
  TooltipBox& operator=(const TooltipBox&) = delete;

  gfx::Point at;

 private:
  gfx::Canvas& canvas_;
};

// An item without a grade is drawn in white, like the names in the slot tooltips.
gfx::Color grade_name_colour(const GridItem& item) {
  return item.grade ? kGradeNameColours[static_cast<std::size_t>(*item.grade)] : gfx::kWhite;
}

// Weapons are recognised by their stats and armour by its index range. weapon_tag_line checks the
// weapon range itself, so a weapon definition outside 85 to 108 gets no tag.
std::optional<std::string> loadout_tag(const ItemDef& def, const ItemKind& kind) {
  if (def.weapon != nullptr) return weapon_tag_line(kind);
  if (kind.index() >= kFirstArmorKind && kind.index() <= kLastArmorKind) return armor_tag_line(kind);
  return std::nullopt;
}

// The state a slot entry stands for in the stat blocks: its condition, a
// fraction of whole, in the points of its kind.
ItemState slot_state(const ItemDef& def, const ItemKind& kind, const proto::EquipmentItem& entry) {
  std::optional<float> points;
  // An entry stores a fraction, while the item states hold points, so a half-worn item whose kind
  // has 80 full points becomes 0.5 * 80 = 40. An entry without a condition stays without one, and
  // the stat block then leaves the line out.
  if (entry.condition) points = *entry.condition * proto::full_condition_points(kind);
  if (def.weapon != nullptr) {
    WeaponState state;
    state.condition = points;
    state.mods = entry.mods;
    return state;
  }
  ArmorItemState state;
  state.condition = points;
  state.mods = entry.mods;
  return state;
}

// Differs from item_stat_lines in ignoring the inventory tab and having no ammunition lines, as it
// serves equipped items.
StatLines slot_stat_lines(const ItemDef& def, const ItemKind& kind, const ItemState& state) {
  if (def.weapon != nullptr) return weapon_lines(kind, state);
  if (has_armor_block(def)) return armor_lines(kind, state);
  return {};
}

// Title and colour come from the slot entry itself: its own name, in white, with the definition's
// name on the "Type" line below. Without a definition the tooltip is the name alone, and neither
// the two fixed lines nor the stats are added to the height.
void draw_equipment_tooltip(const DrawContext& ctx, const proto::EquipmentItem& entry, float pointer_x,
                            float pointer_y) {
  const gfx::Font& font = widget_font(ctx);
  const std::string& name = entry.name;
  const ItemDef* def = item_def(entry.kind);
  float content = text_height(font, name, kNameSize, kNameLine) + kAfterName;
  StatLines stats;
  if (def != nullptr) {
    stats = slot_stat_lines(*def, entry.kind, slot_state(*def, entry.kind, entry));
    // The 2 stands for the Type and Weight lines, which are drawn unwrapped and so take one row
    // each.
    content += 2.0f * kStatLine + lines_height(font, stats, kTooltipTextWidth);
  }
  const float a = ascent(ctx.canvas, font);
  const TooltipBox box(ctx, content, a, pointer_x, pointer_y);
  const gfx::Point at = box.at;
  float y = draw_wrapped_text(ctx.canvas, font, name, gfx::kWhite, at.x, at.y, kNameSize, kTooltipTextWidth,
                              kNameLine) +
            kAfterName;
  if (def == nullptr) return;
  ctx.canvas.draw_text(fmt::format("Type: {}", def->name), {at.x, y}, font, kStatSize, kTag);
  ctx.canvas.draw_text(fmt::format("Weight: {:.1f} kg", def->weight), {at.x, y + kStatLine}, font, kStatSize, kTag);
  draw_lines(ctx.canvas, font, stats, at.x, y + 2.0f * kStatLine, kTooltipTextWidth);
}

// The height of an item's description as a tooltip shows it, with the gap
// below it (a gap alone without a description).
float description_height(const gfx::Font& font, std::string_view description) {
  return description.empty() ? kNoFlavourGap
                             : text_height(font, description, kDetailSize, kTagLine) + kAfterFlavour;
}

// Draws an item's description under the name at `y`; returns where the next
// line goes.
float draw_description(gfx::Canvas& canvas, const gfx::Font& font, std::string_view description, float x,
                       float y) {
  if (description.empty()) return y + kNoFlavourGap;
  return draw_wrapped_text(canvas, font, description, kDescription, x, y, kDetailSize, kTooltipTextWidth,
                           kTagLine) +
         kAfterFlavour;
}

// A quick slot's item reads as it does in a grid: its name, its description,
// then its count.
void draw_quick_tooltip(const DrawContext& ctx, const ItemCount& entry, float pointer_x, float pointer_y) {
  const gfx::Font& font = widget_font(ctx);
  const std::string name = item_display_name(entry.kind);
  const std::string_view description = item_description(entry.kind);
  const float content = text_height(font, name, kNameSize, kNameLine) + kAfterName +
                        description_height(font, description) + kStatLine;
  const float a = ascent(ctx.canvas, font);
  const TooltipBox box(ctx, content, a, pointer_x, pointer_y);
  const gfx::Point at = box.at;
  float y = draw_wrapped_text(ctx.canvas, font, name, gfx::kWhite, at.x, at.y, kNameSize, kTooltipTextWidth,
                              kNameLine) +
            kAfterName;
  y = draw_description(ctx.canvas, font, description, at.x, y);
  ctx.canvas.draw_text(fmt::format("Quantity: {}", entry.count), {at.x, y}, font, kStatSize, kTag);
}

}  // namespace

std::string item_display_name(const ItemKind& kind) {
  // These two kinds are named before the definition lookup, so their names do not depend on a
  // definition.
  if (kind.tag() == ItemKindTag::MapKey) return "Expedition Key";
  if (kind.tag() == ItemKindTag::EncryptedLocationData) {
    // The template number is checked against the count before its name is looked up; one out of
    // range reads as the unknown-item name after "Encrypted Data: ".
    const auto index = static_cast<std::size_t>(kind.map_template());
    return fmt::format("Encrypted Data: {}", index < kMapTemplateCount ? proto::map_display_name(kind.map_template()) : kUnknownItemName);
  }
  const ItemDef* def = item_def(kind);
  return std::string(def != nullptr ? def->name : kUnknownItemName);
}

// Flavour text takes precedence over the definition's own description. With neither, the view is
// empty, which the tooltips treat as no description and replace by a small gap.
std::string_view item_description(const ItemKind& kind) {
  const std::string_view flavour = item_flavor_text(kind);
  if (!flavour.empty()) return flavour;
  const ItemDef* def = item_def(kind);
  return def != nullptr ? def->description : std::string_view();
}

// Shares the table with ammo_lines, so the type named here and in the tooltip agree. Kinds above
// index 5 give no value.
std::optional<std::string_view> ammo_type_name(const ItemKind& kind) {
  if (kind.index() > kLastAmmoKind) return std::nullopt;
  return kAmmoRows[kind.index()].type;
}

// Puts the grade name and a space before the display name; an ungraded item keeps the plain name.
std::string graded_item_name(const GridItem& item) {
  std::string name = item_display_name(item.kind);
  if (!item.grade) return name;
  return fmt::format("{} {}", item_grade_name(*item.grade), name);
}

std::optional<std::string> weapon_tag_line(const ItemKind& kind) {
  if (kind.index() < kFirstWeaponKind || kind.index() > kLastWeaponKind) return std::nullopt;
  const ItemDef* def = item_def(kind);
  if (def == nullptr || def->weapon == nullptr) return std::nullopt;
  const WeaponStats& weapon = *def->weapon;
  std::vector<std::string> words;
  for (const FireModeSpec& spec : weapon.fire_modes) {
    std::string word;
    switch (spec.mode.kind) {
      case FireMode::Kind::SemiAuto: word = "single-fire"; break;
      case FireMode::Kind::Burst:
        // Bursts of 2 to 4 rounds are named with their number; other sizes just read "burst".
        word = spec.mode.burst_rounds >= 2 && spec.mode.burst_rounds <= 4
                   ? fmt::format("{}-round burst", spec.mode.burst_rounds)
                   : std::string("burst");
        break;
      case FireMode::Kind::FullAuto: word = "full-auto"; break;
      case FireMode::Kind::BoltAction: word = "bolt-action"; break;
      case FireMode::Kind::Charged: word = "charged"; break;
    }
    // Keeps the first occurrence of each word in fire-mode order. Two modes that differ only in
    // rate would otherwise repeat the same word.
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(std::move(word));
  }
  std::string joined;
  for (const std::string& word : words) {
    if (!joined.empty()) joined += ", ";
    joined += word;
  }
  if (weapon.per_shell_reload) joined += " / per-shell";
  // The class is found by distance from the first weapon kind: kind 90 gives 90 - 85 = 5, "Bolt
  // Sniper".
  std::string line = fmt::format("{} \u2022 {}", kWeaponClasses[kind.index() - kFirstWeaponKind], joined);
  if (weapon.optic == 1) line += ", scoped";
  if (weapon.optic == 2) line += ", high-power scoped";
  return line;
}

std::optional<std::string> armor_tag_line(const ItemKind& kind) {
  if (kind.index() < kFirstArmorKind || kind.index() > kLastArmorKind) return std::nullopt;
  // Each family covers two consecutive kinds, so the division maps the 12 armour kinds to values 0
  // to 5. Kind 77 gives (77 - 73) / 2 = 2, which is Bulwark and "Heavy". The range check above
  // keeps the cast within the enumeration.
  const auto family = static_cast<ArmorFamily>((kind.index() - kFirstArmorKind) / 2);
  const std::string_view weight = kWeightClasses[static_cast<std::size_t>(family)];
  const ItemDef* def = item_def(kind);
  // The weight class follows from the index alone, so it is still returned when there are no
  // armour stats to choose a descriptor from.
  if (def == nullptr || def->armor == nullptr) return std::string(weight);
  const ArmorModifiers& m = def->armor->modifiers;
  std::string_view descriptor;
  switch (family) {
    case ArmorFamily::Vapor: descriptor = "+speed"; break;
    case ArmorFamily::Vanguard: descriptor = "balanced"; break;
    case ArmorFamily::Bulwark:
      descriptor = m.carry_capacity && *m.carry_capacity > 0.0f ? "+carry" : "armored";
      break;
    case ArmorFamily::Wraith:
      // Needs both modifiers present: speed above zero and noise below 0.95. If either fails, the
      // family falls back to "+speed".
      descriptor = m.speed_percent && *m.speed_percent > 0 && m.noise && *m.noise < 0.95f ? "quieter, faster"
                                                                                           : "+speed";
      break;
    case ArmorFamily::Drover: descriptor = "+carry"; break;
    case ArmorFamily::Citadel:
      // The speed modifier is a percentage: below zero the wearer is slower.
      descriptor = m.speed_percent && *m.speed_percent < 0 ? "armored, slower" : "armored";
      break;
  }
  return fmt::format("{} \u2022 {}", weight, descriptor);
}

// Prefers the right of the pointer and flips to the left when the box would cross the right
// margin, then centres it vertically on the pointer. The final clamp wins over both choices, so in
// a narrow window the box may cover the pointer. For a pointer at y 100 and a height of 300, the
// top would be -50 and becomes 5.
gfx::Point clamp_tooltip_position(float pointer_x, float pointer_y, float height, gfx::Point screen) {
  float x = pointer_x + kPointerGap;
  if (pointer_x + kPointerGap + kTooltipWidth > screen.x - kScreenMargin) {
    x = pointer_x - kTooltipWidth - kPointerGap;
  }
  float y = pointer_y - height / 2.0f;
  // A pointer off the number line lands in the top-left corner.
  if (std::isnan(x)) x = kScreenMargin;
  if (std::isnan(y)) y = kScreenMargin;
  // std::clamp requires that the upper bound is not below the lower one. std::max ensures this
  // when the box is larger than the screen, and the box is then pinned to the top or left margin
  // and runs off the opposite edge.
  x = std::clamp(x, kScreenMargin, std::max(screen.x - kTooltipWidth - kScreenMargin, kScreenMargin));
  y = std::clamp(y, kScreenMargin, std::max(screen.y - height - kScreenMargin, kScreenMargin));
  return {x, y};
}

float draw_percent_line(gfx::Canvas& canvas, const gfx::Font& font, std::string_view label, float multiplier,
                        float x, float y, float wrap_width) {
  return draw_wrapped_text(canvas, font, percent_text(label, multiplier), kBonus, x, y, kStatSize, wrap_width,
                           kStatLine);
}

float draw_armor_stat_lines(gfx::Canvas& canvas, const gfx::Font& font, const ItemKind& kind,
                            const ItemState& state, float x, float y, float wrap_width) {
  return draw_lines(canvas, font, armor_lines(kind, state), x, y, wrap_width);
}

// Gives the height draw_armor_stat_lines will use for the same kind, state and width. Both rebuild
// the list from scratch, so nothing is kept between measuring and drawing.
float armor_stat_lines_height(const gfx::Font& font, const ItemKind& kind, const ItemState& state,
                              float wrap_width) {
  return lines_height(font, armor_lines(kind, state), wrap_width);
}

float draw_weapon_stat_lines(gfx::Canvas& canvas, const gfx::Font& font, const ItemKind& kind,
                             const ItemState& state, float x, float y, float wrap_width) {
  return draw_lines(canvas, font, weapon_lines(kind, state), x, y, wrap_width);
}

float weapon_stat_lines_height(const gfx::Font& font, const ItemKind& kind, const ItemState& state,
                               float wrap_width) {
  return lines_height(font, weapon_lines(kind, state), wrap_width);
}

// Works in two passes, first summing heights into `content`, then drawing the same parts in the
// same order. A part added to one pass must be added to the other. A cell without an item draws
// nothing.
void draw_item_tooltip(const DrawContext& ctx, const InventoryGrid& grid, std::uint8_t col, std::uint8_t row,
                       float pointer_x, float pointer_y) {
  const GridItem* item = grid.item_at(col, row);
  if (item == nullptr) return;
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font& font = widget_font(ctx);
  const ItemDef* def = item_def(item->kind);
  const std::string name = graded_item_name(*item);
  const float a = ascent(canvas, font);
  float content = text_height(font, name, kNameSize, kNameLine) + kAfterName;
  std::optional<std::string> tag;
  std::string_view description;
  StatLines stats;
  if (def != nullptr) {
    tag = loadout_tag(*def, item->kind);
    if (tag) content += text_height(font, *tag, kDetailSize, kTagLine) + kAfterTag;
    description = item_description(item->kind);
    content += description_height(font, description);
    // Room for the Quantity, Size and Weight lines, whose offsets of 0, 1 and 2 stat lines appear
    // in the draw calls below.
    content += 3.0f * kStatLine;
    stats = item_stat_lines(*def, item->kind, item->state);
    content += lines_height(font, stats, kTooltipTextWidth);
  } else {
    content += kStatLine;  // a kind without a definition shows its quantity only
  }
  const TooltipBox box(ctx, content, a, pointer_x, pointer_y);
  const gfx::Point at = box.at;
  float y = draw_wrapped_text(canvas, font, name, grade_name_colour(*item), at.x, at.y, kNameSize,
                              kTooltipTextWidth, kNameLine) +
            kAfterName;
  if (def == nullptr) {
    canvas.draw_text(fmt::format("Quantity: {}", item->count), {at.x, y}, font, kStatSize, kTag);
    return;
  }
  if (tag) {
    y = draw_wrapped_text(canvas, font, *tag, kTag, at.x, y, kDetailSize, kTooltipTextWidth, kTagLine) +
        kAfterTag;
  }
  y = draw_description(canvas, font, description, at.x, y);
  canvas.draw_text(fmt::format("Quantity: {}", item->count), {at.x, y}, font, kStatSize, kTag);
  canvas.draw_text(fmt::format("Size: {}x{}", def->shape.width(), def->shape.height()), {at.x, y + kStatLine}, font,
                   kStatSize, kTag);
  // Shows the weight of the whole stack: 3 items of 1.5 kg read "4.5 kg". The equipment tooltip
  // shows the weight of a single item.
  canvas.draw_text(fmt::format("Weight: {:.1f} kg", static_cast<float>(item->count) * def->weight),
                   {at.x, y + 2.0f * kStatLine}, font, kStatSize, kTag);
  draw_lines(canvas, font, stats, at.x, y + 3.0f * kStatLine, kTooltipTextWidth);
}

// Equipment is looked up first, so if both maps held the slot, just the equipment tooltip would be
// drawn. A slot found in neither draws nothing.
void draw_slot_tooltip(const DrawContext& ctx, const proto::EquippedItems& equipment,
                       const proto::QuickSlotItems& quick, const EquipmentSlot& slot, float pointer_x,
                       float pointer_y) {
  if (const auto it = equipment.find(slot); it != equipment.end()) {
    draw_equipment_tooltip(ctx, it->second, pointer_x, pointer_y);
    return;
  }
  if (const auto it = quick.find(slot); it != quick.end()) draw_quick_tooltip(ctx, it->second, pointer_x, pointer_y);
}

}  // namespace ferrow::ui
