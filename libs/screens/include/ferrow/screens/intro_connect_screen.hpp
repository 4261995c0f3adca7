#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "ferrow/session/platform_services.hpp"
#include "ferrow/ui/screen.hpp"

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

class IntroConnectScreen final : public ui::Screen {
 public:
  static constexpr float kRetryDelay = 1.0f;
  static constexpr std::uint8_t kMaxAttempts = 5;
  // The failure panel's button, relative to the window centre.
  static constexpr gfx::Rect kButton{-150.0f, 60.0f, 300.0f, 40.0f};

  IntroConnectScreen(std::string access_token, std::string display_name, std::string router_url,
                     bool is_guest);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::IntroConnect; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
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

 private:
  void on_reply(session::PendingJson pending, std::uint8_t attempt);
  void on_failed_click(ui::ScreenContext& ctx);

  std::string access_token_;
  std::string display_name_;
  std::string router_url_;
  bool is_guest_ = false;
  IntroConnectState state_;
  float anim_time_ = 0.0f;
  float wait_elapsed_ = 0.0f;
  bool ship_chosen_ = false;  // the failure button was used
};

}  // namespace ferrow::screens
