/*
 * Runs the backpack screen beside a second pane: the ground, a storage or a loot container.
 * on_client_event stores each menu state, lay_out sets the boxes, and refresh_views turns both
 * into viewports, drag views and tabs. The hit tests read those, so update prepares them before
 * clicks and keys are handled. Gestures become queued messages, and the grids change when the next
 * state arrives, except for a drop on the ground pane, which lay_on_ground shows at once.
 * selected_page_ names the pane's page and goes out with moves to or from it.
 */
#include "ferrow/screens/inventory_screen.hpp"
#include <utility>

#include <algorithm>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/ui/item_text.hpp"
#include "ferrow/ui/key_query.hpp"
#include "ferrow/ui/press_rules.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::screens {
namespace {

namespace msg = proto::client_msg;

constexpr std::string_view kInventoryTitle = "INVENTORY";
constexpr std::uint8_t kInventoryBorderStyle = 0;

// The pane keeps this far right of the equipment block, which does not scale.
constexpr float kEquipmentClearance = 14.0f;
// The ground grid leaves room below it for its hint.
constexpr float kGroundHintRoom = 22.0f;
constexpr float kTabsBelowGrid = 10.0f;
constexpr float kInventoryAxisThreshold = 0.5f;

// Plain kinds with an index from 0 up to and including this one count as ammunition.
constexpr std::uint8_t kLastAmmoKind = 5;

// An item can cover several cells, so the lookup goes by shapes and finds it from whichever of its
// cells is asked for. The cache is built from the grid's present items and serves this one lookup.
const GridItem* item_under(const InventoryGrid& grid, GridCell cell) {
  const ShapeCache shapes = ui::build_shape_cache(grid.items);
  return grid.item_at(cell.x, cell.y, &shapes);
}

proto::GridCell top_left(const GridItem& item) {
  return proto::GridCell{item.x, item.y};
}

// A move across the panes without a target cell or a turn.
template <class Move>
Move untargeted_move(const GridItem& item, std::uint8_t page) {
  // Shared by both directions: CargoMoveA takes an item from the backpack to the pane, CargoMoveB
  // from the pane to the backpack. The page goes along in either case, and the count is the whole
  // stack.
  Move move;
  move.cell = top_left(item);
  move.count = item.count;
  move.item_byte = page;
  move.target = std::nullopt;
  return move;
}

bool is_ammunition(const ItemKind& kind) {
  return kind.is_plain() && kind.index() <= kLastAmmoKind;
}

// The notice for an item whose slot is taken, so that it stayed put.
ScreenNotice slot_taken(const EquipmentSlot& home, const ItemKind& kind) {
  std::string title;
  switch (home.tag()) {
    case EquipmentSlot::Tag::Quick:
      title = fmt::format("Quick slot {} is taken", ui::slot_key_label(home).value_or("?"));
      break;
    case EquipmentSlot::Tag::WeaponPrimary:
    case EquipmentSlot::Tag::WeaponSecondary: title = "Both weapon slots are taken"; break;
    case EquipmentSlot::Tag::Armor: title = "The armor slot is taken"; break;
  }
  return {std::move(title), fmt::format("{} stays in your backpack.", ui::item_display_name(kind))};
}

}  // namespace

InventoryScreen::InventoryScreen()
    : menu_(proto::menu_target::Inventory{}),
      frame_{station_panel(kInventoryTitle, kDesignWidth, kDesignHeight, kInventoryBorderStyle)} {
  ground_.width = kGroundWidth;
  ground_.height = kGroundHeight;
}

// For a container the same entity fills both parts of the menu target. menu_requested is set when
// the menu was already asked for before the screen opened, so menu_ is told not to count it as
// outstanding work.
InventoryScreen::InventoryScreen(std::uint64_t entity, InventoryPane pane, bool menu_requested)
    : entity_(entity),
      pane_(pane),
      menu_(proto::menu_target::Container{entity, entity}),
      frame_{station_panel(kInventoryTitle, kDesignWidth, kDesignHeight, kInventoryBorderStyle)} {
  ground_.width = kGroundWidth;
  ground_.height = kGroundHeight;
  if (menu_requested) menu_.mark_requested();
}

// ---- the stored state ----

const proto::menu_state::Container* InventoryScreen::container() const {
  return state_ ? std::get_if<proto::menu_state::Container>(&*state_) : nullptr;
}

// Either kind of menu state carries a backpack, and the callers need not know which one is stored.
// Null means that no state has arrived yet.
const InventoryGrid* InventoryScreen::stored_backpack() const {
  if (!state_) return nullptr;
  if (const auto* inventory = std::get_if<proto::menu_state::Inventory>(&*state_)) return &inventory->value.inventory;
  if (const auto* held = container()) return &held->inventory;
  return nullptr;
}

// Casting const away is allowed here because state_ belongs to an object that is not const in this
// overload. lay_on_ground needs it to take a stack out.
InventoryGrid* InventoryScreen::stored_backpack() {
  return const_cast<InventoryGrid*>(std::as_const(*this).stored_backpack());
}

const InventoryGrid* InventoryScreen::page_grid() const {
  const auto* held = container();
  return held != nullptr ? proto::shown_page(*held, selected_page_) : nullptr;
}

// Differs from ground_, which the pane draws: this is the ground as the world sent it, without the
// echoes of fresh drops, and null when the state holds no such page.
const InventoryGrid* InventoryScreen::world_ground() const {
  return pane_ == InventoryPane::Ground ? page_grid() : nullptr;
}

