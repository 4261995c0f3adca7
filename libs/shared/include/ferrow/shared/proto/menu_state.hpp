#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/shared/compiled_variant.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/crafting_menu.hpp"
#include "ferrow/shared/proto/item_records.hpp"
#include "ferrow/shared/proto/missions.hpp"
#include "ferrow/shared/proto/station_menus.hpp"
#include "ferrow/shared/proto/wire_forms.hpp"
#include "ferrow/shared/result.hpp"
#include "ferrow/shared/wire/error.hpp"
#include "ferrow/shared/wire/reader.hpp"

// The content of a station or inventory menu, as the server sends it in
// MenuStateUpdated and in ActionResult's updated state: a variant of 14
// whose alternative order is the wire index. The crafting bench's payloads
// are in crafting_menu.hpp, the recycler's and the drop pod's in
// station_menus.hpp.
namespace ferrow::proto {

// The player's own inventory beside the equipment.
struct InventoryMenuState {
  static constexpr std::string_view kName = "InventoryMenuState";
  InventoryGrid inventory;
  EquippedItems equipment;
  float carry_weight = 0.0f;
  float max_carry_weight = 0.0f;
  float threshold_bonus = 0.0f;   // load-threshold shift
  float load_sensitivity = 0.0f;  // 0 to 1
  QuickSlotItems quick_slots;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("inventory", s.inventory);
    v("equipment", s.equipment);
    v("carry_weight", s.carry_weight);
    v("max_carry_weight", s.max_carry_weight);
    v("threshold_bonus", s.threshold_bonus);
    v("load_sensitivity", s.load_sensitivity);
    v("quick_slots", s.quick_slots);
  }
  friend bool operator==(const InventoryMenuState&, const InventoryMenuState&) = default;
};

// The player's inventory beside the cargo pod's grid.
struct CargoPadMenuState {
  static constexpr std::string_view kName = "CargoPadMenuState";
  std::uint64_t pad_id = 0;  // the view keeps the pad of its push event instead
  InventoryGrid inventory;
  InventoryGrid pod;
  EquippedItems equipment;
  QuickSlotItems quick_slots;
  float pod_weight = 0.0f;        // kilograms
  float pod_weight_limit = 0.0f;  // kilograms

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("pad_id", s.pad_id);
    v("inventory", s.inventory);
    v("pod", s.pod);
    v("equipment", s.equipment);
    v("quick_slots", s.quick_slots);
    v("pod_weight", s.pod_weight);
    v("pod_weight_limit", s.pod_weight_limit);
  }
  friend bool operator==(const CargoPadMenuState&, const CargoPadMenuState&) = default;
};

namespace menu_state {

// The menu is open; the bench then asks for its current tab.
using Empty = Unit<"Empty">;

using Inventory = Newtype<"Inventory", InventoryMenuState>;

// The player's inventory beside a second pane (storage or a loot container)
// of one grid per page.
struct Container {
  static constexpr std::string_view kName = "Container";
  InventoryGrid inventory;
  std::vector<InventoryGrid> pages;
  std::uint8_t current_page = 0;    // may lie beyond `pages`
  std::uint8_t unlocked_pages = 0;  // pages below it are usable
  std::uint8_t page_count = 0;      // tabs shown
  EquippedItems equipment;
  QuickSlotItems quick_slots;
  std::string title;  // the pane's title; empty: "LOOT"

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("inventory", s.inventory);
    v("pages", s.pages);
    v("current_page", s.current_page);
    v("unlocked_pages", s.unlocked_pages);
    v("page_count", s.page_count);
    v("equipment", s.equipment);
    v("quick_slots", s.quick_slots);
    v("title", s.title);
  }
  friend bool operator==(const Container&, const Container&) = default;
};

// No view of this client reads it; it is decoded and passed on.
struct ItemLists {
  static constexpr std::string_view kName = "ItemLists";
  std::vector<GridItem> aux_items_a;
  std::vector<GridItem> aux_items_b;
  bool aux_flag_a = false;
  bool aux_flag_b = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("aux_items_a", s.aux_items_a);
    v("aux_items_b", s.aux_items_b);
    v("aux_flag_a", s.aux_flag_a);
    v("aux_flag_b", s.aux_flag_b);
  }
  friend bool operator==(const ItemLists&, const ItemLists&) = default;
};

// The missions terminal.
struct Missions {
  static constexpr std::string_view kName = "Missions";
  std::vector<MissionSummary> available;
  std::vector<ActiveMissionSummary> active;
  std::vector<CompletedMissionSummary> completed;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("available", s.available);
    v("active", s.active);
    v("completed", s.completed);
  }
  friend bool operator==(const Missions&, const Missions&) = default;
};

struct HackTerminal {
  static constexpr std::string_view kName = "HackTerminal";
  bool door_locked = false;
  bool hack_in_progress = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("door_locked", s.door_locked);
    v("hack_in_progress", s.hack_in_progress);
  }
  friend bool operator==(const HackTerminal&, const HackTerminal&) = default;
};

using CargoPad = Newtype<"CargoPad", CargoPadMenuState>;

struct ExtractionPad {
  static constexpr std::string_view kName = "ExtractionPad";
  std::uint64_t pad_id = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("pad_id", s.pad_id);
  }
  friend bool operator==(const ExtractionPad&, const ExtractionPad&) = default;
};

}  // namespace menu_state

using MenuState =
    CompiledVariant<menu_state::Empty, menu_state::Fabrication, menu_state::BlueprintScan,
                    menu_state::Inventory, menu_state::Container, menu_state::ItemLists, menu_state::Missions,
                    menu_state::DropPod, menu_state::Recycler, menu_state::Repair, menu_state::Modify,
                    menu_state::HackTerminal, menu_state::CargoPad, menu_state::ExtractionPad>;

inline constexpr std::size_t kMenuStateCount = std::variant_size_v<MenuState>;
static_assert(kMenuStateCount == 14);

// Reads one menu state; the first failure is the result, and the reader is
// left after the state.
[[nodiscard]] Result<MenuState, wire::WireError> decode_menu_state(wire::Reader& reader);

// The variant name of a state ("Fabrication").
[[nodiscard]] std::string_view menu_state_name(const MenuState& state);

// A copy of one of the states, for a screen that keeps the state it was shown.
// Copying a mission list or a recipe list is a large part of a screen's code;
// it is compiled once, here in the library (for every alternative of
// MenuState), rather than in each screen.
template <class Menu>
[[nodiscard]] Menu copy_menu(const Menu& menu);

}  // namespace ferrow::proto

FERROW_WIRE_FORMS(extern, ferrow::proto::MenuState)
