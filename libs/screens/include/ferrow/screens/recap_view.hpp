#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_state.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/panel.hpp"

// What the death and extraction recaps share: the ordering of the items by
// value, the item lines, the scrolling item list, the time text and the
// button and panel geometry.
namespace ferrow::screens {

// The recaps' appear timer rises this fast; input counts from kRecapInputFade on.
inline constexpr float kRecapFadeRate = 2.0f;
inline constexpr float kRecapInputFade = 0.1f;
inline constexpr float kRecapButtonWidth = 300.0f;
inline constexpr float kRecapButtonHeight = 50.0f;
// The buttons' top lies this far above the panel's bottom edge, and their key
// hint's baseline kRecapHintBelow under their top, inside the panel.
inline constexpr float kRecapButtonFromBottom = 90.0f;
inline constexpr float kRecapHintBelow = 70.0f;
inline constexpr float kRecapRowHeight = 25.0f;
inline constexpr float kRecapListHeight = 150.0f;
inline constexpr float kRecapWheelStep = 30.0f;
inline constexpr std::size_t kRecapTopItems = 3;
inline constexpr std::size_t kRecapKillLines = 5;

// The worth of a stack for the ordering: the definition's value times the
// quantity, in 64 bits so a huge stack never wraps, then for a graded item
// rounded up after the grade factor (1.0, 1.3, 1.7, 2.5), saturated to 32 bits.
[[nodiscard]] std::uint32_t recap_value(std::uint32_t def_value, std::uint32_t quantity,
                                        std::optional<ItemGrade> grade);
// The same for an item; a kind without a definition is worth 0.
[[nodiscard]] std::uint32_t recap_item_value(const GridItem& item);

// One item as the recap lists it.
struct RecapItemLine {
  std::string text;  // "  {graded name}", with " x{quantity}" from 2 on
  std::optional<ItemGrade> grade;
  // The bytes of " x{quantity}" at the end of `text` (0 for a single item):
  // a line too long for its column is cut before them.
  std::size_t count_bytes = 0;
};

// The lines of `items`, most valuable first; equal values keep their order.
[[nodiscard]] std::vector<RecapItemLine> recap_item_lines(const std::vector<GridItem>& items);

// The kill table's entries with the most kills first, equal counts by name
// (byte order), at most five; names are bounded for display.
struct RecapKill {
  std::string name;
  std::uint32_t count = 0;
};
[[nodiscard]] std::vector<RecapKill> recap_top_kills(const proto::KillsByType& kills);

// "{s}s" below a minute, else "{m}m {s}s"; the seconds truncated and saturated.
[[nodiscard]] std::string recap_time_text(float seconds);

// A recap button of the standard size with its left edge at `x`, its top
// kRecapButtonFromBottom above the bottom of the recap panel in a window of
// `screen` logical size.
[[nodiscard]] gfx::Rect recap_button_rect(float x, gfx::Point screen);

// The grade colours of one recap: index 0-3 by grade, 4 for ungraded.
struct RecapPalette {
  std::array<gfx::Color, 5> top;
  std::array<gfx::Color, 5> list;
};

// The right column's ranked items: "Most Valuable:" with the top three, then
// "All Items:" in a window of six whole rows that scrolls with the wheel and
// the keys (Up and Down, W and S, one row a press). While it
// hides items, a scroll bar beside the rows shows where it stands, a line
// under them says how many more follow and one beside "All Items:" how many
// lie above. Drawing and scrolling cost the same for 10 items as for 10,000.
class RecapItemList {
 public:
  explicit RecapItemList(const std::vector<GridItem>& items) : lines_(recap_item_lines(items)) {}

