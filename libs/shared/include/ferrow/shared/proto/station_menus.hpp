#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/crafting.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/item_state.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/inventory_records.hpp"

// The recycler's and the drop pod's menu payloads (menu states 8 and 7).
namespace ferrow {

// A map key's rarity travels as its u32 index below 5.
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(Rarity) {
  return kRarityNames;
}

}  // namespace ferrow

namespace ferrow::proto {

// An item the player may recycle, by its anchor cell (which the salvage
// request names), with what recycling gives.
struct SalvageableItemSnapshot {
  static constexpr std::string_view kName = "SalvageableItemSnapshot";
  GridPoint cell;
  ItemKind kind = ItemKindTag::Scrap;
  std::uint32_t count = 0;
  std::vector<YieldRange> guaranteed;
  std::vector<BonusYield> bonus;  // chances are fractions
  std::optional<ItemGrade> grade;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("cell", s.cell);
    v("kind", s.kind);
    v("count", s.count);
    v("guaranteed", s.guaranteed);
    v("bonus", s.bonus);
    v("grade", s.grade);
  }
  friend bool operator==(const SalvageableItemSnapshot&, const SalvageableItemSnapshot&) = default;
};

enum class KeyDifficulty : std::uint8_t { Novice = 0, Standard = 1, Veteran = 2, Elite = 3, Legendary = 4 };
inline constexpr std::array<std::string_view, 5> kKeyDifficultyNames = {"Novice", "Standard", "Veteran",
                                                                        "Elite", "Legendary"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(KeyDifficulty) {
  return kKeyDifficultyNames;
}

// A drop that serves an accepted mission.
struct MissionDrop {
  static constexpr std::string_view kName = "MissionDrop";
  MissionId mission_id = MissionId::IntroAliveWithoutValue;
  MapTemplate map = MapTemplate::Hideout;  // the mission's target map
  std::string objective;
  std::string title;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("mission_id", s.mission_id);
    v("map", s.map);
    v("objective", s.objective);
    v("title", s.title);
  }
  friend bool operator==(const MissionDrop&, const MissionDrop&) = default;
};

// A permanent location.
struct LocationSummary {
  static constexpr std::string_view kName = "LocationSummary";
  MapTemplate map = MapTemplate::Hideout;
  std::string name;
  std::uint8_t aux_byte = 0;
  std::string description;
  std::string size_label;  // the map's size as a word
  std::uint32_t aux_value = 0;
  std::uint64_t extraction_points = 0;
  std::uint64_t max_players = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("map", s.map);
    v("name", s.name);
    v("aux_byte", s.aux_byte);
    v("description", s.description);
    v("size_label", s.size_label);
    v("aux_value", s.aux_value);
    v("extraction_points", s.extraction_points);
    v("max_players", s.max_players);
  }
  friend bool operator==(const LocationSummary&, const LocationSummary&) = default;
};

// The destination of a map key.
struct MapKeyInfo {
  static constexpr std::string_view kName = "MapKeyInfo";
  std::uint64_t key_id = 0;
  std::uint32_t aux_value = 0;
  std::string name;
  KeyDifficulty difficulty = KeyDifficulty::Novice;
  Rarity rarity = Rarity::Common;
  std::uint8_t aux_byte = 0;
  bool aux_flag = false;
  std::uint32_t aux_count = 0;
  std::optional<std::uint64_t> aux_id;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("key_id", s.key_id);
    v("aux_value", s.aux_value);
    v("name", s.name);
    v("difficulty", s.difficulty);
    v("rarity", s.rarity);
    v("aux_byte", s.aux_byte);
    v("aux_flag", s.aux_flag);
    v("aux_count", s.aux_count);
    v("aux_id", s.aux_id);
  }
  friend bool operator==(const MapKeyInfo&, const MapKeyInfo&) = default;
};

// A map key the player holds: a special operation. Launching it sends the
// key's cell and `aux_option` in LaunchMapKey.
struct ExpeditionKeyEntry {
  static constexpr std::string_view kName = "ExpeditionKeyEntry";
  MapKeyInfo key;
  GridPoint cell;
  std::optional<std::uint8_t> aux_option;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("key", s.key);
    v("cell", s.cell);
    v("aux_option", s.aux_option);
  }
  friend bool operator==(const ExpeditionKeyEntry&, const ExpeditionKeyEntry&) = default;
};

// A drop region the player has discovered.
struct DiscoveredRegionSummary {
  static constexpr std::string_view kName = "DiscoveredRegionSummary";
  RegionId region_id;  // sent when launching into the region
  std::string name;
  std::optional<std::uint8_t> aux_option_a;
  std::optional<std::uint8_t> aux_option_b;
  std::uint8_t aux_byte = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("region_id", s.region_id);
    v("name", s.name);
    v("aux_option_a", s.aux_option_a);
    v("aux_option_b", s.aux_option_b);
    v("aux_byte", s.aux_byte);
  }
  friend bool operator==(const DiscoveredRegionSummary&, const DiscoveredRegionSummary&) = default;
};

// The discovered regions of one map.
struct MapRegions {
  static constexpr std::string_view kName = "MapRegions";
  MapTemplate map = MapTemplate::Hideout;
  std::vector<DiscoveredRegionSummary> regions;
  std::string default_label;  // of the map-default option; empty: the view's own

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("map", s.map);
    v("regions", s.regions);
    v("default_label", s.default_label);
  }
  friend bool operator==(const MapRegions&, const MapRegions&) = default;
};

namespace menu_state {

// The recycler: every item the player may recycle.
using Recycler = Newtype<"Recycler", std::vector<SalvageableItemSnapshot>>;

// The drop pod: the destinations of the next expedition.
struct DropPod {
  static constexpr std::string_view kName = "DropPod";
  std::vector<MissionDrop> missions;
  std::vector<LocationSummary> locations;
  std::vector<ExpeditionKeyEntry> expedition_keys;
  std::vector<MapRegions> map_regions;  // for the drop-zone picker
  std::uint64_t aux_id = 0;
  bool aux_flag_a = false;
  bool aux_flag_b = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("missions", s.missions);
    v("locations", s.locations);
    v("expedition_keys", s.expedition_keys);
    v("map_regions", s.map_regions);
    v("aux_id", s.aux_id);
    v("aux_flag_a", s.aux_flag_a);
    v("aux_flag_b", s.aux_flag_b);
  }
  friend bool operator==(const DropPod&, const DropPod&) = default;
};

}  // namespace menu_state

}  // namespace ferrow::proto