// A storage shows its tabs even with a single page, a loot container from two pages on, and the
// ground none.
bool InventoryScreen::shows_page_tabs() const {
  const auto* held = container();
  if (held == nullptr) return false;
  return pane_ == InventoryPane::Storage || (pane_ == InventoryPane::Loot && held->page_count > 1);
}

// The result is a reference, so an empty static set stands in while no state is there, and callers
// can ask about slots without a check of their own.
const proto::EquippedItems& InventoryScreen::equipment() const {
  static const proto::EquippedItems kNone;
  if (!state_) return kNone;
  if (const auto* inventory = std::get_if<proto::menu_state::Inventory>(&*state_)) return inventory->value.equipment;
  if (const auto* held = container()) return held->equipment;
  return kNone;
}

const proto::QuickSlotItems& InventoryScreen::quick_slots() const {
  static const proto::QuickSlotItems kNone;
  if (!state_) return kNone;
  if (const auto* inventory = std::get_if<proto::menu_state::Inventory>(&*state_)) return inventory->value.quick_slots;
  if (const auto* held = container()) return held->quick_slots;
  return kNone;
}

// Quick slots are kept apart from worn equipment, so the slot's tag decides which set is asked.
bool InventoryScreen::slot_occupied(const EquipmentSlot& slot) const {
  if (slot.tag() == EquipmentSlot::Tag::Quick) return quick_slots().contains(slot);
  return equipment().contains(slot);
}

std::optional<EquipmentSlot> InventoryScreen::slot_at(gfx::Point point) const {
  for (const ui::SlotRect& slot : slots_) {
    if (ui::rect_contains(slot.rect, point)) return slot.slot;
  }
  return std::nullopt;
}

// A cell is returned only if a backpack is stored, which is why backpack_item_at may dereference
// the grid after a hit.
std::optional<GridCell> InventoryScreen::backpack_cell(gfx::Point point) const {
  if (stored_backpack() == nullptr) return std::nullopt;
  return backpack_view_.cell_at(point);
}

// page_exists_ mirrors page_grid() being non-null, and callers dereference the page on the
// strength of it. That holds as long as refresh_views runs after each change of state_ or
// selected_page_.
std::optional<GridCell> InventoryScreen::page_cell(gfx::Point point) const {
  if (!page_exists_) return std::nullopt;
  return pane_view_.cell_at(point);
}

const GridItem* InventoryScreen::backpack_item_at(gfx::Point point) const {
  const std::optional<GridCell> cell = backpack_cell(point);
  return cell ? item_under(*stored_backpack(), *cell) : nullptr;
}

// Looks for a slot that takes the kind, given what the quick slots and the equipment hold now;
// without a state there is nothing to judge by, so no slot is offered.
std::optional<EquipmentSlot> InventoryScreen::auto_slot_for(const ItemKind& kind) const {
  if (!state_) return std::nullopt;
  return ui::auto_equip_slot(kind, quick_slots(), equipment());
}

// ---- layout and views ----

void InventoryScreen::lay_out(const ui::ScreenContext& ctx) {
  layout_ = frame_.layout(ctx);
  const gfx::Rect& panel = layout_.rect;
  const gfx::Rect& content = layout_.content;
  const float scale = layout_.scale;
  const float top = content.y + kGridsBelowContent;
  const float bottom = content.y + content.h;
  const float backpack_left = panel.x + kBackpackColumn * scale;
  const float equipment_left = panel.x + kEquipmentColumn * scale;
  // The column scales with the panel but the equipment block does not, so in a small panel the
  // block's right edge plus the clearance wins and pushes the pane to the right.
  pane_left_ = std::max(panel.x + kPaneColumn * scale, equipment_left + ui::kEquipmentBlockWidth + kEquipmentClearance);
  pane_right_ = content.x + content.w;
  equipment_origin_ = {equipment_left, top};
  slots_ = ui::equipment_slot_rects(equipment_left, top);
  backpack_box_ = {backpack_left, top, equipment_left - kColumnGap - backpack_left, bottom - top};
  // The tabs stand on the bottom edge of the content, and the pane's box below is shortened to end
  // above them.
  tabs_top_ = bottom - kPageTabHeight;
  const float pane_width = pane_right_ - pane_left_;
  switch (pane_) {
    case InventoryPane::Ground:
      pane_box_ = {pane_left_, top, pane_width, bottom - kGroundHintRoom - top};
      break;
    case InventoryPane::Storage:
      pane_box_ = {pane_left_, top, pane_width, tabs_top_ - kTabsBelowGrid - top};
      break;
    case InventoryPane::Loot:
      // Room for the page tabs below the grid when there are several pages.
      pane_box_ = {pane_left_, top, pane_width,
                   (shows_page_tabs() ? tabs_top_ - kTabsBelowGrid : bottom) - top};
      break;
  }
}

