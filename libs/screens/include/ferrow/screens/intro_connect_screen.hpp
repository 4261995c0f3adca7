#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "ferrow/session/platform_services.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/ui/scrolled_text.hpp"
#include "ferrow/ui/wrapped_lines.hpp"

// The root screen after the player chose the training zone: it asks the
// instance router for a training-zone instance, retries a failed request a
// few times, and hands the ticket to the game loop.
namespace ferrow::screens {

namespace intro_state {
struct Start {};
struct Requesting {
  session::PendingJson pending;
  std::uint8_t attempt = 1;
};
struct Waiting {
  float pause = 0.0f;
  std::uint8_t attempt = 1;  // the attempt that failed
};
struct Ticket {
  std::string address;
  std::string token;
};
struct HandedOver {};
struct Failed {
  std::string message;  // bounded for display
};
}  // namespace intro_state

using IntroConnectState = std::variant<screens::intro_state::Start, screens::intro_state::Requesting,
                                       screens::intro_state::Waiting, screens::intro_state::Ticket,
                                       screens::intro_state::HandedOver, screens::intro_state::Failed>;

// The failure panel: the welcome line's, the title's, the button label's and
// the note's baselines, the message and the button, which stands below the
// message's last line.
struct IntroFailureLayout {
  float welcome_y = 0.0f;
  float title_y = 0.0f;
  ui::ScrolledText message;
  gfx::Rect button;
  float label_y = 0.0f;
  float note_y = 0.0f;
};

class IntroConnectScreen final : public ui::Screen {
 public:
  static constexpr float kRetryDelay = 1.0f;
  static constexpr std::uint8_t kMaxAttempts = 5;
  // The failure panel's button, relative to the window centre, for a message
  // of one line; each further line shown puts it lower.
  static constexpr gfx::Rect kButton{-150.0f, 60.0f, 300.0f, 40.0f};
  // The failure message wraps to this width (less in a narrower window) and
  // scrolls past the lines the window holds.
  static constexpr float kMessageWidth = 600.0f;

  IntroConnectScreen(std::string access_token, std::string display_name, std::string router_url,
                     bool is_guest);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::IntroConnect; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return false; }

  // The state after attempt `attempt` failed with `text`: a pause before the
  // next attempt, or the failure when the attempts are used up or the text
  // reports an authentication error.
  [[nodiscard]] static IntroConnectState schedule_retry(std::uint8_t attempt, std::uint8_t max_attempts,
                                                        std::string_view text, float pause);

  [[nodiscard]] const IntroConnectState& state() const { return state_; }
  [[nodiscard]] bool is_guest() const { return is_guest_; }
  // Where the failure panel's parts lie in a window of `size`, the message set
  // in `font` and scrolled as the player left it.
  [[nodiscard]] IntroFailureLayout failure_layout(const gfx::Font& font, gfx::Point size) const;

 private:
  void on_reply(session::PendingJson pending, std::uint8_t attempt);
  void on_failed_click(ui::ScreenContext& ctx, const gfx::Rect& button);
  // START IN SHIP INSTEAD, by a click or Enter: the first one only counts.
  void start_in_ship(ui::ScreenContext& ctx);

  std::string access_token_;
  std::string display_name_;
  std::string router_url_;
  bool is_guest_ = false;
  IntroConnectState state_;
  float anim_time_ = 0.0f;
  float wait_elapsed_ = 0.0f;
  bool ship_chosen_ = false;  // the failure button was used
  // The first line of the failure message shown, once it scrolls.
  std::size_t message_first_ = 0;
  // The failure message's lines, wrapped again only when it or its column changes.
  mutable ui::WrappedLines failure_lines_;
};

}  // namespace ferrow::screens
