#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/screens/reply_wait.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/screens/screen_notice.hpp"
#include "ferrow/screens/unseen_drops.hpp"
#include "ferrow/shared/equipment_slot.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/ui/equipment_slots.hpp"
#include "ferrow/ui/grid_utils.hpp"
#include "ferrow/ui/grid_viewport.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::screens {

// What the inventory shows beside the backpack and the equipment.
enum class InventoryPane : std::uint8_t {
  Ground = 0,   // the player's own inventory; stacks laid here are dropped
  Storage = 1,  // a storage entity, with page tabs
  Loot = 2,     // a loot container
};

// An equipped item being dragged out of its slot.
struct EquipmentDrag {
  std::string name;
  ItemKind kind = ItemKindTag::Scrap;
  gfx::Point pointer{};
  EquipmentSlot source = EquipmentSlot::weapon_primary();
};

// The INVENTORY overlay: the backpack grid, the equipment and quick slots and
// one pane (the ground, a storage entity or a loot container). It shows the
// menu state the server last sent and turns every gesture into a request;
// the only local change is the ground pane's echo of the stacks dropped since
// that state, which the next state clears. When the server answers the
// player's own inventory with a container state, its page is the ground: what
// lies there shows in the ground pane and can be taken back.
class InventoryScreen final : public OverlayScreen {
 public:
  static constexpr float kDesignWidth = 960.0f;
  static constexpr float kDesignHeight = 680.0f;
  // The ground pane's size in cells.
  static constexpr std::uint8_t kGroundWidth = 7;
  static constexpr std::uint8_t kGroundHeight = 12;
  // Two presses this close in time and space make a double click.
  static constexpr double kDoubleClickSeconds = 0.3;
  static constexpr float kDoubleClickDistance = 10.0f;
  // Column offsets from the panel's left edge at design size; they scale with
  // the panel, and the pane keeps clear of the equipment block, which does not.
  static constexpr float kBackpackColumn = 20.0f;
  static constexpr float kEquipmentColumn = 326.0f;
  static constexpr float kPaneColumn = 552.0f;
  static constexpr float kColumnGap = 6.0f;  // the rule left of a column
  // The grids and the equipment start this far below the content's top.
  static constexpr float kGridsBelowContent = 15.0f;
  // The page tabs of the storage pane, and of a loot container with more than
  // one page, along the bottom of the content.
  static constexpr float kPageTabPitch = 54.0f;
  static constexpr float kPageTabWidth = 50.0f;
  static constexpr float kPageTabHeight = 22.0f;
  // The kind of the notices the screen raises.
  static constexpr std::uint8_t kNoticeToastKind = kScreenNoticeKind;

  // The player's own inventory, with the ground pane.
  InventoryScreen();
  // A storage entity's or a loot container's pane. With `menu_requested`
  // the screen does not ask for the menu itself until a refresh notice:
  // whoever opened it already has.
  InventoryScreen(std::uint64_t entity, InventoryPane pane, bool menu_requested = false);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Inventory; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  bool on_client_event(const session::ClientEvent& event) override;

  // Quick move of the item under `point`: a page's item into the backpack; a
  // backpack item into the slot it belongs in, else across to the pane (or
  // the ground).
  void quick_move_item(ui::ScreenContext& ctx, gfx::Point point) const;
  // Quick unequip of the occupied slot under `point`; true when a request was queued.
  bool quick_unequip_slot(ui::ScreenContext& ctx, gfx::Point point) const;
  // The slot a quick move equips an item of `kind` into; none without a state.
  [[nodiscard]] std::optional<EquipmentSlot> auto_slot_for(const ItemKind& kind) const;

