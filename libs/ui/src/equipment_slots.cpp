/*
 * Lays out, draws and assigns the equipment block: two weapon slots, an armour slot and six quick
 * slots. One table of rectangles fixes the geometry, and the drawing pass walks it, looking each
 * slot up in both the worn and the quick-slot maps that the caller passes in. Icons, wear overlays
 * and counts are drawn over the slot's fill and border, with labels and hot-key digits last.
 * Separately from drawing, an item kind is mapped to a home slot, and that choice is then checked
 * against what is already equipped. Nothing is kept between calls.
 */
#include "ferrow/ui/equipment_slots.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/ui/grid_utils.hpp"

#include "percent_scale.hpp"

namespace ferrow::ui {
namespace {

using percent_scale::kPercent;
using render::icons::IconRect;

constexpr gfx::Color kSlotFill{0.039f, 0.039f, 0.059f, 1.0f};
constexpr gfx::Color kTargetBorder{0.314f, 0.863f, 0.392f, 1.0f};
constexpr gfx::Color kTargetFill{0.314f, 0.863f, 0.392f, 0.15f};
constexpr gfx::Color kHoverBorder{0.392f, 0.784f, 1.0f, 1.0f};
constexpr gfx::Color kPlainBorder{0.165f, 0.165f, 0.227f, 1.0f};
constexpr gfx::Color kCountBox{0.039f, 0.039f, 0.059f, 0.7f};
constexpr gfx::Color kSlotCountColour{0.902f, 0.784f, 0.196f, 1.0f};
// Empty-slot labels are faint beside an item, but must still read on the slot.
constexpr gfx::Color kSlotLabelColour{0.471f, 0.471f, 0.565f, 0.6f};
constexpr gfx::Color kDigitColour{0.784f, 0.784f, 0.831f, 0.6f};
constexpr float kSlotMarkThickness = 2.0f;
constexpr std::uint16_t kSlotCountSize = 10;
constexpr std::uint16_t kSlotLabelSize = 12;
constexpr std::uint16_t kDigitSize = 9;

// These bounds are inclusive and are compared with ItemKind::index() in home_slot, so they must
// follow any renumbering of the kinds.
constexpr std::uint8_t kFirstMedical = 115;
constexpr std::uint8_t kLastMedical = 118;
constexpr std::uint8_t kFirstThrowable = 119;
constexpr std::uint8_t kLastThrowable = 124;
constexpr std::uint8_t kQuickSlots = 6;

std::string_view empty_label(const EquipmentSlot& slot) {
  static constexpr std::array<std::string_view, kQuickSlots> kQuick = {"3", "4", "5", "6", "7", "8"};
  switch (slot.tag()) {
    case EquipmentSlot::Tag::WeaponPrimary: return "WPN";
    case EquipmentSlot::Tag::WeaponSecondary: return "ALT";
    case EquipmentSlot::Tag::Armor: return "ARM";
    case EquipmentSlot::Tag::Quick: break;
  }
  // An index past the last quick slot is clamped, so index 9 would read "8"; hotkey_digit gives no
  // digit for the same slot.
  return kQuick[std::min<std::size_t>(slot.quick_index(), kQuickSlots - 1)];
}

// Keys 1 and 2 belong to the weapons, so quick slot 0 starts at "3" and quick slot 5 ends at "8".
// Armour has no key.
std::optional<std::string_view> hotkey_digit(const EquipmentSlot& slot) {
  static constexpr std::array<std::string_view, kQuickSlots> kQuick = {"3", "4", "5", "6", "7", "8"};
  switch (slot.tag()) {
    case EquipmentSlot::Tag::WeaponPrimary: return "1";
    case EquipmentSlot::Tag::WeaponSecondary: return "2";
    case EquipmentSlot::Tag::Armor: return std::nullopt;
    case EquipmentSlot::Tag::Quick: break;
  }
  if (slot.quick_index() >= kQuickSlots) return std::nullopt;
  return kQuick[slot.quick_index()];
}

// The icon box of a kind fitted into a slot: the footprint's aspect, centred.
gfx::Rect icon_box(const ItemKind& kind, const gfx::Rect& slot) {
  const ItemDef* def = item_def(kind);
  gfx::Rect box = slot;
  // Without a definition, or with a zero side in the footprint or slot, the box stays the whole
  // slot; the check also keeps the divisions below from dividing by zero.
  if (def != nullptr && def->shape.width() > 0 && def->shape.height() > 0 && slot.w > 0.0f && slot.h > 0.0f) {
    const float aspect = static_cast<float>(def->shape.width()) / static_cast<float>(def->shape.height());
    // Width is limited first and height then follows from the limited width, which keeps the
    // aspect. A 2x1 footprint in a 40x40 slot has aspect 2: width min(80, 40) = 40, height min(20,
    // 40) = 20, and the centring below moves it down by 10.
    box.w = std::min(slot.h * aspect, slot.w);
    box.h = std::min(box.w / aspect, slot.h);
  }
  box.x = slot.x + (slot.w - box.w) / 2.0f;
  box.y = slot.y + (slot.h - box.h) / 2.0f;
  return box;
}

// Draws the kind's icon fitted into the slot, with the wear overlay for a
// condition fraction (NaN shows none).
void draw_slot_icon(const DrawContext& ctx, const ItemKind& kind, const gfx::Rect& slot,
                    std::optional<float> condition_fraction) {
  if (ctx.icon_sheet == nullptr) return;
  const std::optional<IconRect> rect = render::icons::item_icon_rect(*ctx.icon_sheet, kind);
  if (!rect) return;
  const std::optional<gfx::Texture> texture = sheet_texture(ctx);
  if (!texture) return;
  const gfx::Rect box = icon_box(kind, slot);
  const gfx::Rect source{static_cast<float>(rect->x), static_cast<float>(rect->y), static_cast<float>(rect->w),
                         static_cast<float>(rect->h)};
  ctx.canvas.draw_texture(*texture, box, {.source = source});
  // Left empty when the caller has no condition to show, which makes wear_overlay_for return
  // nothing, as it also does for NaN.
  std::optional<float> percent;
  if (condition_fraction) percent = *condition_fraction * kPercent;
  if (const auto wear = wear_overlay_for(percent)) draw_wear_overlay(ctx.canvas, *texture, *ctx.icon_sheet, *wear, box);
}

// A count of 1 is drawn too; only 0 is skipped. The plate has a fixed size and is not measured
// against the digits, and it ends one pixel above the slot's bottom edge.
void draw_slot_count(const DrawContext& ctx, std::uint32_t count, const gfx::Rect& slot) {
  if (count == 0) return;
  ctx.canvas.draw_rect({slot.x + slot.w - 16.0f, slot.y + slot.h - 13.0f, 16.0f, 12.0f}, kCountBox);
  ctx.canvas.draw_text(std::to_string(count), {slot.x + slot.w - 14.0f, slot.y + slot.h - 3.0f},
                       widget_font(ctx), kSlotCountSize, kSlotCountColour);
}

// Looks only at the kind, not at how many are already held.
bool holds_same_or_nothing(const proto::QuickSlotItems& quick, const EquipmentSlot& slot, const ItemKind& kind) {
  const auto it = quick.find(slot);
  return it == quick.end() || it->second.kind == kind;
}

}  // namespace

// Offsets are from the block's top-left corner. Rows and the armour and weapon columns are 6
// apart, for example the second weapon ends at y + 88 + 82 = y + 170 and the quick slots start at
// y + 176. Quick slots sit 2 apart sideways, and the last row ends at y + 262; a change here has
// to agree with kEquipmentBlockHeight, which draw_equipment_slots returns.
std::array<SlotRect, kEquipmentSlotCount> equipment_slot_rects(float x, float y) {
  return {{
      {EquipmentSlot::weapon_primary(), {x + 88.0f, y, 124.0f, 82.0f}},
      {EquipmentSlot::weapon_secondary(), {x + 88.0f, y + 88.0f, 124.0f, 82.0f}},
      {EquipmentSlot::armor(), {x, y, 82.0f, 124.0f}},
      {EquipmentSlot::quick(0), {x, y + 176.0f, 40.0f, 40.0f}},
      {EquipmentSlot::quick(1), {x + 42.0f, y + 176.0f, 40.0f, 40.0f}},
      {EquipmentSlot::quick(2), {x + 84.0f, y + 176.0f, 40.0f, 40.0f}},
      {EquipmentSlot::quick(3), {x, y + 222.0f, 40.0f, 40.0f}},
      {EquipmentSlot::quick(4), {x + 42.0f, y + 222.0f, 40.0f, 40.0f}},
      {EquipmentSlot::quick(5), {x + 84.0f, y + 222.0f, 40.0f, 40.0f}},
  }};
}

float draw_equipment_slots(const DrawContext& ctx, const proto::EquippedItems& equipment,
                           const proto::QuickSlotItems& quick, std::optional<EquipmentSlot> hovered,
                           std::optional<EquipmentSlot> target, float x, float y) {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font& font = widget_font(ctx);
  for (const SlotRect& entry : equipment_slot_rects(x, y)) {
    const gfx::Rect& rect = entry.rect;
    // A slot takes clicks and drops: noted as a button, so that what floats
    // over the screens (the notice cards) keeps clear of it.
    const gfx::RegionScope region(canvas, {gfx::RegionKind::Button, rect});
    canvas.draw_rect(rect, kSlotFill);
    // An empty optional equals no slot, so without a target nothing is marked. The target mark
    // wins when the same slot is also hovered.
    const bool is_target = target == entry.slot;
    if (is_target) {
      canvas.draw_rect_outline(rect, kSlotMarkThickness, kTargetBorder);
    } else if (hovered == entry.slot) {
      canvas.draw_rect_outline(rect, kSlotMarkThickness, kHoverBorder);
    } else {
      canvas.draw_rect_outline(rect, 1.0f, kPlainBorder);
    }
    // Drawn before the icon, so the translucent tint lies behind the item instead of colouring it.
    if (is_target) canvas.draw_rect(rect, kTargetFill);
    const auto worn = equipment.find(entry.slot);
    const auto held = quick.find(entry.slot);
    if (worn != equipment.end()) {
      draw_slot_icon(ctx, worn->second.kind, rect, worn->second.condition);
    }
    if (held != quick.end()) {
      // Quick-slot items are drawn without a condition, so they get no wear overlay.
      draw_slot_icon(ctx, held->second.kind, rect, std::nullopt);
      draw_slot_count(ctx, held->second.count, rect);
    }
    // Armour yields no digit, and an empty optional differs from any label, so an empty armour
    // slot still shows "ARM".
    const std::optional<std::string_view> digit = hotkey_digit(entry.slot);
    // An empty quick slot's label is its hot-key digit: the corner shows it once.
    if (worn == equipment.end() && held == quick.end() && digit != empty_label(entry.slot)) {
      const std::string_view label = empty_label(entry.slot);
      const float width = canvas.measure_text(label, font, kSlotLabelSize).width;
      // The y given is the text baseline: in a 40-high slot it lies (40 + 12) / 2 = 26 below the
      // top.
      canvas.draw_text(label, {rect.x + (rect.w - width) / 2.0f, rect.y + (rect.h + kSlotLabelSize) / 2.0f},
                       font, kSlotLabelSize, kSlotLabelColour);
    }
    if (digit) {
      canvas.draw_text(*digit, {rect.x + 2.0f, rect.y + 11.0f}, font, kDigitSize, kDigitColour);
    }
  }
  return kEquipmentBlockHeight;
}

// The index ranges are tested before the definition, so a kind inside them goes to its quick slot
// even if it also has weapon or armour data. Weapons always name the primary slot here;
// auto_equip_slot picks between the two.
std::optional<EquipmentSlot> home_slot(const ItemKind& kind) {
  const std::uint8_t index = kind.index();
  if (index >= kFirstThrowable && index <= kLastThrowable) return EquipmentSlot::quick(0);
  if (index >= kFirstMedical && index <= kLastMedical) return EquipmentSlot::quick(1);
  const ItemDef* def = item_def(kind);
  if (def != nullptr && def->weapon != nullptr) return EquipmentSlot::weapon_primary();
  // Armour data alone is not enough for a kind without the Armor tag: its definition must carry a
  // recipe as well.
  const bool armour = kind.tag() == ItemKindTag::Armor ||
                      (def != nullptr && def->armor != nullptr && def->recipe != nullptr);
  if (armour) return EquipmentSlot::armor();
  return std::nullopt;
}

std::optional<std::string_view> slot_key_label(const EquipmentSlot& slot) {
  return hotkey_digit(slot);
}

std::optional<EquipmentSlot> auto_equip_slot(const ItemKind& kind, const proto::QuickSlotItems& quick,
                                             const proto::EquippedItems& equipment) {
  const std::optional<EquipmentSlot> home = home_slot(kind);
  if (!home) return std::nullopt;
  switch (home->tag()) {
    // Only the home quick slot is considered. If another kind occupies it the result is empty,
    // even when other quick slots are free.
    case EquipmentSlot::Tag::Quick: return holds_same_or_nothing(quick, *home, kind) ? home : std::nullopt;
    case EquipmentSlot::Tag::WeaponPrimary:
    case EquipmentSlot::Tag::WeaponSecondary:
      // The primary slot is filled first, then the secondary; with both taken, nothing is
      // replaced.
      if (!equipment.contains(EquipmentSlot::weapon_primary())) return EquipmentSlot::weapon_primary();
      if (!equipment.contains(EquipmentSlot::weapon_secondary())) return EquipmentSlot::weapon_secondary();
      return std::nullopt;
    case EquipmentSlot::Tag::Armor: return equipment.contains(*home) ? std::nullopt : home;
  }
  return std::nullopt;
}

}  // namespace ferrow::ui