  [[nodiscard]] bool empty() const { return lines_.empty(); }
  [[nodiscard]] const std::vector<RecapItemLine>& lines() const { return lines_; }
  // The scroll offset in pixels; the window shows whole rows from first_row().
  [[nodiscard]] float scroll() const { return scroll_; }
  [[nodiscard]] float max_scroll() const;
  // The first item the window shows: the row the offset has come nearest to.
  [[nodiscard]] std::size_t first_row() const;
  // One frame's wheel amount; 0 and non-finite amounts do nothing.
  void scroll_by(float wheel);
  // In the screen's update: moves a row for each press of W or S this frame
  // (when `accepts`, the recap taking input), and notes the frame's vertical
  // presses (the arrows scroll with their own actions), so the same frame's
  // navigation axis does not scroll again.
  void take_vertical_presses(const gfx::TextInput& input, bool accepts);
  // Up or Down (or a new vertical direction of the navigation axis) moves the
  // window one row. Answers whether the action was such a key, also at an end.
  bool scroll_key(const ui::InputAction& action);
  // Draws from the top of the right column's body at (x, cy + 90), the rows
  // and their cues no wider than `width`.
  void draw(gfx::Canvas& canvas, const gfx::Font& font, float x, float width, float cy,
            const RecapPalette& palette) const;

 private:
  void scroll_rows(int rows);
  void draw_cues(gfx::Canvas& canvas, const gfx::Font& font, const ui::ClippedList& rows, float heading_right,
                 float heading_baseline) const;

  std::vector<RecapItemLine> lines_;
  float scroll_ = 0.0f;
  AxisPress vertical_;
};

// The panel of a recap, centred at 700 x 540 with its close mark shown (the mark
// has no action: a recap closes through its buttons and keys).
[[nodiscard]] ui::PanelSpec recap_panel_spec(std::string_view title, std::uint8_t border_style);

// The recap colours.
inline constexpr gfx::Color kRecapDim = gfx::Color::from_rgba8(120, 120, 144);
inline constexpr gfx::Color kRecapLabel = gfx::Color::from_rgba8(200, 200, 212);
inline constexpr gfx::Color kRecapAmber = gfx::Color::from_rgba8(230, 200, 50);
inline constexpr gfx::Color kRecapRed = gfx::Color::from_rgba8(200, 80, 80);
inline constexpr gfx::Color kRecapGreen = gfx::Color::from_rgba8(80, 220, 100);
inline constexpr gfx::Color kRecapRule = gfx::Color::from_rgba8(42, 42, 58);
inline constexpr gfx::Color kRecapHoverFill = gfx::Color::from_rgba8(40, 40, 64);

// The parts both recaps draw alike: the subtitle centred under the title and the rule.
void draw_recap_heading(gfx::Canvas& canvas, const gfx::Font& font, const ui::PanelLayout& panel,
                        std::string_view subtitle);
// A recap button: its fill by hover, a 2-pixel outline and the centred label.
void draw_recap_button(gfx::Canvas& canvas, const gfx::Font& font, const gfx::Rect& rect,
                       std::string_view label, gfx::Color fill, gfx::Color accent, bool hovered);
// A dim hint centred on `centre_x` at baseline `y`.
void draw_recap_hint(gfx::Canvas& canvas, const gfx::Font& font, std::string_view hint, float centre_x,
                     float y);
// The x of a recap's left (statistics) and right (items) columns.
[[nodiscard]] float recap_left_column(const ui::PanelLayout& panel);
[[nodiscard]] float recap_right_column(const ui::PanelLayout& panel);
// The right column: its heading, then the ranked items or, with none, `empty_line`.
void draw_recap_items(gfx::Canvas& canvas, const gfx::Font& font, const ui::PanelLayout& panel,
                      const RecapItemList& items, std::string_view heading, gfx::Color heading_colour,
                      std::string_view empty_line, const RecapPalette& palette);
// The label and value text of a statistic at (x, y) and (x + 200, y).
void draw_recap_stat(gfx::Canvas& canvas, const gfx::Font& font, std::string_view label,
                     std::string_view value, float x, float y);

}  // namespace ferrow::screens

namespace ferrow::screens {

// The appear timer of a recap: 0 when shown, rising to 1; input counts once
// it reaches kRecapInputFade (0.05 s after the recap appeared).
class RecapFade {
 public:
  void advance(float dt);
  [[nodiscard]] bool accepts_input() const { return value_ >= kRecapInputFade; }
  [[nodiscard]] float value() const { return value_; }

 private:
  float value_ = 0.0f;
};

// Whether an input action dismisses a recap: Space, Enter or Escape.
[[nodiscard]] bool dismisses_recap(const ui::InputAction& action);

}  // namespace ferrow::screens