// Rebuilds what the hit tests and the drag code read. The drag views are made from the addresses
// of the grids in state_ and ground_, so this has to follow a change to either, and a change of
// page or scroll as well.
void InventoryScreen::refresh_views() {
  drag_.views.clear();
  drag_.selected_tab = selected_page_;
  page_exists_ = false;
  const InventoryGrid* backpack = stored_backpack();
  backpack_view_ = backpack != nullptr
                       ? ui::layout_grid_viewport(backpack_box_, backpack->width, backpack->height, backpack_scroll_)
                       : ui::layout_grid_viewport(backpack_box_, 0, 0, {});
  if (backpack != nullptr) {
    // The viewport's own first cell is read back, so a scroll place that no longer suits the
    // grid's size does not linger.
    backpack_scroll_ = backpack_view_.first;
    drag_.views.push_back(ui::grid_view(backpack, backpack_view_, ui::kFirstGrid));
  }
  // The ground pane lays out ground_ even without a world page, so that its cells can still
  // receive a drop.
  const InventoryGrid* pane_grid = pane_ == InventoryPane::Ground ? &ground_ : page_grid();
  pane_view_ = pane_grid != nullptr
                   ? ui::layout_grid_viewport(pane_box_, pane_grid->width, pane_grid->height, pane_scroll_)
                   : ui::layout_grid_viewport(pane_box_, 0, 0, {});
  if (pane_grid != nullptr) pane_scroll_ = pane_view_.first;
  if (pane_ == InventoryPane::Ground) {
    // What the world shows on the ground can be picked up again; the echo of
    // a drop alone cannot.
    page_exists_ = world_ground() != nullptr;
    drag_.views.push_back(ui::grid_view(page_exists_ ? &ground_ : nullptr, pane_view_, ui::kDropPane));
  } else if (pane_grid != nullptr) {
    page_exists_ = true;
    drag_.views.push_back(ui::grid_view(pane_grid, pane_view_, ui::kSecondGrid));
  }
  tabs_.clear();
  tabs_hidden_ = 0;
  const auto* held = container();
  // Passing this check also means that held is not null, because shows_page_tabs is false without
  // a container.
  if (!shows_page_tabs()) return;
  // As many tabs as fit the pane's width; when some do not, the last place
  // tells how many more there are.
  const float room = pane_right_ - pane_left_ + (kPageTabPitch - kPageTabWidth);
  // The last tab needs no gap after it, hence the gap added to the room. With a pitch of 50, tabs
  // 44 wide and a pane of 294, the room is 300 and 6 fit. Six pages then all get a tab; eight get
  // 5 tabs, the sixth place is left for the count, and tabs_hidden_ is 3.
  const auto fit = static_cast<std::size_t>(std::max(0.0f, std::floor(room / kPageTabPitch)));
  const std::size_t pages = held->page_count;
  const std::size_t shown = pages <= fit ? pages : (fit > 0 ? fit - 1 : 0);
  for (std::size_t i = 0; i < shown; ++i) {
    tabs_.push_back({pane_left_ + kPageTabPitch * static_cast<float>(i), tabs_top_, kPageTabWidth, kPageTabHeight});
  }
  tabs_hidden_ = pages - shown;
}

void InventoryScreen::scroll_grids(const gfx::TextInput& input) {
  // The grid under the pointer takes the scroll, and outside both boxes nothing happens. The views
  // are rebuilt afterwards so that hit tests later in the frame see the shifted cells.
  if (ui::rect_contains(backpack_box_, pointer_)) {
    backpack_scroll_ = ui::grid_scroll_step(backpack_view_, input, pointer_);
  } else if (ui::rect_contains(pane_box_, pointer_)) {
    pane_scroll_ = ui::grid_scroll_step(pane_view_, input, pointer_);
  } else {
    return;
  }
  refresh_views();
}

// Scrolls the cursor's grid just so that its cell is visible, which keeps keyboard moves from
// running out of sight.
void InventoryScreen::show_cursor() {
  if (cursor_in_pane_) {
    pane_scroll_ = ui::grid_first_showing(pane_view_, pane_cursor_);
  } else {
    backpack_scroll_ = ui::grid_first_showing(backpack_view_, backpack_cursor_);
  }
  refresh_views();
}

// ---- events ----

bool InventoryScreen::on_client_event(const session::ClientEvent& event) {
  if (is_menu_refresh(event)) {
    // A refusal of the menu the screen waits for ends the wait; any other
    // refresh asks again.
    if (!wait_.take_refusal(event, !state_)) menu_.rearm();
    return true;
  }
  const proto::MenuState* state = menu_state_of(event);
  if (state == nullptr) return false;
  // Another station's state is taken and dropped: the inventory keeps its own.
  if (const auto* held = std::get_if<proto::menu_state::Container>(state)) {
    // The first container state picks the page; later ones leave it alone, so an update does not
    // throw the player back from a page chosen since.
    if (!state_) selected_page_ = held->current_page;
  } else if (!std::holds_alternative<proto::menu_state::Inventory>(*state)) {
    return true;
  }
  state_ = *state;
  if (const InventoryGrid* backpack = stored_backpack()) {
    // An event comes without a screen context to show anything with, so the notices are stored and
    // flush_notices sends them in the next update.
    for (ScreenNotice& notice : unseen_drops_.answered(*backpack)) notices_.push_back(std::move(notice));
  }
  // The ground echoes the stacks dropped since the last state; this one has
  // them, on the ground it shows when the world sends one.
  if (const InventoryGrid* world = world_ground()) {
    ground_ = *world;
  } else {
    ground_ = InventoryGrid{{}, kGroundWidth, kGroundHeight};
  }
  refresh_views();
  return true;
}

// ---- update ----

