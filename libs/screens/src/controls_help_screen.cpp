/*
 * Lays out and draws the controls help: a fixed-size centred panel with a title, two columns of
 * key lines, a Close button and the frame rate. The split of the lines and the panel's height are
 * worked out at compile time from kHelpLines, so a longer table makes a taller panel. help_layout
 * is the one source of positions: update places the button from it and draw takes the panel from
 * it. Drawing uses the button's own rectangle, so update must run before draw. A click and a key
 * both close through queue_close, not through update's return value.
 */
#include "ferrow/screens/controls_help_screen.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ferrow/ui/text_fit.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr Color kPanelFill{0.059f, 0.059f, 0.098f, 1.0f};
constexpr Color kPanelOutline{0.235f, 0.353f, 0.627f, 1.0f};
constexpr Color kControlsHelpHintGrey{0.471f, 0.471f, 0.565f, 1.0f};
constexpr float kOutlineThickness = 2.0f;

constexpr std::string_view kControlsHelpTitle = "Controls";
constexpr float kControlsHelpTitleSize = 22.0f;
constexpr float kControlsHelpTitleBaseline = 30.0f;
constexpr std::string_view kCloseLabel = "Close";

constexpr float kFpsSize = 16.0f;
// The frame rate stands in the panel's top right corner, on the title's line:
// the window's corner belongs to what the screens beneath show there (the
// guest bar's Create Account button).
constexpr float kFpsRightMargin = 16.0f;
// Far above any frame rate; keeps the rounding inside a long.
constexpr float kFpsCeiling = 1.0e6f;

// The group header that splits the lines into the two most even columns.
constexpr std::size_t second_column_start() {
  // A header is a filled line after an empty one. With 20 lines and headers at 6 and 11 the taller
  // columns are 14 and 11 rows, so 11 wins; on a tie the earlier header stays. The table needs at
  // least one such header: 0 means none, and kSecondColumn - 1 below would wrap.
  std::size_t best = 0;
  std::size_t best_rows = kHelpLines.size();
  for (std::size_t i = 1; i < kHelpLines.size(); ++i) {
    if (kHelpLines[i].empty() || !kHelpLines[i - 1].empty()) continue;
    const std::size_t rows = std::max(i, kHelpLines.size() - i);
    if (rows < best_rows) {
      best = i;
      best_rows = rows;
    }
  }
  return best;
}
constexpr std::size_t kSecondColumn = second_column_start();
// The rows the taller column takes, its trailing blank line left out.
constexpr std::size_t kColumnRows = std::max(kSecondColumn - 1, kHelpLines.size() - kSecondColumn);
// Measured from the panel's top, like the two values after it: ten rows put the last baseline nine
// steps below the first.
constexpr float kLastBaseline = kHelpFirstBaseline + kHelpLineStep * static_cast<float>(kColumnRows - 1);
constexpr float kCloseTop = kLastBaseline + kHelpCloseGap;
constexpr float kHelpPanelHeight = kCloseTop + kHelpCloseHeight + kHelpBottomGap;

}  // namespace

HelpLayout help_layout(gfx::Point screen) {
  HelpLayout out;
  // Halving the spare room centres the panel; a window smaller than the panel gives a negative
  // origin, as nothing is clamped.
  out.panel = {(screen.x - kHelpPanelWidth) / 2.0f, (screen.y - kHelpPanelHeight) / 2.0f, kHelpPanelWidth,
               kHelpPanelHeight};
  out.close = {out.panel.x + (kHelpPanelWidth - kHelpCloseWidth) / 2.0f, out.panel.y + kCloseTop, kHelpCloseWidth,
               kHelpCloseHeight};
  out.second_column = kSecondColumn;
  return out;
}