  [[nodiscard]] InventoryPane pane() const { return pane_; }
  [[nodiscard]] std::optional<std::uint64_t> entity() const { return entity_; }
  // Null while "Loading...".
  [[nodiscard]] const proto::MenuState* state() const { return state_ ? &*state_ : nullptr; }
  // The wait for the first state, which gives up after a while.
  [[nodiscard]] const ReplyWait& reply_wait() const { return wait_; }
  [[nodiscard]] std::uint8_t selected_page() const { return selected_page_; }
  [[nodiscard]] const InventoryGrid& ground() const { return ground_; }
  [[nodiscard]] const ui::GridDragState& drag() const { return drag_; }
  [[nodiscard]] const std::optional<EquipmentDrag>& equipment_drag() const { return equipment_drag_; }
  [[nodiscard]] std::optional<EquipmentSlot> hovered_slot() const { return hovered_; }
  [[nodiscard]] const ui::PanelLayout& layout() const { return layout_; }
  // Where cell (0, 0) of the backpack and of the pane's grid lies, scrolled.
  [[nodiscard]] gfx::Point backpack_origin() const { return backpack_view_.origin(); }
  [[nodiscard]] gfx::Point pane_origin() const { return pane_view_.origin(); }
  // What the backpack's and the pane's boxes show of their grids.
  [[nodiscard]] const ui::GridViewport& backpack_view() const { return backpack_view_; }
  [[nodiscard]] const ui::GridViewport& pane_view() const { return pane_view_; }
  // The top-left corner of the equipment block.
  [[nodiscard]] gfx::Point equipment_origin() const { return equipment_origin_; }
  // The page tabs that lie inside the panel, by page index.
  [[nodiscard]] const std::vector<gfx::Rect>& page_tabs() const { return tabs_; }
  [[nodiscard]] GridCell backpack_cursor() const { return backpack_cursor_; }
  [[nodiscard]] GridCell pane_cursor() const { return pane_cursor_; }
  [[nodiscard]] bool cursor_in_pane() const { return cursor_in_pane_; }
  // The keys the screen takes, as its hint names them.
  [[nodiscard]] std::string key_hint() const;

 private:
  void lay_out(const ui::ScreenContext& ctx);
  void refresh_views();
  // Scrolls the grid under the pointer by the frame's wheel.
  void scroll_grids(const gfx::TextInput& input);
  // Scrolls the focused grid so its cursor shows.
  void show_cursor();
  [[nodiscard]] const InventoryGrid* stored_backpack() const;
  [[nodiscard]] InventoryGrid* stored_backpack();
  [[nodiscard]] const proto::menu_state::Container* container() const;
  // The selected page's grid, when the stored state has it.
  [[nodiscard]] const InventoryGrid* page_grid() const;
  // The ground the server sent, in the ground pane.
  [[nodiscard]] const InventoryGrid* world_ground() const;
  // Whether the pane shows page tabs: always for storage, for loot when the
  // container has more than one page.
  [[nodiscard]] bool shows_page_tabs() const;
  [[nodiscard]] const proto::EquippedItems& equipment() const;
  [[nodiscard]] const proto::QuickSlotItems& quick_slots() const;
  [[nodiscard]] bool slot_occupied(const EquipmentSlot& slot) const;
  [[nodiscard]] std::optional<EquipmentSlot> slot_at(gfx::Point point) const;
  // The cell of the shown backpack or page under `point`.
  [[nodiscard]] std::optional<GridCell> backpack_cell(gfx::Point point) const;
  [[nodiscard]] std::optional<GridCell> page_cell(gfx::Point point) const;
  [[nodiscard]] const GridItem* backpack_item_at(gfx::Point point) const;