ui::ScreenTransition InventoryScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  const gfx::TextInput& input = ctx.input();
  pointer_ = frame_pointer(ctx);
  (void)menu_.request(ctx);
  lay_out(ctx);
  // The order counts: the viewports are built from the boxes lay_out has just set, and the wait,
  // the scrolling and the hover test below rely on both.
  refresh_views();
  answer_wait(ctx, wait_.update(ctx, !state_, layout_.content));
  scroll_grids(input);
  // The arrow presses move the cursor with their own actions, in the order
  // typed: the frame's held axis does not move it again.
  if (const std::optional<float> across = arrow_horizontal(input)) across_press_.hold(*across);
  if (const std::optional<float> down = arrow_vertical(input)) down_press_.hold(*down);
  if (ui::key_pressed(input, gfx::Key::PageUp)) step_page(-1);
  if (ui::key_pressed(input, gfx::Key::PageDown)) step_page(1);
  if (input.r_pressed) drag_.rotate_drag();
  unseen_drops_.expire(input.time);
  // Notices go out before the early return, so they do not depend on a state being there.
  flush_notices(ctx);
  if (!state_) return ui::screen_transition::None{};
  // What the button holds follows the pointer while it stays down; a hold
  // that ended in this frame ends with the frame's clicks, where it was let go.
  if (input.left_down) {
    drag_.follow(pointer_);
    if (equipment_drag_) equipment_drag_->pointer = pointer_;
  }
  hovered_.reset();
  // No slot is marked as hovered during a drag; drop_highlight names the slot to mark then.
  if (!drag_.dragging && !equipment_drag_) hovered_ = slot_at(pointer_);
  return ui::screen_transition::None{};
}

void InventoryScreen::handle_clicks(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  // A slow frame may hold a whole gesture: what the press picks is under the
  // place it went down, wherever the pointer went after it.
  const ui::LeftGesture gesture = ui::left_gesture(input, equipment_drag_.has_value());
  // When the gesture has no press point, the current pointer is used. A quick move bound to the
  // right button relies on that, since it reads press_at_ too.
  press_at_ = gesture.pressed_at.value_or(pointer_);
  if (input.left_pressed && frame_.layout(ctx).close_clicked) {
    close(ctx);
    return;
  }
  answer_wait(ctx, wait_.handle_clicks(ctx));
  if (input.left_pressed) handle_tabs();
  scroll_grids(input);  // a grid's scroll arrows
  if (!state_) return;
  // An equipment drag has the first claim on the frame's buttons; when it returns true, the grids
  // and slots must not read the same press again.
  if (handle_equipment_drag(ctx, input, gesture)) return;
  // A right press that ends a drag does nothing else.
  const bool was_dragging = drag_.dragging.has_value();
  handle_grid_drag(ctx, input);
  // Slots are tried before the grid's left press because a press on an occupied slot is handled
  // there in full, quick move and double click included. Going on would send a second message for
  // it.
  if (input.left_pressed && !drag_.dragging && press_on_slot(ctx, input, gesture)) return;
  if (input.left_pressed) handle_left_press(ctx, input);
  if (input.right_pressed && !was_dragging) {
    if (const GridItem* item = backpack_item_at(pointer_)) use_repair_kit(ctx, item->kind);
  }
  // Uses the value read before the grid drag was stepped, so a press that ended a drag does not
  // also move the item beneath it.
  if (!was_dragging) quick_move(ctx, input);
}

void InventoryScreen::handle_tabs() {
  const auto* held = container();
  if (held == nullptr) return;
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    if (!ui::rect_contains(tabs_[i], press_at_)) continue;
    const auto page = static_cast<std::uint8_t>(i);
    // A locked page's tab swallows the press without changing anything. On success refresh_views
    // rebuilds tabs_, the list this loop walks, so the return after it is needed.
    if (page < held->unlocked_pages) {
      const std::uint8_t selected = proto::select_page(selected_page_, page, held->unlocked_pages);
      if (selected != selected_page_) pane_scroll_ = {};
      selected_page_ = selected;
      refresh_views();
    }
    return;
  }
}

void InventoryScreen::step_page(int step) {
  const auto* held = container();
  if (held == nullptr || !shows_page_tabs() || held->unlocked_pages == 0) return;
  const int last = held->unlocked_pages - 1;
  // Worked in int so that a step below zero can be clamped: page 0 with -1 stays 0, and page 2 of
  // 3 unlocked with +1 gives 3, clamped back to 2. This also reaches pages whose tabs did not fit.
  const auto page = static_cast<std::uint8_t>(std::clamp(selected_page_ + step, 0, last));
  if (page == selected_page_) return;
  selected_page_ = page;
  pane_scroll_ = {};
  pane_cursor_ = {};
  refresh_views();
}

void InventoryScreen::switch_grid() {
  // Entering the pane needs an existing page, while leaving it does not, so the cursor can get
  // back to the backpack even after the page has gone.
  cursor_in_pane_ = !cursor_in_pane_ && page_exists_;
  show_cursor();
}

