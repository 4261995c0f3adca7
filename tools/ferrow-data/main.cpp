// ferrow-data: prints the fixed item tables as JSON, one object per line, so a
// person can review them and a second transcription can be compared with ours.
//
//   ferrow-data items     every plain kind 0-160 in tag order, with its definition
//   ferrow-data recipes   the crafting recipes in catalogue order
//   ferrow-data yields    the recycle yields in catalogue order
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/shared/crafting.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"

namespace ferrow::tools {
namespace {

using Json = nlohmann::ordered_json;

// A float as its shortest decimal text that reads back to the same float, so
// 0.01f prints as 0.01 rather than 0.009999999776482582.
Json number(float value) {
  // The JSON library stores a double. Parsing the short text picks the double closest to that
  // decimal, while a plain conversion would keep the float's rounding error and print it. Whole
  // values stay floating point: 5.0f becomes "5", is read as 5.0 and prints as 5.0.
  return std::stod(fmt::format("{}", value));
}

// An absent value becomes null rather than a missing key, so a reader can tell "not set" from 0.
// The render function must return Json, since both arms of the conditional need a common type.
template <class T, class Render>
Json optional(const std::optional<T>& value, Render render) {
  return value ? render(*value) : Json(nullptr);
}
Json optional_number(const std::optional<float>& value) {
  return optional(value, number);
}
Json optional_int(const std::optional<std::int32_t>& value) {
  return optional(value, [](std::int32_t v) { return Json(v); });
}

Json kind(const ItemKind& value) {
  return to_string(value);
}

// Json::array makes the result an array whatever the elements are; a bare brace list lets the
// library choose between array and object.
Json pair(float a, float b) {
  return Json::array({number(a), number(b)});
}

// A brace list in which each entry is a pair starting with a string becomes an object. Json is the
// ordered variant, so keys print in the order written here; moving a line changes the output and
// any text comparison against it.
Json armor_modifiers(const ArmorModifiers& m) {
  return {{"health_bonus", optional_int(m.health_bonus)},
          {"speed_percent", optional_int(m.speed_percent)},
          {"grid_rows", optional_int(m.grid_rows)},
          {"fov_range", optional_int(m.fov_range)},
          {"carry_capacity", optional_number(m.carry_capacity)},
          {"load_tolerance", optional_number(m.load_tolerance)},
          {"mobility_under_load", optional_number(m.mobility_under_load)},
          {"stamina_drain", optional_number(m.stamina_drain)},
          {"ads_speed", optional_number(m.ads_speed)},
          {"noise", optional_number(m.noise)},
          {"turn_speed", optional_number(m.turn_speed)},
          {"aux_multiplier_1", optional_number(m.aux_multiplier_1)},
          {"aux_multiplier_2", optional_number(m.aux_multiplier_2)},
          {"aux_multiplier_3", optional_number(m.aux_multiplier_3)}};
}

Json weapon_modifiers(const WeaponModifiers& m) {
  return {{"clip_bonus", optional_int(m.clip_bonus)},
          {"ads_speed", optional_number(m.ads_speed)},
          {"recoil", optional_number(m.recoil)},
          {"spread", optional_number(m.spread)},
          {"reload_speed", optional_number(m.reload_speed)},
          {"fire_rate", optional_number(m.fire_rate)}};
}

// The enum value indexes kFireModeNames, so the names must stay in the order of FireMode::Kind.
// "rounds" appears only for Burst; here the key is left out instead of being null.
Json fire_mode(const FireMode& mode) {
  Json json = {{"mode", kFireModeNames[static_cast<std::size_t>(mode.kind)]}};
  if (mode.kind == FireMode::Kind::Burst) json["rounds"] = mode.burst_rounds;
  return json;
}

Json weapon_stats(const WeaponStats& w) {
  // Starting from an explicit array makes a weapon without fire modes print []; a default Json
  // would print null.
  Json modes = Json::array();
  for (const FireModeSpec& spec : w.fire_modes) {
    modes.push_back({{"fire_mode", fire_mode(spec.mode)},
                     {"rate", number(spec.rate)},
                     {"burst_interval", number(spec.burst_interval)}});
  }
  return {{"travel_speed", optional_number(w.travel_speed)},
          {"modifiers", weapon_modifiers(w.modifiers)},
          {"per_shell_reload", optional_number(w.per_shell_reload)},
          {"fire_mode", fire_mode(w.fire_mode)},
          {"ammo_kind", kind(w.ammo_kind)},
          {"model_id", w.model_id},
          {"fire_modes", modes},
          {"handling_times", pair(w.handling_times[0], w.handling_times[1])},
          {"max_condition", number(w.max_condition)},
          {"weight", number(w.weight)},
          {"damage", w.damage},
          {"reach", number(w.reach)},
          {"clip_size", w.clip_size},
          {"reload_time", number(w.reload_time)},
          {"fire_rate", number(w.fire_rate)},
          {"burst_interval", number(w.burst_interval)},
          {"recoil_per_shot", number(w.recoil_per_shot)},
          {"recoil_recovery", number(w.recoil_recovery)},
          {"recoil_max", number(w.recoil_max)},
          {"spread_min", number(w.spread_min)},
          {"spread_max", number(w.spread_max)},
          {"sway", pair(w.sway[0], w.sway[1])},
          {"pellets", optional(w.pellets, [](std::uint8_t v) { return Json(v); })},
          {"handling_class", w.handling_class},
          {"calibre", w.calibre},
          {"optic", w.optic},
          {"family_index", w.family_index},
          {"mod_slots", w.mod_slots}};
}

Json armor_stats(const ArmorStats& a) {
  return {{"modifiers", armor_modifiers(a.modifiers)},
          {"protection", number(a.protection)},
          {"weight_class", number(a.weight_class)},
          {"max_condition", number(a.max_condition)},
          {"weight", number(a.weight)},
          {"shield_hp", number(a.shield_hp)},
          {"shield_recharge", number(a.shield_recharge)},
          {"shield_delay", number(a.shield_delay)},
          {"family", a.family},
          {"grid_rows_base", a.grid_rows_base},
          {"mod_slots", a.mod_slots}};
}

// Both modifier blocks are printed whatever the target is, with null for each modifier that is not
// set. Any target other than Armor is written as "Weapon".
Json mod_stats(const ModStats& m) {
  return {{"armor_modifiers", armor_modifiers(m.armor_modifiers)},
          {"weapon_modifiers", weapon_modifiers(m.weapon_modifiers)},
          {"name", m.name},
          {"protection_bonus", number(m.protection_bonus)},
          {"target", m.target == ModTarget::Armor ? "Armor" : "Weapon"}};
}

// Serves both the inputs and the outputs of a recipe, keeping the order of the span. Since json is
// already an array, the two-entry brace list is appended as one object.
Json item_counts(std::span<const ItemCount> counts) {
  Json json = Json::array();
  for (const ItemCount& c : counts) json.push_back({{"kind", kind(c.kind)}, {"count", c.count}});
  return json;
}

Json recipe(const CraftingRecipe& r) {
  return {{"inputs", item_counts(r.inputs)},
          {"outputs", item_counts(r.outputs)},
          {"required_blueprint", optional(r.required_blueprint, kind)},
          {"name", r.name},
          {"description", r.description},
          {"id", r.id},
          {"scale", number(r.scale)},
          {"category", r.category},
          {"tier", r.tier}};
}

// Guaranteed entries carry just a kind and a range, bonus entries also a chance. Both lists print
// as [] when empty.
Json recycle_yield(const RecycleYield& y) {
  Json guaranteed = Json::array();
  for (const YieldRange& g : y.guaranteed)
    guaranteed.push_back({{"kind", kind(g.kind)}, {"min", g.min}, {"max", g.max}});
  Json bonus = Json::array();
  for (const BonusYield& b : y.bonus) {
    bonus.push_back({{"kind", kind(b.kind)}, {"min", b.min}, {"max", b.max}, {"chance", number(b.chance)}});
  }
  return {{"guaranteed", guaranteed}, {"bonus", bonus}, {"kind", kind(y.kind)}};
}

// The counterpart of optional() for definitions held by pointer: null prints as null, so an item
// without weapon stats still has a "weapon" key. T is deduced from the pointer and from the
// function, so the two must agree, and the function has to take its argument by const reference.
template <class T>
Json reference(const T* value, Json (*render)(const T&)) {
  return value != nullptr ? render(*value) : Json(nullptr);
}

// Every kind except Throwable is printed as Heal with its amount, so a new kind needs its own
// branch before the last return.
Json use_effect(const UseEffect& effect) {
  if (effect.kind == UseEffect::Kind::Throwable) return {{"effect", "Throwable"}};
  return {{"effect", "Heal"}, {"amount", number(effect.heal_amount)}};
}

// Gathers one item with everything it refers to, nested in place: weapon, armour, mod, recycle and
// recipe data are written out in full, not as ids. Every item gets the same top-level keys, with
// null where a part does not apply, which keeps the lines easy to compare.
Json item(const ItemDef& d) {
  return {{"kind", kind(d.kind)},
          {"name", d.name},
          {"description", d.description},
          {"flavor_text", item_flavor_text(d.kind)},
          {"code", d.code},
          {"weapon", reference(d.weapon, weapon_stats)},
          {"armor", reference(d.armor, armor_stats)},
          {"mod_stats", reference(d.mod_stats, mod_stats)},
          {"recycle", reference(d.recycle, recycle_yield)},
          {"recipe", reference(d.recipe, recipe)},
          {"penetration", number(d.penetration)},
          {"ammo_type", optional(d.ammo_type, [](AmmoType t) { return Json(ammo_type_name(t)); })},
          {"weight", number(d.weight)},
          {"max_stack", d.max_stack},
          {"shape", {{"width", d.shape.width()}, {"height", d.shape.height()}, {"mask", d.shape.mask()}}},
          {"value", d.value},
          {"scrap_yield", optional(d.scrap_yield,
                                   [](const ScrapYield& s) {
                                     // The lambda names Json because a bare brace list has no type
                                     // from which a return type could be deduced.
                                     return Json{{"kind", kind(s.kind)}, {"count", s.count}};
                                   })},
          {"use_effect", optional(d.use_effect, use_effect)},
          {"quantity_range", optional(d.quantity_range,
                                      [](const QuantityRange& q) {
                                        return Json{{"min", q.min}, {"max", q.max}};
                                      })},
          {"use_class", use_class_name(d.use_class)},
          {"tab", inventory_tab_name(d.tab)},
          {"rarity", rarity_name(d.rarity)}};
}

// dump() without an indent writes no line breaks, and those inside strings are escaped as \n, so
// each record stays on one line. It throws if a string is not valid UTF-8.
void print(const Json& json) {
  std::cout << json.dump() << '\n';
}

}  // namespace
}  // namespace ferrow::tools

