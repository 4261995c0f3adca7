#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "palette.hpp"

// Where the crafting bench puts things inside its panel, in logical pixels
// from the panel's edges, its palette, and the pen its tabs draw text with.
namespace ferrow::screens::bench_layout {

inline constexpr float kSide = 16.0f;        // the lists' and the bottom rule's inset
inline constexpr float kContentTop = 49.0f;  // t, below the tab row
inline constexpr float kListTop = 99.0f;     // the first row's position (t + 50)
inline constexpr float kListWidth = 280.0f;
inline constexpr float kRowRise = 5.0f;  // a row's rectangle starts this far above its position
inline constexpr float kRightPaneLeft = 312.0f;
inline constexpr float kRightPaneInset = 328.0f;  // the right pane is the panel width less this
inline constexpr float kBottomRuleRise = 50.0f;
inline constexpr float kButtonRowRise = 46.0f;
inline constexpr float kButtonHeight = 32.0f;
inline constexpr float kMinButtonWidth = 120.0f;
inline constexpr float kLabelCharWidth = 10.0f;  // a button grows this much per label byte
inline constexpr float kLabelPadding = 40.0f;
inline constexpr float kHeaderTop = 20.0f;    // a list header's baseline below t
inline constexpr float kHeaderRule = 30.0f;   // the rule under it
inline constexpr float kDetailInset = 20.0f;  // the right pane's texts from its edges
inline constexpr float kTextDown = 17.0f;     // a row's baseline below its rectangle's top
// The tab row lies inside the panel's border and stops this far (at design
// size) short of its right edge, clear of the close box (44 from the edge).
inline constexpr float kPanelBorder = 2.0f;
inline constexpr float kTabRowRightRoom = 50.0f;
// Lists and the right pane end this far above the bottom rule.
inline constexpr float kListRuleGap = 6.0f;
inline constexpr float kPaneRuleGap = 8.0f;
// A list's scroll bar in the strip between its rows and the right pane.
inline constexpr float kScrollTrack = 4.0f;

// The tab row of a panel drawn at `scale`: where the tabs are drawn and pressed.
inline gfx::Rect tab_row(const gfx::Rect& panel, float scale) {
  const float left = panel.x + kPanelBorder;
  const float right = panel.x + panel.w - kTabRowRightRoom * scale;
  return {left, panel.y + kPanelBorder, std::max(right - left, 0.0f), ui::kTabHeight};
}

// Where a tab says that its state did not come: under the tab row, above
// the bottom rule.
inline gfx::Rect wait_area(const gfx::Rect& panel) {
  return {panel.x + kSide, panel.y + kContentTop, std::max(panel.w - 2.0f * kSide, 0.0f),
          std::max(panel.h - kContentTop - kBottomRuleRise, 0.0f)};
}

// The right pane's height (ch), ending above the bottom rule.
inline float pane_height(const gfx::Rect& panel) {
  return std::max(panel.h - kListTop - kPaneRuleGap, 0.0f);
}

// The lowest a list's row may reach: just above the bottom rule.
inline float list_bottom(const gfx::Rect& panel) {
  return panel.y + panel.h - kBottomRuleRise - kListRuleGap;
}

// A list's box: its rows' band, from the first row's rectangle down to the
// cursor's view or the bottom rule, with the scroll bar's strip.
inline gfx::Rect list_box(const gfx::Rect& panel, const ListCursor& list) {
  const float top = panel.y + kListTop - kRowRise;
  return {panel.x + kSide, top, kListWidth + ui::kListCueWidth,
          std::clamp(list_bottom(panel) - top, 0.0f, std::max(list.view_height, 0.0f))};
}

// While it lives, what is drawn belongs to the list of the rows in view,
// noted with its hidden count; at its end it draws the scroll bar while
// rows are hidden.
class ListFrame {
 public:
  template <class Rows>
  ListFrame(gfx::Canvas& canvas, const gfx::Rect& panel, const ListCursor& list, const Rows& rows)
      : canvas_(canvas),
        box_(list_box(panel, list)),
        total_(list.count),
        first_(rows.empty() ? 0 : rows.front().row),
        shown_(std::min(rows.size(), list.count)) {
    const std::size_t hidden = total_ - shown_;
    canvas_.begin_region({gfx::RegionKind::List, box_,
                          static_cast<std::uint32_t>(std::min<std::size_t>(hidden, UINT32_MAX))});
  }
  ~ListFrame() {
    if (shown_ < total_) {
      ui::draw_scroll_bar(canvas_,
                          {box_.x + kListWidth + (ui::kListCueWidth - kScrollTrack) / 2.0f, box_.y, kScrollTrack, box_.h},
                          shown_, total_, first_);
    }
    canvas_.end_region();
  }
  ListFrame(const ListFrame&) = delete;
  ListFrame& operator=(const ListFrame&) = delete;

 private:
  gfx::Canvas& canvas_;
  gfx::Rect box_;
  std::size_t total_;
  std::size_t first_;
  std::size_t shown_;
};

using palette::kGold;
using palette::kWhite;
inline constexpr gfx::Color kMuted{0.471f, 0.471f, 0.565f, 1.0f};
using palette::kLight;
inline constexpr gfx::Color kDim{0.314f, 0.314f, 0.376f, 1.0f};
inline constexpr gfx::Color kDimHalf{0.314f, 0.314f, 0.376f, 0.5f};
using palette::kGreen;
using palette::kRed;
inline constexpr gfx::Color kRedSoft{0.784f, 0.314f, 0.314f, 0.8f};
inline constexpr gfx::Color kSky{0.392f, 0.784f, 1.0f, 1.0f};
inline constexpr gfx::Color kSkyFaint{0.392f, 0.784f, 1.0f, 0.16f};
inline constexpr gfx::Color kSkyBorder{0.392f, 0.784f, 1.0f, 0.78f};
inline constexpr gfx::Color kAzure{0.392f, 0.627f, 1.0f, 1.0f};
inline constexpr gfx::Color kBlue{0.235f, 0.353f, 0.627f, 1.0f};
inline constexpr gfx::Color kPanelDark{0.102f, 0.102f, 0.18f, 1.0f};
using palette::kRule;
inline constexpr gfx::Color kRowHighlight{0.157f, 0.157f, 0.251f, 1.0f};
inline constexpr gfx::Color kPaneFill{0.039f, 0.039f, 0.059f, 1.0f};
inline constexpr gfx::Color kBadgeFill{0.078f, 0.157f, 0.216f, 1.0f};

struct Pen {
  gfx::Canvas& canvas;
  gfx::Font font;

  void text(std::string_view line, float x, float y, float size, gfx::Color colour) const {
    canvas.draw_text(line, {x, y}, font, ui::text_pixel_size(size), colour);
  }
  void fitted(std::string_view line, float x, float y, float size, float width, gfx::Color colour) const {
    text(ui::truncate_to_width(font, line, width, size), x, y, size, colour);
  }
  [[nodiscard]] float width(std::string_view line, float size) const {
    return canvas.measure_text(line, font, ui::text_pixel_size(size)).width;
  }
  void centred(std::string_view line, float centre, float y, float size, gfx::Color colour) const {
    text(line, centre - width(line, size) / 2.0f, y, size, colour);
  }
};

}  // namespace ferrow::screens::bench_layout