void InventoryScreen::act_on_cursor(ui::ScreenContext& ctx, const ui::InputAction& key) {
  if (cursor_in_pane_) {
    if (!page_exists_) return;
    const GridItem* item = item_under(*page_grid(), pane_cursor_);
    if (item == nullptr) return;
    // The text names the item, its cell and the page, so the key's meaning changes as soon as
    // something else lies under the cursor. If the check fails, no message is sent.
    if (!ctx.key_aimed_at(key, fmt::format("take {} from {},{} of page {}", ui::item_display_name(item->kind),
                                           item->x, item->y, selected_page_))) {
      return;
    }
    queue_message(ctx, untargeted_move<msg::CargoMoveB>(*item, selected_page_));
    return;
  }
  const InventoryGrid* backpack = stored_backpack();
  if (backpack == nullptr) return;
  const GridItem* item = item_under(*backpack, backpack_cursor_);
  if (item == nullptr) return;
  // With a page beside the backpack, Enter moves the item across; without one it uses the item.
  // The wording given to key_aimed_at has to match the action taken below.
  const bool across = page_exists_;
  if (!ctx.key_aimed_at(key, fmt::format("{} {} at {},{}", across ? "store" : "use", ui::item_display_name(item->kind),
                                         item->x, item->y))) {
    return;
  }
  if (across) {
    queue_message(ctx, untargeted_move<msg::CargoMoveA>(*item, selected_page_));
  } else {
    use_backpack_item(ctx, *item);
  }
}

// Each key named once, with what it does in this pane: Enter moves the item
// under the cursor across when there is a second grid, else uses it from
// the backpack. Short enough for one line at 1024x600.
std::string InventoryScreen::key_hint() const {
  std::string hint = "Arrows: Select";
  if (!page_exists_) {
    hint += " | Enter: Use/Equip";
  } else if (pane_ == InventoryPane::Ground) {
    hint += " | Tab: Grid | Enter: Drop/Pick up";
  } else {
    hint += " | Tab: Grid | Enter: Store/Take";
  }
  if (shows_page_tabs()) hint += " | PgUp/PgDn: Page";
  hint += " | R: Rotate | Del: Drop | I/Esc: Close";
  return hint;
}

void InventoryScreen::move_cursor(float ax, float ay) {
  if (!state_) return;
  const InventoryGrid* grid = stored_backpack();
  GridCell* cursor = &backpack_cursor_;
  if (cursor_in_pane_) {
    if (!page_exists_) return;
    grid = page_grid();
    cursor = &pane_cursor_;
  }
  if (grid == nullptr || grid->width == 0 || grid->height == 0) return;
  const auto step = [](float axis) {
    // An axis counts from beyond half its range: 0.6 steps by 1, -0.6 by -1, and exactly 0.5 not
    // at all. With both at rest the scroll place is left alone.
    return axis > kInventoryAxisThreshold ? 1 : axis < -kInventoryAxisThreshold ? -1 : 0;
  };
  if (step(ax) == 0 && step(ay) == 0) return;
  *cursor = ui::step_grid_cell(*cursor, step(ax), step(ay), grid->width, grid->height);
  show_cursor();
}

// Whatever is being held is let go first, so closing does not leave a drag behind that a later
// release could complete.
void InventoryScreen::close(ui::ScreenContext& ctx) {
  drag_.pressed.reset();
  drag_.dragging.reset();
  equipment_drag_.reset();
  queue_close(ctx);
}

void InventoryScreen::answer_wait(ui::ScreenContext& ctx, ReplyWait::Choice choice) {
  switch (choice) {
    case ReplyWait::Choice::Retry:
      // The request is repeated at once here, as the frame's regular request in update has already
      // run when a click or key brings the retry.
      menu_.rearm();
      (void)menu_.request(ctx);
      break;
    case ReplyWait::Choice::Close: close(ctx); break;
    case ReplyWait::Choice::None: break;
  }
}

void InventoryScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  // While "Loading..." only the close box closes the screen; once the wait
  // has given up, its buttons' keys work too.
  if (!state_) {
    answer_wait(ctx, wait_.handle_input(ctx, action));
    return;
  }
  if (!wait_.admits(action)) return;
  switch (action.kind) {
    case ui::InputActionKind::Move:
      // The presses turn an axis that is held down into single steps, so a held stick does not
      // move the cursor with each action.
      move_cursor(static_cast<float>(across_press_.step(action.value.x)),
                  static_cast<float>(down_press_.step(action.value.y)));
      break;
    case ui::InputActionKind::KeyUp:
    case ui::InputActionKind::KeyDown:
    case ui::InputActionKind::KeyLeft:
    case ui::InputActionKind::KeyRight: {
      // arrow_step yields a value for the four arrow keys, and these cases let nothing else
      // through, so it is read without a check.
      const ui::ArrowStep step = *ui::arrow_step(action);
      move_cursor(static_cast<float>(step.x), static_cast<float>(step.y));
      break;
    }
    case ui::InputActionKind::KeyTab: switch_grid(); break;
    case ui::InputActionKind::KeyEnter: act_on_cursor(ctx, action); break;
    case ui::InputActionKind::KeyDelete:
      // Delete acts on the item under the mouse pointer, unlike Enter, which acts on the key
      // cursor. It is ignored during a grid drag, whose item would otherwise be dropped while
      // held.
      if (!drag_.dragging) drop_under_pointer(ctx, frame_time(ctx));
      break;
    case ui::InputActionKind::KeyI:
    case ui::InputActionKind::KeyEscape:
      if (ctx.key_aimed_at(action, kCloseMeaning)) close(ctx);
      break;
    default:
      break;
  }
}

// ---- item moves ----

