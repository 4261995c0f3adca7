#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "ferrow/screens/reply_wait.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/screens/screen_notice.hpp"
#include "ferrow/shared/proto/crafting_view.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/ui/dialogs.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::screens {

enum class BenchTab : std::uint8_t { Fabricate = 0, Scan = 1, Repair = 2, Modify = 3 };
inline constexpr std::size_t kBenchTabCount = 4;

enum class CraftRequestState : std::uint8_t { Idle = 0, Pending = 1, ResultShown = 2 };

// A blueprint being scanned on the client before its unlock is requested.
struct ScanProgress {
  std::string name;
  float progress = 0.0f;  // 0 to 1
  proto::GridPoint cell;
};

// The hideout's crafting bench: FABRICATE, SCAN, REPAIR and MODIFY tabs over
// the bench's menu states, one dialog, craft and scan requests.
class CraftingBenchScreen final : public OverlayScreen {
 public:
  static constexpr float kDesignWidth = 960.0f;
  static constexpr float kDesignHeight = 680.0f;
  static constexpr float kRowHeight = 28.0f;
  // The scan list's rows when a blueprint's name takes a second line beside
  // its status.
  static constexpr float kTallRowHeight = 44.0f;
  // The lists' view until the first layout fits them to the window.
  static constexpr float kViewHeight = 350.0f;
  static constexpr double kTabRepeat = 0.15;
  static constexpr double kDoubleClickSeconds = 0.4;
  static constexpr double kScanSeconds = 2.5;
  // A craft request with no answer after this long is given up.
  static constexpr double kCraftTimeout = 10.0;
  static constexpr std::uint8_t kNoticeToastKind = kScreenNoticeKind;

  explicit CraftingBenchScreen(std::uint64_t bench_entity);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::CraftingBench; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  bool on_client_event(const session::ClientEvent& event) override;

  // The panel for a window of `screen` logical size: the one rectangle that
  // hit tests and drawing share.
  [[nodiscard]] static gfx::Rect panel_rect(gfx::Point screen);
  // Keyboard tab switching on the horizontal axis; answers whether it consumed the action.
  bool navigate(ui::ScreenContext& ctx, float horizontal);
  void apply_bench_state(const proto::MenuState& state);
  void apply_craft_result(std::optional<std::string> crafted, std::optional<std::string> error);

  [[nodiscard]] std::uint64_t bench_entity() const { return bench_entity_; }
  [[nodiscard]] BenchTab active_tab() const { return active_tab_; }
  [[nodiscard]] CraftRequestState craft_state() const { return craft_state_; }
  // The recipes in list order; null until the first crafting state.
  [[nodiscard]] const proto::menu_state::Fabrication* crafting() const {
    return crafting_ ? &*crafting_ : nullptr;
  }
  [[nodiscard]] const proto::RecipeSnapshot* selected_recipe() const;
  [[nodiscard]] const ListCursor& recipe_list() const { return recipe_list_; }
  [[nodiscard]] const ListCursor& blueprint_list() const { return blueprint_list_; }
  [[nodiscard]] const std::optional<proto::BlueprintScanState>& blueprints() const { return blueprints_; }
  [[nodiscard]] const std::optional<proto::menu_state::Repair>& repair() const { return repair_; }
  [[nodiscard]] const std::optional<proto::menu_state::Modify>& modding() const { return modding_; }
  [[nodiscard]] const ListCursor& repair_list() const { return repair_list_; }
  [[nodiscard]] const proto::RepairableItem* selected_repair_item() const;
  [[nodiscard]] bool repair_pending() const { return repair_pending_; }
  [[nodiscard]] const ui::Button& repair_button() const { return repair_button_; }
  [[nodiscard]] const ui::Button& repair_all_button() const { return repair_all_button_; }
  // The MODIFY gear list: its selected row (selected_gear, not clamped by a
  // new state) and its scroll.
  [[nodiscard]] const ListCursor& gear_list() const { return gear_list_; }
  [[nodiscard]] std::size_t selected_gear() const { return gear_list_.selected; }
  [[nodiscard]] const proto::ModdableItem* selected_moddable() const;
  // The right column's row: installed mods first, then the fitting mods.
  [[nodiscard]] std::size_t selected_slot() const { return selected_slot_; }
  [[nodiscard]] bool slot_focus() const { return slot_focus_; }
  [[nodiscard]] bool mod_action_pending() const { return mod_action_pending_; }
  [[nodiscard]] const ui::Button& install_button() const { return install_button_; }
  [[nodiscard]] const ui::Button& extract_button() const { return extract_button_; }
  // The storage mods that fit `item`, in storage order.
  [[nodiscard]] static std::vector<proto::ModItem> fitting_mods(const proto::ModdableItem& item,
                                                                std::span<const proto::ModItem> mods);
  [[nodiscard]] const std::optional<ScanProgress>& scan() const { return scan_; }
  [[nodiscard]] const std::optional<ui::MessageDialog>& dialog() const { return dialog_; }
  [[nodiscard]] const ui::Button& craft_button() const { return craft_button_; }
  [[nodiscard]] const ui::Button& scan_button() const { return scan_button_; }
  // The click rectangles of the shown list's rows in view, with their rows.
  struct RowRect {
    std::size_t row = 0;
    gfx::Rect rect;
  };
  [[nodiscard]] const std::vector<RowRect>& row_rects() const { return row_rects_; }
  // The keys the shown tab takes, as its hint names them.
  [[nodiscard]] std::string key_hint() const;
  // The wait for the shown tab's state, which gives up after a while.
  [[nodiscard]] const ReplyWait& reply_wait() const { return wait_; }

