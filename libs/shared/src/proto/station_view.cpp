/*
 * Works out what the station menus show and which choices they allow: container pages, hack
 * terminals, cargo pods, the recycler, and the drop pod's destinations. The functions keep no
 * state; they take the menu state and the current selection and return text, an index or a
 * refusal. Selections may be stale when a list changes, so they are clamped or matched again
 * before use. The drop pod presents three lists as one, and drop_pod_entry maps a position in it
 * back to a list and an index.
 */
#include "ferrow/shared/proto/station_view.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/proto/item_view.hpp"
#include "ferrow/shared/wire/types.hpp"

namespace ferrow::proto {

namespace {

// Floor for the divisor in pod_weight_fill, so a limit of 0 does not divide by zero.
constexpr float kSmallestPodLimit = 0.0001f;
constexpr std::uint64_t kFewestExtractionPoints = 2;

// The last index of a list of `count`, or none.
std::optional<std::size_t> clamp_to(std::size_t index, std::size_t count) {
  // An empty list has no last index, and count - 1 would wrap.
  if (count == 0) return std::nullopt;
  return std::min(index, count - 1);
}

}  // namespace

std::uint8_t select_page(std::uint8_t selected, std::uint8_t clicked, std::uint8_t unlocked_pages) {
  // A click on a locked page keeps the current selection.
  return clicked < unlocked_pages ? clicked : selected;
}

std::vector<PageTab> page_tabs(const menu_state::Container& state, std::uint8_t selected) {
  std::vector<PageTab> tabs;
  tabs.reserve(state.page_count);
  for (std::size_t tab = 0; tab < state.page_count; ++tab) {
    // Tested before the lock, so the selected tab is shown as selected even when its page is
    // locked.
    if (tab == selected) {
      tabs.push_back(PageTab::Selected);
    } else {
      tabs.push_back(tab < state.unlocked_pages ? PageTab::Normal : PageTab::Dimmed);
    }
  }
  return tabs;
}

std::string page_tab_label(std::size_t tab) {
  return std::to_string(std::uint64_t{tab} + 1);
}

const InventoryGrid* shown_page(const menu_state::Container& state, std::uint8_t selected) {
  // The pointer refers into the state's page list and holds only while that list is alive and
  // unchanged; null means there is no such page.
  return selected < state.pages.size() ? &state.pages[selected] : nullptr;
}

// The result may be a view of the container's own title, so it must not outlive the state. A null
// state, another kind of menu and an empty title fall back to the same word.
std::string_view pane_title(PaneMode mode, const MenuState* state) {
  if (mode == PaneMode::Storage) return "STORAGE";
  if (mode == PaneMode::Ground) return "GROUND";
  const auto* container = state != nullptr ? std::get_if<menu_state::Container>(state) : nullptr;
  if (container == nullptr || container->title.empty()) return "LOOT";
  return container->title;
}

HackTerminalView hack_terminal_view(const menu_state::HackTerminal* state) {
  if (state == nullptr) return {"Connecting to terminal...", "", false};
  // The lock is tested before the hack, so an open door is reported as open even if a hack is
  // still marked as running. Only the last case sets the flag to true.
  if (!state->door_locked) return {"Door Unlocked", "The linked door has already been opened.", false};
  if (state->hack_in_progress) return {"Hack in Progress...", "A hack event is currently underway.", false};
  return {"Door Locked", "Start a hack to unlock the linked door.", true};
}

float pod_weight_fill(const CargoPadMenuState& state) {
  if (!pod_weight_known(state)) return 0.0f;
  // Not capped at 1: a weight of 12 against a limit of 10 gives 1.2.
  return state.pod_weight / std::max(state.pod_weight_limit, kSmallestPodLimit);
}

bool pod_weight_known(const CargoPadMenuState& state) {
  return std::isfinite(state.pod_weight) && std::isfinite(state.pod_weight_limit);
}

std::string pod_weight_text(const CargoPadMenuState& state) {
  return fmt::format("{:.1f} / {:.1f} kg", state.pod_weight, state.pod_weight_limit);
}

// Returns the reason a launch is refused, or none when it may go ahead. The first reason that
// applies wins, and a weight equal to the limit is accepted.
std::optional<std::string> cargo_launch_refusal(const CargoPadMenuState& state) {
  if (state.pod.items.empty()) return std::string("Pod is empty");
  // A weight the server sent as NaN or infinity never compares over the
  // limit; such a pod is not launched blind.
  if (!pod_weight_known(state)) return std::string("Pod weight unknown");
  if (state.pod_weight > state.pod_weight_limit) {
    return fmt::format("Over weight limit: {:.1f} / {:.1f} kg", state.pod_weight, state.pod_weight_limit);
  }
  return std::nullopt;
}

std::string recycler_row(const SalvageableItemSnapshot& item, bool selected) {
  // Both prefixes are two characters long, so rows start their names in the same column.
  std::string row = selected ? "> " : "  ";
  row += graded_name(item.grade, item_name(item.kind));
  if (item.count >= 2) row += fmt::format(" x{}", item.count);
  return row;
}

std::optional<std::size_t> recycler_reselect(std::span<const SalvageableItemSnapshot> previous,
                                             std::optional<std::size_t> selected,
                                             std::span<const SalvageableItemSnapshot> current) {
  if (!selected) return clamp_to(0, current.size());
  if (*selected < previous.size()) {
    const auto& was = previous[*selected];
    // Items are matched by kind and cell, not by position. If the item selected at index 3 is now
    // at index 2, the selection follows it to 2.
    const auto same =
        std::find_if(current.begin(), current.end(), [&was](const SalvageableItemSnapshot& item) {
          return item.kind == was.kind && item.cell == was.cell;
        });
    if (same != current.end()) return static_cast<std::size_t>(same - current.begin());
    // Gone: no selection. Moving it to a neighbour would let the next press
    // salvage an item the player never picked.
    return std::nullopt;
  }
  // The old selection did not point into the previous list, so there is no item to look for and
  // the index is only clamped.
  return clamp_to(*selected, current.size());
}

std::string_view recycler_item_type(const ItemKind& kind) {
  switch (item_base_record(kind).use_class) {
    case UseClass::Weapon: return "Weapon";
    case UseClass::Armor: return "Armor";
    default: return "Equipment";
  }
}

std::vector<std::string> guaranteed_lines(std::span<const YieldRange> guaranteed) {
  // An empty list still yields one line.
  if (guaranteed.empty()) return {"  None"};
  std::vector<std::string> lines;
  lines.reserve(guaranteed.size());
  for (const auto& range : guaranteed) lines.push_back(yield_range_line(range));
  return lines;
}

std::string bonus_line(const BonusYield& bonus) {
  std::string line = fmt::format("  {} {}", item_name(bonus.kind), amount_range_text(bonus.min, bonus.max));
  // The percentage is left out when shown_percent gives none.
  if (const std::optional<std::uint32_t> percent = shown_percent(bonus.chance)) {
    line += fmt::format(" ({}%)", *percent);
  }
  return line;
}

namespace {

// Indexed by the value of MapTemplate, so the order must follow that enum, as in the table below.
// Too many entries fail to compile, but too few leave empty names at the end without an error.
constexpr std::array<std::string_view, kMapTemplateCount> kMapDisplayNames = {
    "Hideout",           "Abandoned Settlement", "Intro Corridor",      "Abandoned Factory",
    "Crater Settlement", "Crossroads Outpost",   "Wasteland Outpost",   "Industrial Complex",
    "Overgrown Ruins",   "Test Arena",           "Integration Fixture", "Collapsed Research Wing",
    "Special Operation"};
constexpr std::array<std::string_view, kMapTemplateCount> kMapTypeNames = {
    "hideout",          "abandoned_settlement", "intro_corridor",      "intro_factory",
    "intro_crater",     "intro_crossroads",     "wasteland_outpost",   "industrial_complex",
    "overgrown_ruins",  "test_arena",           "integration_fixture", "collapsed_research_wing",
    "configurable_template"};

}  // namespace

std::string_view map_display_name(MapTemplate map) {
  const auto index = static_cast<std::size_t>(map);
  // A value outside the table gets the name of entry 0.
  return index < kMapDisplayNames.size() ? kMapDisplayNames[index] : kMapDisplayNames[0];
}

std::string_view map_type_name(MapTemplate map) {
  const auto index = static_cast<std::size_t>(map);
  return index < kMapTypeNames.size() ? kMapTypeNames[index] : kMapTypeNames[0];
}

std::uint64_t extraction_points_low(std::uint64_t extraction_points) {
  // The low end of the displayed range is one below the given number, but at least 1: 5 gives 4,
  // and 2 gives 1.
  return extraction_points <= kFewestExtractionPoints ? 1 : extraction_points - 1;
}

std::string location_detail_line(const LocationSummary& location) {
  return fmt::format("Size: {}  |  Up to {} players  |  {}-{} Extraction points", location.size_label,
                     location.max_players, extraction_points_low(location.extraction_points),
                     location.extraction_points);
}

std::string mission_drop_title(const MissionDrop& drop) {
  return fmt::format("{} (Mission)", drop.title);
}

std::string mission_drop_objective(const MissionDrop& drop) {
  return fmt::format("Objective: {}", drop.objective);
}

std::string special_operation_line(const MapKeyInfo& key) {
  return fmt::format("{}  |  {}  |  One-time use", wire::enum_name(key.rarity),
                     wire::enum_name(key.difficulty));
}

std::size_t drop_pod_entry_count(const menu_state::DropPod& state) {
  // Each list holds decoded elements of at least one byte, so the sum of
  // three sizes stays far below the width of size_t.
  return state.missions.size() + state.expedition_keys.size() + state.locations.size();
}

std::optional<std::size_t> clamp_drop_pod_selection(std::size_t selection, const menu_state::DropPod& state) {
  return clamp_to(selection, drop_pod_entry_count(state));
}

std::optional<DropPodEntry> drop_pod_entry(std::size_t selection, const menu_state::DropPod& state) {
  // Clamping first means that whatever is left after the two subtractions is a valid index into
  // the locations.
  const auto clamped = clamp_drop_pod_selection(selection, state);
  if (!clamped) return std::nullopt;
  std::size_t index = *clamped;
  if (index < state.missions.size()) return DropPodEntry{DropPodList::Missions, index};
  // With 2 missions, 1 key and 3 locations, selection 4 becomes 2 here and 1 after the keys, which
  // is the second location. Selection 9 is first clamped to 5 and ends as location index 2.
  index -= state.missions.size();
  if (index < state.expedition_keys.size()) return DropPodEntry{DropPodList::SpecialOperations, index};
  index -= state.expedition_keys.size();
  return DropPodEntry{DropPodList::Locations, index};
}

// The map's default drop comes first in the result, followed by its regions in their given order.
// A map with no entry gets the default alone, so the list is never empty.
std::vector<DropOption> drop_options(const menu_state::DropPod& state, MapTemplate map) {
  const auto regions = std::find_if(state.map_regions.begin(), state.map_regions.end(),
                                    [map](const MapRegions& entry) { return entry.map == map; });
  std::vector<DropOption> options;
  if (regions == state.map_regions.end()) {
    options.push_back({std::string(kMapDefaultLabel), drop_target::MapDefault{}});
    return options;
  }
  options.reserve(regions->regions.size() + 1);
  // An entry may bring its own label for the default drop; an empty one falls back to the general
  // label.
  const std::string_view label = regions->default_label.empty() ? kMapDefaultLabel : regions->default_label;
  options.push_back({std::string(label), drop_target::MapDefault{}});
  for (const auto& region : regions->regions)
    options.push_back({region.name, drop_target::Region{region.region_id}});
  return options;
}

}  // namespace ferrow::proto