// Each subcommand's callback does its own printing, and it runs from within parse_or_report;
// nothing is printed after that call. New output therefore belongs in a callback, registered
// before the parse.
int main(int argc, char** argv) {
  using namespace ferrow;
  using namespace ferrow::tools;
  cli::Parser app{"Prints the item catalogue, the crafting recipes or the recycle yields as JSON lines."};
  app.require_subcommand(1);
  app.add_subcommand("items", "Every plain item kind (0-160) with its definition, in tag order").callback([] {
    // The tags are walked as the numbers 0 to kPlainItemKindCount - 1, and the result of item_def
    // is dereferenced unchecked, so each of these tags must have a definition. The 0-160 in the
    // help text is written by hand and has to follow the count.
    for (std::size_t i = 0; i < kPlainItemKindCount; ++i) print(item(*item_def(static_cast<ItemKindTag>(i))));
  });
  app.add_subcommand("recipes", "The crafting recipes, in catalogue order").callback([] {
    for (const CraftingRecipe& r : crafting_recipes()) print(recipe(r));
  });
  app.add_subcommand("yields", "The recycle yields, in catalogue order").callback([] {
    for (const RecycleYield& y : recycle_yields()) print(recycle_yield(y));
  });
  // A status is present when parsing has already settled how the program ends; otherwise the run
  // falls through to 0.
  if (const std::optional<int> status = app.parse_or_report(argc, argv)) return *status;
  return 0;
}
