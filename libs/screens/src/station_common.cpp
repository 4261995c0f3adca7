/*
 * Shared helpers that station screens use to read a frame's input, move through lists, queue
 * actions and lay out panels. Input helpers turn keys into directions, with -1 for up or left and
 * +1 for down or right. ListCursor keeps selection and scroll together: fit_view and set_count
 * supply the sizes, the move and select calls change the row, and visible_rows reports what to
 * draw. Closing a screen or sending a message only appends to ctx.actions, so nothing takes effect
 * inside these calls. The drawing helpers fall back to the canvas and a default font when no UI
 * renderer is attached.
 */
#include "ferrow/screens/station_common.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_renderer.hpp"
#include <utility>

#include <algorithm>
#include <cmath>
#include <span>

namespace ferrow::screens {
namespace {

// A fraction of a row that float rounding of a scroll offset may leave.
constexpr float kStationRowSlack = 1.0e-3f;

}  // namespace

// Returns true when the key was used up, so a caller can stop handling the action. An Escape aimed
// at some other meaning is left alone and queues nothing.
bool close_on_cancel(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (action.kind != ui::InputActionKind::KeyEscape || !ctx.key_aimed_at(action, kCloseMeaning)) return false;
  queue_close(ctx);
  return true;
}

bool is_accept(const ui::InputAction& action) {
  return action.kind == ui::InputActionKind::KeyEnter;
}

bool is_enter_or_space(const ui::InputAction& action) {
  return is_accept(action) || action.kind == ui::InputActionKind::KeySpace;
}

void queue_close(ui::ScreenContext& ctx) {
  ctx.actions.push_back(ui::ui_action::CloseTop{});
}

void queue_message(ui::ScreenContext& ctx, proto::ClientMessageBox message) {
  ctx.actions.push_back(ui::ui_action::SendGameMessage{std::move(message)});
}

double frame_time(const ui::ScreenContext& ctx) {
  return ctx.input().time;
}

gfx::Point frame_screen_size(const ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  return {input.screen_w, input.screen_h};
}

gfx::Point frame_pointer(const ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  return {input.pointer_x, input.pointer_y};
}

// ctx.ui may be null, so the canvas supplies the size in that case. draw_font makes the same
// choice for the font.
gfx::Point draw_screen_size(const ui::DrawContext& ctx) {
  return ctx.ui != nullptr ? ctx.ui->screen_size() : ctx.canvas.surface_size();
}

gfx::Font draw_font(const ui::DrawContext& ctx) {
  return ctx.ui != nullptr ? ctx.ui->font : gfx::Font::ui();
}

namespace {

// The last of the two keys pressed this frame: -1 for `back`, +1 for `on`.
// Presses past the frame's listed ones count only when the list holds
// neither key.
std::optional<float> last_of(const gfx::TextInput& input, gfx::Key back, gfx::Key on, bool back_flag,
                             bool on_flag) {
  const std::span<const gfx::Key> pressed = input.pressed_keys();
  // Walking backwards makes the latest press win: Up then Down in one frame gives +1.
  for (auto key = pressed.rbegin(); key != pressed.rend(); ++key) {
    if (*key == back) return -1.0f;
    if (*key == on) return 1.0f;
  }
  // The flags carry no order, so when both are set neither direction is chosen and the result is
  // empty.
  if (back_flag && !on_flag) return -1.0f;
  if (on_flag && !back_flag) return 1.0f;
  return std::nullopt;
}

}  // namespace

std::optional<float> arrow_vertical(const gfx::TextInput& input) {
  return last_of(input, gfx::Key::Up, gfx::Key::Down, input.up_pressed, input.down_pressed);
}

std::optional<float> arrow_horizontal(const gfx::TextInput& input) {
  return last_of(input, gfx::Key::Left, gfx::Key::Right, input.left_arrow_pressed, input.right_arrow_pressed);
}

// Keeps each W or S press in list order instead of merging them: W, S, S gives -1, 1, 1. Presses
// beyond the capacity of steps are dropped.
WalkPresses walk_presses_vertical(const gfx::TextInput& input) {
  WalkPresses out;
  for (const gfx::Key key : input.pressed_keys()) {
    if (key != gfx::Key::W && key != gfx::Key::S) continue;
    if (out.count < out.steps.size()) out.steps[out.count++] = key == gfx::Key::W ? -1 : 1;
  }
  return out;
}

// Arrows and W/S compete in one list, so the latest of all four keys decides. The fallback flags
// cover the arrows alone.
std::optional<float> vertical_press_direction(const gfx::TextInput& input) {
  const std::span<const gfx::Key> pressed = input.pressed_keys();
  for (auto key = pressed.rbegin(); key != pressed.rend(); ++key) {
    if (*key == gfx::Key::Up || *key == gfx::Key::W) return -1.0f;
    if (*key == gfx::Key::Down || *key == gfx::Key::S) return 1.0f;
  }
  return arrow_vertical(input);
}

// ---- AxisPress ----

namespace {

int axis_direction(float axis) {
  if (axis < -ListCursor::kAxisThreshold) return -1;
  if (axis > ListCursor::kAxisThreshold) return 1;
  return 0;  // also NaN
}

}  // namespace

// Reports a direction once per push. Holding the axis returns 0, returning to the centre rearms
// it, and swinging straight from up to down reports 1 at once.
int AxisPress::step(float axis) {
  const int direction = axis_direction(axis);
  if (direction == held_) return 0;
  held_ = direction;
  return direction;
}

// Records the axis without reporting it, so a stick already pushed does not count as a new press
// in the next step.
void AxisPress::hold(float axis) {
  held_ = axis_direction(axis);
}

// ---- ListCursor ----

bool ListCursor::move(float vertical, double now) {
  // held_ is updated before the delay test, so a new direction steps immediately while an
  // unchanged one waits until repeat_delay has passed since last_move.
  const int direction = axis_direction(vertical);
  const bool fresh = direction != held_;
  held_ = direction;
  if (!fresh && now - last_move < repeat_delay) return false;
  return step(vertical, now);
}

// Skips the repeat delay, so two quick key presses move two rows. Setting held_ makes a following
// move in the same direction count as a repeat.
bool ListCursor::press(float vertical, double now) {
  held_ = axis_direction(vertical);
  return step(vertical, now);
}

// Starts the repeat delay from now without moving, so an axis still held from earlier must wait
// before it steps.
void ListCursor::hold(float vertical, double now) {
  held_ = axis_direction(vertical);
  last_move = now;
}

// Returns true only when a step was taken. At an end without wrap, last_move stays as it was. With
// wrap and a single row, the step succeeds yet selects the same row.
bool ListCursor::step(float vertical, double now) {
  if (count == 0) return false;
  if (vertical < -kAxisThreshold) {
    if (selected > 0) {
      --selected;
    } else if (wrap) {
      selected = count - 1;
    } else {
      return false;
    }
  } else if (vertical > kAxisThreshold) {
    // Written as selected + 1 < count because count - 1 would wrap round for an unsigned zero.
    if (selected + 1 < count) {
      ++selected;
    } else if (wrap) {
      selected = 0;
    } else {
      return false;
    }
  } else {
    return false;
  }
  last_move = now;
  keep_in_view();
  return true;
}

void ListCursor::set_count(std::size_t rows) {
  count = rows;
  // Shrinking from 10 rows to 4 turns selected 7 into 3. The scroll is only lowered to the new
  // maximum; the selected row is not brought into view here.
  selected = rows == 0 ? 0 : std::min(selected, rows - 1);
  scroll = std::min(scroll, max_scroll());
}

void ListCursor::select(std::size_t row) {
  selected = count == 0 ? 0 : std::min(row, count - 1);
  keep_in_view();
}

// Scrolls by the least amount that shows the selected row whole. With rows of 20, a view of 100, a
// more line and row 5 of 10 selected, the usable view is 80, so scroll goes from 0 to 100 + 20 -
// 80 = 40.
void ListCursor::keep_in_view() {
  const float top = static_cast<float>(selected) * row_height;
  // Below the selected row the more line takes the view's last row, unless
  // the selected row is the last or the view holds one row alone.
  const bool gives_row = more_line && selected + 1 < count && view_height >= 2.0f * row_height;
  const float view = gives_row ? view_height - row_height : view_height;
  if (scroll > top) {
    scroll = top;
  } else if (scroll + view < top + row_height) {
    scroll = top + row_height - view;
  }
}

bool ListCursor::scroll_wheel(float wheel, bool strict) {
  // Must come before the clamp, which would let a NaN through into scroll.
  if (!std::isfinite(wheel)) return false;
  const float size = std::fabs(wheel);
  // A wheel value exactly at the threshold counts unless strict is set.
  if (strict ? !(size > ui::kWheelThreshold) : size < ui::kWheelThreshold) return false;
  // A positive wheel moves towards the first row. The selection stays put, and the call returns
  // true even when the clamp leaves scroll unchanged.
  scroll = std::clamp(scroll - wheel * wheel_step * row_height, 0.0f, max_scroll());
  return true;
}

void ListCursor::fit_view(float room) {
  // Whole rows only: room for 130 with rows of 40 gives a view of 120. A zero, negative or NaN
  // size gives no rows and avoids the division.
  const float rows = row_height > 0.0f && room > 0.0f ? std::floor(room / row_height) : 0.0f;
  const float view = rows * row_height;
  const bool resized = view != view_height;
  view_height = view;
  scroll = std::min(scroll, max_scroll());
  // Only a changed height pulls the selection back into view; otherwise calling this each frame
  // would undo wheel scrolling.
  if (resized && selected < count) keep_in_view();
}

float ListCursor::max_scroll() const {
  return std::max(0.0f, static_cast<float>(count) * row_height + extra_height - view_height);
}

// The range is half open. With rows of 20, scroll 40 and a view of 100, it starts as 2 to 7; a
// more line over 10 rows cuts it to 2 to 6, so row 5 is the last shown, matching keep_in_view.
ListCursor::Range ListCursor::visible_rows() const {
  if (count == 0 || !(row_height > 0.0f) || !std::isfinite(scroll)) return {};
  const auto clamp_row = [this](float row) {
    // Bounds are tested as floats first, since converting a negative, NaN or oversized float to
    // size_t is undefined.
    if (!(row > 0.0f)) return std::size_t{0};
    if (row >= static_cast<float>(count)) return count;
    return static_cast<std::size_t>(row);
  };
  // Row i is whole when i × h ≥ scroll and (i + 1) × h ≤ scroll + view,
  // allowing for the rounding of a scroll that keep_in_view computed.
  const std::size_t first = clamp_row(std::ceil(scroll / row_height - kStationRowSlack));
  std::size_t end = clamp_row(std::floor((scroll + view_height) / row_height + kStationRowSlack));
  // The more line takes the last row only where another row stays shown.
  if (more_line && end < count && end > first + 1) --end;
  return {first, std::max(first, end)};
}

float ListCursor::row_offset(std::size_t row) const {
  return static_cast<float>(row) * row_height - scroll;
}

// ---- menu request and events ----

bool StationMenuRequest::request(ui::ScreenContext& ctx) {
  // The flag limits each object to one queued OpenMenu while it stays set; repeated calls return
  // false.
  if (requested_) return false;
  queue_message(ctx, proto::client_msg::OpenMenu{target_});
  requested_ = true;
  return true;
}

bool is_menu_refresh(const session::ClientEvent& event) {
  const auto* menu = std::get_if<session::MenuEvent>(&event);
  return menu != nullptr && std::holds_alternative<session::menu_event::MenuRefreshNeeded>(*menu);
}

// The pointer refers into the event, so it is valid only while that event lives and is unchanged.
// Any other event gives null.
const proto::MenuState* menu_state_of(const session::ClientEvent& event) {
  const auto* menu = std::get_if<session::MenuEvent>(&event);
  if (menu == nullptr) return nullptr;
  const auto* updated = std::get_if<session::menu_event::MenuStateUpdated>(menu);
  return updated != nullptr ? &updated->state : nullptr;
}

// ---- panel frame and buttons ----

ui::PanelSpec station_panel(std::optional<std::string_view> title, float design_width, float design_height,
                            std::uint8_t border_style) {
  ui::PanelSpec spec;
  spec.title = title;
  spec.design_width = design_width;
  spec.design_height = design_height;
  spec.close_button = true;
  spec.border_style = border_style;
  return spec;
}

ui::PanelLayout StationFrame::layout(const ui::ScreenContext& ctx) const {
  return ui::layout_panel(spec, frame_screen_size(ctx), frame_pointer(ctx), ctx.input().left_pressed);
}

ui::PanelLayout StationFrame::draw(ui::DrawContext& ctx, gfx::Point pointer) const {
  // The pointer is passed in because drawing has no frame input to read, and the press flag is
  // false, so presses are reported through layout alone.
  return ui::draw_panel(ctx.canvas, draw_font(ctx), spec, draw_screen_size(ctx), pointer, false);
}

void draw_hint_line(gfx::Canvas& canvas, const gfx::Font& font, std::string_view hint, const gfx::Rect& strip,
                    float size, gfx::Color colour) {
  const ui::FittedLine fitted = ui::fit_line(ui::FontMeasure(font), hint, strip.w, size, kHintMinSize);
  // Measures the fitted text at its fitted size, since both may differ from what was asked for;
  // centring on the original would be off.
  const gfx::TextMetrics metrics = canvas.measure_text(fitted.text, font, fitted.size);
  canvas.draw_text(fitted.text, {strip.x + (strip.w - metrics.width) / 2.0f, strip.y + (strip.h + metrics.height) / 2.0f},
                   font, fitted.size, colour);
}

// Moves the button before testing the pointer, so hover reflects the new position. Leaving the
// rectangle also clears selected; entering it does not set it.
void place_button(ui::Button& button, gfx::Point origin, gfx::Point pointer) {
  button.rect.x = origin.x;
  button.rect.y = origin.y;
  button.hovered = button.enabled && ui::rect_contains(button.rect, pointer);
  if (!ui::rect_contains(button.rect, pointer)) {
    button.hovered = false;
    button.selected = false;
  }
}

// Tests the stored rectangle rather than hovered, so place_button must have positioned the button
// before this is asked.
bool button_clicked(const ui::Button& button, const ui::ScreenContext& ctx) {
  return button.enabled && ctx.input().left_pressed && ui::rect_contains(button.rect, frame_pointer(ctx)) &&
         ctx.press_aimed_at(button.label);
}

}  // namespace ferrow::screens