bool InventoryScreen::handle_equipment_drag(ui::ScreenContext& ctx, const gfx::TextInput& input,
                                            const ui::LeftGesture& gesture) {
  // Returns true when the frame's clicks are used up. A right press cancels the drag and sends
  // nothing, and a button that is still down keeps it going.
  if (!equipment_drag_) return false;
  equipment_drag_->pointer = pointer_;
  if (input.right_pressed) {
    equipment_drag_.reset();
    return true;
  }
  if (!gesture.hold_ended_at) return true;
  drop_equipment(ctx, *gesture.hold_ended_at);
  // The button went down again after this release: that press is read too.
  return !input.left_pressed;
}

void InventoryScreen::drop_equipment(ui::ScreenContext& ctx, gfx::Point at) {
  // The drag is taken out before anything is sent, so it is over wherever it ends. A slot under
  // the release point decides alone: if it is the source or refuses the kind, nothing is sent.
  // Outside the slots, the pane and then the backpack are tried, and a release elsewhere leaves
  // the item equipped.
  const EquipmentDrag dropped = std::move(*equipment_drag_);
  equipment_drag_.reset();
  if (const std::optional<EquipmentSlot> target = slot_at(at)) {
    if (*target != dropped.source && target->accepts(dropped.kind)) {
      queue_message(ctx, msg::MoveEquipped{dropped.source, *target});
    }
  } else if (page_cell(at)) {
    queue_message(ctx, msg::UnequipToPane{dropped.source, selected_page_});
  } else if (backpack_cell(at)) {
    queue_message(ctx, msg::UnequipSlot{dropped.source});
  }
}

void InventoryScreen::drop_on_slot(ui::ScreenContext& ctx, const ui::OffGridDrop& drop) const {
  const std::optional<EquipmentSlot> slot = slot_at(drop.at);
  if (!slot || !slot->accepts(drop.item.kind)) return;
  // The source tells which grid the origin cell belongs to. A stack from the pane needs its page
  // as well, and another source sends nothing.
  if (drop.item.source == ui::kFirstGrid) {
    queue_message(ctx, msg::EquipFromGrid{proto::GridCell{drop.item.origin_x, drop.item.origin_y}, *slot});
  } else if (drop.item.source == ui::kSecondGrid) {
    queue_message(ctx, msg::EquipFromPane{drop.item.origin_x, drop.item.origin_y, *slot, selected_page_});
  }
}

// A press on an occupied slot is a quick unequip, the second press of a
// double click, or else, while the button stays down, the start of a drag out
// of the slot (a tap is a click only); a drag that a slow frame holds whole
// ends in the same frame where the button came up.
bool InventoryScreen::press_on_slot(ui::ScreenContext& ctx, const gfx::TextInput& input,
                                    const ui::LeftGesture& gesture) {
  // Returns true when the press is used up; an empty slot returns false, and the press goes on to
  // the grids.
  const std::optional<EquipmentSlot> slot = slot_at(press_at_);
  if (!slot || !slot_occupied(*slot)) return false;
  // The order decides what one press means: quick move first, then double click, then drag. A
  // quick move does not touch the double click's record.
  if (quick_move_pressed(ctx.quick_move, input)) {
    (void)quick_unequip_slot(ctx, press_at_);
    return true;
  }
  if (!input.ctrl && second_click(input.time)) {
    queue_message(ctx, msg::UnequipSlot{*slot});
    return true;
  }
  if (!gesture.began()) return true;
  start_equipment_drag(*slot);
  if (gesture.released_at) drop_equipment(ctx, *gesture.released_at);
  return true;
}

bool InventoryScreen::second_click(double now) {
  // Both the time and the distance to the last press must be small. Slots and grids share this
  // record, so it must be asked once per press: a second call for the same press would find no
  // time and no distance between them and report a double click.
  const bool second =
      last_click_time_ && now - *last_click_time_ < kDoubleClickSeconds &&
      std::hypot(press_at_.x - last_click_.x, press_at_.y - last_click_.y) < kDoubleClickDistance;
  if (second) {
    // A third press starts a new pair.
    last_click_time_.reset();
  } else {
    last_click_time_ = now;
    last_click_ = press_at_;
  }
  return second;
}

// The slot must be occupied, as its contents are read without a check; press_on_slot makes sure of
// it. Kind and name are copied, so the drag does not depend on a state that may be replaced
// meanwhile.
void InventoryScreen::start_equipment_drag(const EquipmentSlot& slot) {
  EquipmentDrag drag;
  drag.pointer = pointer_;
  drag.source = slot;
  if (slot.tag() == EquipmentSlot::Tag::Quick) {
    const ItemCount& held = quick_slots().at(slot);
    drag.kind = held.kind;
    drag.name = ui::item_display_name(held.kind);
  } else {
    const proto::EquipmentItem& held = equipment().at(slot);
    drag.kind = held.kind;
    drag.name = held.name;
  }
  equipment_drag_ = std::move(drag);
}

void InventoryScreen::handle_grid_drag(ui::ScreenContext& ctx, const gfx::TextInput& input) {
  // One frame can yield several requests, and they are carried out in order. Ready actions pass
  // straight on, a drop on the ground counts only from the backpack, and a release outside the
  // grids is tried on the slots.
  for (ui::GridMoveRequest& request : ui::grid_drag_step(drag_, input)) {
    if (auto* action = std::get_if<ui::UiAction>(&request)) {
      ctx.actions.push_back(std::move(*action));
    } else if (const auto* drop = std::get_if<ui::DropPaneRequest>(&request)) {
      if (drop->source == ui::kFirstGrid) lay_on_ground(ctx, *drop);
    } else if (const auto* off = std::get_if<ui::OffGridDrop>(&request)) {
      drop_on_slot(ctx, *off);
    }
  }
}

