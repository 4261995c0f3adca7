#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/shared/proto/client_message_box.hpp"

// What the station and overlay screens share: their constant answers to the
// stack, the cancel handler, the one-time menu request, the panel frame with
// its close box, button placement and hover, and the keyboard list cursor.
namespace ferrow::session {
class ClientEvent;
}  // namespace ferrow::session

namespace ferrow::screens {

// An overlay above the Root screen that takes gameplay input away and lets
// the screens below show through and hear the events it leaves.
class OverlayScreen : public ui::Screen {
 public:
  [[nodiscard]] bool is_overlay() const final { return true; }
  [[nodiscard]] bool captures_input() const final { return true; }
  [[nodiscard]] bool is_transparent() const final { return true; }
};

// What a key that closes the screen means, for the rule that a key burst acts
// only on the meaning it began on (ScreenContext::key_aimed_at).
inline constexpr std::string_view kCloseMeaning = "close";

// Queues the close action on cancel (Escape); every other action is ignored.
// Answers whether it queued.
bool close_on_cancel(ui::ScreenContext& ctx, const ui::InputAction& action);

// Enter: it confirms what is highlighted. Space, which ends every word the
// player types, confirms nothing on a screen whose hint does not name it.
[[nodiscard]] bool is_accept(const ui::InputAction& action);
// Enter or Space, for a screen whose hint names both.
[[nodiscard]] bool is_enter_or_space(const ui::InputAction& action);

// Queues the close action.
void queue_close(ui::ScreenContext& ctx);
// Queues `message` for the game server.
void queue_message(ui::ScreenContext& ctx, proto::ClientMessageBox message);

// The screen's clock, in seconds.
[[nodiscard]] double frame_time(const ui::ScreenContext& ctx);
// The window's logical size and the pointer, from the frame's input.
[[nodiscard]] gfx::Point frame_screen_size(const ui::ScreenContext& ctx);
[[nodiscard]] gfx::Point frame_pointer(const ui::ScreenContext& ctx);
// The logical size a screen draws at.
[[nodiscard]] gfx::Point draw_screen_size(const ui::DrawContext& ctx);
// The font a screen draws with.
[[nodiscard]] gfx::Font draw_font(const ui::DrawContext& ctx);

// The direction the frame's arrow presses leave the navigation axis held:
// the last up or down arrow pressed this frame, up -1, down +1; none without
// one. Each arrow press steps a menu with its own action (ui::arrow_step), in
// the order typed; a menu holds this direction in its update, before the
// frame's actions, so that the same frame's navigation axis does not step it
// again. The held keys reach menus through the navigation axis.
[[nodiscard]] std::optional<float> arrow_vertical(const gfx::TextInput& input);
// The same for the left (-1) and right (+1) arrows.
[[nodiscard]] std::optional<float> arrow_horizontal(const gfx::TextInput& input);

// The frame's presses of the walking keys W (up, -1) and S (down, +1), in the
// order typed. The navigation axis shows only the keys held when the frame
// was sampled: a tap that went down and up within the frame never reaches
// it, and two taps in one frame reach it as one. A menu that moves a row a
// press steps with these in its update, as the arrows step with their own
// actions, and holds the axis at vertical_press_direction.
struct WalkPresses {
  std::array<int, gfx::kMaxKeysPressedInOrder> steps{};
  std::size_t count = 0;
  [[nodiscard]] const int* begin() const { return steps.data(); }
  [[nodiscard]] const int* end() const { return steps.data() + count; }
};
[[nodiscard]] WalkPresses walk_presses_vertical(const gfx::TextInput& input);
// The direction the frame's last vertical press (an arrow, W or S) leaves
// the navigation axis held; none without one.
[[nodiscard]] std::optional<float> vertical_press_direction(const gfx::TextInput& input);

// One step per press of a held navigation axis, for menus that move one
// entry per step without a repeat delay: a direction counts when the axis
// first goes beyond 0.5 that way, and again only once it has come back
// inside or turned, so a held key does not race through a list frame by frame.
class AxisPress {
 public:
  // -1 or +1 when `axis` has just gone beyond the threshold that way, else 0.
  int step(float axis);
  // Notes `axis` as held without a step: an arrow key press the menu has
  // already acted on shows in the same frame's axis too.
  void hold(float axis);

 private:
  int held_ = 0;
};

// The keyboard cursor of a scrolling list, one per list.
struct ListCursor {
  static constexpr double kRepeatDelay = 0.15;
  static constexpr float kWheelStep = 3.0f;
  // A navigation value moves the cursor only beyond this.
  static constexpr float kAxisThreshold = 0.5f;

  ListCursor() = default;
  ListCursor(float row_height_px, float view_height_px)
      : row_height(row_height_px), view_height(view_height_px) {}

