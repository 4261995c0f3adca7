/*
 * Draws two pages from one sample backpack: an inventory in the middle of a drag, and a set of
 * item tooltips. Both refuse a named fixture, clear the page, set up a draw context with the
 * gallery's icon sheet and then paint from back to front, with the drag ghost or the tooltips
 * last. Highlights, drag data and tooltips refer to backpack items by cell or by index, so the
 * layout in sample_backpack() and the numbers in the page functions have to change together.
 */
#include "inventory_page.hpp"
#include <utility>

#include <cstdint>
#include <optional>
#include <unordered_set>

#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/equipment_slots.hpp"
#include "ferrow/ui/grid_utils.hpp"
#include "ferrow/ui/item_text.hpp"
#include "ferrow/ui/render_state.hpp"

#include "gallery_support.hpp"
#include "page_style.hpp"

namespace ferrow::tools {
namespace {

using ui::DrawContext;
using ui::GridDragState;
using ui::RenderState;

// The page fits a 1024 x 600 window: the 10 x 8 backpack on the left, the
// 8 x 4 stash beside it and the equipment block under the stash.
constexpr gfx::Point kBackpackAt{40.0f, 70.0f};
// The backpack's left edge, its ten columns of 42 and a gap of 40: 40 + 420 + 40 = 500. The 42 is
// the cell pitch assumed all over this page, and it has to agree with the pitch the grids are
// drawn at.
constexpr gfx::Point kSecondAt{40.0f + 10 * 42.0f + 40.0f, 70.0f};
// Below the four stash rows and a gap of 50: 70 + 168 + 50 = 288, at the stash's x of 500.
constexpr gfx::Point kSlotsAt{kSecondAt.x, kSecondAt.y + 4 * 42.0f + 50.0f};

// `x` and `y` are the grid cell, not pixels. The defaults give a single, unturned item without a
// grade; to set a grade, count and rotation must be written out too.
GridItem item(ItemKind kind, std::uint8_t x, std::uint8_t y, std::uint32_t count = 1,
              std::uint8_t rotation = 0, std::optional<ItemGrade> grade = std::nullopt) {
  GridItem out;
  out.kind = kind;
  out.x = x;
  out.y = y;
  out.count = count;
  out.rotation = rotation;
  out.grade = grade;
  return out;
}

// Always one unturned weapon with an extended magazine fitted, so the samples differ only in kind,
// place, condition and grade.
GridItem worn_weapon(ItemKind kind, std::uint8_t x, std::uint8_t y, float condition, ItemGrade grade) {
  GridItem out = item(kind, x, y, 1, 0, grade);
  WeaponState state;
  state.condition = condition;
  state.mods = {ItemKindTag::ModExtendedMag};
  out.state = state;
  return out;
}

// The grade is fixed to Pristine. Unlike in item(), the rotation comes last, after the condition.
GridItem worn_armor(ItemKind kind, std::uint8_t x, std::uint8_t y, float condition, std::uint8_t rotation) {
  GridItem out = item(kind, x, y, 1, rotation, ItemGrade::Pristine);
  ArmorItemState state;
  state.condition = condition;
  out.state = state;
  return out;
}

// A 10 x 8 backpack: the four grades, no grade, counts, turned items and the
// three wear stages.
InventoryGrid sample_backpack() {
  // Order and cells both matter to the callers: items[1], the Viper at (0, 2), is the one dragged
  // and the one in the first tooltip, and the Vanguard Rig at (4, 0) is highlighted on one page
  // and has its tooltip on the other.
  InventoryGrid grid;
  grid.width = 10;
  grid.height = 8;
  grid.items = {
      worn_weapon(ItemKindTag::WeaponStinger, 0, 0, 55.0f, ItemGrade::Scavenged),
      worn_weapon(ItemKindTag::WeaponViper, 0, 2, 35.0f, ItemGrade::Refurbished),
      worn_weapon(ItemKindTag::WeaponBreaker, 0, 4, 12.0f, ItemGrade::Prototype),
      worn_armor(ItemKindTag::ArmorVanguardRig, 4, 0, 90.0f, 0),
      worn_armor(ItemKindTag::ArmorWraithShroud, 6, 0, 45.0f, 1),
      item(ItemKindTag::AmmoMediumKinetic, 4, 3, 120),
      item(ItemKindTag::AmmoHeavySabot, 5, 3, 40, 0, ItemGrade::Pristine),
      item(ItemKindTag::GrenadeFrag, 6, 3, 3),
      item(ItemKindTag::MediKit, 7, 3, 2, 0, ItemGrade::Refurbished),
      item(ItemKindTag::Electronics, 8, 3, 14),
      item(ItemKindTag::SalvageBentBarrel, 9, 2, 1, 0, ItemGrade::Scavenged),
      item(ItemKindTag::WeaponScrap, 4, 4, 9, 1),
      item(ItemKindTag::BlueprintViper, 5, 4),
      item(ItemKind::encrypted_location_data(MapTemplate::OvergrownRuins), 6, 4),
      item(ItemKind::map_key({42}), 7, 4),
      item(ItemKindTag::PowerCell, 8, 4, 2, 0, ItemGrade::Prototype),
      item(ItemKindTag::ModReflexSight, 4, 6, 1, 0, ItemGrade::Pristine),
      item(ItemKindTag::ForemansKeycard, 9, 7),
  };
  return grid;
}

// Callers pass the origin of the block itself; the text is placed 12 above it, so the grids at y
// 70 get their captions at 58.
void caption(gfx::Canvas& canvas, std::string_view text, gfx::Point at) {
  canvas.draw_text(text, {at.x, at.y - 12.0f}, gfx::Font::ui(), 14, kCaption);
}

}  // namespace

bool draw_inventory_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  // Checked before anything is drawn, so a refused fixture leaves the canvas as it was.
  if (!fixture.empty()) return false;
  canvas.draw_rect({0.0f, 0.0f, size.x, size.y}, kPageBackground);
  RenderState render;
  DrawContext ctx = ui::draw_context_from(canvas, render, 0.0f);
  ctx.icon_sheet = gallery_icon_sheet();
  const std::unordered_set<ItemKind> required{ItemKindTag::Electronics};
  // The context holds only a pointer, so the set has to outlive every draw call made with `ctx`.
  // Electronics matches the stack at (8, 3) in the backpack.
  ctx.required_item_kinds = &required;

