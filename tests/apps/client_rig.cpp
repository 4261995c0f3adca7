/*
 * Runs the client's frame loop from a test, which decides the input, the clock and when background
 * work happens. The constructor builds the main state on a test platform and keeps the printed
 * lines and the message processors handed to it. The frame methods share one order: begin_frame
 * sets the screen, clock and held keys, the method adds its own input, end_frame runs
 * client_frame, and the processors are then stepped, so what they take in is there for the next
 * frame. Actions are injected by a short-lived overlay on the screen stack.
 */
#include "client_rig.hpp"
#include <utility>

#include <algorithm>
#include <optional>
#include <string>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/input.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::app::test {

Args signed_out_args(std::string_view router_url) {
  Args args;
  args.auth_url = "https://auth.test";
  args.router_url = std::string(router_url);
  args.social_url = "wss://social.test/ws";
  args.skip_update_check = true;
  return args;
}

namespace {

Args direct_args(std::string server_addr) {
  Args args;
  args.direct = true;
  args.server_addr = std::move(server_addr);
  return args;
}

// The key that types `c`: a letter, a digit, Space, a comma or Return (the
// key whose X11 name the character's is); Unknown for another.
gfx::Key key_typing(char32_t c) {
  std::string name;
  if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) {
    name = std::string(1, static_cast<char>(c));
  } else if (c == U' ') {
    name = "space";
  } else if (c == U',') {
    name = "comma";
  } else if (c == U'\r') {
    name = "Return";
  }
  for (std::size_t i = 0; i < gfx::kKeyCount; ++i) {
    const auto key = static_cast<gfx::Key>(i);
    // The check for an empty name keeps an unsupported character from matching a key that has no
    // name.
    if (!name.empty() && gfx::key_name(key) == name) return key;
  }
  return gfx::Key::Unknown;
}

// An overlay that queues its action in its first update and leaves. The
// action is the screen's beneath it, which was on top when it was queued.
class QueueScreen final : public ui::Screen {
 public:
  QueueScreen(ui::UiAction action, ui::ScreenOrigin beneath) : action_(std::move(action)), beneath_(beneath) {
    action_->set_origin(beneath);
  }
  [[nodiscard]] ui::ScreenOrigin beneath() const { return beneath_; }

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Test; }
  [[nodiscard]] bool is_overlay() const override { return true; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float /*dt*/) override {
    // The action is moved out and the optional cleared, so another update would queue nothing.
    if (action_) ctx.actions.push_back(std::move(*action_));
    action_.reset();
    return ui::screen_transition::Pop{};
  }
  void handle_input(ui::ScreenContext& /*ctx*/, const ui::InputAction& /*action*/) override {}
  void draw(ui::DrawContext& /*ctx*/) override {}
  [[nodiscard]] bool captures_input() const override { return false; }
  [[nodiscard]] bool is_transparent() const override { return true; }

 private:
  std::optional<ui::UiAction> action_;
  ui::ScreenOrigin beneath_;
};

}  // namespace

ClientRig::ClientRig(std::string server_addr, std::unique_ptr<game::MapRendererFactory> map_factory)
    : ClientRig(direct_args(std::move(server_addr)), std::move(map_factory)) {}

ClientRig::ClientRig(Args args, std::unique_ptr<game::MapRendererFactory> map_factory) {
  auto platform = std::make_unique<ferrow::test::TestPlatform>();
  // Taken before ownership moves into the options, so that platform() can still reach the object.
  platform_ = platform.get();
  MainOptions options;
  options.services = std::move(platform);
  options.map_factory = std::move(map_factory);
  // Both callbacks capture `this`, so the rig must stay where it was built; its copy operations
  // are deleted.
  options.lines = [this](std::string_view line) { lines_.emplace_back(line); };
  options.start_processor = [this](session::BackgroundMessageProcessor processor) {
    processors_.push_back(std::move(processor));
  };
  state_ = build_main_state(EarlyStart{std::move(args), platform::Runtime::create(), gfx::Font::ui()},
                            std::move(options));
}

bool ClientRig::frame(gfx::Canvas& canvas, std::initializer_list<gfx::Key> pressed, float dt) {
  begin_frame(dt);
  for (const gfx::Key key : pressed) input_.press_key(key);
  const bool go_on = end_frame(canvas);
  // Released only after the frame has run, so the frame sees these keys as held, unlike the taps
  // below.
  for (const gfx::Key key : pressed) input_.release_key(key);
  step_processors();
  return go_on;
}

bool ClientRig::frame_with_taps(gfx::Canvas& canvas, std::span<const Tap> taps, float dt) {
  begin_frame(dt);
  for (const Tap& tap : taps) {
    if (tap.click) {
      input_.move_pointer(*tap.click);
      input_.press_button(gfx::MouseButton::Left);
      input_.release_button(gfx::MouseButton::Left);
    } else {
      input_.press_key(tap.key);
      input_.release_key(tap.key);
    }
  }
  const bool go_on = end_frame(canvas);
  step_processors();
  return go_on;
}

bool ClientRig::type(gfx::Canvas& canvas, char32_t c, float dt) {
  begin_frame(dt);
  const gfx::Key key = key_typing(c);
  input_.press_key(key);
  // Return goes in as a key press alone, while backspace is typed as a character, its key being
  // Unknown.
  if (c == U'\b' || c >= U' ') input_.type(c);
  const bool go_on = end_frame(canvas);
  input_.release_key(key);
  step_processors();
  return go_on;
}

void ClientRig::begin_frame(float dt) {
  input_.begin_frame();
  input_.set_screen(kScreen, 1.0f);
  clock_ += dt;
  input_.set_clock(clock_, dt);
  // Held keys are pressed anew in each frame, before the frame's own input.
  for (const gfx::Key key : held_) input_.press_key(key, true);
}

bool ClientRig::end_frame(gfx::Canvas& canvas) {
  // The exchange clears the request, so it reaches just one frame.
  if (std::exchange(close_next_, false)) input_.request_close();
  return client_frame(*state_, input_, canvas);
}

void ClientRig::step_processors() {
  for (session::BackgroundMessageProcessor& processor : processors_) {
    // Steps until a processor reports something other than Processed, so a whole backlog is taken
    // in one frame.
    while (processor.step() == session::BackgroundMessageProcessor::Step::Processed) {
    }
  }
}

}  // namespace ferrow::app::test

namespace ferrow::app::test {

void ClientRig::release(gfx::Key key) {
  // Removes every entry of the key, so one release ends repeated holds.
  std::erase(held_, key);
  input_.release_key(key);
}

void ClientRig::queue(ui::UiAction action) {
  ui::ScreenStack& stack = state_->client->screen_stack;
  // Actions queued for one frame all come from the screen beneath them.
  const auto* queued = stack.empty() ? nullptr : ui::screen_as<QueueScreen>(*stack.top());
  const ui::ScreenOrigin beneath = queued != nullptr ? queued->beneath() : stack.top_origin();
  (void)stack.push_overlay(std::make_unique<QueueScreen>(std::move(action), beneath));
}

}  // namespace ferrow::app::test
