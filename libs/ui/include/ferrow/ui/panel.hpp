#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::ui {

// Immediate-mode widgets of the menu and station screens: a panel fitted to the
// window, buttons, a row of tabs and a list of clickable rectangles. Nothing here
// keeps state between frames beyond what the owner stores in the records; the owner
// lays out, hit-tests and draws them every frame. Coordinates are logical window
// pixels, origin top left, y down.

// True when `point` lies in `rect`: left and top edges inclusive, right and bottom
// exclusive.
[[nodiscard]] bool rect_contains(const gfx::Rect& rect, gfx::Point point);

inline constexpr std::int32_t kPanelRightAnchored = 1;
// The veil behind a panel whose PanelSpec gives no opacity.
inline constexpr float kDefaultBackdropAlpha = 0.7f;

// What a panel looks like at scale 1.
struct PanelSpec {
  std::optional<float> backdrop_alpha;  // absent: kDefaultBackdropAlpha; 0 or less: no veil
  std::optional<std::string_view> title;
  std::int32_t anchor = 0;  // kPanelRightAnchored, or centred
  float design_width = 0.0f;
  float design_height = 0.0f;  // a right-anchored panel runs the window's height instead
  bool close_button = false;   // a close glyph in the top-right corner
  std::uint8_t border_style = 0;  // 0 to 4, the border colour
};

// Where a panel lies this frame and what happened to its close glyph.
//
// A panel shrinks to fit a small window, and what it holds must shrink with it:
// contents laid out at design offsets go through `at` and `scaled`, which give
// them in the panel's scale, so nothing placed inside the design size leaves a
// shrunk panel.
struct PanelLayout {
  gfx::Rect rect;
  gfx::Rect content;  // inside the margins, above a strip left for buttons
  float scale = 0.0f;  // 0 to 1
  bool close_clicked = false;
  bool close_hovered = false;

  // A length of the design, at the panel's scale.
  [[nodiscard]] float scaled(float design) const { return design * scale; }
  // A rectangle given at design offsets from the content's top-left corner.
  [[nodiscard]] gfx::Rect at(float x, float y, float w, float h) const {
    return {content.x + x * scale, content.y + y * scale, w * scale, h * scale};
  }
  // The strip under the content left for buttons and key hints, inside the margins.
  [[nodiscard]] gfx::Rect button_strip() const;
};

// Fits the panel into a window of `screen` logical size: centred and scaled down to
// fit, or (right-anchored) down the right edge with 20-pixel margins. Scale and
// sizes never go below 0, also for a window of 40 pixels or less.
[[nodiscard]] PanelLayout layout_panel(const PanelSpec& spec, gfx::Point screen, gfx::Point pointer,
                                       bool left_pressed);
// Lays the panel out and draws its veil, body, border, title and close glyph.
PanelLayout draw_panel(gfx::Canvas& canvas, const gfx::Font& font, const PanelSpec& spec, gfx::Point screen,
                       gfx::Point pointer, bool left_pressed);

// The room a titled panel's title bar leaves right of its title and left of
// its close glyph (of its right edge without one), and the title's baseline:
// where a panel says its state beside its name. `right` is never left of
// `left`; none without a title.
struct TitleBarRoom {
  float left = 0.0f;
  float right = 0.0f;
  float baseline = 0.0f;
};
[[nodiscard]] std::optional<TitleBarRoom> title_bar_room(gfx::Canvas& canvas, const gfx::Font& font,
                                                         const PanelSpec& spec, const PanelLayout& layout);

// The colour schemes of a button; a value above TextOnly draws as Grey.
enum class ButtonStyle : std::uint8_t {
  Green = 0,  // the only style that shows `selected`
  Orange = 1,
  Teal = 2,
  Grey = 3,
  Blue = 4,
  Slate = 5,
  Red = 6,
  Lime = 7,
  TextOnly = 8,
};

enum class ButtonMode : std::int32_t { Plain = 0, Progress = 1 };

struct Button {
  std::string label;
  std::optional<std::string> progress_label;  // shown instead of `label` in progress mode
  ButtonMode mode = ButtonMode::Plain;
  float progress = 0.0f;  // the fill fraction in progress mode
  gfx::Rect rect;
  bool enabled = true;
  bool hovered = false;
  bool selected = false;  // pressed or chosen
  ButtonStyle style = ButtonStyle::Green;
};

// The text size of button and tab labels.
inline constexpr float kButtonTextSize = 16.0f;
// A label that does not fit its button at kButtonTextSize is set smaller, down to
// this size, and cut with "..." when it still does not fit.
inline constexpr float kMinButtonTextSize = 12.0f;
// The label keeps this far from each side of its button, inside the border.
inline constexpr float kButtonLabelInset = 4.0f;

// Draws the button as its owner set it up; tests no input. The label always
// lies inside the button (see kMinButtonTextSize).
void draw_button(gfx::Canvas& canvas, const gfx::Font& font, const Button& button);

// Rectangles for `count` buttons side by side in `area`, `gap` apart, each
// `width` wide or narrower so the row fits, as tall as the area; the row starts
// at the area's left, centre or right. Buttons never overlap.
enum class RowAlign : std::uint8_t { Left, Centre, Right };
[[nodiscard]] std::vector<gfx::Rect> button_row(const gfx::Rect& area, std::size_t count, float width, float gap,
                                                RowAlign align = RowAlign::Centre);
// Rectangles for `count` buttons one under another from the top of `area`, as
// wide as the area, each `height` tall or lower so the column fits, on a pitch
// of height + gap. Buttons never overlap.
[[nodiscard]] std::vector<gfx::Rect> button_column(const gfx::Rect& area, std::size_t count, float height,
                                                   float gap);

inline constexpr float kTabHeight = 40.0f;

struct TabBar {
  std::optional<std::size_t> hovered;
  std::vector<std::string> labels;  // one per tab
  std::size_t selected = 0;
};

// Draws the tabs side by side across `width` from (x, y); nothing without labels.
// A label that does not fit its tab is set smaller or cut, as a button's is.
void draw_tab_bar(gfx::Canvas& canvas, const gfx::Font& font, const TabBar& bar, float x, float y, float width);

// Clickable rectangles of an owner, tested in list order.
struct HitRectList {
  struct Entry {
    std::uint64_t id = 0;
    gfx::Rect rect;
  };
  std::vector<Entry> entries;
  std::uint64_t last_hit = 0;  // the id the last successful hit test found
  // The first rectangle's left edge, width and top edge, as set_hit_rects last stored.
  float first_x = 0.0f;
  float first_width = 0.0f;
  float first_y = 0.0f;
};

// The id of the first entry containing `point` (also kept in `last_hit`); nothing,
// with `last_hit` unchanged, on a miss.
std::optional<std::uint64_t> hit_test_rects(HitRectList& list, gfx::Point point);
// Replaces the entries by `rects`, with ids 0, 1, 2, ... in order; a non-empty list
// also stores its first rectangle's x, width and y.
void set_hit_rects(HitRectList& list, std::span<const gfx::Rect> rects);

}  // namespace ferrow::ui
