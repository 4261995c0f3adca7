#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/session/account/router_api.hpp"
#include "ferrow/session/backoff.hpp"
#include "ferrow/session/connection_metrics.hpp"
#include "ferrow/session/duration.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/ui/dialogs.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/ui/scrolled_text.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/wrapped_lines.hpp"

// The root screen shown on the way into a game instance: it asks the instance
// router for an address and token when its request carries none, connects to
// the game server with retries, waits for the map and the first world
// snapshot, then asks the game loop for the game screen. A failure stops on
// a panel: Enter retries where a retry can help; while the player is signed
// in (and the router took the sign-in) a key named there takes them home to
// their own hideout; Escape goes back to sign-in, asking a guest first, as
// Log Out does.
namespace ferrow::screens {

using LoadingPhaseKind = session::connection_metrics::LoadingPhaseKind;

// Why a gate stopped, as its panel and telemetry show it.
struct GateFailure {
  std::string message;  // bounded for display
  session::Duration elapsed;
  std::string label;
  std::uint32_t attempts = 0;
  bool retryable = false;
};

// The gate's phase; `failure` is meaningful in Failed only.
struct LoadingPhase {
  LoadingPhaseKind kind = LoadingPhaseKind::Resolving;
  GateFailure failure;
};

// The router sub-state of the Resolving phase. The router URL, token and
// request texts live in the gate itself, which keeps them for a retry.
namespace resolve_step {
struct CheckIntro {};
struct AwaitIntroStatus {
  session::PendingJson pending;
};
// The hideout request is sent with attempt 1 at the next update (a retry
// from the panel, or a gate that skips the intro check).
struct StartHideout {};
struct AwaitHideout {
  session::PendingJson pending;
  std::uint8_t attempt = 1;
};
struct RetryHideout {
  float wait = 0.0f;
  std::uint8_t attempt = 1;  // the attempt that failed
};
struct AwaitJoinHideout {
  session::PendingJson pending;
};
struct StartMatch {};
struct AwaitMatch {
  session::PendingJson pending;
  std::uint8_t attempt = 1;
};
struct RetryMatch {
  float wait = 0.0f;
  std::uint8_t attempt = 1;  // the attempt that failed
};
struct Resolved {};
}  // namespace resolve_step

// std::monostate: no step (taken out while the update works on it).
using ResolveStep =
    std::variant<std::monostate, screens::resolve_step::CheckIntro, screens::resolve_step::AwaitIntroStatus,
                 screens::resolve_step::StartHideout, screens::resolve_step::AwaitHideout,
                 screens::resolve_step::RetryHideout, screens::resolve_step::AwaitJoinHideout,
                 screens::resolve_step::StartMatch, screens::resolve_step::AwaitMatch,
                 screens::resolve_step::RetryMatch, screens::resolve_step::Resolved>;

// The sub-state of the Connecting phase.
namespace connect_step {
struct Idle {};
struct Attempting {
  session::PendingTransport pending;
};
struct Connected {
  session::TransportPtr transport;
};
struct Waiting {
  float delay = 0.0f;  // seconds left
};
struct Done {};
}  // namespace connect_step

using ConnectStep = std::variant<screens::connect_step::Idle, screens::connect_step::Attempting,
                                 screens::connect_step::Connected, screens::connect_step::Waiting,
                                 screens::connect_step::Done>;

// The failure panel of a gate: the title's and the key lines' baselines, and
// the message, which scrolls when the window holds fewer of its lines.
struct GateFailureLayout {
  float title_y = 0.0f;
  ui::ScrolledText message;
  float hint_y = 0.0f;    // "Press ENTER to ..."
  float home_y = 0.0f;    // "Press H to return to your hideout", when Enter retries
  float escape_y = 0.0f;  // "Press ESC to return to main menu"
};

class LoadingGateScreen final : public ui::Screen {
 public:
  // Router requests in one phase: at most this many, this far apart.
  static constexpr std::uint8_t kMaxRouterAttempts = 5;
  static constexpr float kRouterRetryPause = 1.0f;
  static constexpr float kResolveTimeout = 15.0f;
  static constexpr float kConnectTimeout = 30.0f;
  static constexpr float kLoadingWorldTimeout = 30.0f;
  static constexpr float kSynchronizingTimeout = 10.0f;
  static constexpr float kReadyDelay = 0.5f;
  // The failure message wraps to this width (less in a narrower window) and
  // scrolls past the lines the window holds.
  static constexpr float kMessageWidth = 600.0f;

