#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ferrow/screens/reply_wait.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/ui/grid_utils.hpp"
#include "ferrow/ui/grid_viewport.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::screens {

// The cargo pad overlay: the player's inventory beside the pad's pod, items
// moved between them by drag and drop or a quick move, the pod's weight
// against its limit, and LAUNCH CARGO. The server owns both grids; the screen
// shows the state it last sent and turns every move into a request. The keys
// work it as storage does: the arrows move a cursor in the inventory or the
// pod, Tab switches between them, Enter moves the item under the
// cursor across, L launches and Escape closes; a line under the buttons names
// them.
class CargoPadScreen final : public OverlayScreen {
 public:
  static constexpr float kDesignWidth = 860.0f;
  static constexpr float kDesignHeight = 600.0f;
  static constexpr float kButtonWidth = 200.0f;
  static constexpr float kButtonHeight = 32.0f;
  // Clicks land on buttons 4 px taller than they are drawn.
  static constexpr float kButtonHitHeight = 36.0f;
  static constexpr float kWeightBarWidth = 166.0f;
  static constexpr float kWeightBarHeight = 12.0f;

  explicit CargoPadScreen(std::uint64_t pad_entity);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::CargoPad; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  bool on_client_event(const session::ClientEvent& event) override;

  [[nodiscard]] std::uint64_t pad_entity() const { return pad_; }
  // Null until the first cargo state arrives.
  [[nodiscard]] const proto::CargoPadMenuState* state() const { return state_ ? &*state_ : nullptr; }
  // The wait for the first cargo state, which gives up after a while.
  [[nodiscard]] const ReplyWait& reply_wait() const { return wait_; }
  [[nodiscard]] const ui::GridDragState& drag() const { return drag_; }
  [[nodiscard]] const ui::Button& launch_button() const { return launch_; }
  [[nodiscard]] const ui::Button& back_button() const { return back_; }
  // Where cell (0, 0) of each grid lies, scrolled.
  [[nodiscard]] gfx::Point inventory_origin() const { return inventory_view_.origin(); }
  [[nodiscard]] gfx::Point pod_origin() const { return pod_view_.origin(); }
  // What each grid's box shows of it.
  [[nodiscard]] const ui::GridViewport& inventory_view() const { return inventory_view_; }
  [[nodiscard]] const ui::GridViewport& pod_view() const { return pod_view_; }
  // Why LAUNCH CARGO is refused now; none when it may launch.
  [[nodiscard]] std::optional<std::string> launch_refusal() const;
  // The keyboard cursor: in the pod or the inventory, and its cell there.
  [[nodiscard]] bool cursor_in_pod() const { return cursor_in_pod_; }
  [[nodiscard]] GridCell cursor() const { return cursor_in_pod_ ? pod_cursor_ : inventory_cursor_; }
  static constexpr std::string_view kKeyHint =
      "Arrows: Select | Tab: Switch grid | Enter: Move item | L: Launch | R: Rotate dragged | Esc: Close";

 private:
  // The arrows' step of the cursor in its grid, kept in view.
  void move_cursor(ui::ArrowStep step);
  // Enter: the item under the cursor to the other grid.
  void move_item(ui::ScreenContext& ctx, const ui::InputAction& key) const;
  void launch(ui::ScreenContext& ctx);
  // What the player chose when no state came: ask the pad again, or close.
  void answer_wait(ui::ScreenContext& ctx, ReplyWait::Choice choice);
  void lay_out(const ui::PanelLayout& layout);
  void refresh_views();
  // Scrolls the grid under the pointer by the frame's wheel.
  void scroll_grids(const gfx::TextInput& input);
  // Clicks on the close box and the buttons; answers whether one was taken.
  bool handle_click(ui::ScreenContext& ctx, const ui::PanelLayout& layout);
  void quick_move(ui::ScreenContext& ctx);
  [[nodiscard]] bool on_launch_hit_area(gfx::Point point) const;
  void draw_captions(ui::DrawContext& ctx, const gfx::Font& font) const;
  void draw_weight_bar(ui::DrawContext& ctx, const gfx::Font& font) const;
  void draw_launch_tooltip(ui::DrawContext& ctx, const gfx::Font& font, const std::string& reason) const;
  void draw_cursor(ui::DrawContext& ctx) const;

  std::uint64_t pad_ = 0;
  StationFrame frame_;
  ReplyWait wait_;
  ui::GridDragState drag_;
  ui::Button launch_;
  ui::Button back_;
  std::optional<proto::CargoPadMenuState> state_;
  // The boxes the grids are shown in, what they show from their scroll
  // positions, and the content's top-left corner.
  gfx::Rect inventory_box_{};
  gfx::Rect pod_box_{};
  ui::GridViewport inventory_view_{};
  ui::GridViewport pod_view_{};
  GridCell inventory_scroll_{};
  GridCell pod_scroll_{};
  gfx::Point content_{};
  gfx::Rect panel_{};
  gfx::Point pointer_{};
  bool cursor_in_pod_ = false;
  GridCell inventory_cursor_{};
  GridCell pod_cursor_{};
};

}  // namespace ferrow::screens
