#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/inventory_grid.hpp"

// The game server's summaries of a death and of an extraction, which the
// recap screen shows as they came.
namespace ferrow::proto {

// Kills per enemy type, as the recaps list them.
using KillsByType = std::map<std::string, std::uint32_t>;

namespace server_msg {

// The death recap.
struct PlayerDied {
  static constexpr std::string_view kName = "PlayerDied";
  std::vector<GridItem> items_lost;
  std::uint32_t enemies_eliminated = 0;
  std::uint32_t items_collected = 0;
  float time_survived = 0.0f;  // seconds
  std::string cause_of_death;
  std::uint32_t aux_a = 0;
  std::uint32_t aux_b = 0;
  KillsByType kills_by_type;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("items_lost", s.items_lost);
    v("enemies_eliminated", s.enemies_eliminated);
    v("items_collected", s.items_collected);
    v("time_survived", s.time_survived);
    v("cause_of_death", s.cause_of_death);
    v("aux_a", s.aux_a);
    v("aux_b", s.aux_b);
    v("kills_by_type", s.kills_by_type);
  }
  friend bool operator==(const PlayerDied&, const PlayerDied&) = default;
};
// The extraction recap.
struct PlayerExtracted {
  static constexpr std::string_view kName = "PlayerExtracted";
  std::vector<GridItem> extracted_items;
  std::uint32_t total_kills = 0;
  float time_in_match = 0.0f;  // seconds
  std::uint32_t aux_a = 0;
  std::uint32_t aux_b = 0;
  KillsByType kills_by_type;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("extracted_items", s.extracted_items);
    v("total_kills", s.total_kills);
    v("time_in_match", s.time_in_match);
    v("aux_a", s.aux_a);
    v("aux_b", s.aux_b);
    v("kills_by_type", s.kills_by_type);
  }
  friend bool operator==(const PlayerExtracted&, const PlayerExtracted&) = default;
};

}  // namespace server_msg

}  // namespace ferrow::proto
