/*
 * Checks the words and layout of item tooltips by drawing them onto a recording canvas and reading
 * back the texts and rectangles. The first tests cover names, tag lines, tooltip placement and
 * single stat lines; the later ones draw whole tooltips for grid cells and equipment slots. Two
 * ideas run through them: a height function must equal what its drawer really advances, so that a
 * box ends ten pixels below its last line, and one item must show the same figures wherever it
 * appears.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/shared/proto/crafting_view.hpp"
#include "ferrow/shared/proto/item_view.hpp"
#include "ferrow/ui/grid_utils.hpp"
#include "ferrow/ui/item_text.hpp"

#include "ui_item_fixtures.hpp"

namespace ferrow::ui::ui_item_text_test {
namespace {

using gfx::RecordingCanvas;
using ui::ui_test::DrawBench;
using ui::ui_test::grid_item;
using ui::ui_test::grid_of;
using ui::ui_test::same_colour;

// Stands for a condition, multiplier or pointer position that isn't a number; the tests expect a
// defined result for it rather than garbage text.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The same size as DrawBench's canvas.
constexpr gfx::Point kScreen{1280.0f, 720.0f};

TEST(ItemTextNames, DisplayAndGradedNames) {
  struct Row {
    ItemKind kind;
    std::optional<ItemGrade> grade;
    std::string name;
  };
  // A grade is put in front of the name with a space. The two map keys show that the key's number
  // never reaches the text, even for 4000000000, which fits in 32 bits only when unsigned.
  const Row rows[] = {
      {ItemKindTag::WeaponViper, std::nullopt, "Viper"},
      {ItemKindTag::WeaponViper, ItemGrade::Refurbished, "Refurbished Viper"},
      {ItemKindTag::Scrap, ItemGrade::Prototype, "Prototype Scrap"},
      {ItemKind::encrypted_location_data(MapTemplate::Hideout), std::nullopt, "Encrypted Data: Hideout"},
      {ItemKind::encrypted_location_data(MapTemplate::ConfigurableTemplate), ItemGrade::Scavenged,
       "Scavenged Encrypted Data: Special Operation"},
      {ItemKind::map_key({7}), std::nullopt, "Expedition Key"},
      {ItemKind::map_key({4000000000u}), std::nullopt, "Expedition Key"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(graded_item_name(grid_item(row.kind, 0, 0, 1, 0, row.grade)), row.name);
  }
  EXPECT_EQ(item_display_name(ItemKindTag::WeaponViper), item_def(ItemKindTag::WeaponViper)->name);
}

TEST(ItemTextTags, WeaponAndArmorTagLines) {
  // Every weapon with stats gets "<class> • <modes>"; no other kind gets one.
  for (std::size_t k = 0; k < kPlainItemKindCount; ++k) {
    // Kinds are walked by their numeric tag, so the bounds below depend on the order of
    // ItemKindTag: inserting a kind in or before these ranges means moving them.
    const ItemKind kind = static_cast<ItemKindTag>(k);
    const ItemDef* def = item_def(kind);
    const auto weapon = weapon_tag_line(kind);
    // def->weapon is read only for kinds 85 to 108. A kind in that range without weapon stats is
    // expected to give no line.
    EXPECT_EQ(weapon.has_value(), k >= 85 && k <= 108 && def->weapon != nullptr) << k;
    const auto armor = armor_tag_line(kind);
    // Unlike the weapons, all twelve kinds from 73 to 84 must give a line, with no look at their
    // stats.
    EXPECT_EQ(armor.has_value(), k >= 73 && k <= 84) << k;
  }
  // rfind with position 0 can only match at the start, so this is a prefix test: the class is
  // pinned while the fire modes after the bullet are left open.
  EXPECT_EQ(weapon_tag_line(ItemKindTag::WeaponViper)->rfind("SMG \u2022 ", 0), 0u);
  EXPECT_EQ(weapon_tag_line(ItemKindTag::WeaponThunderbolt)->rfind("Bolt Sniper \u2022 ", 0), 0u);
  EXPECT_EQ(weapon_tag_line(ItemKindTag::WeaponForgePatternMk2)->rfind("LMG \u2022 ", 0), 0u);
  EXPECT_EQ(armor_tag_line(ItemKindTag::ArmorVaporVest), "Light \u2022 +speed");
  EXPECT_EQ(armor_tag_line(ItemKindTag::ArmorVanguardMk2), "Medium \u2022 balanced");
  EXPECT_EQ(armor_tag_line(ItemKindTag::ArmorDroverRig), "Medium \u2022 +carry");
}

TEST(TooltipPlacement, ClampedOntoTheScreen) {
  struct Row {
    float px, py, height;
    gfx::Point corner;
  };
  // The tooltip is 280 wide and stands 16 from the pointer. At x = 1000 its right edge would be
  // 1000 + 16 + 280 = 1296, past 1280, so it flips to 1000 - 16 - 280 = 704. Centring at y = 700
  // would give 600, which is cut back to 720 - 200 - 5 = 515. The top margin of 5 wins over the
  // bottom one when both can't hold, and NaN falls back to that margin on both axes.
  const Row rows[] = {
      {100, 300, 200, {116, 200}},     // right of the pointer, centred on it
      {1000, 300, 200, {704, 200}},    // near the right edge: left of the pointer
      {100, 700, 200, {116, 515}},     // near the bottom: ends 5 px above it
      {100, 300, 1000, {116, 5}},      // taller than the screen
      {0, 0, 100, {16, 5}},
      {kNaN, kNaN, 100, {5, 5}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(clamp_tooltip_position(row.px, row.py, row.height, kScreen), row.corner) << row.px << ", " << row.py;
  }
}

TEST(ItemTextPercent, RoundedHalfAwayFromZero) {
  struct Row {
    float m;
    std::string text;
  };
  // The text shows the change from 1: 0.994 is -0.6 percent and rounds to -1, while 1.004 is +0.4
  // and rounds to +0. NaN reads as no change, and 1.0e30 stops at the largest 32-bit signed
  // integer instead of overflowing.
  const Row rows[] = {{1.0f, "Recoil: +0%"},      {1.004f, "Recoil: +0%"}, {0.994f, "Recoil: -1%"},
                      {0.85f, "Recoil: -15%"},    {1.25f, "Recoil: +25%"}, {kNaN, "Recoil: +0%"},
                      {1.0e30f, "Recoil: +2147483647%"}};
  for (const Row& row : rows) {
    DrawBench bench;
    const float next = draw_percent_line(bench.canvas, gfx::Font::ui(), "Recoil", row.m, 10, 100, 252);
    const auto texts = bench.canvas.all<RecordingCanvas::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, row.text);
    // The drawer returns the y of the next line, 25 below the 100 it was given, whatever the text
    // says.
    EXPECT_EQ(next, 125.0f);
  }
}

// The texts a stat block draws.
std::vector<std::string> armor_texts(const ItemKind& kind, const ItemState& state) {
  // The canvas records draw calls instead of painting them, so the lines can be read back as
  // strings in the order they were drawn.
  RecordingCanvas canvas;
  (void)draw_armor_stat_lines(canvas, gfx::Font::ui(), kind, state, 0, 0);
  std::vector<std::string> out;
  for (const auto& text : canvas.all<RecordingCanvas::Text>()) out.push_back(text.text);
  return out;
}

TEST(ItemTextStats, ConditionLine) {
  struct Row {
    std::optional<float> condition;
    std::optional<std::string> line;
  };
  // The percent is cut down, not rounded, so 99.9 reads 99% and a worn item never looks whole. At
  // or above the whole there is no line, below zero reads 0%, and NaN is treated like a missing
  // condition.
  const Row rows[] = {{100.0f, std::nullopt}, {120.0f, std::nullopt}, {99.9f, "Condition: 99%"},
                      {45.0f, "Condition: 45%"}, {-5.0f, "Condition: 0%"}, {kNaN, std::nullopt},
                      {std::nullopt, std::nullopt}};
  for (const Row& row : rows) {
    ArmorItemState state;
    state.condition = row.condition;
    // A rig whose whole condition is 100 points: points read as percent.
    const auto texts = armor_texts(ItemKindTag::ArmorVanguardRig, state);
    // Only the last text is looked at, so this also requires the condition to close the armour
    // block. The empty check comes first because back() needs an element.
    const bool has = !texts.empty() && texts.back().rfind("Condition: ", 0) == 0;
    EXPECT_EQ(has, row.line.has_value());
    // Without the second half a missing line, already reported above, would lead to reading text
    // that isn't a condition or isn't there.
    if (row.line && has) {
      EXPECT_EQ(texts.back(), *row.line);
    }
  }
}

// The weapon counterpart of armor_texts; the two differ only in the drawer they call.
std::vector<std::string> weapon_texts(const ItemKind& kind, const ItemState& state) {
  RecordingCanvas canvas;
  (void)draw_weapon_stat_lines(canvas, gfx::Font::ui(), kind, state, 0, 0);
  std::vector<std::string> out;
  for (const auto& text : canvas.all<RecordingCanvas::Text>()) out.push_back(text.text);
  return out;
}

// One item, one figure: the tooltip gives a worn item's condition in percent of
// its own kind's whole condition, as the bench's repair list does, whatever
// that whole is (a Viper has 80 points, a Bulwark Plate 130, a Vanguard Rig 100).
TEST(ItemTextStats, ConditionIsAPercentOfTheItemsOwnWholeCondition) {
  struct Row {
    ItemKindTag kind;
    float points;
    std::optional<std::string> line;  // none: whole, no line
  };
  // Points are divided by the kind's whole and the percent is cut down: 44 of 80 is 55%, 79.9 of
  // 80 is 99.875 and reads 99%, and 100 of 130 is 76.9 and reads 76%. The same 65 points give 50%
  // on both kinds whose whole is 130.
  const Row rows[] = {
      {ItemKindTag::WeaponViper, 44.0f, "Condition: 55%"},     {ItemKindTag::WeaponViper, 80.0f, std::nullopt},
      {ItemKindTag::WeaponViper, 79.9f, "Condition: 99%"},     {ItemKindTag::WeaponNomad, 50.0f, "Condition: 50%"},
      {ItemKindTag::WeaponThunderbolt, 65.0f, "Condition: 50%"}, {ItemKindTag::ArmorBulwarkPlate, 65.0f, "Condition: 50%"},
      {ItemKindTag::ArmorBulwarkPlate, 100.0f, "Condition: 76%"}, {ItemKindTag::ArmorBulwarkPlate, 130.0f, std::nullopt},
      {ItemKindTag::ArmorVaporVest, 20.0f, "Condition: 25%"},  {ItemKindTag::ArmorVanguardRig, 45.0f, "Condition: 45%"},
  };
  for (const Row& row : rows) {
    const ItemKind kind = row.kind;
    SCOPED_TRACE(std::string(item_def(kind)->name) + " at " + std::to_string(row.points));
    std::vector<std::string> texts;
    float whole = 0.0f;
    // A null result sends the row to the armour branch, which reads armor_stats_of without a
    // check, so each row must name a weapon or an armour kind.
    if (const WeaponStats* weapon = weapon_stats_of(row.kind)) {
      whole = weapon->max_condition;
      WeaponState state;
      state.condition = row.points;
      texts = weapon_texts(kind, state);
    } else {
      whole = armor_stats_of(row.kind)->max_condition;
      ArmorItemState state;
      state.condition = row.points;
      texts = armor_texts(kind, state);
    }
    const auto line = std::find_if(texts.begin(), texts.end(),
                                   [](const std::string& t) { return t.starts_with("Condition: "); });
    // A line that was not drawn becomes nullopt, so one comparison catches both a wrong percent
    // and a line shown for a whole item.
    EXPECT_EQ(line != texts.end() ? std::optional<std::string>(*line) : std::nullopt, row.line);
    // The bench's repair list reads the same item as its points over its whole.
    proto::RepairableItem repairable;
    // Built from the same points and the same whole as the tooltip's state, so any difference in
    // the percent comes from the two ways of computing it.
    repairable.kind = kind;
    repairable.condition = row.points;
    repairable.max_condition = whole;
    const std::optional<std::uint32_t> bench = proto::shown_percent(proto::repair_ratio(repairable));
    // The value is dereferenced below, so the test has to stop here if there is none.
    ASSERT_TRUE(bench.has_value());
    // A whole item has no tooltip line to compare, although the bench still gives it a percent.
    if (row.line) {
      EXPECT_EQ(*row.line, "Condition: " + std::to_string(*bench) + "%");
    }
    // The grid's wear mark follows the same figure.
    WeaponState worn;
    // A WeaponState carries the points for the armour rows too; the kind passed beside it tells
    // the two apart.
    worn.condition = row.points;
    EXPECT_EQ(wear_overlay_for(proto::condition_percent(kind, worn)),
              render::icons::wear_overlay_for_condition(static_cast<float>(*bench)));
  }
}

TEST(ItemTextStats, ModListForTheArmorStateOnly) {
  const ItemKind kind = ItemKindTag::ArmorVanguardMk2;
  // The checks below look for a slot count, so they mean something only for a kind that has mod
  // slots.
  ASSERT_GT(item_def(kind)->armor->mod_slots, 0);
  ArmorItemState state;
  // The map key is no armour mod, yet it is expected to be counted and named: the list shows what
  // the state holds without judging it.
  state.mods = {ItemKindTag::ModArmorPlate, ItemKind::map_key({3})};
  const auto texts = armor_texts(kind, state);
  // Matches only up to the slash, so the count of fitted mods is pinned but the kind's number of
  // slots may change.
  const auto slots = std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Mod Slots: 2/", 0) == 0; });
  ASSERT_NE(slots, texts.end());
  // The wrapped drawer drops the indent's leading blanks.
  EXPECT_EQ(*(slots + 1), "- " + std::string(item_def(ItemKindTag::ModArmorPlate)->name));
  // Mods are listed below the slot line in the order the state holds them.
  EXPECT_EQ(*(slots + 2), "- " + std::string(item_def(ItemKind::map_key({3}))->name));
  // A plain state carries no mods, so the slot line stays and counts zero.
  const auto plain = armor_texts(kind, PlainItemState{});
  EXPECT_NE(std::find_if(plain.begin(), plain.end(), [](const std::string& t) { return t.rfind("Mod Slots: 0/", 0) == 0; }),
            plain.end());
}

// Every plain kind in a plain, a weapon and an armour state, damaged and with mods.
std::vector<std::pair<ItemKind, ItemState>> every_kind_and_state() {
  std::vector<std::pair<ItemKind, ItemState>> out;
  for (std::size_t k = 0; k < kPlainItemKindCount; ++k) {
    const ItemKind kind = static_cast<ItemKindTag>(k);
    // Each kind is paired with all three states, including ones that don't suit it, such as scrap
    // with a weapon's condition and mods. Drawing and measuring have to agree on those pairs as
    // well.
    WeaponState weapon;
    weapon.condition = 37.5f;
    weapon.mods = {ItemKindTag::ModExtendedMag, ItemKindTag::ModReflexSight};
    ArmorItemState armor;
    armor.condition = 12.0f;
    armor.mods = {ItemKindTag::ModArmorPlate};
    out.emplace_back(kind, PlainItemState{});
    out.emplace_back(kind, weapon);
    out.emplace_back(kind, armor);
  }
  return out;
}

TEST(ItemTextStats, HeightFunctionsEqualWhatTheDrawAdvances) {
  const gfx::Font font = gfx::Font::ui();
  for (const auto& [kind, state] : every_kind_and_state()) {
    RecordingCanvas canvas;
    // Both drawers run for each kind, and each returns the y after its last line. Taking off the
    // starting 100 leaves the advance, which must equal the measured height exactly, as the
    // comparison has no tolerance.
    const float armor_end = draw_armor_stat_lines(canvas, font, kind, state, 10, 100);
    EXPECT_EQ(armor_end - 100, armor_stat_lines_height(font, kind, state)) << kind.index();
    const float weapon_end = draw_weapon_stat_lines(canvas, font, kind, state, 10, 100);
    EXPECT_EQ(weapon_end - 100, weapon_stat_lines_height(font, kind, state)) << kind.index();
  }
  // The block sizes as laid down: a weapon's five base lines, a shield's three.
  const ItemDef* viper = item_def(ItemKindTag::WeaponViper);
  ASSERT_NE(viper->weapon, nullptr);
  // Five lines of 25 make 125. This is a lower bound because further lines, such as those for
  // mods, can add to it.
  EXPECT_GE(weapon_stat_lines_height(font, ItemKindTag::WeaponViper, PlainItemState{}), 125.0f);
  // A kind that is no armour has no block, and so must reserve no space.
  EXPECT_EQ(armor_stat_lines_height(font, ItemKindTag::Scrap, PlainItemState{}), 0.0f);
}

// The tooltip's box and the baseline and line height of its last line.
struct TooltipShape {
  // Taken from the first filled rectangle on the canvas, which holds as long as the tooltip paints
  // its background before anything else.
  gfx::Rect box;
  float last_line_end = 0.0f;
  std::vector<std::string> texts;
};

TooltipShape tooltip_shape(const RecordingCanvas& canvas) {
  TooltipShape shape;
  const auto fills = canvas.all<RecordingCanvas::FillRect>();
  if (!fills.empty()) shape.box = fills.front().rect;
  const auto texts = canvas.all<RecordingCanvas::Text>();
  for (const auto& text : texts) shape.texts.push_back(text.text);
  if (!texts.empty()) {
    const auto& last = texts.back();
    // The step after a line depends on its font size: 22 for size 14, 24 for size 20 and 25 for
    // the others. These figures mirror the drawer's own steps, so a changed line height there must
    // be changed here too.
    shape.last_line_end = last.baseline.y + (last.size == 14 ? 22.0f : last.size == 20 ? 24.0f : 25.0f);
  }
  return shape;
}

TEST(TooltipItem, BoxHeightEndsTenPixelsBelowTheLastLine) {
  for (const auto& [kind, state] : every_kind_and_state()) {
    DrawBench bench;
    // A count of 3 and a grade are given to each kind, so the quantity and the graded name take
    // part in the height.
    GridItem item = grid_item(kind, 0, 0, 3, 0, ItemGrade::Pristine);
    item.state = state;
    draw_item_tooltip(bench.ctx, grid_of(6, 6, {item}), 0, 0, 300, 360);
    const TooltipShape shape = tooltip_shape(bench.canvas);
    ASSERT_FALSE(shape.texts.empty()) << kind.index();
    EXPECT_EQ(shape.box.w, 280.0f);
    // Compared with a small float tolerance, because the two sides add up the same height in
    // different orders.
    EXPECT_FLOAT_EQ(shape.last_line_end + 10.0f, shape.box.y + shape.box.h) << kind.index();
  }
}

TEST(TooltipItem, LinesOfAnAmmoKindAndAnEmptyCell) {
  DrawBench bench;
  draw_item_tooltip(bench.ctx, grid_of(4, 4, {grid_item(ItemKindTag::AmmoMediumSabot, 1, 1, 60)}), 1, 1, 200, 200);
  const auto shape = tooltip_shape(bench.canvas);
  // Takes the last seven lines and skips the name and description above them, whose wrapping may
  // vary.
  const std::vector<std::string> tail(shape.texts.end() - 7, shape.texts.end());
  // The weight shown is that of the whole stack, 60 times the weight of one round.
  const std::string weight = fmt::format("Weight: {:.1f} kg", 60.0f * item_def(ItemKindTag::AmmoMediumSabot)->weight);
  EXPECT_EQ(tail, (std::vector<std::string>{"Quantity: 60", "Size: 1x1", weight, "Type: Sabot (SABO)",
                                            "Penetration: Substantial", "Armor Mult: 0.3x", "High armor bypass"}));
  const auto outlines = bench.canvas.all<RecordingCanvas::RectOutline>();
  ASSERT_EQ(outlines.size(), 1u);
  // The border is 60, 90, 160 in 8-bit terms, since 0.235, 0.353 and 0.627 are those values over
  // 255 to three places.
  EXPECT_TRUE(same_colour(outlines[0].color, {0.235f, 0.353f, 0.627f, 1.0f}));

  DrawBench empty;
  draw_item_tooltip(empty.ctx, grid_of(4, 4, {grid_item(ItemKindTag::Scrap, 1, 1)}), 2, 2, 200, 200);
  // The pointed cell (2, 2) lies outside the one-cell item at (1, 1), so not even an empty box may
  // be drawn.
  EXPECT_TRUE(empty.canvas.commands().empty());
}

TEST(TooltipSlot, EquipmentQuickAndEmptySlots) {
  proto::EquippedItems equipment;
  equipment[EquipmentSlot::armor()] =
      proto::EquipmentItem{ItemKindTag::ArmorBulwarkPlate, "My Plate", 0.5f, {ItemKindTag::ModArmorPlate}};
  // The NaN condition is there to show that the tooltip leaves the line out. Equipment holds its
  // condition as a fraction, unlike the points in a grid item's state: the plate's 0.5 above reads
  // 50%.
  equipment[EquipmentSlot::weapon_primary()] = proto::EquipmentItem{ItemKindTag::WeaponViper, "Viper", kNaN, {}};
  proto::QuickSlotItems quick;
  quick[EquipmentSlot::quick(0)] = ItemCount{ItemKindTag::GrenadeFrag, 2};

  DrawBench armour;
  draw_slot_tooltip(armour.ctx, equipment, quick, EquipmentSlot::armor(), 300, 300);
  const auto plate = tooltip_shape(armour.canvas);
  // An equipped item's own name heads the tooltip and the catalogue name follows on a Type line,
  // so a renamed plate can still be recognised.
  EXPECT_EQ(plate.texts[0], "My Plate");
  EXPECT_EQ(plate.texts[1], "Type: " + std::string(item_def(ItemKindTag::ArmorBulwarkPlate)->name));
  EXPECT_EQ(plate.texts.back(), "Condition: 50%");
  EXPECT_FLOAT_EQ(plate.last_line_end + 10.0f, plate.box.y + plate.box.h);

  DrawBench weapon;
  draw_slot_tooltip(weapon.ctx, equipment, quick, EquipmentSlot::weapon_primary(), 300, 300);
  const auto viper = tooltip_shape(weapon.canvas);
  EXPECT_EQ(std::count_if(viper.texts.begin(), viper.texts.end(),
                          [](const std::string& t) { return t.rfind("Condition", 0) == 0; }),
            0);
  EXPECT_FLOAT_EQ(viper.last_line_end + 10.0f, viper.box.y + viper.box.h);

  DrawBench frag;
  draw_slot_tooltip(frag.ctx, equipment, quick, EquipmentSlot::quick(0), 300, 300);
  const auto grenade = tooltip_shape(frag.canvas);
  EXPECT_EQ(grenade.texts.at(0), item_def(ItemKindTag::GrenadeFrag)->name);
  EXPECT_EQ(grenade.texts.back(), "Quantity: 2");
  EXPECT_FLOAT_EQ(grenade.last_line_end + 10.0f, grenade.box.y + grenade.box.h);

  DrawBench none;
  draw_slot_tooltip(none.ctx, equipment, quick, EquipmentSlot::quick(5), 300, 300);
  // Only quick slot 0 was filled, so slot 5 has nothing to describe and must leave the canvas
  // untouched.
  EXPECT_TRUE(none.canvas.commands().empty());
}

// An item in a quick slot reads as it does in a grid: the same name and the
// same description above its count, in a box that holds them.
TEST(TooltipSlot, QuickSlotItemReadsAsInAGrid) {
  const ItemKind kinds[] = {ItemKindTag::Bandage, ItemKindTag::MediKit, ItemKindTag::StimPack,
                            ItemKindTag::GrenadeIncendiary};
  for (const ItemKind& kind : kinds) {
    DrawBench grid;
    draw_item_tooltip(grid.ctx, grid_of(4, 4, {grid_item(kind, 0, 0, 2)}), 0, 0, 300, 300);
    std::vector<std::string> in_grid = tooltip_shape(grid.canvas).texts;
    const auto quantity = std::find(in_grid.begin(), in_grid.end(), "Quantity: 2");
    ASSERT_NE(quantity, in_grid.end()) << kind.index();
    // The grid's tooltip goes on after the quantity with lines such as size and weight, which the
    // slot's tooltip doesn't show. Cutting there leaves the part both must share.
    in_grid.erase(quantity + 1, in_grid.end());

    proto::QuickSlotItems quick;
    quick[EquipmentSlot::quick(2)] = ItemCount{kind, 2};
    DrawBench slot;
    draw_slot_tooltip(slot.ctx, {}, quick, EquipmentSlot::quick(2), 300, 300);
    const TooltipShape shape = tooltip_shape(slot.canvas);
    // Comparing the full lists also proves that the description wraps at the same words in both
    // tooltips.
    EXPECT_EQ(shape.texts, in_grid) << kind.index();
    EXPECT_FLOAT_EQ(shape.last_line_end + 10.0f, shape.box.y + shape.box.h) << kind.index();
  }
  // The bandage's one description, wherever it is shown.
  EXPECT_EQ(item_description(ItemKindTag::Bandage), item_flavor_text(ItemKindTag::Bandage));
  EXPECT_TRUE(item_description(ItemKindTag::Bandage).starts_with("Sterile bandage."));
}

// A kind without a flavour text is explained by its catalogue line instead of
// not at all.
TEST(TooltipItem, KindWithoutFlavourShowsItsCatalogueDescription) {
  const ItemKind data = ItemKind::encrypted_location_data(MapTemplate::Hideout);
  // Guards the premise: if this kind were given a flavour text, the checks below would no longer
  // exercise the fallback.
  ASSERT_TRUE(item_flavor_text(data).empty());
  EXPECT_EQ(item_description(data), item_def(data)->description);
  DrawBench bench;
  draw_item_tooltip(bench.ctx, grid_of(4, 4, {grid_item(data, 0, 0)}), 0, 0, 300, 300);
  const TooltipShape shape = tooltip_shape(bench.canvas);
  // Only the opening is searched for, because the description is wrapped and its full text need
  // not appear in one recorded line.
  const std::string_view opening = item_def(data)->description.substr(0, 21);  // "Encrypted coordinates"
  EXPECT_TRUE(std::any_of(shape.texts.begin(), shape.texts.end(),
                          [&](const std::string& text) { return text.starts_with(opening); }));
  EXPECT_FLOAT_EQ(shape.last_line_end + 10.0f, shape.box.y + shape.box.h);
}

}  // namespace
}  // namespace ferrow::ui::ui_item_text_test