  const InventoryGrid backpack = sample_backpack();
  InventoryGrid stash;
  stash.width = 8;
  stash.height = 4;
  stash.items = {item(ItemKindTag::ArmorBulwarkPlate, 0, 0), item(ItemKindTag::Scrap, 3, 0, 48),
                 item(ItemKindTag::Wire, 4, 0, 7, 0, ItemGrade::Refurbished)};

  // The Viper is being dragged over the stash, turned once.
  GridDragState drag;
  // Each view repeats the size, origin and grid id used when that grid is drawn below. If they
  // differed, the pointer would be matched to other cells than those on the page.
  drag.views = {{&backpack, backpack.width, backpack.height, kBackpackAt.x, kBackpackAt.y, ui::kFirstGrid},
                {&stash, stash.width, stash.height, kSecondAt.x, kSecondAt.y, ui::kSecondGrid}};
  ui::GridDragItem dragged;
  dragged.label = ui::graded_item_name(backpack.items[1]);
  dragged.kind = backpack.items[1].kind;
  dragged.shape = item_shape(dragged.kind);
  dragged.rotation = 1;
  // Has to be the base shape turned by the same amount as `rotation`, and `shape` must be set
  // first.
  dragged.rotated_shape = dragged.shape.rotated(1);
  dragged.count = 1;
  // The Viper's own cell in the backpack, the same as items[1].x and items[1].y.
  dragged.origin_x = 0;
  dragged.origin_y = 2;
  dragged.source = ui::kFirstGrid;
  // Puts the pointer at (730, 132): 500 + 210 + 20 across and 70 + 42 + 20 down. That is 20 into
  // the stash cell (5, 1), close to the middle of a 42 wide cell.
  dragged.pointer_x = kSecondAt.x + 42.0f * 5 + 20.0f;
  dragged.pointer_y = kSecondAt.y + 42.0f * 1 + 20.0f;
  drag.dragging = dragged;

