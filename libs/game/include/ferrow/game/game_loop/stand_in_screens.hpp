#pragma once

#include <optional>
#include <string>

#include "ferrow/session/pending_result.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/ui/screen.hpp"

// Screens that stand in for screens not built yet, so that the client can be
// run end to end in the meantime.
namespace ferrow::game {

// The loading gate of direct mode: connects to the game server, hands the
// connection to the session, and enters the game once the join is ready and
// a snapshot has arrived. A failed connect shows its error and is retried.
class DirectGateStandIn final : public ui::Screen {
 public:
  // Seconds between a failed connect and the next attempt.
  static constexpr float kRetrySeconds = 2.0f;

  DirectGateStandIn(std::string address, std::string token);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::LoadingGate; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void draw(ui::DrawContext& ctx) override;
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return false; }

  [[nodiscard]] const std::string& address() const { return address_; }
  // The last connect error, bounded for display; absent while none failed.
  [[nodiscard]] const std::optional<std::string>& error() const { return error_; }
  [[nodiscard]] bool adopted() const { return adopted_; }

 private:
  void start_connect(ui::ScreenContext& ctx);

  std::string address_;
  std::string token_;
  std::optional<session::PendingTransport> pending_;
  std::optional<std::string> error_;
  float retry_in_ = 0.0f;
  bool adopted_ = false;
  bool entered_ = false;
};

}  // namespace ferrow::game