  // The navigation axis: moves one row for a vertical value below -0.5 (up)
  // or above 0.5 (down), wrapping at the ends, and keeps the selected row in
  // view. A direction newly held (a key pressed again, W or S as much as an
  // arrow) moves at once; the same direction still held repeats at most once
  // per repeat delay. Answers whether it moved.
  bool move(float vertical, double now);
  // A separate press of an arrow key: moves like `move` at once, however
  // soon after the last move; the same key held then repeats only after the
  // repeat delay.
  bool press(float vertical, double now);
  // An arrow key pressed this frame, noted before the frame's actions: the
  // press moves with its own action, so the axis held that way from now on
  // only repeats after the repeat delay.
  void hold(float vertical, double now);
  // A new row count: the selection clamped to the last row (0 for none),
  // the scroll lowered to the largest one.
  void set_count(std::size_t rows);
  // Puts the selection on `row` (clamped) and keeps it in view.
  void select(std::size_t row);
  // Scrolls so that the selected row lies wholly inside the view (above the
  // more line, while rows follow it).
  void keep_in_view();
  // Scrolls by `wheel` units when its size is at least the threshold (above
  // it with `strict`), clamped to the scroll range. Answers whether it
  // scrolled; a non-finite value does nothing.
  bool scroll_wheel(float wheel, bool strict = false);
  // The view takes as many whole rows as `room` (pixels) holds, so a list
  // filled to its room shows no empty strip under its last row, and a
  // scrolled list starts on a whole row. A new size keeps the selected row in
  // view.
  void fit_view(float room);
  // max(0, rows × row height + extra height − view height).
  [[nodiscard]] float max_scroll() const;

  // The rows drawn at the current scroll, [first, end): those lying wholly
  // inside the view, less the last one while `more_line` is set and rows
  // follow it (its place shows that more follow).
  struct Range {
    std::size_t first = 0;
    std::size_t end = 0;
  };
  [[nodiscard]] Range visible_rows() const;
  // The top of row `row` relative to the list's top, scrolled.
  [[nodiscard]] float row_offset(std::size_t row) const;

  double repeat_delay = kRepeatDelay;
  float row_height = 28.0f;
  float view_height = 0.0f;
  float wheel_step = kWheelStep;
  bool wrap = true;
  std::size_t selected = 0;
  double last_move = -std::numeric_limits<double>::infinity();
  std::size_t count = 0;
  float scroll = 0.0f;
  float extra_height = 0.0f;
  // The view's last row gives way to a line telling that more rows follow
  // ("  ..."); scrolled to the end, the last row takes that place.
  bool more_line = false;

 private:
  // One row up or down, or none, stamping the move's time.
  bool step(float vertical, double now);

  int held_ = 0;  // the direction the axis was last held: -1, 0 or +1
};

// The one-time menu request of a station screen bound to an entity.
class StationMenuRequest {
 public:
  explicit StationMenuRequest(proto::MenuTarget target) : target_(std::move(target)) {}

  // Queues OpenMenu for the target unless it was already requested; answers
  // whether it queued.
  bool request(ui::ScreenContext& ctx);
  // The next request goes out again (after a refresh notice).
  void rearm() { requested_ = false; }
  // Counts the request as made by someone else.
  void mark_requested() { requested_ = true; }
  [[nodiscard]] bool requested() const { return requested_; }
  [[nodiscard]] const proto::MenuTarget& target() const { return target_; }

 private:
  proto::MenuTarget target_;
  bool requested_ = false;
};

// True for a refresh notice.
[[nodiscard]] bool is_menu_refresh(const session::ClientEvent& event);
// The menu state an event carries; null for any other event.
[[nodiscard]] const proto::MenuState* menu_state_of(const session::ClientEvent& event);

// A station panel's layout record: the default veil, centred, with the close box.
[[nodiscard]] ui::PanelSpec station_panel(std::optional<std::string_view> title, float design_width,
                                          float design_height, std::uint8_t border_style);

// A station panel: its layout record and the layout of this frame.
struct StationFrame {
  ui::PanelSpec spec;

  // Lays the panel out for the frame's window and pointer; the close box is
  // clicked on the frame's left press inside it.
  [[nodiscard]] ui::PanelLayout layout(const ui::ScreenContext& ctx) const;
  // Draws the panel for the draw frame's window (the close box hovered
  // under the pointer, never clicked).
  ui::PanelLayout draw(ui::DrawContext& ctx, gfx::Point pointer) const;
};

// A line that names a screen's keys, centred in `strip` (also upright), in
// `colour`: set at `size`, smaller down to kHintMinSize where the strip is
// narrow, and cut with "..." below that.
inline constexpr float kHintMinSize = 10.0f;
void draw_hint_line(gfx::Canvas& canvas, const gfx::Font& font, std::string_view hint, const gfx::Rect& strip,
                    float size, gfx::Color colour);

// Puts `button`'s top-left corner at `origin` (its size kept) and sets its
// hover from the pointer: hovered only when enabled and inside;
// a pointer outside clears hovered and selected.
void place_button(ui::Button& button, gfx::Point origin, gfx::Point pointer);
// True when the frame's left press lands on the enabled button.
[[nodiscard]] bool button_clicked(const ui::Button& button, const ui::ScreenContext& ctx);

}  // namespace ferrow::screens
