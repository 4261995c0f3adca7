#include "ferrow/screens/controls_help_screen.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "ferrow/ui/text_fit.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr Color kPanelFill{0.059f, 0.059f, 0.098f, 1.0f};
constexpr Color kPanelOutline{0.235f, 0.353f, 0.627f, 1.0f};
constexpr Color kHintGrey{0.471f, 0.471f, 0.565f, 1.0f};
constexpr float kOutlineThickness = 2.0f;

constexpr std::string_view kTitle = "Controls";
constexpr float kTitleSize = 22.0f;
constexpr gfx::Point kTitleOffset{150.0f, 30.0f};
constexpr std::string_view kCloseLabel = "Close";

constexpr float kFpsSize = 16.0f;
constexpr float kFpsRightMargin = 10.0f;
constexpr float kFpsBaseline = 20.0f;
// Far above any frame rate; keeps the rounding inside a long.
constexpr float kFpsCeiling = 1.0e6f;

}  // namespace

gfx::Point help_panel_origin(gfx::Point screen) {
  return {(screen.x - kHelpPanelWidth) / 2.0f, (screen.y - kHelpPanelHeight) / 2.0f};
}

gfx::Rect help_close_rect(gfx::Point screen) {
  const gfx::Point origin = help_panel_origin(screen);
  return {origin.x + kHelpCloseButton.x, origin.y + kHelpCloseButton.y, kHelpCloseButton.w, kHelpCloseButton.h};
}

void draw_controls_help(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point screen, const ui::Button& close) {
  const gfx::Point origin = help_panel_origin(screen);
  const gfx::Rect panel{origin.x, origin.y, kHelpPanelWidth, kHelpPanelHeight};
  canvas.draw_rect(panel, kPanelFill);
  canvas.draw_rect_outline(panel, kOutlineThickness, kPanelOutline);
  canvas.draw_text(kTitle, {origin.x + kTitleOffset.x, origin.y + kTitleOffset.y}, font,
                   ui::text_pixel_size(kTitleSize), gfx::kWhite);
  const std::uint16_t size = ui::text_pixel_size(kHelpLineSize);
  for (std::size_t i = 0; i < kHelpLines.size(); ++i) {
    const float baseline = origin.y + kHelpFirstBaseline + kHelpLineStep * static_cast<float>(i);
    canvas.draw_text(kHelpLines[i], {origin.x + kHelpLineLeft, baseline}, font, size, gfx::kWhite);
  }
  ui::draw_button(canvas, font, close);
}

std::string fps_line(float fps) {
  const float shown = std::isfinite(fps) && fps > 0.0f ? std::fmin(fps, kFpsCeiling) : 0.0f;
  return "FPS: " + std::to_string(std::lround(shown));
}

ControlsHelpScreen::ControlsHelpScreen() {
  close_.label = std::string(kCloseLabel);
  close_.rect = kHelpCloseButton;
  close_.style = ui::ButtonStyle::Grey;
}

ui::ScreenTransition ControlsHelpScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  const gfx::Rect rect = help_close_rect(frame_screen_size(ctx));
  place_button(close_, {rect.x, rect.y}, frame_pointer(ctx));
  if (button_clicked(close_, ctx)) {
    close_.selected = true;
    queue_close(ctx);
  }
  return ui::screen_transition::None{};
}

void ControlsHelpScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (action.kind == ui::InputActionKind::KeyH || action.kind == ui::InputActionKind::KeyEscape) queue_close(ctx);
}

void ControlsHelpScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  const gfx::Point screen = draw_screen_size(ctx);
  draw_controls_help(ctx.canvas, font, screen, close_);
  const std::string fps = fps_line(ctx.fps);
  const std::uint16_t size = ui::text_pixel_size(kFpsSize);
  const float width = ctx.canvas.measure_text(fps, font, size).width;
  ctx.canvas.draw_text(fps, {screen.x - width - kFpsRightMargin, kFpsBaseline}, font, size, kHintGrey);
}

}  // namespace ferrow::screens