  caption(canvas, "BACKPACK", kBackpackAt);
  // Both grids receive the drag, as the item comes from this one and hovers over the other.
  ui::draw_item_grid(ctx, backpack, ui::GridHighlight{4, 0}, &drag, kBackpackAt.x, kBackpackAt.y,
                     ui::kFirstGrid);
  caption(canvas, "STASH", kSecondAt);
  ui::draw_item_grid(ctx, stash, std::nullopt, &drag, kSecondAt.x, kSecondAt.y, ui::kSecondGrid);

  proto::EquippedItems equipment;
  equipment[EquipmentSlot::weapon_primary()] =
      proto::EquipmentItem{ItemKindTag::WeaponVector, "Vector", 0.5f, {ItemKindTag::ModStabilizer}};
  equipment[EquipmentSlot::armor()] =
      proto::EquipmentItem{ItemKindTag::ArmorVaporVest, "Vapor Vest", 0.15f, {}};
  proto::QuickSlotItems quick;
  quick[EquipmentSlot::quick(0)] = ItemCount{ItemKindTag::GrenadeSmoke, 2};
  quick[EquipmentSlot::quick(1)] = ItemCount{ItemKindTag::Bandage, 5};
  // An entry with a count of zero, while slot 2 has no entry at all, so the page shows both cases.
  quick[EquipmentSlot::quick(3)] = ItemCount{ItemKindTag::StimPack, 0};
  caption(canvas, "EQUIPMENT", kSlotsAt);
  (void)ui::draw_equipment_slots(ctx, equipment, quick, EquipmentSlot::quick(2),
                                 EquipmentSlot::weapon_secondary(), kSlotsAt.x, kSlotsAt.y);
  // Last, so the carried item lies over the grids and the slots.
  ui::draw_drag_ghost(ctx, drag);
  return true;
}

bool draw_item_tooltips_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  if (!fixture.empty()) return false;
  canvas.draw_rect({0.0f, 0.0f, size.x, size.y}, kPageBackground);
  RenderState render;
  DrawContext ctx = ui::draw_context_from(canvas, render, 0.0f);
  ctx.icon_sheet = gallery_icon_sheet();
  const InventoryGrid backpack = sample_backpack();
  // No drag on this page. The highlighted cell (1, 2) is the one the first tooltip asks for; it
  // belongs to the Viper, whose own cell is (0, 2).
  ui::draw_item_grid(ctx, backpack, ui::GridHighlight{1, 2}, nullptr, kBackpackAt.x, kBackpackAt.y,
                     ui::kFirstGrid);
  proto::EquippedItems equipment;
  equipment[EquipmentSlot::weapon_primary()] = proto::EquipmentItem{
      ItemKindTag::WeaponThunderbolt, "Thunderbolt", 0.72f, {ItemKindTag::ModReflexSight}};
  (void)ui::draw_equipment_slots(ctx, equipment, {}, EquipmentSlot::weapon_primary(), std::nullopt,
                                 kSlotsAt.x, kSlotsAt.y);
  // The tooltips float over everything, side by side so all three can be read:
  // the refurbished Viper at (0, 2), the Vanguard Rig at (4, 0) and the primary
  // weapon's slot.
  ui::draw_item_tooltip(ctx, backpack, 1, 2, kBackpackAt.x + 42.0f * 1 + 20.0f,
                        kBackpackAt.y + 42.0f * 2 + 20.0f);
  // A fixed position instead of one at the rig's cell, which starts at x 40 + 4 * 42 = 208. It
  // keeps this tooltip clear of the first.
  ui::draw_item_tooltip(ctx, backpack, 4, 0, 392.0f, 40.0f);
  // The y comes to 288 - 80 = 208, above the slot block.
  ui::draw_slot_tooltip(ctx, equipment, {}, EquipmentSlot::weapon_primary(), 688.0f, kSlotsAt.y - 80.0f);
  return true;
}

}  // namespace ferrow::tools
