#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/screens/station_common.hpp"
#include "ferrow/shared/crafting.hpp"
#include "ferrow/shared/item_state.hpp"
#include "ferrow/screens/reply_wait.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::screens {

// The recycler station: the salvageable items of the player's grid, what
// each yields, one salvage request at a time and the last result.
class RecyclerScreen final : public OverlayScreen {
 public:
  static constexpr float kDesignWidth = 960.0f;
  static constexpr float kDesignHeight = 680.0f;
  static constexpr float kRowHeight = 28.0f;
  // The list's view until the first layout fits it to the window.
  static constexpr float kViewHeight = 350.0f;
  static constexpr float kListWidth = 280.0f;
  static constexpr float kListTop = 35.0f;  // below the content origin
  // A row's click rectangle starts this far above its scrolled position.
  static constexpr float kRowRise = 5.0f;
  static constexpr double kReplyTimeout = 5.0;
  static constexpr double kStatusSeconds = 2.5;
  static constexpr double kFlashSeconds = 0.4;
  static constexpr double kDoubleClickSeconds = 0.3;
  static constexpr float kDoubleClickDistance = 10.0f;

  // What a salvage gave, as "Last Salvaged" shows it.
  struct Salvaged {
    std::string name;
    std::vector<ItemCount> outputs;
    std::optional<ItemGrade> grade;
  };
  // A row in view and its click rectangle.
  struct RowRect {
    std::size_t row = 0;
    gfx::Rect rect;
  };

  explicit RecyclerScreen(std::uint64_t recycler_entity);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Recycler; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  bool on_client_event(const session::ClientEvent& event) override;
  // Closed (E or Escape) while a salvage was pending: it closes once the
  // salvage's answer is in, or its wait ran out.
  [[nodiscard]] bool closing() const override { return close_when_answered_; }

  // Takes a recycler list (any other state is dropped), keeping the selected
  // item by its kind and cell.
  void apply_menu_state(const proto::MenuState& state);
  // Marks the selected item pending and answers its cell; nothing without one.
  std::optional<proto::GridPoint> begin_salvage(double now);
  // Puts the cursor on `row` (clamped to the list), kept in view.
  void select(std::size_t row) { cursor_.select(row); }
  // Hands a result to the next update; ignored unless a salvage is pending.
  void apply_recycle_result(std::vector<ItemCount> outputs, std::optional<std::string> message);

  [[nodiscard]] std::uint64_t recycler_entity() const { return recycler_entity_; }
  [[nodiscard]] const std::optional<std::vector<proto::SalvageableItemSnapshot>>& items() const {
    return items_;
  }
  [[nodiscard]] const ListCursor& cursor() const { return cursor_; }
  [[nodiscard]] bool pending() const { return pending_; }
  [[nodiscard]] const std::optional<Salvaged>& last_salvaged() const { return last_salvaged_; }
  [[nodiscard]] const std::optional<std::string>& status() const { return status_; }
  [[nodiscard]] const ui::Button& recycle_button() const { return recycle_button_; }
  [[nodiscard]] const std::vector<RowRect>& row_rects() const { return row_rects_; }
  // The wait for the first recycler list, which gives up after a while.
  [[nodiscard]] const ReplyWait& reply_wait() const { return wait_; }

 private:
  // What update hands over from a result.
  struct Incoming {
    std::optional<Salvaged> salvaged;
    std::optional<std::string> message;
  };

  void salvage_selected(ui::ScreenContext& ctx);
  // What the player chose when no list came: ask again, or close.
  void answer_wait(ui::ScreenContext& ctx, ReplyWait::Choice choice);
  // The recycle button's enabled flag and pending label from the state.
  void refresh_button();
  void take_incoming(double now);
  void expire(double now);
  void rebuild_rows(const ui::PanelLayout& layout);
  // A click on the list or the recycle button, and the right button's
  // one-step salvage.
  void click_list(ui::ScreenContext& ctx, double now);
  [[nodiscard]] std::optional<std::size_t> row_at(gfx::Point point) const;
  [[nodiscard]] bool accepts_input() const { return items_.has_value() && !pending_; }

  // Where the columns right of the list go in a panel laid out as `layout`:
  // the details and yields columns share what the list leaves.
  struct Columns {
    float details = 0.0f;        // left edge of the details column
    float details_width = 0.0f;  // up to the yields column
    float yields = 0.0f;         // left edge of the yields and "Last Salvaged" column
    float yields_width = 0.0f;   // up to the content's right edge
  };
  [[nodiscard]] static Columns columns(const ui::PanelLayout& layout);

  void draw_list(ui::DrawContext& ctx, float cx, float cy) const;
  void draw_details(ui::DrawContext& ctx, const Columns& columns, float cy) const;
  void draw_yields(ui::DrawContext& ctx, const Columns& columns, float cy) const;
  void draw_last_salvaged(ui::DrawContext& ctx, const Columns& columns, float cy, float bottom) const;
  void draw_status(ui::DrawContext& ctx, const ui::PanelLayout& layout) const;

  std::uint64_t recycler_entity_ = 0;
  StationMenuRequest menu_;
  ReplyWait wait_;
  StationFrame frame_;
  ListCursor cursor_{kRowHeight, kViewHeight};
  std::vector<RowRect> row_rects_;
  std::optional<std::vector<proto::SalvageableItemSnapshot>> items_;
  ui::Button recycle_button_;
  bool pending_ = false;
  std::optional<double> salvage_started_;
  std::optional<std::string> pending_name_;
  std::optional<ItemGrade> pending_grade_;
  std::optional<Salvaged> last_salvaged_;
  std::optional<double> flash_started_;
  std::optional<std::string> status_;
  double status_time_ = 0.0;
  std::optional<Incoming> incoming_;
  // The last left click in the list area that may start a double click.
  std::optional<double> last_click_time_;
  gfx::Point last_click_{};
  gfx::Point pointer_{};
  double now_ = 0.0;
  bool close_when_answered_ = false;
};

// The item's name with its grade's prefix ("Pristine Viper"), or the plain
// name without a grade.
[[nodiscard]] std::string quality_item_name(std::optional<ItemGrade> grade, const ItemKind& kind);

}  // namespace ferrow::screens
