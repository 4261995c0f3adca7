/*
 * Takes the gate from its first request to a server address and token, one step per update.
 * resolve_step_ holds the current step together with its pending reply or its pause. An update
 * moves the step out, and the matching branch puts it back to keep waiting, replaces it, or ends
 * the phase with a ticket or a failure. Hideout and match requests loop between awaiting and
 * retrying until a ticket arrives or the attempts run out, while the join is sent once. The phase
 * clock runs on through the pauses and repeated requests, so one timeout bounds them together.
 */
#include <utility>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "ferrow/screens/loading_gate_screen.hpp"
#include "ferrow/session/account/router_api.hpp"
#include "ferrow/session/connect_error.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/session/link_results.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/log.hpp"

#include "loading_gate_common.hpp"

// The loading gate's resolving phase: the intro check, then the hideout or
// match request to the instance router, with their retries.
namespace ferrow::screens {
namespace {

namespace step = screens::resolve_step;
using loading_gate::ended_without_result;
using loading_gate::kGateLogTarget;
using loading_gate::kHardRejectLabel;

constexpr std::string_view kResolveTimeoutText =
    "Timed out resolving server. The instance router may be unreachable.";

}  // namespace

// The timeout is tested before the step, so a reply that becomes ready in the same update is not
// read. update() has already added dt to phase_elapsed_.
void LoadingGateScreen::update_resolving(ui::ScreenContext& ctx, float dt) {
  if (phase_elapsed_ >= kResolveTimeout) {
    fail(kResolveTimeoutText, "resolve_timeout", {}, 0, true);
    return;
  }
  // The step is moved into a local so that the handlers below can assign resolve_step_ while the
  // references into the old step (its pending reply, its attempt number) stay valid. A branch that
  // goes on waiting must move it back, or the next update finds monostate and fails.
  ResolveStep current = std::exchange(resolve_step_, std::monostate{});
  if (std::holds_alternative<std::monostate>(current)) {
    fail("Internal error: no resolve state", "resolve_missing_state", {}, 0, false);
  } else if (std::holds_alternative<step::CheckIntro>(current)) {
    // Without platform services nothing can be sent: the step is kept and tried again each update,
    // until the phase times out.
    if (ctx.platform != nullptr) {
      resolve_step_ = step::AwaitIntroStatus{
          session::account::request_intro_status(*ctx.platform, router_url_, access_token_)};
    } else {
      resolve_step_ = std::move(current);
    }
  } else if (auto* intro = std::get_if<step::AwaitIntroStatus>(&current)) {
    if (intro->pending.is_ready()) {
      on_intro_status(ctx, std::move(intro->pending));
    } else {
      resolve_step_ = std::move(current);
    }
  } else if (std::holds_alternative<step::StartHideout>(current)) {
    if (ctx.platform != nullptr) {
      send_hideout_request(ctx, 1);
    } else {
      resolve_step_ = std::move(current);
    }
  } else if (auto* hideout = std::get_if<step::AwaitHideout>(&current)) {
    if (!hideout->pending.is_ready()) {
      resolve_step_ = std::move(current);
      return;
    }
    std::optional<Result<session::JsonValue>> result = session::take_reply(hideout->pending);
    // A task that ended with no reply fails the gate at once, without using up the remaining
    // attempts; the player may still retry from the panel.
    if (ended_without_result(result)) {
      fail("No result from server", "resolve_no_result", {}, 0, true);
    } else if (!result->ok()) {
      on_hideout_request_failed(ctx, result->error().message(), hideout->attempt);
    } else {
      Result<session::account::InstanceTicket> ticket =
          session::account::parse_instance_response(result->value());
      if (ticket.ok()) {
        take_ticket(std::move(ticket.value()));
      } else {
        // A reply that cannot be read as a ticket counts as a failed attempt, just like a failed
        // request.
        on_hideout_request_failed(ctx, ticket.error().message(), hideout->attempt);
      }
    }
  } else if (auto* retry = std::get_if<step::RetryHideout>(&current)) {
    retry->wait += dt;
    // The wait keeps growing while the platform is absent, so the request goes out in the first
    // update that has one.
    if (retry->wait >= kRouterRetryPause && ctx.platform != nullptr) {
      // The step carries the number of the request that failed: after request 1 fails, the next
      // one is sent as attempt 2.
      send_hideout_request(ctx, static_cast<std::uint8_t>(retry->attempt + 1));
    } else {
      resolve_step_ = std::move(current);
    }
  } else if (auto* join = std::get_if<step::AwaitJoinHideout>(&current)) {
    if (!join->pending.is_ready()) {
      resolve_step_ = std::move(current);
      return;
    }
    std::optional<Result<session::JsonValue>> result = session::take_reply(join->pending);
    if (ended_without_result(result)) {
      fail("No result from task", "resolve_no_result", {}, 0, true);
    } else if (!result->ok()) {
      const std::string text = result->error().message();
      // The router may refuse this one join (the leader's party is not the
      // player's, or no longer is) and still take the sign-in.
      if (session::is_refused_sign_in(text)) {
        // This label makes leads_home() and home_offered() false, which leaves Escape as the
        // panel's only way on.
        fail(text, kHardRejectLabel, {}, 0, false);
      } else {
        // With any label but the hard reject, Enter on a join's panel leads to the player's own
        // hideout, even though the failure is marked retryable.
        fail(text, "resolve_transport_failed", {}, 0, true);
      }
    } else {
      Result<session::account::InstanceTicket> ticket =
          session::account::parse_instance_response(result->value());
      if (ticket.ok()) {
        take_ticket(std::move(ticket.value()));
      } else {
        fail(ticket.error().message(), "resolve_parse_failed", {}, 0, true);
      }
    }
  } else if (std::holds_alternative<step::StartMatch>(current)) {
    if (ctx.platform != nullptr) {
      send_match_request(ctx, 1);
    } else {
      resolve_step_ = std::move(current);
    }
  } else if (auto* match = std::get_if<step::AwaitMatch>(&current)) {
    if (!match->pending.is_ready()) {
      resolve_step_ = std::move(current);
      return;
    }
    std::optional<Result<session::JsonValue>> result = session::take_reply(match->pending);
    if (ended_without_result(result)) {
      fail("No result from match request", "resolve_no_result", {}, 0, true);
    } else if (!result->ok()) {
      on_match_request_failed(result->error().message(), match->attempt);
    } else {
      Result<session::account::InstanceTicket> ticket =
          session::account::parse_instance_response(result->value());
      if (ticket.ok()) {
        take_ticket(std::move(ticket.value()));
      } else {
        on_match_request_failed(ticket.error().message(), match->attempt);
      }
    }
  } else if (auto* match_retry = std::get_if<step::RetryMatch>(&current)) {
    match_retry->wait += dt;
    if (match_retry->wait >= kRouterRetryPause && ctx.platform != nullptr) {
      send_match_request(ctx, static_cast<std::uint8_t>(match_retry->attempt + 1));
    } else {
      resolve_step_ = std::move(current);
    }
  } else if (std::holds_alternative<step::Resolved>(current)) {
    resolve_step_ = std::move(current);
    enter_phase(LoadingPhaseKind::Connecting);
  }
}

// Only an explicit false opens the tutorial choice. A missing member, a value that is not a
// boolean, a reply that is not an object or a failed check all go on to the hideout request.
void LoadingGateScreen::on_intro_status(ui::ScreenContext& ctx, session::PendingJson pending) {
  std::optional<Result<session::JsonValue>> result = session::take_reply(pending);
  if (ended_without_result(result)) {
    // Nothing to read: the hideout request follows.
  } else if (result->ok()) {
    const session::JsonValue& reply = result->value();
    if (reply.is_object()) {
      const auto member = reply.find("has_completed_intro");
      // The order matters: the iterator is compared with end() before it is read, and the type is
      // checked before get<bool>(), which throws on a value of another type.
      if (member != reply.end() && member->is_boolean() && !member->get<bool>()) {
        ctx.actions.push_back(
            ui::ui_action::ShowTutorialChoice{access_token_, display_name_, router_url_, false});
        // No step is set here, so the gate relies on the pushed action to take over before its
        // next update.
        return;
      }
    }
  } else {
    FERROW_LOG_REPEATS(Warn, kGateLogTarget,
                       fmt::format("Intro status check failed: {}, proceeding to hideout",
                                   session::logged_text(result->error().message())));
  }
  if (ctx.platform != nullptr) send_hideout_request(ctx, 1);
}

// Stores the attempt number beside the pending reply, for on_hideout_request_failed to count with.
// The null return leaves resolve_step_ untouched, so callers check the platform first.
void LoadingGateScreen::send_hideout_request(ui::ScreenContext& ctx, std::uint8_t attempt) {
  if (ctx.platform == nullptr) return;
  resolve_step_ = step::AwaitHideout{
      session::account::request_hideout_instance(*ctx.platform, router_url_, access_token_), attempt};
}

void LoadingGateScreen::send_match_request(ui::ScreenContext& ctx, std::uint8_t attempt) {
  if (ctx.platform == nullptr) return;
  resolve_step_ = step::AwaitMatch{session::account::request_match_instance(
                                       *ctx.platform, router_url_, access_token_, map_type_, custom_loadout_),
                                   attempt};
}

// Attempts count from 1. With a limit of 3, failures of requests 1 and 2 each start a pause, and
// the failure of request 3 ends the gate.
void LoadingGateScreen::on_hideout_request_failed(ui::ScreenContext& /*ctx*/, std::string_view text,
                                                  std::uint8_t attempt) {
  // An auth error skips the remaining attempts, since a repeat would send the same access token.
  const bool auth = session::is_auth_error(text);
  if (attempt < kMaxRouterAttempts && !auth) {
    fmt::print("LoadingGateScreen: hideout request attempt {} failed: {}, retrying\n", attempt,
               session::logged_text(text));
    resolve_step_ = step::RetryHideout{0.0f, attempt};
    return;
  }
  fmt::print("LoadingGateScreen: hideout request failed after attempt {}: {}\n", attempt,
             session::logged_text(text));
  // Out of attempts, the failure stays retryable and retry() starts again from attempt 1; after an
  // auth error it is not.
  fail(text, auth ? kHardRejectLabel : "resolve_budget_exhausted", {}, 0, !auth);
}

// Match requests are retried like the hideout's: a pause between requests
// and a limit on their number, so a failing router is not asked every frame.
void LoadingGateScreen::on_match_request_failed(std::string_view text, std::uint8_t attempt) {
  const bool auth = session::is_auth_error(text);
  if (attempt < kMaxRouterAttempts && !auth) {
    // The elapsed time shown is that of the whole resolving phase, pauses included, not of this
    // request alone.
    fmt::print("LoadingGateScreen: match request attempt {} failed ({:.1f}s elapsed): {}, retrying\n",
               attempt, phase_elapsed_, session::logged_text(text));
    resolve_step_ = step::RetryMatch{0.0f, attempt};
    return;
  }
  fmt::print("LoadingGateScreen: match request failed after attempt {}: {}\n", attempt,
             session::logged_text(text));
  fail(text, auth ? kHardRejectLabel : "resolve_budget_exhausted", {}, 0, !auth);
}

}  // namespace ferrow::screens
