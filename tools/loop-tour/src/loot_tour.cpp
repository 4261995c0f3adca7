#include <algorithm>
#include <map>
#include <memory>

#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/tools/loop_tour.hpp"

#include "tour_steps.hpp"

// The tour of the raid's loot: a container opened, its second page, an item
// taken into the backpack, and the item at home after extraction. Its steps
// have a namespace of their own: the tours are compiled together.
namespace ferrow::tools::tour::loot_steps {
namespace {

// One cell of an item grid on the station screens, in pixels.
constexpr float kCellPixels = 42.0f;
constexpr std::uint64_t kDragFrames = 12;
// The locker is used from a step north of it.
constexpr float kBesideContainer = 1.0f;

using Counts = std::map<ItemKindTag, std::uint32_t>;

screens::InventoryScreen* inventory_on_top(MainState& state) {
  return top_as<screens::InventoryScreen>(state);
}

const proto::menu_state::Container* pane_shown(MainState& state) {
  screens::InventoryScreen* inventory = inventory_on_top(state);
  const proto::MenuState* shown = inventory != nullptr ? inventory->state() : nullptr;
  return shown != nullptr ? std::get_if<proto::menu_state::Container>(shown) : nullptr;
}

Counts counts_of(const std::vector<InventoryGrid>& pages) {
  Counts counts;
  for (const InventoryGrid& page : pages) {
    for (const GridItem& item : page.items) counts[item.kind.tag()] += item.count;
  }
  return counts;
}

std::optional<proto::ContainerRecord> locker_of(MainState& state) {
  const std::shared_ptr<const session::WorldEntityStore> entities = state.session->world_entities();
  if (!entities) return std::nullopt;
  for (const proto::ContainerRecord& container : entities->containers) {
    if (container.container_type == proto::ContainerType::WeaponLocker) return container;
  }
  return std::nullopt;
}

gfx::Point cell_centre(gfx::Point origin, unsigned x, unsigned y) {
  return {origin.x + (static_cast<float>(x) + 0.5f) * kCellPixels,
          origin.y + (static_cast<float>(y) + 0.5f) * kCellPixels};
}

// Standard Issue comes home with the loot: the item taken is of a kind the
// kit does not carry, so that what storage gains of it is the loot.
bool in_the_kit(const ItemKind& kind) {
  return kind == ItemKind(ItemKindTag::WeaponHornet) || kind == ItemKind(ItemKindTag::AmmoLightKinetic) ||
         kind == ItemKind(kCrafted);
}

// What the tour takes and what storage held before.
struct Loot {
  Counts stored_before;
  std::optional<std::uint8_t> page;
  std::optional<GridItem> item;
};

// The storage crate opened and what it holds noted.
void note_the_storage(std::vector<TourStep>& steps, const std::shared_ptr<Loot>& loot) {
  steps.push_back(
      walk_up("walk up to the storage crate", PropKind::HideoutStorageCrate, InteractionKind::Container));
  steps.push_back(use_station("open the storage", ScreenKind::Inventory, [loot](MainState& state) {
    const proto::menu_state::Container* storage = pane_shown(state);
    if (storage == nullptr) return false;
    loot->stored_before = counts_of(storage->pages);
    return true;
  }));
  steps.push_back(close_to_game("leave the storage"));
}

// Picks the item to take: the first of a kind the kit does not carry, on the
// second page if there is one there.
bool choose(const proto::menu_state::Container& pane, Loot& loot) {
  for (const std::size_t page : {std::size_t{1}, std::size_t{0}, std::size_t{2}, std::size_t{3}}) {
    if (page >= pane.pages.size()) continue;
    for (const GridItem& item : pane.pages[page].items) {
      if (in_the_kit(item.kind)) continue;
      loot.page = static_cast<std::uint8_t>(page);
      loot.item = item;
      return true;
    }
  }
  return false;
}

void take_an_item(std::vector<TourStep>& steps, const std::shared_ptr<Loot>& loot) {
  TourStep page;
  page.name = "turn to the locker's page with the item";
  page.act = [loot](MainState& state, const StepClock& clock) -> FrameInput {
    screens::InventoryScreen* inventory = inventory_on_top(state);
    const proto::menu_state::Container* pane = pane_shown(state);
    if (inventory == nullptr || pane == nullptr || clock.frame % kClickFrames != 0) return {};
    if (!loot->page && !choose(*pane, *loot)) return {};
    if (*loot->page >= inventory->page_tabs().size()) return {};
    return click(centre(inventory->page_tabs()[*loot->page]));
  };
  page.done = [loot](MainState& state) {
    screens::InventoryScreen* inventory = inventory_on_top(state);
    return inventory != nullptr && loot->page && inventory->selected_page() == *loot->page;
  };
  page.photo = "loot-page";
  page.settle = 0.5;
  steps.push_back(std::move(page));

  // Dragged from its page to a free place of the backpack: the button goes
  // down on the item, travels with it held, and comes up over the backpack.
  TourStep take;
  take.name = "drag the item into the backpack";
  take.act = [loot](MainState& state, const StepClock& clock) -> FrameInput {
    screens::InventoryScreen* inventory = inventory_on_top(state);
    const proto::menu_state::Container* pane = pane_shown(state);
    if (inventory == nullptr || pane == nullptr || !loot->item) return {};
    const std::optional<GridCell> free = pane->inventory.find_free_place(item_shape(loot->item->kind));
    if (!free) return {};
    const gfx::Point from = cell_centre(inventory->pane_origin(), loot->item->x, loot->item->y);
    const gfx::Point to = cell_centre(inventory->backpack_origin(), free->x, free->y);
    const std::uint64_t phase = clock.frame % (kDragFrames + kRetryFrames);
    FrameInput input;
    if (phase > kDragFrames) return input;  // the button up, waiting for the pane's new state
    const float t = static_cast<float>(phase) / static_cast<float>(kDragFrames);
    input.pointer = gfx::Point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    input.hold_left = phase < kDragFrames;
    return input;
  };
  take.done = [loot](MainState& state) {
    const proto::menu_state::Container* pane = pane_shown(state);
    if (pane == nullptr || !loot->item) return false;
    const auto& backpack = pane->inventory.items;
    return std::any_of(backpack.begin(), backpack.end(), [&](const GridItem& item) {
      return item.kind == loot->item->kind && item.count == loot->item->count;
    });
  };
  take.photo = "loot-taken";
  take.settle = 0.5;
  steps.push_back(std::move(take));
  steps.push_back(close_to_game("close the locker"));
}

void find_it_at_home(std::vector<TourStep>& steps, const std::shared_ptr<Loot>& loot) {
  steps.push_back(walk_up("walk up to the storage crate again", PropKind::HideoutStorageCrate,
                          InteractionKind::Container));
  TourStep storage = use_station("the item is in storage", ScreenKind::Inventory, [loot](MainState& state) {
    const proto::menu_state::Container* stored = pane_shown(state);
    if (stored == nullptr || !loot->item) return false;
    const ItemKindTag kind = loot->item->kind.tag();
    return counts_of(stored->pages)[kind] >= loot->stored_before[kind] + loot->item->count;
  });
  storage.photo = "storage-loot";
  storage.settle = 0.5;
  steps.push_back(std::move(storage));
  steps.push_back(close_to_game("leave the storage"));
}

}  // namespace
}  // namespace ferrow::tools::tour::loot_steps