  void close(ui::ScreenContext& ctx);
  // What the player chose when no state came: ask again, or close.
  void answer_wait(ui::ScreenContext& ctx, ReplyWait::Choice choice);
  void move_cursor(float ax, float ay);
  void handle_tabs();
  // Page Up and Page Down: the page before or after the selected one, among
  // the unlocked pages.
  void step_page(int step);
  // Tab: the cursor goes over to the other grid.
  void switch_grid();
  // Enter on the item under the keyboard cursor: across to the other
  // grid, or with the ground pane what a double click on it does.
  void act_on_cursor(ui::ScreenContext& ctx, const ui::InputAction& key);
  // What a double click on a backpack item does: use it, equip it, say that
  // its slot is taken, or store it in the player's storage.
  void use_backpack_item(ui::ScreenContext& ctx, const GridItem& item) const;
  // Delete: the backpack stack under the pointer goes to the ground.
  void drop_under_pointer(ui::ScreenContext& ctx, double now);
  static void show_notice(ui::ScreenContext& ctx, ScreenNotice notice);
  // Raises the notices that came with the states since the last update.
  void flush_notices(ui::ScreenContext& ctx);
  // The steps that act on items; each answers whether the update ends there.
  bool handle_equipment_drag(ui::ScreenContext& ctx, const gfx::TextInput& input,
                             const ui::LeftGesture& gesture);
  bool press_on_slot(ui::ScreenContext& ctx, const gfx::TextInput& input, const ui::LeftGesture& gesture);
  void start_equipment_drag(const EquipmentSlot& slot);
  // The equipped item being dragged is let go at `at`.
  void drop_equipment(ui::ScreenContext& ctx, gfx::Point at);
  // A grid item let go outside the grids: equipped when a slot there takes it.
  void drop_on_slot(ui::ScreenContext& ctx, const ui::OffGridDrop& drop) const;
  // Records a plain left press; true when it completes a double click.
  bool second_click(double now);
  [[nodiscard]] static bool quick_move_pressed(const ui::QuickMoveBinding& binding, const gfx::TextInput& input);
  void handle_grid_drag(ui::ScreenContext& ctx, const gfx::TextInput& input);
  void lay_on_ground(ui::ScreenContext& ctx, const ui::DropPaneRequest& drop);
  void handle_left_press(ui::ScreenContext& ctx, const gfx::TextInput& input);
  void double_click(ui::ScreenContext& ctx, gfx::Point point) const;
  void use_repair_kit(ui::ScreenContext& ctx, const ItemKind& kind) const;
  void quick_move(ui::ScreenContext& ctx, const gfx::TextInput& input) const;
  [[nodiscard]] std::optional<EquipmentSlot> drop_highlight() const;

  void draw_pane(ui::DrawContext& ctx) const;
  void draw_ground_hint(ui::DrawContext& ctx) const;
  void draw_key_hint(ui::DrawContext& ctx, const ui::PanelLayout& panel) const;
  void draw_page(ui::DrawContext& ctx) const;
  void draw_empty_page(ui::DrawContext& ctx) const;
  void draw_page_tabs(ui::DrawContext& ctx) const;
  void draw_tooltips(ui::DrawContext& ctx) const;
  void draw_equipment_ghost(ui::DrawContext& ctx) const;
  void draw_pointer(ui::DrawContext& ctx) const;

  std::optional<std::uint64_t> entity_;
  InventoryPane pane_ = InventoryPane::Ground;
  StationMenuRequest menu_;
  ReplyWait wait_;
  StationFrame frame_;
  ui::PanelLayout layout_{};
  // The boxes the backpack and the pane's grid are shown in, and where the
  // equipment block and the pane's column start.
  gfx::Rect backpack_box_{};
  gfx::Rect pane_box_{};
  gfx::Point equipment_origin_{};
  float pane_left_ = 0.0f;
  float pane_right_ = 0.0f;
  float tabs_top_ = 0.0f;
  // What the boxes show, from the scroll positions (the pane's is per page).
  ui::GridViewport backpack_view_{};
  ui::GridViewport pane_view_{};
  GridCell backpack_scroll_{};
  GridCell pane_scroll_{};
  gfx::Point pointer_{};
  // Where the frame's left press went down (the pointer when none did).
  gfx::Point press_at_{};
  std::optional<proto::MenuState> state_;
  bool page_exists_ = false;
  InventoryGrid ground_;
  // Pages whose tabs do not fit beside the shown ones.
  std::size_t tabs_hidden_ = 0;
  ui::GridDragState drag_;
  std::optional<EquipmentDrag> equipment_drag_;
  UnseenDrops unseen_drops_;
  std::vector<ScreenNotice> notices_;
  std::array<ui::SlotRect, ui::kEquipmentSlotCount> slots_{};
  std::vector<gfx::Rect> tabs_;
  std::optional<double> last_click_time_;
  gfx::Point last_click_{};
  std::optional<EquipmentSlot> hovered_;
  GridCell backpack_cursor_{};
  AxisPress across_press_;
  AxisPress down_press_;
  GridCell pane_cursor_{};
  bool cursor_in_pane_ = false;
  std::uint8_t selected_page_ = 0;
};

}  // namespace ferrow::screens
