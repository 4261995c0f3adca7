#include "ferrow/screens/pause_menu_screen.hpp"
#include "ferrow/ui/ui_action.hpp"

#include <string_view>

namespace ferrow::screens {
namespace {

constexpr std::string_view kPauseTitle = "MENU";
constexpr std::uint8_t kPauseBorderStyle = 0;

struct ButtonSpec {
  std::string_view label;
  ui::ButtonStyle style;
  float top;  // below the panel's top edge, unscaled
};

constexpr std::array<ButtonSpec, PauseMenuScreen::kButtonCount> kButtons = {{
    {"Resume", ui::ButtonStyle::Green, 60.0f},
    {"Settings", ui::ButtonStyle::Grey, 115.0f},
    {"Log Out", ui::ButtonStyle::Orange, 170.0f},
    {"Exit Game", ui::ButtonStyle::Red, 225.0f},
}};

// The action each button queues, in button order.
void queue_button_action(ui::ScreenContext& ctx, std::size_t index) {
  switch (index) {
    case PauseMenuScreen::kResume:
      queue_close(ctx);
      break;
    case PauseMenuScreen::kSettings:
      ctx.actions.push_back(ui::ui_action::OpenSettings{});
      break;
    case PauseMenuScreen::kLogOut:
      ctx.actions.push_back(ui::ui_action::LogOut{});
      break;
    default:
      ctx.actions.push_back(ui::ui_action::ExitGame{});
      break;
  }
}

}  // namespace

PauseMenuScreen::PauseMenuScreen(bool no_exit)
    : no_exit_(no_exit),
      frame_{station_panel(kPauseTitle, kDesignWidth, no_exit ? kNoExitDesignHeight : kDesignHeight,
                           kPauseBorderStyle)} {
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    buttons_[i].label = std::string(kButtons[i].label);
    buttons_[i].style = kButtons[i].style;
    buttons_[i].rect = {0.0f, 0.0f, kButtonWidth, kButtonHeight};
  }
  buttons_[kExitGame].enabled = !no_exit_;
}

ui::ScreenTransition PauseMenuScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  pointer_ = frame_pointer(ctx);
  const ui::PanelLayout layout = frame_.layout(ctx);
  const float x = layout.rect.x + (layout.rect.w - kButtonWidth) / 2.0f;
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    place_button(buttons_[i], {x, layout.rect.y + kButtons[i].top}, pointer_);
  }
  if (!ctx.input().left_pressed) return ui::screen_transition::None{};
  if (layout.close_clicked) {
    queue_close(ctx);
    return ui::screen_transition::None{};
  }
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    if (!button_clicked(buttons_[i], ctx)) continue;
    buttons_[i].selected = true;
    queue_button_action(ctx, i);
    break;
  }
  return ui::screen_transition::None{};
}

void PauseMenuScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  close_on_cancel(ctx, action);
}

void PauseMenuScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  frame_.draw(ctx, pointer_);
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    if (i == kExitGame && no_exit_) continue;
    ui::draw_button(ctx.canvas, font, buttons_[i]);
  }
}

}  // namespace ferrow::screens
