#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/menu_state.hpp"

// How the storage and loot panes, the hack terminal, the cargo pad, the
// recycler and the drop pod present their menu states. Pure functions on the
// records; the drawing belongs to the screens.
namespace ferrow::proto {

// ---- storage and loot panes ----

// The page a click on tab `clicked` selects: that page when it is unlocked,
// else the one selected before.
[[nodiscard]] std::uint8_t select_page(std::uint8_t selected, std::uint8_t clicked,
                                       std::uint8_t unlocked_pages);

enum class PageTab : std::uint8_t { Selected, Normal, Dimmed };
// One style per tab shown (`page_count` of them).
[[nodiscard]] std::vector<PageTab> page_tabs(const menu_state::Container& state, std::uint8_t selected);
// The tab label: its number counted from 1.
[[nodiscard]] std::string page_tab_label(std::size_t tab);

// The grid of the selected page; none when the page lies beyond `pages`.
[[nodiscard]] const InventoryGrid* shown_page(const menu_state::Container& state, std::uint8_t selected);

// How the inventory view uses its second pane.
enum class PaneMode : std::uint8_t { Loot, Storage, Ground };
// "STORAGE", "GROUND", else the container's title, or "LOOT" when that is
// empty or the state is not a container.
[[nodiscard]] std::string_view pane_title(PaneMode mode, const MenuState* state);

// ---- hack terminal ----

struct HackTerminalView {
  std::string_view heading;
  std::string_view detail;
  bool can_start_hack = false;
  friend bool operator==(const HackTerminalView&, const HackTerminalView&) = default;
};
// What the terminal shows; `state` is null until the first state arrives.
[[nodiscard]] HackTerminalView hack_terminal_view(const menu_state::HackTerminal* state);

// ---- cargo pad ----

// Whether the pod's weight and limit are both finite numbers.
[[nodiscard]] bool pod_weight_known(const CargoPadMenuState& state);
// How full the pod's weight bar is: weight over the limit (at least 0.0001);
// 0 when the weight or the limit is not a finite number.
[[nodiscard]] float pod_weight_fill(const CargoPadMenuState& state);
// "12.5 / 10.0 kg".
[[nodiscard]] std::string pod_weight_text(const CargoPadMenuState& state);
// Why a launch is refused ("Pod is empty", "Pod weight unknown" for a weight
// or limit that is not finite, "Over weight limit: 12.5 / 10.0 kg"); none
// when the pod may launch.
[[nodiscard]] std::optional<std::string> cargo_launch_refusal(const CargoPadMenuState& state);

// ---- recycler ----

inline constexpr std::string_view kNoSalvageableItems = "No salvageable items";

// "> Pristine Viper x2" (selected) or "  Scrap"; the count from 2 up.
[[nodiscard]] std::string recycler_row(const SalvageableItemSnapshot& item, bool selected);

// The selection after a new list arrives: the entry with the kind and cell
// of the one selected before; none when that entry is gone. Without an entry
// selected before, the old index clamped to the new list; none for an empty
// list.
[[nodiscard]] std::optional<std::size_t> recycler_reselect(std::span<const SalvageableItemSnapshot> previous,
                                                           std::optional<std::size_t> selected,
                                                           std::span<const SalvageableItemSnapshot> current);

// "Weapon", "Armor" or "Equipment", from the item's definition.
[[nodiscard]] std::string_view recycler_item_type(const ItemKind& kind);

// The "Guaranteed:" lines; "  None" for an empty list.
[[nodiscard]] std::vector<std::string> guaranteed_lines(std::span<const YieldRange> guaranteed);
// "  Electronics x1 (15%)": the kind, the amount and the chance in whole percent.
[[nodiscard]] std::string bonus_line(const BonusYield& bonus);

// ---- drop pod ----

inline constexpr std::string_view kNoLocations = "No locations unlocked";
inline constexpr std::string_view kMapDefaultLabel = "Map Default";

// The name a map is shown by ("Abandoned Factory").
[[nodiscard]] std::string_view map_display_name(MapTemplate map);
// The map type a match is started with for a map ("intro_factory"); the
// hideout's for any value without one.
[[nodiscard]] std::string_view map_type_name(MapTemplate map);

// The lower end of a location's extraction-point range: 1 for 0, 1 or 2
// points, one less than the points above that.
[[nodiscard]] std::uint64_t extraction_points_low(std::uint64_t extraction_points);
// "Size: {}  |  Up to {} players  |  {}-{} Extraction points".
[[nodiscard]] std::string location_detail_line(const LocationSummary& location);
// "{} (Mission)" and "Objective: {}".
[[nodiscard]] std::string mission_drop_title(const MissionDrop& drop);
[[nodiscard]] std::string mission_drop_objective(const MissionDrop& drop);
// "{rarity}  |  {difficulty}  |  One-time use".
[[nodiscard]] std::string special_operation_line(const MapKeyInfo& key);

// The three lists the pod selects across with one index, in this order.
enum class DropPodList : std::uint8_t { Missions, SpecialOperations, Locations };
struct DropPodEntry {
  DropPodList list = DropPodList::Missions;
  std::size_t index = 0;  // within its list
  friend bool operator==(const DropPodEntry&, const DropPodEntry&) = default;
};

// The number of choosable entries, summed without wrapping.
[[nodiscard]] std::size_t drop_pod_entry_count(const menu_state::DropPod& state);
// The selection clamped to the last entry; none when there is no entry.
[[nodiscard]] std::optional<std::size_t> clamp_drop_pod_selection(std::size_t selection,
                                                                  const menu_state::DropPod& state);
// The entry a (clamped) selection names; none when there is no entry.
[[nodiscard]] std::optional<DropPodEntry> drop_pod_entry(std::size_t selection,
                                                         const menu_state::DropPod& state);

// The drop-zone picker's options for a map: the map default first (labelled
// by the server's label, or "Map Default"), then each discovered region.
struct DropOption {
  std::string label;
  DropTarget target;
  friend bool operator==(const DropOption&, const DropOption&) = default;
};
[[nodiscard]] std::vector<DropOption> drop_options(const menu_state::DropPod& state, MapTemplate map);

}  // namespace ferrow::proto