// The stack is dropped at once; the ground pane shows it until the next
// state, and the backpack no longer does, so it cannot be laid down twice.
void InventoryScreen::lay_on_ground(ui::ScreenContext& ctx, const ui::DropPaneRequest& drop) {
  InventoryGrid* backpack = stored_backpack();
  if (backpack == nullptr) return;
  const GridItem* item = item_under(*backpack, {drop.origin_x, drop.origin_y});
  // An item without a definition is left where it is.
  if (item == nullptr || item_def(item->kind) == nullptr) return;
  const ItemShape shape = item_shape(item->kind);
  const ShapeCache ground_shapes = ui::build_shape_cache(ground_.items);
  const std::optional<GridCell> place = ground_.find_free_place(shape, &ground_shapes);
  // Without a free place in the ground grid nothing is sent, and the stack stays in the backpack.
  if (!place) return;
  GridItem echo;
  echo.kind = item->kind;
  echo.count = drop.count;
  echo.x = place->x;
  echo.y = place->y;
  // The echo is placed before the stack is taken from the backpack, so a failure here leaves both
  // grids as they were. item points into the backpack and must not be used once the removal has
  // run.
  if (!ground_.place(echo, shape, &ground_shapes).ok()) return;
  (void)backpack->remove_at(drop.origin_x, drop.origin_y);
  queue_message(ctx, msg::TransferStack{proto::GridCell{drop.origin_x, drop.origin_y}, drop.count});
  refresh_views();
}

void InventoryScreen::handle_left_press(ui::ScreenContext& ctx, const gfx::TextInput& input) {
  // A press moves the key cursor along, so the keyboard goes on from the cell last clicked.
  if (const std::optional<GridCell> cell = page_cell(press_at_)) {
    cursor_in_pane_ = true;
    pane_cursor_ = *cell;
  } else if (const std::optional<GridCell> at = backpack_cell(press_at_)) {
    cursor_in_pane_ = false;
    backpack_cursor_ = *at;
  }
  // A press with Ctrl held does not count towards a double click.
  if (!input.ctrl && second_click(input.time)) double_click(ctx, press_at_);
}

void InventoryScreen::use_repair_kit(ui::ScreenContext& ctx, const ItemKind& kind) const {
  // Kinds that are not a repair kit are ignored, so a right click can pass in whatever item it
  // finds. The message names no cell, only the sort of kit.
  if (kind.tag() == ItemKindTag::ArmorRepairKit) {
    queue_message(ctx, msg::UseArmorRepairKit{});
  } else if (kind.tag() == ItemKindTag::WeaponRepairKit) {
    queue_message(ctx, msg::UseWeaponRepairKit{});
  }
}

void InventoryScreen::use_backpack_item(ui::ScreenContext& ctx, const GridItem& item) const {
  const ItemKind& kind = item.kind;
  // The order matters: ammunition and kits are used up before a slot is considered, and a free
  // slot comes before the notice about a taken one. A weapon is equipped while a slot is free and
  // brings the notice once both are full. An item without a home slot is stored beside a storage
  // and left alone beside the ground or a container.
  if (is_ammunition(kind)) {
    queue_message(ctx, msg::UseAmmoItem{kind});
  } else if (kind.tag() == ItemKindTag::ArmorRepairKit || kind.tag() == ItemKindTag::WeaponRepairKit) {
    use_repair_kit(ctx, kind);
  } else if (const std::optional<EquipmentSlot> slot = auto_slot_for(kind)) {
    queue_message(ctx, msg::EquipFromGrid{top_left(item), *slot});
  } else if (const std::optional<EquipmentSlot> home = ui::home_slot(kind)) {
    // Its slot is taken: it stays where it is, and the player is told.
    show_notice(ctx, slot_taken(*home, kind));
  } else if (pane_ == InventoryPane::Storage) {
    // Only the player's own storage takes what no slot does: a raid's
    // container keeps what lands in it.
    queue_message(ctx, untargeted_move<msg::CargoMoveA>(item, selected_page_));
  }
}

void InventoryScreen::drop_under_pointer(ui::ScreenContext& ctx, double now) {
  const GridItem* item = backpack_item_at(pointer_);
  if (item == nullptr) return;
  // The message asks for the whole stack. The backpack is not changed here; the item leaves it
  // with the next state.
  queue_message(ctx, msg::TransferStack{top_left(*item), item->count});
  // The ground pane is not shown beside a container or storage: the player
  // is told where the stack went once the world has it.
  if (pane_ != InventoryPane::Ground) unseen_drops_.sent(*item, now);
}

void InventoryScreen::show_notice(ui::ScreenContext& ctx, ScreenNotice notice) {
  // The toast takes the body before the title, the reverse of the order in which a notice is
  // built.
  ctx.actions.push_back(
      ui::ui_action::ShowToast{std::move(notice.body), std::move(notice.title), kNoticeToastKind});
}

void InventoryScreen::flush_notices(ui::ScreenContext& ctx) {
  // The texts are moved out, so the list is cleared afterwards and each notice is shown once.
  for (ScreenNotice& notice : notices_) show_notice(ctx, std::move(notice));
  notices_.clear();
}

