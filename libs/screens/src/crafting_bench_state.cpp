#include <utility>

#include <algorithm>
#include <span>
#include <unordered_map>
#include <vector>

#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/crafting_view.hpp"

// The bench's states and the answers to its requests: what the server's
// menu states and crafting results change.
namespace ferrow::screens {
namespace {

// The recipes of a new state in the order of the rows already shown: the
// recipes the list shows keep their places, and recipes new to it follow in
// `sorted` order. Crafting changes what a recipe lacks, and with it its place
// in the sorted order; re-sorting on each state would move the rows under the
// player's pointer.
std::vector<std::size_t> shown_order(std::span<const proto::RecipeSnapshot> shown,
                                     std::span<const proto::RecipeSnapshot> next,
                                     std::vector<std::size_t> sorted) {
  std::unordered_map<std::uint32_t, std::size_t> place;
  place.reserve(shown.size());
  for (std::size_t row = 0; row < shown.size(); ++row) place.emplace(shown[row].recipe_id, row);
  const auto rank = [&](std::size_t index) {
    const auto found = place.find(next[index].recipe_id);
    return found == place.end() ? shown.size() : found->second;
  };
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
  return sorted;
}

// Selects `row` (clamped) and keeps it in view; row 0 of an empty list.
void select_row(ListCursor& list, std::size_t rows, std::size_t row) {
  list.set_count(rows);
  list.select(row);
}

}  // namespace

// ---- states and results ----

void CraftingBenchScreen::show_tab(BenchTab tab) {
  active_tab_ = tab;
  tabs_.selected = static_cast<std::size_t>(tab);
}

void CraftingBenchScreen::apply_bench_state(const proto::MenuState& state) {
  switch (state.index()) {
    case 0: resend_tab_ = true; break;
    case 1: apply_crafting(proto::copy_menu(std::get<proto::menu_state::Fabrication>(state))); break;
    case 2: apply_blueprints(std::get<proto::menu_state::BlueprintScan>(state).value); break;
    case 9: apply_repair(proto::copy_menu(std::get<proto::menu_state::Repair>(state))); break;
    case 10: apply_modding(proto::copy_menu(std::get<proto::menu_state::Modify>(state))); break;
    default: break;
  }
}

void CraftingBenchScreen::apply_crafting(proto::menu_state::Fabrication state) {
  // The rows keep their order while the list stays shown; a list shown anew
  // is sorted.
  const bool list_shown = crafting_.has_value() && active_tab_ == BenchTab::Fabricate;
  show_tab(BenchTab::Fabricate);
  const proto::menu_state::Fabrication* previous = previous_imprints_ ? &*previous_imprints_ : nullptr;
  for (std::string& message : proto::imprint_notices(previous, state)) {
    pending_notices_.push_back({std::string(proto::kRecalibratedTitle), std::move(message)});
  }
  proto::menu_state::Fabrication imprints;
  imprints.weapon_imprint = state.weapon_imprint;
  imprints.armor_imprint = state.armor_imprint;
  previous_imprints_ = std::move(imprints);

  // The selection follows its recipe, not its row: a craft can move a recipe
  // to another group.
  std::optional<std::uint32_t> selected_id;
  if (const proto::RecipeSnapshot* selected = selected_recipe()) selected_id = selected->recipe_id;
  std::vector<std::size_t> order = proto::recipe_list_order(state.recipes);
  if (list_shown) order = shown_order(crafting_->recipes, state.recipes, std::move(order));
  std::vector<proto::RecipeSnapshot> sorted;
  sorted.reserve(state.recipes.size());
  for (const std::size_t index : order) sorted.push_back(std::move(state.recipes[index]));
  state.recipes = std::move(sorted);
  std::size_t row = recipe_list_.selected;
  if (selected_id) {
    const auto found =
        std::find_if(state.recipes.begin(), state.recipes.end(),
                     [&](const proto::RecipeSnapshot& r) { return r.recipe_id == *selected_id; });
    if (found != state.recipes.end()) row = static_cast<std::size_t>(found - state.recipes.begin());
  }
  select_row(recipe_list_, state.recipes.size(), row);
  crafting_ = std::move(state);
}

void CraftingBenchScreen::apply_blueprints(const proto::BlueprintScanState& state) {
  show_tab(BenchTab::Scan);
  blueprints_ = state;
  std::size_t rows = 0;
  // The rows grow for a name of two lines: all of them, so the list keeps one pitch.
  bool tall = false;
  if (auto* list = std::get_if<proto::blueprint_scan::Blueprints>(&*blueprints_)) {
    rows = list->value.size();
    const gfx::Font font = gfx::Font::ui();
    tall = std::any_of(list->value.begin(), list->value.end(), [&](const proto::BlueprintEntry& entry) {
      return blueprint_name_lines(font, entry).size() > 1;
    });
  }
  blueprint_list_.row_height = tall ? kTallRowHeight : kRowHeight;
  select_row(blueprint_list_, rows, blueprint_list_.selected);
}

void CraftingBenchScreen::apply_craft_result(std::optional<std::string> crafted,
                                             std::optional<std::string> error) {
  if (craft_state_ != CraftRequestState::Pending) return;
  if (!crafted && error) {
    ui::MessageDialog dialog(*error);
    dialog.ok_button.label = "DISMISS";
    dialog.ok_button.style = ui::ButtonStyle::Grey;
    dialog.highlight = true;
    dialog_ = std::move(dialog);
    craft_state_ = CraftRequestState::ResultShown;
  } else {
    craft_state_ = CraftRequestState::Idle;
  }
}

bool CraftingBenchScreen::on_client_event(const session::ClientEvent& event) {
  if (const proto::MenuState* state = menu_state_of(event)) {
    apply_bench_state(*state);
    return true;
  }
  if (is_menu_refresh(event)) {
    // A refusal of the menu the screen waits for ends the wait; any other
    // refresh asks again.
    if (!wait_.take_refusal(event, !tab_loaded())) menu_.rearm();
    return true;
  }
  if (const auto* info = std::get_if<session::InfoEvent>(&event)) {
    if (const auto* result = std::get_if<session::info_event::CraftingResult>(info)) {
      apply_craft_result(result->item_text, result->message);
      return true;
    }
  }
  return false;
}

}  // namespace ferrow::screens
