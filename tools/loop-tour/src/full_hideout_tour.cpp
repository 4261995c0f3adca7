#include <utility>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/tools/home_stock.hpp"
#include "ferrow/tools/loop_tour.hpp"
#include "ferrow/ui/toast_cards.hpp"

#include "tour_steps.hpp"

// The tour of a full hideout: raid after raid with Standard Issue, each
// extracted at the pad into a hideout whose storage and floor are full, and
// after each what the recap listed counted at home, as the client shows it:
// the storage crate's pages, the backpack and the floor under GROUND. Its
// steps have a namespace of their own: the tours are compiled together.
namespace ferrow::tools::tour::full_hideout_steps {
namespace {

constexpr int kRaids = 8;
constexpr std::string_view kStorageFull = "Storage is full";
constexpr double kNoticeWait = 10.0;
// Where the pointer rests while the GROUND pane is photographed: below the
// inventory's content, among its key hints.
constexpr float kParkBelowContent = 4.0f;

// What the tour counted at home, and what the last raid's recap and notice said.
struct Ledger {
  HomeStock before;  // at home as the raid began
  HomeStock now;     // at home as last counted
  ItemCounts listed;
  std::string told;
  std::uint8_t floor_width = 0;
  std::uint8_t floor_height = 0;
};
using LedgerPtr = std::shared_ptr<Ledger>;

screens::InventoryScreen* inventory_on_top(MainState& state) {
  return top_as<screens::InventoryScreen>(state);
}

const proto::menu_state::Container* shown_menu(MainState& state) {
  const screens::InventoryScreen* inventory = inventory_on_top(state);
  const proto::MenuState* shown = inventory != nullptr ? inventory->state() : nullptr;
  return shown != nullptr ? std::get_if<proto::menu_state::Container>(shown) : nullptr;
}

// The player's own inventory, the backpack beside the floor.
const proto::menu_state::Container* own_inventory(MainState& state) {
  const screens::InventoryScreen* inventory = inventory_on_top(state);
  const proto::menu_state::Container* shown = shown_menu(state);
  if (inventory == nullptr || inventory->pane() != screens::InventoryPane::Ground || shown == nullptr ||
      shown->pages.empty()) {
    return nullptr;
  }
  return shown;
}

const proto::menu_state::Container* storage_shown(MainState& state) {
  const screens::InventoryScreen* inventory = inventory_on_top(state);
  if (inventory == nullptr || inventory->pane() != screens::InventoryPane::Storage) return nullptr;
  return shown_menu(state);
}

// The GROUND pane shows the floor's last row.
bool floor_end_shown(MainState& state) {
  const screens::InventoryScreen* inventory = inventory_on_top(state);
  const proto::menu_state::Container* own = own_inventory(state);
  if (own == nullptr) return false;
  const ui::GridViewport& view = inventory->pane_view();
  if (view.height != own->pages.front().height || view.rows == 0) return false;
  return !view.hides_rows() || view.first.y + view.rows >= view.height;
}

std::string floor_text(const Ledger& ledger) {
  return fmt::format("{} items on {}x{} cells", total_items(ledger.now.floor), ledger.floor_width,
                     ledger.floor_height);
}

TourStep step_named(std::string name) {
  TourStep step;
  step.name = std::move(name);
  return step;
}

// I opens the player's inventory, its GROUND pane scrolled down to the
// floor's last row (photographed as "{label}-ground"); the backpack and the
// floor are counted, and the inventory closed.
void count_the_floor(std::vector<TourStep>& steps, const LedgerPtr& ledger, const std::string& label) {
  TourStep open = step_named(label + ": open the inventory");
  open.act = pressing(Key::I, [](MainState& state) { return top_is(state, ScreenKind::Game); });
  open.done = [ledger](MainState& state) {
    const proto::menu_state::Container* own = own_inventory(state);
    if (own == nullptr) return false;
    const InventoryGrid& floor = own->pages.front();
    ledger->now.backpack = count_items(own->inventory.items);
    ledger->now.floor = count_items(floor.items);
    ledger->floor_width = floor.width;
    ledger->floor_height = floor.height;
    return true;
  };
  steps.push_back(std::move(open));

  // The wheel turns over the pane until its last row shows; then the pointer
  // rests below the panel's content, where no tooltip hides the floor.
  auto parked = std::make_shared<bool>(false);
  TourStep end = step_named(label + ": the GROUND pane shows the floor's last row");
  end.act = [parked, again = retry_gate()](MainState& state, const StepClock& clock) -> FrameInput {
    const screens::InventoryScreen* inventory = inventory_on_top(state);
    if (inventory == nullptr) return {};
    FrameInput input;
    if (floor_end_shown(state)) {
      const gfx::Rect& content = inventory->layout().content;
      input.pointer = gfx::Point{content.x + content.w / 2.0f, content.y + content.h + kParkBelowContent};
      *parked = true;
    } else if (again(clock)) {
      input.pointer = centre(inventory->pane_view().box);
      input.wheel = -1.0f;
    }
    return input;
  };
  end.done = [parked](MainState& state) { return *parked && floor_end_shown(state); };
  end.photo = label + "-ground";
  end.settle = 0.5;
  end.note = [ledger, label](MainState&) {
    return fmt::format("{}: the floor holds {}", label, floor_text(*ledger));
  };
  steps.push_back(std::move(end));
  steps.push_back(close_to_game(label + ": close the inventory"));
}

// The storage crate opened and its pages counted; the steps of
// `while_open` run before it is closed.
void count_the_storage(std::vector<TourStep>& steps, const LedgerPtr& ledger, const std::string& label,
                       const std::function<void(std::vector<TourStep>&)>& while_open) {
  steps.push_back(walk_up(label + ": walk up to the storage crate", PropKind::HideoutStorageCrate,
                          InteractionKind::Container));
  steps.push_back(
      use_station(label + ": open the storage", ScreenKind::Inventory, [ledger](MainState& state) {
        const proto::menu_state::Container* storage = storage_shown(state);
        if (storage == nullptr) return false;
        ledger->now.storage.clear();
        for (const InventoryGrid& page : storage->pages) add_items(ledger->now.storage, page.items);
        return true;
      }));
  while_open(steps);
  steps.push_back(close_to_game(label + ": close the storage"));
}

// The hideout as the tour begins: counted, and what the raids bring counted from it.
void count_the_start(std::vector<TourStep>& steps, const LedgerPtr& ledger) {
  count_the_floor(steps, ledger, "start");
  count_the_storage(steps, ledger, "start", [ledger](std::vector<TourStep>& more) {
    TourStep noted = step_named("start: the hideout counted");
    noted.done = [ledger](MainState&) {
      ledger->before = ledger->now;
      return true;
    };
    noted.note = [ledger](MainState&) {
      return fmt::format("start: storage holds {} items, the backpack {}, the floor {}",
                         total_items(ledger->now.storage), total_items(ledger->now.backpack),
                         floor_text(*ledger));
    };
    more.push_back(std::move(noted));
  });
}

// What the raid's recap listed is at home, and the floor gained what the
// notice said lies there; a text saying what is amiss otherwise.
std::optional<std::string> what_is_amiss(const Ledger& ledger) {
  if (std::optional<std::string> missing = missing_at_home(ledger.listed, ledger.before, ledger.now)) {
    return missing;
  }
  const std::optional<std::uint64_t> told = items_told_on_floor(ledger.told);
  if (!told)
    return fmt::format("the notice does not say how many items lie on the floor: \"{}\"", ledger.told);
  const std::uint64_t before = total_items(ledger.before.floor);
  const std::uint64_t now = total_items(ledger.now.floor);
  if (now < before || now - before != *told) {
    return fmt::format("the notice says {} items lie on the floor, but the floor went from {} to {} items",
                       *told, before, now);
  }
  return std::nullopt;
}

void check_what_came_home(std::vector<TourStep>& steps, const LedgerPtr& ledger, const std::string& label) {
  TourStep check = step_named(label + ": what the recap listed is at home");
  check.failure = [ledger](MainState&) { return what_is_amiss(*ledger); };
  check.done = [ledger](MainState&) {
    ledger->before = ledger->now;
    return true;
  };
  check.note = [ledger, label](MainState&) {
    return fmt::format("{}: at home now: storage {} items, the backpack {}, the floor {}", label,
                       total_items(ledger->now.storage), total_items(ledger->now.backpack),
                       floor_text(*ledger));
  };
  steps.push_back(std::move(check));
}

// The drop pod with Standard Issue, the drop zone confirmed, the walk to the
// pad and Extract Self, until the recap shows (photographed as
// "{label}-recap"); its items are noted.
void raid_and_extract(std::vector<TourStep>& steps, const LedgerPtr& ledger, const std::string& label,
                      bool photographed) {
  const std::size_t first = steps.size();
  open_the_drop_picker(steps);
  steps.push_back(confirm_the_drop_zone());
  use_the_pad(steps);
  for (std::size_t i = first; i < steps.size(); ++i) {
    steps[i].name = label + ": " + steps[i].name;
    if (!photographed) steps[i].photo.reset();
  }
  TourStep extract = step_named(label + ": extract");
  extract.act = pressing(Key::E);
  extract.done = [ledger](MainState& state) {
    const auto& recap = state.client->instance_fsm.extraction_recap();
    if (!recap || !on_stack(state, ScreenKind::ExtractionSuccess)) return false;
    ledger->listed = count_items(recap->extracted_items);
    return true;
  };
  extract.photo = label + "-recap";
  extract.settle = 1.5;
  extract.note = [ledger, label](MainState&) {
    return fmt::format("{}: the recap lists {} items: {}", label, total_items(ledger->listed),
                       counts_text(ledger->listed));
  };
  steps.push_back(std::move(extract));
}

// The recap dismissed, the hideout again with its notice of what lies on the
// floor (photographed as "{label}-hideout").
void home_to_the_notice(std::vector<TourStep>& steps, const LedgerPtr& ledger, const std::string& label) {
  TourStep dock = step_named(label + ": dismiss the recap");
  dock.act =
      pressing(Key::Space, [](MainState& state) { return on_stack(state, ScreenKind::ExtractionSuccess); });
  dock.done = [](MainState& state) { return playing(state, false); };
  dock.time_limit = 45.0;
  steps.push_back(std::move(dock));

  TourStep told = step_named(fmt::format("{}: the hideout says \"{}\"", label, kStorageFull));
  told.done = [ledger](MainState& state) {
    const ui::ToastCard* card = notice_titled(state, kStorageFull);
    if (card == nullptr) return false;
    ledger->told = card->body.value_or(std::string());
    return true;
  };
  told.time_limit = kNoticeWait;
  told.photo = label + "-hideout";
  told.settle = 0.5;
  told.note = [ledger, label](MainState&) {
    return fmt::format("{}: the hideout's notice: \"{}\": \"{}\"", label, kStorageFull, ledger->told);
  };
  steps.push_back(std::move(told));
}

}  // namespace
}  // namespace ferrow::tools::tour::full_hideout_steps

namespace ferrow::tools::tour {

std::vector<TourStep> full_hideout_tour() {
  using namespace full_hideout_steps;  // NOLINT(google-build-using-namespace)
  std::vector<TourStep> steps;
  auto ledger = std::make_shared<Ledger>();
  sign_in_as_guest(steps);
  count_the_start(steps, ledger);
  for (int raid = 1; raid <= kRaids; ++raid) {
    const std::string label = fmt::format("raid{}", raid);
    raid_and_extract(steps, ledger, label, raid == 1);
    home_to_the_notice(steps, ledger, label);
    count_the_floor(steps, ledger, label);
    count_the_storage(steps, ledger, label,
                      [&](std::vector<TourStep>& more) { check_what_came_home(more, ledger, label); });
  }
  return steps;
}

}  // namespace ferrow::tools::tour
