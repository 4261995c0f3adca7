/*
 * Runs a stack of screens without a real window: it turns test input into the forms the screens
 * read, steps the stack by a frame, and returns the queued UI actions. Input comes either as a
 * FrameInput description or from a gfx::InputState, and both ways meet in run_frame. Frames share
 * the harness clock and the stored text input. Drawing, event delivery and the handling of
 * returned actions are separate calls, made by the test when it wants them.
 */
#include "ferrow/test_support/screen_harness.hpp"
#include <utility>

#include "ferrow/ui/input_actions.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/ui_renderer.hpp"

namespace ferrow::test {
namespace {

// Upper and lower case give the same key, so case survives only in the typed character. The
// offsets rely on the letter keys and the digit keys each being consecutive in the enum. Other
// characters become Unknown.
gfx::Key burst_key(char32_t c) {
  if (c >= U'a' && c <= U'z') return static_cast<gfx::Key>(static_cast<int>(gfx::Key::A) + static_cast<int>(c - U'a'));
  if (c >= U'A' && c <= U'Z') return static_cast<gfx::Key>(static_cast<int>(gfx::Key::A) + static_cast<int>(c - U'A'));
  if (c >= U'0' && c <= U'9')
    return static_cast<gfx::Key>(static_cast<int>(gfx::Key::Num0) + static_cast<int>(c - U'0'));
  switch (c) {
    case U'\b': return gfx::Key::BackSpace;
    case U'\t': return gfx::Key::Tab;
    case U'\r': return gfx::Key::Return;
    case U'\x1b': return gfx::Key::Escape;
    case U' ': return gfx::Key::Space;
    case U'/': return gfx::Key::Slash;
    case U'-': return gfx::Key::Minus;
    case U'.': return gfx::Key::Period;
    case U',': return gfx::Key::Comma;
    default: return gfx::Key::Unknown;
  }
}

}  // namespace

void type_burst(gfx::InputState& window, std::u32string_view keys) {
  for (const char32_t c : keys) {
    const gfx::Key key = burst_key(c);
    window.press_key(key);
    // Tab, Return and Escape are sent as key presses alone, while Backspace and anything from the
    // space upwards also arrive as characters. A character without a key of its own, such as an
    // exclamation mark, is still typed.
    if (c == U'\b' || c >= U' ') window.type(c);
    window.release_key(key);
  }
}


// The renderer gets the same size as the recording canvas, so layout and drawing agree.
ScreenHarness::ScreenHarness(gfx::Point size) : recording_(size), size_(size) {
  ui_renderer_.set_screen_size(size);
}

// Builds what text fields and pointer code read. It uses the current time_, so frame advances the
// clock before calling it.
gfx::TextInput ScreenHarness::text_input(const FrameInput& input) const {
  gfx::TextInput text;
  text.chars.assign(input.typed.begin(), input.typed.end());
  text.pointer_x = input.pointer.x;
  text.pointer_y = input.pointer.y;
  text.screen_w = size_.x;
  text.screen_h = size_.y;
  text.time = time_;
  text.wheel = input.wheel;
  text.left_pressed = input.left_pressed;
  text.left_down = input.left_down;
  text.left_released = input.left_released;
  text.right_pressed = input.right_pressed;
  text.right_down = input.right_down;
  // The typing: the characters, then a Backspace, then the keys in order.
  for (const char32_t c : input.typed) text.typed.push_back(gfx::TypedEvent::typed(c));
  if (input.backspace) text.typed.push_back(gfx::TypedEvent::backspace());
  text.ctrl = input.ctrl;
  text.shift = input.shift;
  text.alt = input.alt;
  for (const gfx::Key key : input.keys) {
    switch (key) {
      case gfx::Key::Delete: text.delete_pressed = true; break;
      case gfx::Key::R: text.r_pressed = true; break;
      case gfx::Key::E: text.e_pressed = true; break;
      case gfx::Key::L: text.l_pressed = true; break;
      case gfx::Key::Y: text.yes_pressed = true; break;
      case gfx::Key::N: text.no_pressed = true; break;
      case gfx::Key::Escape: text.escape_pressed = true; break;
      case gfx::Key::Return: text.enter_pressed = true; break;
      case gfx::Key::Space: text.space_pressed = true; break;
      case gfx::Key::Up: text.up_pressed = true; break;
      case gfx::Key::Down: text.down_pressed = true; break;
      case gfx::Key::Left: text.left_arrow_pressed = true; break;
      case gfx::Key::Right: text.right_arrow_pressed = true; break;
      default: break;
    }
    // The list of pressed keys has a fixed size. A key that no longer fits keeps the unlisted mark
    // but still joins the typed events, so the order of typing stays whole.
    std::uint8_t place = gfx::kUnlistedPress;
    if (text.keys_pressed_count < text.keys_pressed.size()) {
      place = static_cast<std::uint8_t>(text.keys_pressed_count);
      text.keys_pressed[text.keys_pressed_count++] = key;
    }
    text.typed.push_back(gfx::TypedEvent::pressed(key, place));
  }
  return text;
}

// Builds the snapshot from which run_frame derives input actions; text_input covers the same frame
// for text and pointer use. A new input field may need to be set in both.
gfx::InputSnapshot ScreenHarness::snapshot(const FrameInput& input) const {
  gfx::InputSnapshot snap;
  snap.pointer_x = input.pointer.x;
  snap.pointer_y = input.pointer.y;
  snap.wheel = input.wheel;
  snap.screen_w = size_.x;
  snap.screen_h = size_.y;
  snap.left_down = input.left_down;
  snap.left_pressed = input.left_pressed;
  snap.left_released = input.left_released;
  snap.right_down = input.right_down;
  snap.right_pressed = input.right_pressed;
  snap.right_released = input.right_released;
  snap.shift = input.shift;
  // Shift doubles as sprint, so a test cannot hold one without the other.
  snap.sprint = input.shift;
  snap.ctrl = input.ctrl;
  snap.alt = input.alt;
  for (const gfx::Key key : input.keys) {
    switch (key) {
      case gfx::Key::Num1: snap.digit_1 = true; break;
      case gfx::Key::Num2: snap.digit_2 = true; break;
      case gfx::Key::Num3: snap.digit_3 = true; break;
      case gfx::Key::Num4: snap.digit_4 = true; break;
      case gfx::Key::Num5: snap.digit_5 = true; break;
      case gfx::Key::Num6: snap.digit_6 = true; break;
      case gfx::Key::Num7: snap.digit_7 = true; break;
      case gfx::Key::Num8: snap.digit_8 = true; break;
      case gfx::Key::Num9: snap.digit_9 = true; break;
      case gfx::Key::Tab: snap.tab = true; break;
      case gfx::Key::Escape: snap.escape = true; break;
      case gfx::Key::E: snap.key_e = true; break;
      case gfx::Key::R: snap.key_r = true; break;
      case gfx::Key::T: snap.key_t = true; break;
      case gfx::Key::B: snap.key_b = true; break;
      case gfx::Key::I: snap.key_i = true; break;
      case gfx::Key::Space:
        // A listed Space counts as pressed and held in the same frame.
        snap.space_pressed = true;
        snap.space_down = true;
        break;
      case gfx::Key::P: snap.key_p = true; break;
      case gfx::Key::M: snap.key_m = true; break;
      case gfx::Key::H: snap.key_h = true; break;
      case gfx::Key::F11: snap.f11 = true; break;
      case gfx::Key::F12: snap.f12 = true; break;
      case gfx::Key::Return:
      case gfx::Key::KpEnter: snap.enter = true; break;
      case gfx::Key::O: snap.key_o = true; break;
      case gfx::Key::L: snap.key_l = true; break;
      case gfx::Key::Delete: snap.key_delete = true; break;
      default: break;
    }
    // Once the list is full further keys are left out of it, though the flags set above still
    // apply.
    if (snap.keys_pressed_count < snap.keys_pressed.size()) snap.keys_pressed[snap.keys_pressed_count++] = key;
  }
  return snap;
}

// The context points into the harness, at text_, social and menu_keys, so it must not outlive it.
// run_frame makes a new one each time, which picks up any field a test changed between frames.
ui::ScreenContext ScreenHarness::context(std::vector<ui::UiAction>& actions, float dt) {
  ui::ScreenContext ctx{.actions = actions, .text = &text_};
  ctx.platform = platform;
  ctx.session = session;
  ctx.snapshot = world_snapshot;
  // An unset optional leaves the context's own default in place instead of overwriting it with an
  // empty value.
  if (display_name) ctx.display_name = *display_name;
  if (access_token) ctx.access_token = *access_token;
  if (router_url) ctx.router_url = *router_url;
  if (auth_url) ctx.auth_url = *auth_url;
  ctx.is_guest = is_guest;
  ctx.roster = roster;
  ctx.social = social ? &*social : nullptr;
  ctx.menu_keys = &menu_keys;
  ctx.dt = dt;
  // Update code sees the first status number only as a flag, while draw passes the number itself.
  ctx.settings_flag = status_first != 0;
  ctx.settings_value = status_second;
  return ctx;
}

// The order matters: the clock moves first, because text_input stamps time_, and text_ is replaced
// before run_frame hands out a pointer to it.
std::vector<ui::UiAction> ScreenHarness::frame(const FrameInput& input, float dt) {
  time_ += dt;
  text_ = text_input(input);
  return run_frame(snapshot(input), input.movement, dt);
}

// Drives the stack from an InputState, such as one filled by type_burst. Size and clock are set
// before the input is sampled.
std::vector<ui::UiAction> ScreenHarness::frame(gfx::InputState& window, float dt) {
  time_ += dt;
  window.set_screen(size_, 1.0f);
  window.set_clock(time_, dt);
  const gfx::InputSnapshot snap = gfx::make_input_snapshot(window);
  gfx::sample_input(window, text_);
  // Called after both the snapshot and the text input have been taken, so this frame's presses are
  // read before the window moves on.
  window.begin_frame();
  return run_frame(snap, {}, dt);
}

std::vector<ui::UiAction> ScreenHarness::run_frame(const gfx::InputSnapshot& snap, Vec2 movement, float dt) {
  ui::InputActionList actions = ui::build_input_actions(snap);
  // A Move action leads the list in each frame, even when the movement is zero, so screens that
  // record actions see at least this one.
  actions.push_front({.kind = ui::InputActionKind::Move, .value = movement});

  std::vector<ui::UiAction> queued;
  ui::ScreenContext ctx = context(queued, dt);
  // Update runs before input handling and both fill the same queue, so actions queued by update
  // come first in the result.
  stack_.update(ctx, dt);
  stack_.handle_input(ctx, {actions.begin(), actions.size()});
  return queued;
}

// Offers the event from the top screen down until one takes it. A transparent screen that declines
// lets the event through to the one below; an opaque one ends the search after its own turn. An
// empty stack returns false.
bool ScreenHarness::offer(const session::ClientEvent& event) {
  // Counts one above the index, since an unsigned index could not go below zero to end the loop.
  for (std::size_t i = stack_.size(); i > 0; --i) {
    ui::Screen& screen = stack_.at(i - 1);
    if (screen.on_client_event(event)) return true;
    if (!screen.is_transparent()) return false;
  }
  return false;
}

// Returns how many events a screen took, not how many were waiting. Events that nobody took are
// not kept here.
std::size_t ScreenHarness::drain(session::ClientEventBus& bus) {
  std::size_t consumed = 0;
  for (const session::ClientEvent& event : bus.drain()) consumed += offer(event) ? 1 : 0;
  return consumed;
}

// The reference is to the harness's own canvas, so the next call replaces the commands; copy them
// first to compare two frames.
const gfx::RecordingCanvas& ScreenHarness::draw() {
  recording_.clear_commands();
  draw(recording_);
  return recording_;
}

void ScreenHarness::draw(gfx::Canvas& canvas) {
  ui::DrawContext ctx = ui::draw_context_from(canvas, render, static_cast<float>(ScreenHarness::kFrameDt));
  ctx.ui = &ui_renderer_;
  ctx.session_view = session;
  ctx.snapshot = world_snapshot;
  ctx.map_chunks_received = map_chunks_received;
  ctx.roster = roster;
  if (display_name) ctx.display_name = *display_name;
  ctx.social_snapshot = social ? &*social : nullptr;
  ctx.status_first = status_first;
  ctx.status_second = status_second;
  stack_.draw(ctx);
}

// Passes game messages and session commands on to the control in their queued order and returns
// the other actions, also in order. The message is moved out of its action, so each is sent once.
std::vector<ui::UiAction> ScreenHarness::forward(std::vector<ui::UiAction> actions,
                                                 session::SessionControl& control) {
  std::vector<ui::UiAction> rest;
  for (ui::UiAction& action : actions) {
    if (auto* message = std::get_if<ui::ui_action::SendGameMessage>(&action.value())) {
      control.send(proto::take_boxed(std::move(message->message)));
    } else if (auto* command = std::get_if<ui::ui_action::SendSessionCommand>(&action.value())) {
      control.send_command(proto::take_boxed(std::move(command->message)));
    } else {
      rest.push_back(std::move(action));
    }
  }
  return rest;
}

// Carries out the close requests, which frame only returns. Each one pops a screen, so two in the
// same list pop two; the remaining actions go back to the caller.
std::vector<ui::UiAction> ScreenHarness::pop_on_close(std::vector<ui::UiAction> actions) {
  std::vector<ui::UiAction> rest;
  for (ui::UiAction& action : actions) {
    if (action.get_if<ui::ui_action::CloseTop>() != nullptr) {
      stack_.pop();
    } else {
      rest.push_back(std::move(action));
    }
  }
  return rest;
}

}  // namespace ferrow::test