void draw_controls_help(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point screen, const ui::Button& close) {
  const HelpLayout layout = help_layout(screen);
  const gfx::Rect& panel = layout.panel;
  const gfx::RegionScope region(canvas, {gfx::RegionKind::Panel, panel});
  canvas.draw_rect(panel, kPanelFill);
  canvas.draw_rect_outline(panel, kOutlineThickness, kPanelOutline);
  const std::uint16_t title_size = ui::text_pixel_size(kControlsHelpTitleSize);
  const float title_width = canvas.measure_text(kControlsHelpTitle, font, title_size).width;
  canvas.draw_text(kControlsHelpTitle,
                   {panel.x + (panel.w - title_width) / 2.0f, panel.y + kControlsHelpTitleBaseline}, font,
                   title_size, gfx::kWhite);
  const ui::FontMeasure measure(font);
  for (std::size_t i = 0; i < kHelpLines.size(); ++i) {
    // An empty line draws nothing but still uses up its row, which makes the gap between groups.
    if (kHelpLines[i].empty()) continue;
    const bool second = i >= layout.second_column;
    // Rows count from 0 again in the second column, so both columns start on the same baseline.
    const std::size_t row = second ? i - layout.second_column : i;
    const float x = panel.x + kHelpLineLeft + (second ? kHelpColumnStep : 0.0f);
    const float baseline = panel.y + kHelpFirstBaseline + kHelpLineStep * static_cast<float>(row);
    // The fitted size may differ from kHelpLineSize, so the text must be drawn at line.size.
    const ui::FittedLine line = ui::fit_line(measure, kHelpLines[i], kHelpColumnWidth, kHelpLineSize, kHelpMinLineSize);
    canvas.draw_text(line.text, {x, baseline}, font, line.size, gfx::kWhite);
  }
  ui::draw_button(canvas, font, close);
}

std::string fps_line(float fps) {
  // NaN, infinity and negative rates become 0, since lround has no useful result for them; 59.6
  // reads "FPS: 60".
  const float shown = std::isfinite(fps) && fps > 0.0f ? std::fmin(fps, kFpsCeiling) : 0.0f;
  return "FPS: " + std::to_string(std::lround(shown));
}

ControlsHelpScreen::ControlsHelpScreen() {
  close_.label = std::string(kCloseLabel);
  close_.rect = {0.0f, 0.0f, kHelpCloseWidth, kHelpCloseHeight};
  close_.style = ui::ButtonStyle::Grey;
}

ui::ScreenTransition ControlsHelpScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  const gfx::Rect rect = help_layout(frame_screen_size(ctx)).close;
  place_button(close_, {rect.x, rect.y}, frame_pointer(ctx));
  return ui::screen_transition::None{};
}

void ControlsHelpScreen::handle_clicks(ui::ScreenContext& ctx) {
  if (button_clicked(close_, ctx)) {
    close_.selected = true;
    queue_close(ctx);
  }
}

void ControlsHelpScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  // Enter confirms Close, the help's one button; an H or the Enter of a
  // sentence typed as if into the chat is the chat's.
  const bool closing = action.kind == ui::InputActionKind::KeyH ||
                       action.kind == ui::InputActionKind::KeyEscape || is_accept(action);
  if (closing && ctx.key_aimed_at(action, kCloseMeaning)) queue_close(ctx);
}

void ControlsHelpScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  const gfx::Point screen = draw_screen_size(ctx);
  draw_controls_help(ctx.canvas, font, screen, close_);
  const gfx::Rect panel = help_layout(screen).panel;
  // The region opened in draw_controls_help ended when it returned, so the frame rate needs its
  // own to count as part of the panel.
  const gfx::RegionScope region(ctx.canvas, {gfx::RegionKind::Panel, panel});
  const std::string fps = fps_line(ctx.fps);
  const std::uint16_t size = ui::text_pixel_size(kFpsSize);
  const float width = ctx.canvas.measure_text(fps, font, size).width;
  // The width is measured each frame because the digits change: a 60 wide text in a panel ending
  // at 900 starts at 824.
  ctx.canvas.draw_text(fps, {panel.x + panel.w - width - kFpsRightMargin, panel.y + kControlsHelpTitleBaseline},
                       font, size, kControlsHelpHintGrey);
}

}  // namespace ferrow::screens
