/*
 * Checks where the equipment slots lie, how they are drawn with their items, and which slot an
 * item would go to by itself. The slot rectangles come back in a fixed order, and the drawing
 * follows it, so the draw tests find a slot's fill or outline by its index. Worn items and
 * quick-slot items are handed over in two separate maps, with the hovered slot and the drop target
 * as optional extras. The choice of a slot is tested without any drawing, from an item's kind and
 * what is already held.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/item_def.hpp"
#include "ferrow/ui/equipment_slots.hpp"

#include "ui_item_fixtures.hpp"

namespace ferrow::ui {
namespace {

using gfx::RecordingCanvas;
using ui::ui_test::DrawBench;
using ui::ui_test::same_colour;

// Slots are 6 px apart in the upper block: 100 + 82 + 6 = 188 for the weapons and 50 + 82 + 6 =
// 138 for the second of them. The quick slots start at 138 + 82 + 6 = 226, with 42 from column to
// column and 46 from row to row.
TEST(EquipmentSlotsLayout, RectanglesFromTheOrigin) {
  const auto rects = equipment_slot_rects(100, 50);
  const std::array<SlotRect, kEquipmentSlotCount> expected{{
      {EquipmentSlot::weapon_primary(), {188, 50, 124, 82}},
      {EquipmentSlot::weapon_secondary(), {188, 138, 124, 82}},
      {EquipmentSlot::armor(), {100, 50, 82, 124}},
      {EquipmentSlot::quick(0), {100, 226, 40, 40}},
      {EquipmentSlot::quick(1), {142, 226, 40, 40}},
      {EquipmentSlot::quick(2), {184, 226, 40, 40}},
      {EquipmentSlot::quick(3), {100, 272, 40, 40}},
      {EquipmentSlot::quick(4), {142, 272, 40, 40}},
      {EquipmentSlot::quick(5), {184, 272, 40, 40}},
  }};
  EXPECT_EQ(rects, expected);
  // The last quick slot ends lowest, at 272 + 40 = 312, which is 262 below the origin. The same
  // 262 is what drawing the block returns.
  EXPECT_EQ(rects[8].rect.y + rects[8].rect.h - 50, kEquipmentBlockHeight);
}

TEST(EquipmentSlotsDraw, IconsFittedToTheFootprint) {
  struct Row {
    EquipmentSlot slot;
    ItemKind kind;
    // The largest size that keeps the item's proportions, centred in the slot. A 2 x 1 weapon gets
    // 62 px a cell, so 124 x 62 with 10 px left above and below; the 1 x 2 armour turns this
    // round, 62 x 124 with 10 px at either side.
    gfx::Rect box;
  };
  // 2 x 1 in the 124 x 82 weapon slot; 1 x 2 in the 82 x 124 armour slot; 1 x 1 in a quick slot.
  const Row rows[] = {
      {EquipmentSlot::weapon_primary(), ItemKindTag::WeaponScrap, {88, 10, 124, 62}},
      {EquipmentSlot::armor(), ItemKindTag::FrameArmorLight, {10, 0, 62, 124}},
      {EquipmentSlot::quick(2), ItemKindTag::Bandage, {84, 176, 40, 40}},
  };
  for (const Row& row : rows) {
    proto::EquippedItems equipment;
    proto::QuickSlotItems quick;
    // The slot's tag decides which of the two maps takes the item; the other stays empty.
    if (row.slot.tag() == EquipmentSlot::Tag::Quick) {
      quick[row.slot] = ItemCount{row.kind, 0};
    } else {
      equipment[row.slot] = proto::EquipmentItem{row.kind, "x", std::nullopt, {}};
    }
    DrawBench bench;
    EXPECT_EQ(draw_equipment_slots(bench.ctx, equipment, quick, std::nullopt, std::nullopt, 0, 0), 262.0f);
    const auto quads = bench.canvas.all<RecordingCanvas::TextureQuad>();
    // Just the icon: the worn item has no condition, so no wear overlay is laid over it.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].dest, row.box);
    // No count box for a count of 0: only the nine slot fills.
    EXPECT_EQ(bench.canvas.all<RecordingCanvas::FillRect>().size(), 9u);
  }
}

// A slot takes clicks and drops: what floats over the screen keeps clear of
// every one.
TEST(EquipmentSlotsDraw, EverySlotIsNotedAsWhatThePlayerPresses) {
  DrawBench bench;
  std::vector<gfx::Rect> controls;
  // From here the canvas writes into the local vector, until the call with nullptr detaches it
  // again.
  bench.canvas.collect_controls(&controls);
  (void)draw_equipment_slots(bench.ctx, {}, {}, std::nullopt, std::nullopt, 100, 50);
  bench.canvas.collect_controls(nullptr);
  std::vector<gfx::Rect> slots;
  for (const SlotRect& slot : equipment_slot_rects(100, 50)) slots.push_back(slot.rect);
  // Order counts as well as content: the controls must be noted in the order of the layout.
  EXPECT_EQ(controls, slots);
}

TEST(EquipmentSlotsDraw, LabelsDigitsCountsAndWear) {
  proto::EquippedItems equipment;
  // The condition here is a fraction, so 0.35 is the 35 percent that picks the dented overlay.
  equipment[EquipmentSlot::armor()] = proto::EquipmentItem{ItemKindTag::ArmorVaporVest, "Vest", 0.35f, {}};
  proto::QuickSlotItems quick;
  quick[EquipmentSlot::quick(0)] = ItemCount{ItemKindTag::GrenadeFrag, 3};
  DrawBench bench;
  (void)draw_equipment_slots(bench.ctx, equipment, quick, std::nullopt, std::nullopt, 0, 0);
  std::vector<std::string> texts;
  for (const auto& text : bench.canvas.all<RecordingCanvas::Text>()) texts.push_back(text.text);
  // Primary: "WPN" and "1"; secondary: "ALT" and "2"; armour worn: nothing; Quick(0): count and "3";
  // Quick(1)-(5): their hot-key digits "4"-"8" once each, not again as labels.
  EXPECT_EQ(texts, (std::vector<std::string>{"WPN", "1", "ALT", "2", "3", "3", "4", "5", "6", "7", "8"}));
  const auto quads = bench.canvas.all<RecordingCanvas::TextureQuad>();
  ASSERT_EQ(quads.size(), 3u);  // armour, its wear overlay (condition 35: dented), the grenade
  const auto dented = ui::ui_test::icon_sheet().wear_overlays[1];
  EXPECT_EQ(quads[1].options.source->x, dented.x);
  const auto fills = bench.canvas.all<RecordingCanvas::FillRect>();
  ASSERT_EQ(fills.size(), 10u);  // nine slots and the count box, right after its slot
  // Quick(0) covers (0, 176) to (40, 216). The box ends flush with its right edge and 1 px above
  // its bottom: 24 + 16 = 40 and 203 + 12 = 215.
  EXPECT_EQ(fills[4].rect, (gfx::Rect{40 - 16, 176 + 40 - 13, 16, 12}));
}

TEST(EquipmentSlotsDraw, TargetOverHoverBorders) {
  DrawBench bench;
  (void)draw_equipment_slots(bench.ctx, {}, {}, EquipmentSlot::armor(), EquipmentSlot::quick(1), 0, 0);
  const auto outlines = bench.canvas.all<RecordingCanvas::RectOutline>();
  // One outline per slot in layout order: armour is index 2, and Quick(1) is index 4, after the
  // two weapons, the armour and Quick(0).
  ASSERT_EQ(outlines.size(), 9u);
  EXPECT_TRUE(same_colour(outlines[2].color, {0.392f, 0.784f, 1.0f, 1.0f}));  // armour hovered
  EXPECT_EQ(outlines[2].thickness, 2.0f);
  EXPECT_TRUE(same_colour(outlines[4].color, {0.314f, 0.863f, 0.392f, 1.0f}));  // Quick(1) the target
  EXPECT_EQ(outlines[0].thickness, 1.0f);
  // Counted so that the faint fill is found on the target alone; the hovered slot gets a border
  // only.
  int target_fills = 0;
  for (const auto& fill : bench.canvas.all<RecordingCanvas::FillRect>()) {
    if (same_colour(fill.color, {0.314f, 0.863f, 0.392f, 0.15f})) {
      ++target_fills;
      EXPECT_EQ(fill.rect, (gfx::Rect{42, 176, 40, 40}));
    }
  }
  EXPECT_EQ(target_fills, 1);
}

TEST(AutoEquip, SlotForEachFamily) {
  // One weapon stands in for whatever is worn, even in the armour slot: the rows only ask whether
  // a slot is taken.
  const proto::EquipmentItem worn{ItemKindTag::WeaponViper, "Viper", 1.0f, {}};
  proto::EquippedItems none;
  proto::EquippedItems primary{{EquipmentSlot::weapon_primary(), worn}};
  proto::EquippedItems both{{EquipmentSlot::weapon_primary(), worn}, {EquipmentSlot::weapon_secondary(), worn}};
  proto::EquippedItems armoured{{EquipmentSlot::armor(), worn}};
  proto::QuickSlotItems empty_quick;
  // Throwables go to Quick(0) and medical items to Quick(1), so this map blocks both for other
  // kinds, while a frag grenade may still join the frags already there.
  proto::QuickSlotItems frag_held{{EquipmentSlot::quick(0), ItemCount{ItemKindTag::GrenadeFrag, 1}},
                                  {EquipmentSlot::quick(1), ItemCount{ItemKindTag::Bandage, 2}}};
  struct Row {
    const char* name;
    ItemKind kind;
    // References to the maps above, which must outlive the rows.
    const proto::QuickSlotItems& quick;
    const proto::EquippedItems& equipment;
    std::optional<EquipmentSlot> slot;
  };
  const Row rows[] = {
      {"throwable, free", ItemKindTag::GrenadeSmoke, empty_quick, none, EquipmentSlot::quick(0)},
      {"throwable, same held", ItemKindTag::GrenadeFrag, frag_held, none, EquipmentSlot::quick(0)},
      {"throwable, other held", ItemKindTag::GrenadeSmoke, frag_held, none, std::nullopt},
      {"medical, free", ItemKindTag::MediKit, empty_quick, none, EquipmentSlot::quick(1)},
      {"medical, other held", ItemKindTag::MediKit, frag_held, none, std::nullopt},
      {"weapon, none worn", ItemKindTag::WeaponHornet, empty_quick, none, EquipmentSlot::weapon_primary()},
      {"weapon, primary worn", ItemKindTag::WeaponHornet, empty_quick, primary, EquipmentSlot::weapon_secondary()},
      {"weapon, both worn", ItemKindTag::WeaponHornet, empty_quick, both, std::nullopt},
      {"generic armour", ItemKindTag::Armor, empty_quick, none, EquipmentSlot::armor()},
      {"crafted armour", ItemKindTag::ArmorVaporVest, empty_quick, none, EquipmentSlot::armor()},
      {"armour, slot taken", ItemKindTag::ArmorVaporVest, empty_quick, armoured, std::nullopt},
      {"material", ItemKindTag::Scrap, empty_quick, none, std::nullopt},
      {"map key", ItemKind::map_key({5}), empty_quick, none, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(auto_equip_slot(row.kind, row.quick, row.equipment), row.slot) << row.name;
  }
}

}  // namespace
}  // namespace ferrow::ui
