/*
 * Shows the state of one hack terminal and lets the player start its hack. update asks for the
 * terminal's menu and on_client_event stores the answer in state_; while that is empty, wait_
 * follows the delay and offers a retry or a close once it gives up. With a state present,
 * can_start_hack decides whether the button and Enter work, and both lead to start_hack. update
 * also places the button that handle_clicks tests and draw paints, so it has to run before them in
 * a frame.
 */
#include "ferrow/screens/hack_terminal_screen.hpp"

#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "palette.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr std::string_view kHackTitle = "HACK TERMINAL";
constexpr std::string_view kStartLabel = "Start Hack";
constexpr std::uint8_t kHackBorderStyle = 0;

constexpr float kHackHeadingSize = 16.0f;
constexpr float kHackDetailSize = 14.0f;
constexpr float kConnectingOffset = 10.0f;  // below the content origin
constexpr float kHeadingOffset = 20.0f;
constexpr float kDetailOffset = 48.0f;
// The key hint, centred above the button's place.
constexpr std::string_view kHintWithStart = "[ENTER] Start Hack  |  [E/ESC] Close";
constexpr std::string_view kHintCloseOnly = "[E/ESC] Close";
constexpr float kHackHintSize = 13.0f;
constexpr float kHintAboveButton = 14.0f;

using palette::kAmber;
using palette::kGreen;
using palette::kRed;
constexpr Color kHackDim{0.471f, 0.471f, 0.565f, 1.0f};
using palette::kLight;

}  // namespace

HackTerminalScreen::HackTerminalScreen(std::uint64_t terminal_entity)
    : terminal_entity_(terminal_entity),
      menu_(proto::menu_target::HackTerminal{terminal_entity}),
      frame_{station_panel(kHackTitle, kDesignWidth, kDesignHeight, kHackBorderStyle)} {
  start_button_.label = std::string(kStartLabel);
  start_button_.rect = {0.0f, 0.0f, kButtonWidth, kButtonHeight};
  start_button_.style = ui::ButtonStyle::Green;
}

// Derived from the stored state on each call and not kept in a field, so the button and the Enter
// key follow the latest menu.
bool HackTerminalScreen::can_start_hack() const {
  return proto::hack_terminal_view(state()).can_start_hack;
}

ui::ScreenTransition HackTerminalScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  menu_.request(ctx);
  pointer_ = frame_pointer(ctx);
  const ui::PanelLayout layout = frame_.layout(ctx);
  const gfx::Rect& panel = layout.rect;
  start_button_.enabled = can_start_hack();
  // The button is placed anew in each update because the panel is laid out anew too. Half the
  // spare width goes on its left: a panel 600 wide at x 100 with a button 200 wide puts it at 100
  // + (600 - 200) / 2 = 300.
  place_button(start_button_, {panel.x + (panel.w - kButtonWidth) / 2.0f, panel.y + panel.h - kButtonRise},
               pointer_);
  answer_wait(ctx, wait_.update(ctx, !state_, layout.content));
  return ui::screen_transition::None{};
}

void HackTerminalScreen::handle_clicks(ui::ScreenContext& ctx) {
  if (!ctx.input().left_pressed) return;
  // The close box comes first and returns, so one press cannot both close the screen and start a
  // hack.
  if (frame_.layout(ctx).close_clicked) {
    queue_close(ctx);
    return;
  }
  answer_wait(ctx, wait_.handle_clicks(ctx));
  if (button_clicked(start_button_, ctx)) {
    start_button_.selected = true;
    start_hack(ctx);
  }
}

void HackTerminalScreen::start_hack(ui::ScreenContext& ctx) const {
  queue_message(ctx, proto::client_msg::StartHack{terminal_entity_});
  // The screen closes right after the request is queued, without waiting for an answer.
  queue_close(ctx);
}

void HackTerminalScreen::answer_wait(ui::ScreenContext& ctx, ReplyWait::Choice choice) {
  switch (choice) {
    // rearm gets no context to send with, so the new request goes out from menu_.request in the
    // next update.
    case ReplyWait::Choice::Retry: menu_.rearm(); break;
    case ReplyWait::Choice::Close: queue_close(ctx); break;
    case ReplyWait::Choice::None: break;
  }
}

void HackTerminalScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  // After the wait has given up, keys go to its own buttons, except E, which goes on to the close
  // branch below.
  if (!state_ && wait_.gave_up() && action.kind != ui::InputActionKind::KeyE) {
    answer_wait(ctx, wait_.handle_input(ctx, action));
    return;
  }
  if (!wait_.admits(action)) return;
  if (action.kind == ui::InputActionKind::KeyE || action.kind == ui::InputActionKind::KeyEscape) {
    if (ctx.key_aimed_at(action, kCloseMeaning)) queue_close(ctx);
  } else if (action.kind == ui::InputActionKind::KeyEnter && can_start_hack() &&
             ctx.key_aimed_at(action, start_button_.label)) {
    // Enter is the Start Hack button's key.
    start_hack(ctx);
  }
}

void HackTerminalScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  const ui::PanelLayout layout = frame_.draw(ctx, pointer_);
  const float cx = layout.content.x;
  const float cy = layout.content.y;
  const proto::HackTerminalView view = proto::hack_terminal_view(state());
  // The return at the end of this branch matters: the code after it reads through state_, which
  // must hold a value there.
  if (state_ == std::nullopt) {
    if (wait_.gave_up()) {
      wait_.draw(ctx.canvas, font);
    } else {
      ctx.canvas.draw_text(view.heading, {cx, cy + kConnectingOffset}, font,
                           ui::text_pixel_size(kHackHeadingSize), gfx::kWhite);
    }
    return;
  }
  // An unlocked door keeps these two colours. A locked one is amber with a dim detail while a hack
  // runs, and red with a light detail when none does.
  Color heading = kGreen;
  Color detail = kHackDim;
  if (state_->door_locked) {
    heading = state_->hack_in_progress ? kAmber : kRed;
    detail = state_->hack_in_progress ? kHackDim : kLight;
  }
  ctx.canvas.draw_text(view.heading, {cx, cy + kHeadingOffset}, font, ui::text_pixel_size(kHackHeadingSize),
                       heading);
  ctx.canvas.draw_text(view.detail, {cx, cy + kDetailOffset}, font, ui::text_pixel_size(kHackDetailSize),
                       detail);
  if (view.can_start_hack) ui::draw_button(ctx.canvas, font, start_button_);
  const std::string_view hint = view.can_start_hack ? kHintWithStart : kHintCloseOnly;
  const std::uint16_t hint_size = ui::text_pixel_size(kHackHintSize);
  // The hint is measured because its two texts differ in width. Its height does not depend on the
  // button, so it stays put when the button is absent.
  const float hint_width = ctx.canvas.measure_text(hint, font, hint_size).width;
  ctx.canvas.draw_text(hint,
                       {layout.rect.x + (layout.rect.w - hint_width) / 2.0f,
                        layout.rect.y + layout.rect.h - kButtonRise - kHintAboveButton},
                       font, hint_size, kHackDim);
}

bool HackTerminalScreen::on_client_event(const session::ClientEvent& event) {
  // A refusal is looked for first, as it ends the wait while state_ is empty. A menu of another
  // kind returns false and leaves state_ as it was.
  if (wait_.take_refusal(event, !state_)) return true;
  const proto::MenuState* state = menu_state_of(event);
  if (state == nullptr) return false;
  const auto* terminal = std::get_if<proto::menu_state::HackTerminal>(state);
  if (terminal == nullptr) return false;
  state_ = proto::copy_menu(*terminal);
  return true;
}

}  // namespace ferrow::screens