void InventoryScreen::double_click(ui::ScreenContext& ctx, gfx::Point point) const {
  // A point inside the backpack ends here even if its cell is empty, so the slots are asked only
  // for points outside it.
  if (backpack_cell(point)) {
    if (const GridItem* item = backpack_item_at(point)) use_backpack_item(ctx, *item);
    return;
  }
  if (const std::optional<EquipmentSlot> slot = slot_at(point); slot && slot_occupied(*slot)) {
    queue_message(ctx, msg::UnequipSlot{*slot});
  }
}

bool InventoryScreen::quick_move_pressed(const ui::QuickMoveBinding& binding, const gfx::TextInput& input) {
  // Trigger 0 is the left button and 2 the right; another value does not match. The modifiers must
  // agree exactly: a binding with Ctrl alone does not fire while Shift is held too.
  const bool triggered = (binding.trigger == 0 && input.left_pressed) || (binding.trigger == 2 && input.right_pressed);
  return triggered && input.ctrl == binding.ctrl && input.shift == binding.shift && input.alt == binding.alt;
}

void InventoryScreen::quick_move(ui::ScreenContext& ctx, const gfx::TextInput& input) const {
  if (!quick_move_pressed(ctx.quick_move, input) || drag_.dragging) return;
  // An occupied slot under the press is emptied; otherwise the same point is tried on the grids.
  if (!quick_unequip_slot(ctx, press_at_)) quick_move_item(ctx, press_at_);
}

bool InventoryScreen::quick_unequip_slot(ui::ScreenContext& ctx, gfx::Point point) const {
  if (!state_) return false;
  const std::optional<EquipmentSlot> slot = slot_at(point);
  if (!slot || !slot_occupied(*slot)) return false;
  // Only the player's own storage takes a slot's stack on a quick move: a
  // container keeps what lands in it, so beside one it goes to the backpack.
  if (pane_ == InventoryPane::Storage) {
    queue_message(ctx, msg::UnequipToPane{*slot, selected_page_});
  } else {
    queue_message(ctx, msg::UnequipSlot{*slot});
  }
  return true;
}

void InventoryScreen::quick_move_item(ui::ScreenContext& ctx, gfx::Point point) const {
  if (!state_) return;
  if (const std::optional<GridCell> cell = page_cell(point)) {
    // Taken from a container or storage, an item goes into the backpack: a
    // quick slot holds the player's own stack, which must not be pushed out
    // into the pane.
    if (const GridItem* item = item_under(*page_grid(), *cell)) {
      queue_message(ctx, untargeted_move<msg::CargoMoveB>(*item, selected_page_));
    }
    // A hit on the pane ends here even when the cell is empty, before the backpack is asked.
    return;
  }
  const GridItem* item = backpack_item_at(point);
  if (item == nullptr) return;
  // A free slot comes first, then the pane. Unlike use_backpack_item, this shows no notice for a
  // taken slot and does move items into a loot container: the player asked for a move, not for a
  // use.
  if (const std::optional<EquipmentSlot> slot = auto_slot_for(item->kind)) {
    queue_message(ctx, msg::EquipFromGrid{top_left(*item), *slot});
  } else if (pane_ == InventoryPane::Ground) {
    queue_message(ctx, msg::TransferStack{top_left(*item), item->count});
  } else {
    queue_message(ctx, untargeted_move<msg::CargoMoveA>(*item, selected_page_));
  }
}

std::optional<EquipmentSlot> InventoryScreen::drop_highlight() const {
  // An equipped item marks just the slot beneath it, and only where drop_equipment would send a
  // move.
  if (equipment_drag_) {
    const std::optional<EquipmentSlot> slot = slot_at(equipment_drag_->pointer);
    if (slot && *slot != equipment_drag_->source && slot->accepts(equipment_drag_->kind)) return slot;
    return std::nullopt;
  }
  if (!drag_.dragging) return std::nullopt;
  const ui::GridDragItem& dragged = *drag_.dragging;
  // The slot under a dragged grid item is marked if it takes the kind, even when it is occupied.
  // Elsewhere the first free slot that suits is suggested: with the primary weapon slot filled and
  // the secondary empty, a dragged weapon marks the secondary.
  if (const std::optional<EquipmentSlot> slot = slot_at({dragged.pointer_x, dragged.pointer_y});
      slot && slot->accepts(dragged.kind)) {
    return slot;
  }
  const ItemDef* def = item_def(dragged.kind);
  const bool weapon = def != nullptr && def->weapon != nullptr;
  const proto::EquippedItems& worn = equipment();
  if (weapon && !worn.contains(EquipmentSlot::weapon_primary())) return EquipmentSlot::weapon_primary();
  if (weapon && !worn.contains(EquipmentSlot::weapon_secondary())) return EquipmentSlot::weapon_secondary();
  if (EquipmentSlot::armor().accepts(dragged.kind) && !worn.contains(EquipmentSlot::armor())) {
    return EquipmentSlot::armor();
  }
  // The quick slots are the last choice, tried in order, so the lower one is suggested when both
  // are free.
  for (const std::uint8_t index : {std::uint8_t{0}, std::uint8_t{1}}) {
    const EquipmentSlot quick = EquipmentSlot::quick(index);
    if (quick.accepts(dragged.kind) && !quick_slots().contains(quick)) return quick;
  }
  return std::nullopt;
}

}  // namespace ferrow::screens