  explicit LoadingGateScreen(ui::LoadingGateRequest request);
  ~LoadingGateScreen() override;
  LoadingGateScreen(const LoadingGateScreen&) = delete;
  LoadingGateScreen& operator=(const LoadingGateScreen&) = delete;

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::LoadingGate; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return false; }

  // The router's replies to the intro-status request and a failed hideout request.
  void on_intro_status(ui::ScreenContext& ctx, session::PendingJson pending);
  void on_hideout_request_failed(ui::ScreenContext& ctx, std::string_view text, std::uint8_t attempt);

  [[nodiscard]] const LoadingPhase& phase() const { return phase_; }
  [[nodiscard]] const ResolveStep& resolve_step() const { return resolve_step_; }
  [[nodiscard]] const ConnectStep& connect_step() const { return connect_step_; }
  [[nodiscard]] const std::string& server_address() const { return server_address_; }
  [[nodiscard]] const std::string& token() const { return token_; }
  [[nodiscard]] std::uint64_t transition_id() const { return transition_id_; }
  [[nodiscard]] float phase_elapsed() const { return phase_elapsed_; }
  // The time since the first connect attempt of this Connecting phase.
  [[nodiscard]] session::Duration total_elapsed() const;
  // The failure message's lines as drawn, all of them (empty before the first
  // draw in Failed).
  [[nodiscard]] const std::vector<std::string>& message_lines() const { return message_lines_; }
  // Where the failure panel's parts lie in a window of `size`, its message set
  // in `font` and scrolled as the player left it.
  [[nodiscard]] GateFailureLayout failure_layout(const gfx::Font& font, gfx::Point size) const;
  // The question going back to sign-in asks a guest first, while it is open.
  [[nodiscard]] const std::optional<ui::ConfirmDialog>& leave_dialog() const { return leave_dialog_; }

 private:
  // Where the gate's address and token come from; kept for a retry.
  enum class Origin : std::uint8_t { Direct, AfterLogin, PendingHideout, Match };

  void enter_phase(LoadingPhaseKind kind);
  void fail(std::string_view message, std::string_view label, session::Duration elapsed,
            std::uint32_t attempts, bool retryable);
  void take_ticket(session::account::InstanceTicket ticket);
  void update_resolving(ui::ScreenContext& ctx, float dt);
  void update_connecting(ui::ScreenContext& ctx, float dt);
  void on_attempt_result(Result<session::TransportPtr> result);
  void on_connect_error(std::string_view text);
  // Fails the gate at once when the address to connect to is none: nothing
  // to retry. True when it did.
  bool refuse_unusable_address();
  void schedule_next_attempt(std::string_view transient_message);
  void send_hideout_request(ui::ScreenContext& ctx, std::uint8_t attempt);
  void send_match_request(ui::ScreenContext& ctx, std::uint8_t attempt);
  void on_match_request_failed(std::string_view text, std::uint8_t attempt);
  void release_connection();
  void retry(ui::ScreenContext& ctx);
  [[nodiscard]] bool leads_home() const;
  [[nodiscard]] bool home_offered() const;
  [[nodiscard]] bool shows_home_key() const;
  void return_home(ui::ScreenContext& ctx);
  void leave_to_sign_in(ui::ScreenContext& ctx);
  // The open question was answered: back to sign-in, the account form, or stay.
  void answer_leave_dialog(ui::ScreenContext& ctx);
  [[nodiscard]] static ui::TextColumn failure_column();

  Origin origin_;
  std::string router_url_;
  std::string access_token_;
  std::string display_name_;
  std::string map_type_;
  bool custom_loadout_ = false;

  std::string server_address_;
  std::string token_;
  LoadingPhase phase_;
  ResolveStep resolve_step_;
  ConnectStep connect_step_;
  session::Backoff backoff_;
  std::uint64_t transition_id_ = 0;
  float phase_elapsed_ = 0.0f;
  float anim_time_ = 0.0f;
  // Frame time since the first connect attempt of this Connecting phase.
  double connect_elapsed_ = 0.0;
  bool connect_started_ = false;
  bool ready_sent_ = false;
  std::vector<std::string> message_lines_;
  // The first line of the failure message shown, once it scrolls.
  std::size_t message_first_ = 0;
  // The failure message's lines, wrapped again only when it or its column changes.
  mutable ui::WrappedLines failure_lines_;
  // The game loop was told of the current failure (UiAction JoinFailed).
  bool failure_reported_ = false;
  // The player is signed in (an access token and the router), as the last
  // update found them.
  bool signed_in_ = false;
  std::optional<ui::ConfirmDialog> leave_dialog_;
  // The frame's update found the question open: its keys are the question's.
  bool dialog_this_frame_ = false;
};

}  // namespace ferrow::screens
