/*
 * Describes missions from offer to completion as plain data that a visitor can walk. Three summary
 * records stand for a mission offered, active and completed, and they share MissionRewardBundle
 * for what is advertised, while RewardGrant separately holds what was handed over. An active
 * mission carries ObjectiveSnapshot entries, each pairing an ObjectiveRequirement with an
 * ObjectiveProgress, which mission_view.hpp reads together as a fraction. Each struct names itself
 * through kName and passes its members to the visitor in fields, in declaration order.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/shared/crafting.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/inventory_records.hpp"
#include "ferrow/shared/proto/mission_progress.hpp"
#include "ferrow/shared/wire/types.hpp"

// Mission records as the server sends them: objectives with their
// requirement and progress, advertised rewards, granted rewards and the
// summaries of the missions terminal. The client only reads them.
namespace ferrow::proto {

using wire::BoundedIndex;
using wire::FixedName;

// Which enemies count towards a kill objective. The client keeps the
// criteria without evaluating them.
struct EnemyFilter {
  static constexpr std::string_view kName = "EnemyFilter";
  std::optional<BoundedIndex<7>> enemy_class;
  std::optional<BoundedIndex<7>> enemy_subclass;
  // An absent criterion is not the same as one set to 0: the defaulted comparison treats a filter
  // without min_level and one with min_level 0 as different.
  std::optional<std::uint8_t> min_level;
  std::optional<std::uint8_t> max_level;
  std::optional<std::uint64_t> source_id;

  // S is deduced as const for a const record, so one walk serves visitors that only read the
  // members and visitors that fill them. They see the members in call order, so moving a call
  // changes the sequence they get. A new member needs a call here too: operator== picks it up by
  // itself, the walk does not.
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("enemy_class", s.enemy_class);
    v("enemy_subclass", s.enemy_subclass);
    v("min_level", s.min_level);
    v("max_level", s.max_level);
    v("source_id", s.source_id);
  }
  friend bool operator==(const EnemyFilter&, const EnemyFilter&) = default;
};

// One target of a kill objective: enemies matching a filter, or one named
// enemy (a single-valued enumeration), which counts as one kill.
namespace kill_target {
struct Filtered {
  static constexpr std::string_view kName = "Filtered";
  EnemyFilter filter;
  // With two targets, 3 kills of a count of 4 give 0.75 and a Named target with 1 kill gives 1, so
  // the objective stands at the lesser, 0.75.
  std::uint32_t count = 0;  // kills required

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("filter", s.filter);
    v("count", s.count);
  }
  friend bool operator==(const Filtered&, const Filtered&) = default;
};
using Named = Newtype<"Named", BoundedIndex<1>>;
}  // namespace kill_target
using KillTarget = std::variant<kill_target::Filtered, kill_target::Named>;

// What an objective asks for.
namespace requirement {
struct Labelled {
  static constexpr std::string_view kName = "Labelled";
  std::string label;
  std::uint32_t value = 0;  // the server's

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("label", s.label);
    v("value", s.value);
  }
  friend bool operator==(const Labelled&, const Labelled&) = default;
};
// Collect `count` of `item`.
struct CollectItems {
  static constexpr std::string_view kName = "CollectItems";
  // The default only gives a fresh record a definite value. It is no marker for "not set": an
  // unfilled record names Scrap just as a real request for Scrap does.
  ItemKind item = ItemKindTag::Scrap;
  // A Count progress of 3 against a count of 12 reads as 3 / 12 = 0.25, and a progress of 15 is
  // held at 1.
  std::uint32_t count = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("item", s.item);
    v("count", s.count);
  }
  friend bool operator==(const CollectItems&, const CollectItems&) = default;
};
using Choice = Newtype<"Choice", BoundedIndex<3>>;
struct ExtractWithItems {
  static constexpr std::string_view kName = "ExtractWithItems";
  // Order and repeats are kept, and equality goes position by position, so the same items in
  // another order make an unequal requirement.
  std::vector<ItemKind> items;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("items", s.items);
  }
  friend bool operator==(const ExtractWithItems&, const ExtractWithItems&) = default;
};
// Craft or salvage `count` items, of `item` when it is given.
template <FixedName Name>
struct OptionalItemCount {
  // The name comes from the template argument, so CraftItem and SalvageItem share this layout yet
  // are distinct types. ObjectiveRequirement relies on that: if both were one type, asking the
  // variant for either by type would be ambiguous and would not compile.
  static constexpr std::string_view kName = Name.view();
  std::optional<ItemKind> item;
  std::uint32_t count = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("item", s.item);
    v("count", s.count);
  }
  friend bool operator==(const OptionalItemCount&, const OptionalItemCount&) = default;
};
using CraftItem = OptionalItemCount<"CraftItem">;
using ItemSet = Newtype<"ItemSet", std::vector<ItemCount>>;
using Value = Newtype<"Value", std::uint32_t>;
using SalvageItem = OptionalItemCount<"SalvageItem">;
struct EquipItem {
  static constexpr std::string_view kName = "EquipItem";
  ItemKind item = ItemKindTag::Weapon;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("item", s.item);
  }
  friend bool operator==(const EquipItem&, const EquipItem&) = default;
};
using KillEnemies = Newtype<"KillEnemies", std::vector<KillTarget>>;
}  // namespace requirement
using ObjectiveRequirement =
    std::variant<requirement::Labelled, requirement::CollectItems, requirement::Choice,
                 requirement::ExtractWithItems, requirement::CraftItem, requirement::ItemSet,
                 requirement::Value, requirement::SalvageItem, requirement::EquipItem,
                 requirement::KillEnemies>;

// Where an objective points on the map; each form ends with a two-valued style.
namespace marker {
struct Point {
  static constexpr std::string_view kName = "Point";
  float x = 0.0f;
  float y = 0.0f;
  BoundedIndex<2> style;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("x", s.x);
    v("y", s.y);
    v("style", s.style);
  }
  // Coordinates are compared exactly, without a tolerance. A NaN coordinate makes a marker unequal
  // even to itself, and with it the objective that holds the marker.
  friend bool operator==(const Point&, const Point&) = default;
};
struct Area {
  static constexpr std::string_view kName = "Area";
  float x = 0.0f;
  float y = 0.0f;
  float extent = 0.0f;
  BoundedIndex<2> style;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("x", s.x);
    v("y", s.y);
    v("extent", s.extent);
    v("style", s.style);
  }
  friend bool operator==(const Area&, const Area&) = default;
};
// Refers to its target by id and carries no coordinates, so placing it on the map needs the
// entity's position from elsewhere, unlike Point and Area.
struct Entity {
  static constexpr std::string_view kName = "Entity";
  std::uint64_t entity_id = 0;
  BoundedIndex<2> style;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("style", s.style);
  }
  friend bool operator==(const Entity&, const Entity&) = default;
};
}  // namespace marker
using ObjectiveMarker = std::variant<marker::Point, marker::Area, marker::Entity>;

// One objective of a mission's current step.
struct ObjectiveSnapshot {
  static constexpr std::string_view kName = "ObjectiveSnapshot";
  std::uint32_t objective_id = 0;   // the server's
  std::uint64_t objective_key = 0;  // the server's
  // A fresh snapshot holds the first alternative of both variants: a Labelled requirement with an
  // empty label, and Pending progress. The two are set independently, so a pairing may not fit,
  // and objective_progress_fraction then returns none.
  ObjectiveRequirement requirement;
  ObjectiveProgress progress;
  // Decides the check mark and the turn-in test on its own, whatever progress says. An objective
  // with Satisfied progress but completed still false shows "[ ]" and keeps its mission from being
  // turned in.
  bool completed = false;
  std::string description;
  std::optional<std::uint64_t> location_id;  // the server's
  std::vector<ObjectiveMarker> markers;      // the server's

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("objective_id", s.objective_id);
    v("objective_key", s.objective_key);
    v("requirement", s.requirement);
    v("progress", s.progress);
    v("completed", s.completed);
    v("description", s.description);
    v("location_id", s.location_id);
    v("markers", s.markers);
  }
  friend bool operator==(const ObjectiveSnapshot&, const ObjectiveSnapshot&) = default;
};

// A reward as a mission advertises it.
namespace reward {
using Items = Newtype<"Items", std::vector<ItemCount>>;
// Equality needs both members to match, so the same recipe_id under another name counts as a
// different reward.
struct Blueprint {
  static constexpr std::string_view kName = "Blueprint";
  std::uint32_t recipe_id = 0;
  std::string name;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("recipe_id", s.recipe_id);
    v("name", s.name);
  }
  friend bool operator==(const Blueprint&, const Blueprint&) = default;
};
struct Map {
  static constexpr std::string_view kName = "Map";
  // The initializer matters because an enum member without one would be left indeterminate in a
  // default-initialized record.
  MapTemplate map = MapTemplate::Hideout;
  std::string name;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("map", s.map);
    v("name", s.name);
  }
  friend bool operator==(const Map&, const Map&) = default;
};
}  // namespace reward
using Reward = std::variant<reward::Items, reward::Blueprint, reward::Map>;

// What a mission gives: on acceptance, and one list per step, granted when
// that step completes.
struct MissionRewardBundle {
  static constexpr std::string_view kName = "MissionRewardBundle";
  // Kept apart from the step lists: completion_rewards joins only per_step, so these rewards are
  // not part of its result.
  std::vector<Reward> on_accept;
  // The position in the outer list is the step, counted from 0. With step_index 1 and step_count
  // 3, list 0 is headed "Step 1 (granted)", list 1 "Step 2 of 3 - completing this step rewards:"
  // and list 2 "Step 3".
  std::vector<std::vector<Reward>> per_step;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("on_accept", s.on_accept);
    v("per_step", s.per_step);
  }
  friend bool operator==(const MissionRewardBundle&, const MissionRewardBundle&) = default;
};

// A reward actually granted.
namespace reward_grant {
using Items = Newtype<"Items", std::vector<GridItem>>;
using Flag = Unit<"Flag">;
using Amount = Newtype<"Amount", std::uint8_t>;
using RecipeIds = Newtype<"RecipeIds", std::vector<std::uint32_t>>;
using Map = Newtype<"Map", MapTemplate>;
}  // namespace reward_grant
using RewardGrant = std::variant<reward_grant::Items, reward_grant::Flag, reward_grant::Amount,
                                 reward_grant::RecipeIds, reward_grant::Map>;

// A mission the terminal offers.
struct MissionSummary {
  static constexpr std::string_view kName = "MissionSummary";
  MissionId mission_id = MissionId::IntroAliveWithoutValue;
  std::string title;
  std::string description;
  std::string details;
  // The record does not tie this number to the length of rewards.per_step, so bounds for indexing
  // that list come from the list itself.
  std::uint32_t step_count = 0;
  MissionRewardBundle rewards;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("mission_id", s.mission_id);
    v("title", s.title);
    v("description", s.description);
    v("details", s.details);
    v("step_count", s.step_count);
    v("rewards", s.rewards);
  }
  friend bool operator==(const MissionSummary&, const MissionSummary&) = default;
};

// A mission the player has accepted, with its current step's objectives.
struct ActiveMissionSummary {
  static constexpr std::string_view kName = "ActiveMissionSummary";
  MissionId mission_id = MissionId::IntroAliveWithoutValue;
  std::string title;
  std::uint32_t step_index = 0;  // counted from 0
  std::uint32_t step_count = 0;
  std::vector<ObjectiveSnapshot> objectives;
  MissionRewardBundle rewards;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("mission_id", s.mission_id);
    v("title", s.title);
    v("step_index", s.step_index);
    v("step_count", s.step_count);
    v("objectives", s.objectives);
    v("rewards", s.rewards);
  }
  friend bool operator==(const ActiveMissionSummary&, const ActiveMissionSummary&) = default;
};

// Has no step or objective members, unlike an active mission, but still carries the whole reward
// bundle, with the acceptance and step lists separate.
struct CompletedMissionSummary {
  static constexpr std::string_view kName = "CompletedMissionSummary";
  MissionId mission_id = MissionId::IntroAliveWithoutValue;
  std::string title;
  std::string description;
  MissionRewardBundle rewards;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("mission_id", s.mission_id);
    v("title", s.title);
    v("description", s.description);
    v("rewards", s.rewards);
  }
  friend bool operator==(const CompletedMissionSummary&, const CompletedMissionSummary&) = default;
};

}  // namespace ferrow::proto
