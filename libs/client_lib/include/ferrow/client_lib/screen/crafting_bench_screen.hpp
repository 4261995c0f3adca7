/*
 * Keeps the client's picture of one crafting bench and turns input into requests about it. Menu
 * states and craft results come in through the two apply methods and rest in one optional per kind
 * of state, which the const getters expose read-only. Input comes in through handle_input and
 * navigate, with separate press and key helpers for the fabricate and scan tabs. Hit tests and
 * drawing both work from the rectangle of panel_rect, so a change to the layout has to reach both.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ferrow/client_lib/screen/station_common.hpp"
#include "ferrow/client_lib/ui/dialogs.hpp"
#include "ferrow/client_lib/ui/panel.hpp"
#include "ferrow/shared/proto/menu_state.hpp"

namespace ferrow::client::screen {

// The values run from 0 without gaps, so a tab and the index that switch_tab takes convert into
// each other by a cast. A new tab goes at the end and raises kBenchTabCount with it.
enum class BenchTab : std::uint8_t { Fabricate = 0, Scan = 1, Repair = 2, Modify = 3 };
inline constexpr std::size_t kBenchTabCount = 4;

enum class CraftRequestState : std::uint8_t { Idle = 0, Pending = 1, ResultShown = 2 };

// A blueprint being scanned on the client before its unlock is requested.
struct ScanProgress {
  // An owned copy, so a blueprint list that is replaced in the middle of a scan cannot leave this
  // name dangling.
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
  // With a view 350 high, 350 / 28 gives 12.5 rows, so at the top of a long list the thirteenth
  // row is cut in half. The list cursors below are built from the same two numbers.
  static constexpr float kRowHeight = 28.0f;
  static constexpr float kViewHeight = 350.0f;
  static constexpr double kTabRepeat = 0.15;
  static constexpr double kDoubleClickSeconds = 0.4;
  static constexpr double kScanSeconds = 2.5;
  // A craft request with no answer after this long is given up.
  static constexpr double kCraftTimeout = 10.0;
  static constexpr std::uint8_t kNoticeToastKind = 10;

  // Explicit, so that a bare entity id never turns into a screen by implicit conversion.
  explicit CraftingBenchScreen(std::uint64_t bench_entity);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::CraftingBench; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void draw(ui::DrawContext& ctx) override;
  bool on_client_event(const ClientEvent& event) override;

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
    // Points into the optional's own storage. Fetch it again after a new state instead of keeping
    // it, since the recipes behind it are replaced.
    return crafting_ ? &*crafting_ : nullptr;
  }
  [[nodiscard]] const proto::RecipeSnapshot* selected_recipe() const;
  [[nodiscard]] const ListCursor& recipe_list() const { return recipe_list_; }
  [[nodiscard]] const ListCursor& blueprint_list() const { return blueprint_list_; }
  [[nodiscard]] const std::optional<proto::BlueprintScanState>& blueprints() const { return blueprints_; }
  [[nodiscard]] const std::optional<proto::menu_state::Repair>& repair() const { return repair_; }
  [[nodiscard]] const std::optional<proto::menu_state::Modify>& modding() const { return modding_; }
  [[nodiscard]] const std::optional<ScanProgress>& scan() const { return scan_; }
  [[nodiscard]] const std::optional<ui::MessageDialog>& dialog() const { return dialog_; }
  [[nodiscard]] const ui::Button& craft_button() const { return craft_button_; }
  [[nodiscard]] const ui::Button& scan_button() const { return scan_button_; }
  // The click rectangles of the shown list's rows in view, with their rows.
  struct RowRect {
    // Index into the whole list, not into row_rects_: once the list is scrolled, the first
    // rectangle in view belongs to a later row than 0.
    std::size_t row = 0;
    gfx::Rect rect;
  };
  [[nodiscard]] const std::vector<RowRect>& row_rects() const { return row_rects_; }

 private:
  struct Notice {
    std::string title;
    // Empty for a notice that is a title alone, which differs from a message with no text.
    std::optional<std::string> message;
  };

  void switch_tab(ui::ScreenContext& ctx, std::size_t tab);
  void show_tab(BenchTab tab);
  // Taken by value, so a caller that is done with the state can move its recipe list in without a
  // copy.
  void apply_crafting(proto::menu_state::Fabrication state);
  void apply_blueprints(const proto::BlueprintScanState& state);
  void queue_notices(ui::ScreenContext& ctx);
  void advance_scan(ui::ScreenContext& ctx, float dt);
  void finish_scan(ui::ScreenContext& ctx);
  void start_scan();
  void craft_recipe(ui::ScreenContext& ctx, std::size_t index);
  void close_dialog();
  bool handle_dialog_press(const ui::ScreenContext& ctx);
  void place_buttons(const gfx::Rect& panel);
  void rebuild_rows(const gfx::Rect& panel);
  // A pointer and not a reference, because there are three cursors for four tabs, so not every tab
  // has a list cursor of its own.
  [[nodiscard]] ListCursor* shown_list();
  [[nodiscard]] std::optional<std::size_t> row_at(gfx::Point point) const;
  bool press_tab_row(ui::ScreenContext& ctx, const gfx::Rect& panel);
  void press_fabricate(ui::ScreenContext& ctx);
  void press_scan(const ui::ScreenContext& ctx);
  void key_fabricate(ui::ScreenContext& ctx, const ui::InputAction& action);
  void key_scan(ui::ScreenContext& ctx, const ui::InputAction& action);
  void key_other(ui::ScreenContext& ctx, const ui::InputAction& action);
  [[nodiscard]] const proto::BlueprintEntry* selected_blueprint() const;
  [[nodiscard]] const std::vector<proto::BlueprintEntry>* blueprint_entries() const;

  // The draw helpers are const and get the panel passed in, so they cannot move a selection or
  // rebuild the rows. Such changes have to happen before they run.
  void draw_fabricate(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_thermal_memory(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_recipe_rows(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_recipe_detail(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_scan(ui::DrawContext& ctx, const gfx::Rect& panel) const;
  void draw_scan_detail(ui::DrawContext& ctx, const gfx::Rect& panel) const;

  std::uint64_t bench_entity_ = 0;
  StationMenuRequest menu_;
  ui::PanelSpec panel_spec_;
  ui::TabBar tabs_;
  // Time measured from minus infinity is infinite, so the first switch never falls inside
  // kTabRepeat. Starting from 0.0 instead, a switch at 0.05 s would look like a repeat.
  double last_tab_switch_ = -std::numeric_limits<double>::infinity();
  std::optional<std::pair<std::size_t, double>> last_recipe_click_;
  // One cursor per list, so that moving through one tab's list leaves the place in the others
  // alone.
  ListCursor recipe_list_{kRowHeight, kViewHeight};
  ListCursor repair_list_{kRowHeight, kViewHeight};
  ListCursor blueprint_list_{kRowHeight, kViewHeight};
  std::vector<RowRect> row_rects_;
  std::vector<Notice> pending_notices_;
  ui::Button craft_button_;
  ui::Button scan_button_;
  // Empty means that no such state has arrived yet, which is not the same as a state that arrived
  // with no recipes in it.
  std::optional<proto::menu_state::Fabrication> crafting_;
  std::optional<proto::menu_state::Fabrication> previous_imprints_;
  std::optional<ScanProgress> scan_;
  std::optional<proto::BlueprintScanState> blueprints_;
  std::optional<proto::menu_state::Repair> repair_;
  std::optional<proto::menu_state::Modify> modding_;
  std::optional<ui::MessageDialog> dialog_;
  bool resend_tab_ = false;
  bool repair_pending_ = false;
  bool mod_action_pending_ = false;
  CraftRequestState craft_state_ = CraftRequestState::Idle;
  // The 0.0 is an ordinary clock value and does not mark the absence of a request; craft_state_
  // tells that.
  double craft_started_ = 0.0;
  BenchTab active_tab_ = BenchTab::Fabricate;
  gfx::Point pointer_{};
  // Kept as a member because methods such as on_client_event, apply_craft_result and start_scan
  // receive no screen context to read a clock from.
  double now_ = 0.0;
};

}  // namespace ferrow::client::screen