namespace ferrow::tools::tour {

void open_the_weapon_locker(std::vector<TourStep>& steps) {
  using namespace loot_steps;  // NOLINT(google-build-using-namespace)
  TourStep walk;
  walk.name = "walk up to the weapon locker";
  walk.act = [](MainState& state, const StepClock& clock) -> FrameInput {
    const std::optional<proto::ContainerRecord> locker = locker_of(state);
    if (!locker) return {};
    return walk_to(state, clock, {locker->position.x, locker->position.y - kBesideContainer});
  };
  walk.done = [](MainState& state) {
    const std::optional<proto::ContainerRecord> locker = locker_of(state);
    const auto snapshot = snapshot_of(state);
    return locker && snapshot && snapshot->tail.interaction_focus &&
           snapshot->tail.interaction_focus->entity_id == locker->entity_id;
  };
  walk.time_limit = 45.0;
  walk.photo = "locker";
  walk.settle = 0.5;
  steps.push_back(std::move(walk));

  TourStep open = use_station("open the weapon locker", ScreenKind::Inventory, [](MainState& state) {
    const screens::InventoryScreen* inventory = inventory_on_top(state);
    const proto::menu_state::Container* pane = pane_shown(state);
    return inventory != nullptr && inventory->pane() == screens::InventoryPane::Loot && pane != nullptr &&
           pane->pages.size() > 1;
  });
  open.photo = "loot";
  open.settle = 0.5;
  steps.push_back(std::move(open));
}

std::vector<TourStep> loot_tour() {
  using namespace loot_steps;  // NOLINT(google-build-using-namespace)
  std::vector<TourStep> steps;
  auto loot = std::make_shared<Loot>();
  sign_in_as_guest(steps);
  note_the_storage(steps, loot);
  launch_expedition(steps);
  open_the_weapon_locker(steps);
  take_an_item(steps, loot);
  extract_at_the_pad(steps);
  back_home(steps, "hideout-again");
  find_it_at_home(steps, loot);
  return steps;
}

}  // namespace ferrow::tools::tour