 private:
  struct Notice {
    std::string title;
    std::optional<std::string> message;
  };

  void switch_tab(ui::ScreenContext& ctx, std::size_t tab);
  void show_tab(BenchTab tab);
  // Whether the shown tab's state has come.
  [[nodiscard]] bool tab_loaded() const;
  // What the player chose when the shown tab's state did not come: ask
  // again, or close.
  void answer_wait(ui::ScreenContext& ctx, ReplyWait::Choice choice);
  void apply_crafting(proto::menu_state::Fabrication state);
  void apply_blueprints(const proto::BlueprintScanState& state);
  void queue_notices(ui::ScreenContext& ctx);
  void advance_scan(ui::ScreenContext& ctx, float dt);
  void finish_scan(ui::ScreenContext& ctx);
  void start_scan();
  void craft_recipe(ui::ScreenContext& ctx, std::size_t index);
  void close_dialog();
  // Places the dialog's OK button where draw puts the box, hovered under the pointer.
  void place_dialog_button(const gfx::Rect& panel);
  // The wheel and the up and down arrows scroll a dialog's long message.
  void scroll_dialog(const ui::ScreenContext& ctx, const gfx::Rect& panel);
  void place_buttons(const gfx::Rect& panel);
  void rebuild_rows(const gfx::Rect& panel);
  [[nodiscard]] ListCursor* shown_list();
  [[nodiscard]] std::optional<std::size_t> row_at(gfx::Point point) const;
  // A press on the tab row `row` (equal tabs across it) switches to its tab.
  bool press_tab_row(ui::ScreenContext& ctx, const gfx::Rect& row);
  void press_fabricate(ui::ScreenContext& ctx);
  void press_scan(const ui::ScreenContext& ctx);
  void key_fabricate(ui::ScreenContext& ctx, const ui::InputAction& action);
  void key_scan(ui::ScreenContext& ctx, const ui::InputAction& action);
  // REPAIR
  void apply_repair(proto::menu_state::Repair state);
  void place_repair_buttons(const gfx::Rect& panel);
  void press_repair(ui::ScreenContext& ctx);
  void key_repair(ui::ScreenContext& ctx, const ui::InputAction& action);
  void repair_selected(ui::ScreenContext& ctx);
  void repair_all(ui::ScreenContext& ctx);
  void draw_repair(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  // The key hint in the button row, between the tab's buttons.
  void draw_key_hint(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_repair_rows(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_repair_detail(ui::DrawContext& ctx, const gfx::Rect& panel) const;

  // MODIFY
  struct ModSelection {
    const proto::ModdableItem* gear = nullptr;
    std::span<const proto::ModItem> fitting;
    // Rows of the right column: the installed mods, then the fitting mods
    // while a slot is free.
    [[nodiscard]] std::size_t installed() const { return gear->mods.size(); }
    [[nodiscard]] std::size_t rows() const;
  };
  [[nodiscard]] std::optional<ModSelection> mod_selection() const;
  // The stat changes the selected slot would make; empty when it names no mod.
  [[nodiscard]] const std::vector<proto::ModStatChange>& slot_preview(const ModSelection& selection) const;
  void apply_modding(proto::menu_state::Modify state);
  void set_list_views(const gfx::Rect& panel);
  void place_mod_buttons(const gfx::Rect& panel);
  void press_modify(ui::ScreenContext& ctx, const gfx::Rect& panel);
  void press_mod_column(const gfx::Rect& panel);
  void key_modify(ui::ScreenContext& ctx, const ui::InputAction& action);
  void key_gear_list(ui::ScreenContext& ctx, const ui::InputAction& action);
  void key_mod_column(ui::ScreenContext& ctx, const ui::InputAction& action);
  // Moves `list` by the keyboard: at once for a press, once per repeat delay
  // for a held key.
  bool step_list(ListCursor& list, float vertical);
  // Whether the repeat delay still holds back a held key in MODIFY.
  [[nodiscard]] bool modify_key_held_back() const;
  void act_on_slot(ui::ScreenContext& ctx);
  [[nodiscard]] std::string slot_meaning(const ModSelection& selection) const;
  void install_mod(ui::ScreenContext& ctx, const proto::ModdableItem& gear, const proto::ModItem& mod);
  void extract_mod(ui::ScreenContext& ctx, const proto::ModdableItem& gear, const ItemKind& kind);
  void select_gear(std::size_t row);
  void draw_modify(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_gear_rows(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_mod_detail(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_stat_preview(ui::DrawContext& ctx, const gfx::Rect& panel, const ModSelection& selection,
                         float y) const;

  // What MODIFY derives from the state and the selection, kept until either
  // changes: a gear list can be long and every frame asks.
  struct ModCache {
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::uint64_t state = 0;
    std::size_t gear = kNone;
    std::vector<proto::ModItem> fitting;
    std::size_t preview_slot = kNone;
    std::vector<proto::ModStatChange> preview;
  };
  [[nodiscard]] const proto::BlueprintEntry* selected_blueprint() const;
  [[nodiscard]] const std::vector<proto::BlueprintEntry>* blueprint_entries() const;
  // A blueprint's name as its scan row shows it, set in `font`: one line
  // where it fits beside the status, two before a cut where it does not.
  [[nodiscard]] static std::vector<std::string> blueprint_name_lines(const gfx::Font& font,
                                                                     const proto::BlueprintEntry& entry);

  void draw_fabricate(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_thermal_memory(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_recipe_rows(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_recipe_detail(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_scan(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_scan_detail(ui::DrawContext& ctx, const gfx::Rect& panel) const;

  std::uint64_t bench_entity_ = 0;
  StationMenuRequest menu_;
  ReplyWait wait_;
  ui::PanelSpec panel_spec_;
  ui::TabBar tabs_;
  double last_tab_switch_ = -std::numeric_limits<double>::infinity();
  std::optional<std::pair<std::size_t, double>> last_recipe_click_;
  ListCursor recipe_list_{kRowHeight, kViewHeight};
  ListCursor repair_list_{kRowHeight, kViewHeight};
  ListCursor blueprint_list_{kRowHeight, kViewHeight};
  ListCursor gear_list_{kRowHeight, kViewHeight};
  std::vector<RowRect> row_rects_;
  std::vector<Notice> pending_notices_;
  ui::Button craft_button_;
  ui::Button scan_button_;
  ui::Button repair_button_;
  ui::Button repair_all_button_;
  ui::Button install_button_;
  ui::Button extract_button_;
  std::optional<proto::menu_state::Fabrication> crafting_;
  std::optional<proto::menu_state::Fabrication> previous_imprints_;
  std::optional<ScanProgress> scan_;
  std::optional<proto::BlueprintScanState> blueprints_;
  std::optional<proto::menu_state::Repair> repair_;
  std::optional<proto::menu_state::Modify> modding_;
  std::uint64_t modding_serial_ = 0;  // counts the modding states received
  mutable ModCache mod_cache_;
  std::optional<ui::MessageDialog> dialog_;
  bool resend_tab_ = false;
  bool repair_pending_ = false;
  bool mod_action_pending_ = false;
  bool slot_focus_ = false;
  std::size_t selected_slot_ = 0;
  double last_list_move_ = -std::numeric_limits<double>::infinity();
  // The action being handled is an arrow key pressed this frame: it moves
  // whatever the repeat delays say, which hold back only a held key.
  bool arrow_press_ = false;
  CraftRequestState craft_state_ = CraftRequestState::Idle;
  double craft_started_ = 0.0;
  BenchTab active_tab_ = BenchTab::Fabricate;
  gfx::Point pointer_{};
  double now_ = 0.0;
};

}  // namespace ferrow::screens
