#include "ferrow/screens/pause_menu_screen.hpp"

#include <string>
#include <string_view>

#include "ferrow/screens/leave_question.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::screens {
namespace {

constexpr std::string_view kPauseTitle = "MENU";
constexpr std::uint8_t kPauseBorderStyle = 0;
constexpr float kPauseHintSize = 13.0f;
constexpr float kHintInset = 10.0f;      // the hint keeps this far from the panel's sides
constexpr float kHintBorderGap = 4.0f;   // and from its bottom border
constexpr gfx::Color kPauseHintColour{0.471f, 0.471f, 0.565f, 1.0f};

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

std::array<ui::Button*, PauseMenuScreen::kButtonCount> PauseMenuScreen::button_list() {
  return {&buttons_[kResume], &buttons_[kSettings], &buttons_[kLogOut], &buttons_[kExitGame]};
}

void PauseMenuScreen::choose(ui::ScreenContext& ctx, std::size_t index) {
  buttons_[index].selected = true;
  const bool leaves = index == kLogOut || index == kExitGame;
  if (leaves) leave_dialog_ = leave_question(index == kLogOut ? LeaveBy::LogOut : LeaveBy::ExitGame, ctx);
  if (!leaves || !leave_dialog_) {
    queue_button_action(ctx, index);
    return;
  }
  leaving_by_ = index;
  // The question stands over the menu: the frame's later presses were not
  // meant for it.
  ctx.end_presses();
}

void PauseMenuScreen::answer_leave_dialog(ui::ScreenContext& ctx) {
  const ui::ConfirmResult answer = leave_dialog_->result;
  leave_dialog_.reset();
  if (answer == ui::ConfirmResult::Confirmed) {
    queue_button_action(ctx, leaving_by_);
  } else if (answer == ui::ConfirmResult::Offered) {
    // The menu stays under the account form: once the account is secured,
    // the same button leaves at one press.
    ctx.actions.push_back(ui::ui_action::OpenAccountUpgrade{});
  } else if (opened_for_close_) {
    // Staying after the window's close: back to where the player was.
    queue_close(ctx);
  }
  opened_for_close_ = false;
}

void PauseMenuScreen::on_window_close(ui::ScreenContext& ctx, bool opened_for_it) {
  // Without Exit Game the player cannot leave by the menu, nor by the window.
  if (no_exit_) return;
  if (leave_dialog_) {
    // Asked again while the question is up: the player means it.
    leave_dialog_.reset();
    queue_button_action(ctx, kExitGame);
    return;
  }
  opened_for_close_ = opened_for_it;
  choose(ctx, kExitGame);
}

ui::ScreenTransition PauseMenuScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  pointer_ = frame_pointer(ctx);
  // The buttons stand in the panel also under a question, which the window's
  // close may open before the menu was ever shown.
  const ui::PanelLayout layout = frame_.layout(ctx);
  const float x = layout.rect.x + (layout.rect.w - kButtonWidth) / 2.0f;
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    place_button(buttons_[i], {x, layout.rect.y + kButtons[i].top}, pointer_);
  }
  if (leave_dialog_) {
    focus_.cover(ctx);
    leave_dialog_->place(ctx, frame_screen_size(ctx));
    return ui::screen_transition::None{};
  }
  focus_.update(ctx, button_list());
  return ui::screen_transition::None{};
}

void PauseMenuScreen::handle_clicks(ui::ScreenContext& ctx) {
  if (leave_dialog_) {
    if (leave_dialog_->take_click(ctx, frame_screen_size(ctx))) answer_leave_dialog(ctx);
    return;
  }
  if (!ctx.input().left_pressed) return;
  if (frame_.layout(ctx).close_clicked) {
    queue_close(ctx);
    return;
  }
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    if (!button_clicked(buttons_[i], ctx)) continue;
    focus_.select(i);
    choose(ctx, i);
    break;
  }
}

void PauseMenuScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  // Under the question its own keys answer it; Escape there keeps the menu.
  if (leave_dialog_) {
    if (leave_dialog_->take_key(ctx, action)) answer_leave_dialog(ctx);
    return;
  }
  if (close_on_cancel(ctx, action) || focus_.step(action, button_list())) return;
  if (const std::optional<std::size_t> chosen = focus_.confirmed(ctx, action, button_list()))
    choose(ctx, *chosen);
}

void PauseMenuScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  const ui::PanelLayout layout = frame_.draw(ctx, pointer_);
  float buttons_end = layout.rect.y;
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    if (i == kExitGame && no_exit_) continue;
    ui::draw_button(ctx.canvas, font, buttons_[i]);
    buttons_end = layout.rect.y + kButtons[i].top + kButtonHeight;
  }
  const std::array<ui::Button*, kButtonCount> buttons = button_list();
  focus_.draw(ctx.canvas, {buttons.data(), buttons.size()});
  // The hint fills the strip between the last button and the panel's border.
  const float bottom = layout.rect.y + layout.rect.h - kHintBorderGap;
  draw_hint_line(ctx.canvas, font, kKeyHint,
                 {layout.rect.x + kHintInset, buttons_end, layout.rect.w - 2.0f * kHintInset, bottom - buttons_end},
                 kPauseHintSize, kPauseHintColour);
  if (leave_dialog_) leave_dialog_->draw(ctx.canvas, font, draw_screen_size(ctx));
}

}  // namespace ferrow::screens
