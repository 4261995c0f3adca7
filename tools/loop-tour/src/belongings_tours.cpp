/*
 * Builds a scripted play-through as a list of steps, where a step's act turns the client's present
 * state into one frame's input and its done condition tells when the state shows the wanted
 * result. The helpers look up the inventory screen or the snapshot afresh in every call, so the
 * steps hold no pointers between frames. What has to outlast a frame, the scrap's old place and
 * whether a key was pressed, sits in shared values owned by the lambdas. The order of the steps is
 * part of the script: the scrap is picked up to where the drop step found it, the bandages are
 * slotted before their key is tried, and the pod is loaded once the expedition has begun.
 */
#include <algorithm>
#include <memory>
#include <string_view>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/screens/extraction_success_screen.hpp"
#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/tools/loop_tour.hpp"
#include "ferrow/ui/equipment_slots.hpp"

#include "tour_steps.hpp"

// The tour of what the player owns: a stack dropped in the hideout and
// picked up again from the GROUND pane, bandages put into a quick slot whose
// key, at full health, keeps them, and a raid whose cargo pod, loaded and not
// launched, comes home with the player who extracts at its pad.
namespace ferrow::tools::tour {
namespace {

constexpr ItemKindTag kDropped = ItemKindTag::Scrap;
// Quick slot 1 takes medical items; its key is 4.
constexpr std::uint8_t kMedicalSlot = 1;
// Frames the pointer travels before the button is let go.
constexpr std::uint64_t kDragSteps = 12;
// Nothing in the loopback world hurts the player, so a bandage heals nothing.
constexpr std::string_view kFullHealth = "Already at full health";

screens::InventoryScreen* inventory(MainState& state) {
  return top_as<screens::InventoryScreen>(state);
}

// The player's own inventory as the world answers it, with the ground.
const proto::menu_state::Container* own_inventory(MainState& state) {
  // Null while another screen is on top, another pane is shown, no state has arrived or the state
  // is of another kind. A result that is not null therefore also means that `inventory` gives a
  // screen, which the steps below rely on.
  screens::InventoryScreen* screen = inventory(state);
  if (screen == nullptr || screen->pane() != screens::InventoryPane::Ground || screen->state() == nullptr) {
    return nullptr;
  }
  return std::get_if<proto::menu_state::Container>(screen->state());
}

// The first item of the kind, or null when there is none. The pointer leads into the grid, so use
// it before the grid can change.
const GridItem* item_of(const InventoryGrid& grid, ItemKindTag kind) {
  const auto found = std::find_if(grid.items.begin(), grid.items.end(),
                                  [kind](const GridItem& item) { return item.kind == ItemKind(kind); });
  return found == grid.items.end() ? nullptr : &*found;
}

// The half cell moves the point from the cell's corner to its middle: with an origin at 100, a
// pitch of 40 and x 2, the result is 100 + 2.5 * 40 = 200. It is the cell at the item's own x and
// y, whatever the item's size.
gfx::Point cell_centre(const ui::GridViewport& view, const GridItem& item) {
  const gfx::Point origin = view.origin();
  return {origin.x + (static_cast<float>(item.x) + 0.5f) * view.pitch,
          origin.y + (static_cast<float>(item.y) + 0.5f) * view.pitch};
}

// Carries the pointer from `from` to `to` with the left button held, then
// lets go there; again after a pause until the step ends.
FrameInput drag_step(gfx::Point from, gfx::Point to, const StepClock& clock) {
  // One cycle is the drag followed by a pause. Phases 0 to 12 move the pointer, phase 6 being
  // halfway, and the remaining ones give empty input, which leaves the world time to answer before
  // another try.
  const std::uint64_t phase = clock.frame % (kDragSteps + kRetryFrames);
  FrameInput input;
  if (phase > kDragSteps) return input;
  const float t = static_cast<float>(phase) / static_cast<float>(kDragSteps);
  input.pointer = gfx::Point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
  // At phase 12 the pointer is exactly at `to` with the button up, and that frame is the drop.
  // Releasing a frame later would send no pointer position with it.
  input.hold_left = phase < kDragSteps;
  return input;
}

std::optional<proto::QuickSlotSummary> medical_slot(MainState& state) {
  const auto snapshot = snapshot_of(state);
  if (!snapshot) return std::nullopt;
  return snapshot->local_player.quick_slots[kMedicalSlot];
}

// Reads the snapshot and not the inventory screen, so it also works with the inventory closed. An
// empty slot or a different count gives false.
bool slot_holds_bandages(MainState& state, std::uint32_t count) {
  const std::optional<proto::QuickSlotSummary> slot = medical_slot(state);
  return slot && slot->item_kind == ItemKind(kCrafted) && slot->count == count;
}

void drop_and_pick_up(std::vector<TourStep>& steps) {
  TourStep open;
  open.name = "open the inventory";
  open.act = pressing(Key::I, [](MainState& state) { return top_is(state, ScreenKind::Game); });
  open.done = [](MainState& state) { return own_inventory(state) != nullptr; };
  steps.push_back(std::move(open));

  // Where the scrap lay in the backpack: it goes back there.
  auto was_at = std::make_shared<gfx::Point>();
  // The act notes the scrap's place each time it presses Delete. Once the scrap has left the
  // backpack the act returns early, so the last place stays for the next step to aim at.
  TourStep drop;
  drop.name = "Delete over the scrap drops it on the ground";
  drop.act = [was_at](MainState& state, const StepClock& clock) -> FrameInput {
    const proto::menu_state::Container* shown = own_inventory(state);
    const GridItem* scrap = shown != nullptr ? item_of(shown->inventory, kDropped) : nullptr;
    if (scrap == nullptr || clock.frame % kRetryFrames != 0) return {};
    *was_at = cell_centre(inventory(state)->backpack_view(), *scrap);
    FrameInput input = press(Key::Delete);
    // The pointer goes out in the same frame as the key, since Delete acts on the item beneath it.
    input.pointer = cell_centre(inventory(state)->backpack_view(), *scrap);
    return input;
  };
  // Wants the scrap both gone from the backpack and present on the ground, so a half-updated view
  // does not end the step.
  drop.done = [](MainState& state) {
    const proto::menu_state::Container* shown = own_inventory(state);
    return shown != nullptr && item_of(shown->inventory, kDropped) == nullptr &&
           item_of(inventory(state)->ground(), kDropped) != nullptr;
  };
  drop.photo = "ground-dropped";
  drop.settle = 0.5;
  steps.push_back(std::move(drop));

  TourStep take;
  take.name = "drag the scrap from the ground back into the backpack";
  take.act = [was_at](MainState& state, const StepClock& clock) -> FrameInput {
    screens::InventoryScreen* screen = inventory(state);
    const GridItem* scrap = screen != nullptr ? item_of(screen->ground(), kDropped) : nullptr;
    if (scrap == nullptr) return {};
    return drag_step(cell_centre(screen->pane_view(), *scrap), *was_at, clock);
  };
  take.done = [](MainState& state) {
    const proto::menu_state::Container* shown = own_inventory(state);
    // The size is tested before page 0 is read. Any item left on that page, scrap or not, keeps
    // the step open.
    return shown != nullptr && item_of(shown->inventory, kDropped) != nullptr && shown->pages.size() == 1 &&
           shown->pages[0].items.empty();
  };
  take.photo = "ground-taken";
  take.settle = 0.5;
  steps.push_back(std::move(take));
}

void apply_a_bandage_at_home(std::vector<TourStep>& steps) {
  TourStep slot;
  slot.name = "drag the bandages onto quick slot 4";
  slot.act = [](MainState& state, const StepClock& clock) -> FrameInput {
    screens::InventoryScreen* screen = inventory(state);
    const proto::menu_state::Container* shown = own_inventory(state);
    const GridItem* bandages = shown != nullptr ? item_of(shown->inventory, kCrafted) : nullptr;
    // Bandages found means the inventory screen is on top, so `screen` can be used below without a
    // check of its own.
    if (bandages == nullptr) return {};
    const gfx::Point at = screen->equipment_origin();
    // The target is found by slot among the laid-out rectangles, so the drag follows the layout if
    // it moves.
    for (const ui::SlotRect& rect : ui::equipment_slot_rects(at.x, at.y)) {
      if (rect.slot == EquipmentSlot::quick(kMedicalSlot)) {
        return drag_step(cell_centre(screen->backpack_view(), *bandages), centre(rect.rect), clock);
      }
    }
    return {};
  };
  slot.done = [](MainState& state) {
    const proto::menu_state::Container* shown = own_inventory(state);
    return shown != nullptr && shown->quick_slots.contains(EquipmentSlot::quick(kMedicalSlot));
  };
  steps.push_back(std::move(slot));
  steps.push_back(close_to_game("close the inventory"));

  TourStep hud;
  hud.name = "the HUD's slot 4 shows the two bandages";
  hud.done = [](MainState& state) { return slot_holds_bandages(state, 2); };
  hud.photo = "hud-quick-slot";
  hud.settle = 0.5;
  steps.push_back(std::move(hud));

  TourStep use;
  use.name = "the key 4 at full health: the world keeps the bandage and says why";
  // Lets the key go down a single time: a repeated press would be a second use and blur what the
  // first one did.
  auto pressed = std::make_shared<bool>(false);
  use.act = [pressed](MainState&, const StepClock&) -> FrameInput {
    if (*pressed) return {};
    *pressed = true;
    return press(Key::Num4);
  };
  // The count is already two before the key is pressed, so it proves nothing alone; the card shows
  // that the world answered, and the count that it took no bandage.
  use.done = [](MainState& state) {
    const auto* game = top_as<game::GameScreen>(state);
    if (game == nullptr || !slot_holds_bandages(state, 2)) return false;
    const auto& cards = game->toast_cards.cards();
    return std::any_of(cards.begin(), cards.end(),
                       [](const ui::ToastCard& card) { return card.title == kFullHealth; });
  };
  use.photo = "bandage-kept";
  use.settle = 0.5;
  steps.push_back(std::move(use));
}

// Loads the pod, closes the pad with the cargo still in it and then opens the pad again to
// extract, so the bandages can reach the recap without a launch.
void extract_with_the_pod_loaded(std::vector<TourStep>& steps) {
  load_a_bandage_into_the_pod(steps);
  steps.push_back(close_to_game("leave the cargo pad without launching"));
  steps.push_back(use_station("use the pad again", ScreenKind::PadChoice, [](MainState&) { return true; }));
  TourStep extract;
  extract.name = "extract at the pad; the recap lists the pod's bandages";
  extract.act = pressing(Key::E);
  extract.done = [](MainState& state) {
    auto* recap = top_as<screens::ExtractionSuccessScreen>(state);
    if (recap == nullptr) return false;
    const auto& lines = recap->items().lines();
    // Looks for the word anywhere in the line, so a count or a plural around it does not matter,
    // though the capital letter does.
    return std::any_of(lines.begin(), lines.end(), [](const screens::RecapItemLine& line) {
      return line.text.find("Bandage") != std::string::npos;
    });
  };
  extract.photo = "extraction-recap";
  extract.settle = 1.5;
  steps.push_back(std::move(extract));
  back_home(steps, "hideout-again");
}

}  // namespace

std::vector<TourStep> belongings_tour() {
  std::vector<TourStep> steps;
  sign_in_as_guest(steps);
  drop_and_pick_up(steps);
  apply_a_bandage_at_home(steps);
  launch_expedition(steps);
  extract_with_the_pod_loaded(steps);
  return steps;
}

}  // namespace ferrow::tools::tour
