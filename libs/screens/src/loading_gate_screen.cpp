#include "ferrow/screens/loading_gate_screen.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

#include <fmt/format.h>

#include "ferrow/screens/leave_question.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/session/connect_error.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/session/instance_address.hpp"
#include "ferrow/session/link_results.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/quoted_server_text.hpp"
#include "ferrow/ui/scrolled_text.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "loading_gate_common.hpp"

namespace ferrow::screens {
namespace {

namespace step = screens::resolve_step;
namespace cstep = screens::connect_step;
using loading_gate::ended_without_result;
using loading_gate::kGateLogTarget;
using loading_gate::kHardRejectLabel;
using session::connection_metrics::record_phase_enter;

constexpr gfx::Color kBackground{0.039f, 0.039f, 0.059f, 1.0f};
constexpr gfx::Color kStatusColour{0.784f, 0.784f, 0.831f, 1.0f};
constexpr gfx::Color kReadyColour{0.314f, 0.863f, 0.392f, 1.0f};
constexpr gfx::Color kBarTrack{0.102f, 0.102f, 0.18f, 1.0f};
constexpr gfx::Color kBarFill{0.314f, 0.863f, 0.392f, 1.0f};
constexpr gfx::Color kBarOutline{0.235f, 0.353f, 0.627f, 1.0f};
constexpr gfx::Color kGateHintColour{0.314f, 0.314f, 0.376f, 1.0f};
constexpr gfx::Color kChunkColour{0.471f, 0.471f, 0.565f, 1.0f};
constexpr gfx::Color kErrorTitle{0.784f, 0.314f, 0.314f, 1.0f};
constexpr std::uint16_t kGateTitleSize = 22;
constexpr std::uint16_t kGateStatusSize = 16;
constexpr std::uint16_t kGateHintSize = 14;
constexpr std::uint16_t kErrorTitleSize = 28;
constexpr float kGateBarWidth = 400.0f;
constexpr float kGateBarHeight = 8.0f;
constexpr float kBarTop = 30.0f;
constexpr float kGateMessageStep = 20.0f;
// The failure panel, from the window's centre: the title's baseline, the
// message's first line, and the key lines below the message's last (the
// way home a line of its own when Enter retries).
constexpr float kErrorTitleRise = 40.0f;
constexpr float kMessageDrop = 10.0f;
constexpr float kHintBelowMessage = 40.0f;
constexpr float kEscapeBelowMessage = 70.0f;
constexpr float kKeyLineStep = 30.0f;
// The panel keeps this far inside the window; a message too long for the
// room left scrolls.
constexpr float kFailureMargin = 20.0f;
constexpr float kFailureSide = 40.0f;
// What the panel takes above the centre (the title's height) and below the
// message's last line (the key lines), besides the message.
constexpr float kFailureAbove = kErrorTitleRise + kErrorTitleSize;
constexpr float kFailureBelow = kEscapeBelowMessage + kGateHintSize / 2.0f;
constexpr float kLoadingCurve = 3.0f;
constexpr float kLoadingCap = 0.9f;
constexpr float kGateSpinnerRate = 3.0f;
constexpr std::array<std::string_view, 4> kGateSpinner = {"|", "/", "-", "\\"};

constexpr std::string_view kConnectTimeoutText = "Connection timed out. The server may be unreachable.";
constexpr std::string_view kMapTimeoutText =
    "Timed out waiting for map data. The server may be unresponsive.";
constexpr std::string_view kSyncTimeoutText =
    "Timed out waiting for game state. The server may be unresponsive.";
constexpr std::string_view kInvalidAddressLabel = "invalid_address";
constexpr std::string_view kRetryHint = "Press ENTER to retry";
constexpr std::string_view kHomeHint = "Press ENTER to return to your hideout";
constexpr std::string_view kHomeKeyHint = "Press H to return to your hideout";
constexpr std::string_view kEscapeHint = "Press ESC to return to main menu";

gfx::Font gate_font_of(const ui::DrawContext& ctx) {
  return ctx.ui != nullptr ? ctx.ui->font : gfx::Font::ui();
}

void draw_gate_centred(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, float cx, float y,
                       std::uint16_t size, gfx::Color colour) {
  const float width = canvas.measure_text(text, font, size).width;
  canvas.draw_text(text, {cx - width / 2.0f, y}, font, size, colour);
}

void draw_bar(gfx::Canvas& canvas, float cx, float cy, float fraction) {
  const gfx::Rect track{cx - kGateBarWidth / 2.0f, cy + kBarTop, kGateBarWidth, kGateBarHeight};
  canvas.draw_rect(track, kBarTrack);
  const float fill = kGateBarWidth * fraction;
  if (fill > 0.0f) canvas.draw_rect({track.x, track.y, fill, kGateBarHeight}, kBarFill);
  canvas.draw_rect_outline(track, 1.0f, kBarOutline);
}

std::string_view gate_spinner(float anim_time) {
  const float turns = std::floor(anim_time * kGateSpinnerRate);
  if (!std::isfinite(turns) || turns < 0.0f) return kGateSpinner[0];
  return kGateSpinner[static_cast<std::size_t>(std::fmod(turns, 4.0f))];
}

bool finite_positive(float dt) {
  return std::isfinite(dt) && dt > 0.0f;
}

session::Duration seconds(double secs) {
  if (!(secs > 0.0)) return session::Duration{};
  return session::Duration::from_nanos(static_cast<std::uint64_t>(secs * 1e9));
}

// The whole seconds of a retry pause still to wait, as the status line shows them.
int seconds_left(float pause, float waited) {
  return static_cast<int>(std::ceil(std::max(pause - waited, 0.0f)));
}

}  // namespace

LoadingGateScreen::LoadingGateScreen(ui::LoadingGateRequest request)
    : origin_(Origin::Direct), backoff_(session::Backoff::loading_gate()) {
  std::optional<ui::OpeningFailure> opening;
  std::visit(
      [this, &opening](auto& r) {
        using R = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<R, ui::gate_request::Direct>) {
          origin_ = Origin::Direct;
          server_address_ = std::move(r.address);
          token_ = std::move(r.token);
          opening = std::move(r.opening_failure);
          phase_.kind = LoadingPhaseKind::Connecting;
        } else if constexpr (std::is_same_v<R, ui::gate_request::AfterLogin>) {
          origin_ = Origin::AfterLogin;
          router_url_ = std::move(r.router_url);
          access_token_ = std::move(r.access_token);
          display_name_ = std::move(r.display_name);
          opening = std::move(r.opening_failure);
          resolve_step_ = r.skip_intro_check || opening ? ResolveStep{step::StartHideout{}}
                                                        : ResolveStep{step::CheckIntro{}};
        } else if constexpr (std::is_same_v<R, ui::gate_request::PendingHideout>) {
          origin_ = Origin::PendingHideout;
          resolve_step_ = step::AwaitJoinHideout{std::move(r.request)};
        } else {
          origin_ = Origin::Match;
          router_url_ = std::move(r.router_url);
          access_token_ = std::move(r.access_token);
          map_type_ = std::move(r.map_type);
          custom_loadout_ = r.loadout != 0;
          resolve_step_ = step::StartMatch{};
        }
      },
      request);
  transition_id_ = session::connection_metrics::next_transition_id();
  record_phase_enter(transition_id_, phase_.kind);
  if (opening) fail(opening->message, opening->label, {}, 0, opening->retryable);
}

LoadingGateScreen::~LoadingGateScreen() {
  release_connection();
}

session::Duration LoadingGateScreen::total_elapsed() const {
  return seconds(connect_elapsed_);
}

void LoadingGateScreen::enter_phase(LoadingPhaseKind kind) {
  phase_.kind = kind;
  phase_elapsed_ = 0.0f;
  if (kind == LoadingPhaseKind::Connecting) {
    connect_elapsed_ = 0.0;
    connect_started_ = false;
  }
  record_phase_enter(transition_id_, kind);
}

void LoadingGateScreen::fail(std::string_view message, std::string_view label, session::Duration elapsed,
                             std::uint32_t attempts, bool retryable) {
  if (phase_.kind == LoadingPhaseKind::Failed) return;
  session::connection_metrics::record_connection_hard_fail(transition_id_, elapsed, attempts, label);
  // A reason the gate puts together (a server's text after its own words) may
  // pass the bound of the server's text: it keeps a description's.
  phase_.failure =
      GateFailure{session::shortened_display_text(message, session::max_scalars(session::TextKind::Description)),
                  elapsed, std::string(label), attempts, retryable};
  message_lines_.clear();
  message_first_ = 0;
  failure_reported_ = false;
  enter_phase(LoadingPhaseKind::Failed);
}

void LoadingGateScreen::take_ticket(session::account::InstanceTicket ticket) {
  server_address_ = std::move(ticket.address);
  token_ = std::move(ticket.token);
  resolve_step_ = step::Resolved{};
  enter_phase(LoadingPhaseKind::Connecting);
}

ui::ScreenTransition LoadingGateScreen::update(ui::ScreenContext& ctx, float dt) {
  if (!finite_positive(dt)) dt = 0.0f;
  phase_elapsed_ += dt;
  anim_time_ += dt;
  signed_in_ = ctx.access_token.has_value() && ctx.router_url.has_value();
  dialog_this_frame_ = leave_dialog_.has_value();
  if (leave_dialog_) leave_dialog_->place(ctx, frame_screen_size(ctx));
  switch (phase_.kind) {
    case LoadingPhaseKind::Resolving: update_resolving(ctx, dt); break;
    case LoadingPhaseKind::Connecting: update_connecting(ctx, dt); break;
    case LoadingPhaseKind::LoadingWorld:
      if (ctx.session != nullptr && ctx.session->map_data() != nullptr) {
        enter_phase(ctx.snapshot != nullptr ? LoadingPhaseKind::Ready : LoadingPhaseKind::Synchronizing);
      } else if (phase_elapsed_ >= kLoadingWorldTimeout) {
        fail(kMapTimeoutText, "loading_world_timeout", {}, 0, true);
      }
      break;
    case LoadingPhaseKind::Synchronizing:
      if (ctx.snapshot != nullptr) {
        enter_phase(LoadingPhaseKind::Ready);
      } else if (phase_elapsed_ >= kSynchronizingTimeout) {
        fail(kSyncTimeoutText, "synchronizing_timeout", {}, 0, true);
      }
      break;
    case LoadingPhaseKind::Ready:
      if (phase_elapsed_ >= kReadyDelay && !ready_sent_) {
        ready_sent_ = true;
        ctx.actions.push_back(ui::ui_action::EnterGame{});
      }
      break;
    case LoadingPhaseKind::Failed: {
      const gfx::TextInput& input = ctx.input();
      if (dialog_this_frame_) break;  // the wheel is the question's
      if (const std::ptrdiff_t lines = ui::scroll_request(input); lines != 0) {
        message_first_ =
            failure_layout(gfx::Font::ui(), {input.screen_w, input.screen_h}).message.scrolled(lines);
      }
      break;
    }
  }
  // A failure is told to the game loop in the update that met it.
  if (phase_.kind == LoadingPhaseKind::Failed && !failure_reported_) {
    failure_reported_ = true;
    ctx.actions.push_back(ui::ui_action::JoinFailed{});
  }
  return ui::screen_transition::None{};
}

void LoadingGateScreen::update_connecting(ui::ScreenContext& ctx, float dt) {
  if (connect_started_) connect_elapsed_ += dt;
  if (phase_elapsed_ >= kConnectTimeout) {
    const std::uint32_t attempts = backoff_.attempts();
    const session::Duration elapsed = total_elapsed();
    release_connection();
    connect_step_ = cstep::Done{};
    fail(kConnectTimeoutText, "connect_phase_timeout", elapsed, attempts, true);
    return;
  }
  if (std::holds_alternative<cstep::Idle>(connect_step_)) {
    if (ctx.platform == nullptr || refuse_unusable_address()) return;
    session::connection_metrics::record_connection_attempt(transition_id_,
                                                           backoff_.attempts() != 0 ? "retry" : "initial");
    connect_started_ = true;
    connect_step_ = cstep::Attempting{ctx.platform->connect_instance(server_address_, token_)};
  } else if (auto* attempting = std::get_if<cstep::Attempting>(&connect_step_)) {
    if (!attempting->pending.is_ready()) return;
    session::PendingTransport pending = std::move(attempting->pending);
    connect_step_ = cstep::Idle{};
    std::optional<Result<session::TransportPtr>> result = session::take_connection(pending);
    if (ended_without_result(result)) {
      schedule_next_attempt({});
    } else {
      on_attempt_result(std::move(*result));
    }
  } else if (auto* connected = std::get_if<cstep::Connected>(&connect_step_)) {
    session::TransportPtr transport = std::move(connected->transport);
    connect_step_ = cstep::Idle{};
    // Only a direct gate's pair can be used again (a router's token is good
    // for one connection): it is what a lost link retries with.
    ui::ui_action::AdoptConnection adopt{std::move(transport)};
    if (origin_ == Origin::Direct) {
      adopt.address = server_address_;
      adopt.token = token_;
    }
    ctx.actions.push_back(std::move(adopt));
    enter_phase(LoadingPhaseKind::LoadingWorld);
  } else if (auto* waiting = std::get_if<cstep::Waiting>(&connect_step_)) {
    waiting->delay -= dt;
    if (waiting->delay <= 0.0f) connect_step_ = cstep::Idle{};
  }
}

bool LoadingGateScreen::refuse_unusable_address() {
  const Status usable = session::check_instance_address(session::game_server_address(server_address_));
  if (usable.ok()) return false;
  FERROW_LOG_REPEATS(Warn, kGateLogTarget,
                     fmt::format("server address refused: {}", usable.error().message()),
                     {"transition_id", transition_id_});
  connect_step_ = cstep::Done{};
  fail(fmt::format("The server address is {}.", usable.error().message()), kInvalidAddressLabel, {}, 0,
       false);
  return true;
}

void LoadingGateScreen::on_attempt_result(Result<session::TransportPtr> result) {
  if (result.ok()) {
    session::connection_metrics::record_connection_success(transition_id_, total_elapsed(),
                                                           backoff_.attempts() + 1);
    connect_step_ = cstep::Connected{std::move(result.value())};
    return;
  }
  on_connect_error(result.error().message());
}

void LoadingGateScreen::on_connect_error(std::string_view text) {
  const session::ConnectError error = session::ConnectError::classify(text);
  FERROW_LOG_REPEATS(Warn, session::connection_metrics::kTarget,
                     fmt::format("connect attempt failed: {}", quoted_server_text(text)),
                     {"transition_id", transition_id_}, {"phase_elapsed", phase_elapsed_},
                     {"label", std::string(error.label())});
  if (error.is_transient()) {
    schedule_next_attempt(error.user_message());
    return;
  }
  if (error.is_rejected())
    session::connection_metrics::record_connection_rejection(transition_id_, error.label());
  connect_step_ = cstep::Done{};
  fail(error.user_message(), error.is_rejected() ? error.label() : std::string_view("protocol_fatal"),
       total_elapsed(), backoff_.attempts() + 1, false);
}

// After a failed attempt: a back-off wait, or the final failure. An empty
// message stands for an attempt whose task ended without a result.
void LoadingGateScreen::schedule_next_attempt(std::string_view transient_message) {
  const std::optional<session::Duration> delay = backoff_.next_delay();
  if (delay) {
    session::connection_metrics::record_backoff_scheduled(transition_id_, *delay, backoff_.attempts());
    connect_step_ = cstep::Waiting{delay->as_secs_f32()};
    return;
  }
  connect_step_ = cstep::Done{};
  if (transient_message.empty()) {
    fail("Connection attempt returned no result.", "budget_exhausted", total_elapsed(), backoff_.attempts(),
         true);
  } else {
    fail(fmt::format("Could not reach the server after {} attempts. {}", backoff_.attempts(),
                     transient_message),
         "budget_exhausted", total_elapsed(), backoff_.attempts(), true);
  }
}

void LoadingGateScreen::release_connection() {
  if (auto* connected = std::get_if<cstep::Connected>(&connect_step_)) {
    session::close_untaken(connected->transport);
  }
  connect_step_ = cstep::Idle{};
}

void LoadingGateScreen::handle_clicks(ui::ScreenContext& ctx) {
  if (leave_dialog_ && leave_dialog_->take_click(ctx, frame_screen_size(ctx))) answer_leave_dialog(ctx);
}

void LoadingGateScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  // Under the question its own keys answer it.
  if (leave_dialog_) {
    if (leave_dialog_->take_key(ctx, action)) answer_leave_dialog(ctx);
    return;
  }
  const bool failed = phase_.kind == LoadingPhaseKind::Failed;
  switch (action.kind) {
    case ui::InputActionKind::KeyEnter:
      if (!failed) break;
      if (leads_home()) {
        return_home(ctx);
      } else if (phase_.failure.retryable) {
        retry(ctx);
      } else if (home_offered()) {
        return_home(ctx);
      }
      break;
    case ui::InputActionKind::KeyH:
      if (failed && home_offered()) return_home(ctx);
      break;
    case ui::InputActionKind::KeyEscape:
      if (failed) {
        leave_to_sign_in(ctx);
      } else {
        ctx.actions.push_back(ui::ui_action::Escape{});
      }
      break;
    default: break;
  }
}

// A failed join of the party leader's hideout cannot be sent again from
// here (the router's answer was for that one request): Enter takes the player
// back into their own hideout instead, unless the router refused the sign-in
// itself, which only a new sign-in (Escape) mends.
bool LoadingGateScreen::leads_home() const {
  return origin_ == Origin::PendingHideout && phase_.failure.label != kHardRejectLabel;
}

// The player's own hideout can be asked for with the sign-in they hold,
// unless the router refused that sign-in.
bool LoadingGateScreen::home_offered() const {
  return signed_in_ && phase_.failure.label != kHardRejectLabel;
}

// Enter retries, so the way home has a key and a line of its own.
bool LoadingGateScreen::shows_home_key() const {
  return phase_.kind == LoadingPhaseKind::Failed && !leads_home() && phase_.failure.retryable &&
         home_offered();
}

// The way home: the player's own hideout, asked of the router at once, with
// their sign-in and guest flag as they are. Without a sign-in the gate is
// cancelled as any router failure is.
void LoadingGateScreen::return_home(ui::ScreenContext& ctx) {
  if (!ctx.access_token || !ctx.router_url) {
    ctx.actions.push_back(ui::ui_action::CancelLoadingGate{});
    return;
  }
  ctx.actions.push_back(ui::ui_action::StartInShip{std::string(*ctx.access_token),
                                                   std::string(ctx.display_name.value_or("")),
                                                   std::string(*ctx.router_url), ctx.is_guest});
}

// Back to sign-in, after the question Log Out asks where leaving costs
// something (a guest's account cannot be reached again).
void LoadingGateScreen::leave_to_sign_in(ui::ScreenContext& ctx) {
  leave_dialog_ = leave_question(LeaveBy::LogOut, ctx);
  if (!leave_dialog_) {
    ctx.actions.push_back(ui::ui_action::BackToSignIn{});
    return;
  }
  // The question stands over the panel: the frame's later presses were not
  // meant for it.
  ctx.end_presses();
}

void LoadingGateScreen::answer_leave_dialog(ui::ScreenContext& ctx) {
  const ui::ConfirmResult answer = leave_dialog_->result;
  leave_dialog_.reset();
  if (answer == ui::ConfirmResult::Confirmed) {
    ctx.actions.push_back(ui::ui_action::BackToSignIn{});
  } else if (answer == ui::ConfirmResult::Offered) {
    // The panel stays under the account form: once the account is secured,
    // Escape leaves at one press.
    ctx.actions.push_back(ui::ui_action::OpenAccountUpgrade{});
  }
}

// A retry from the panel. A router's connect token is good for one
// connection, so a gate that asks the router asks it again, whether or not
// it got a ticket before; only a direct gate connects again with the same
// pair. A gate that cannot ask again is cancelled.
void LoadingGateScreen::retry(ui::ScreenContext& ctx) {
  const bool direct = origin_ == Origin::Direct && !server_address_.empty();
  const bool router = origin_ == Origin::AfterLogin || origin_ == Origin::Match;
  if (!direct && !router) {
    ctx.actions.push_back(ui::ui_action::CancelLoadingGate{});
    return;
  }
  release_connection();
  backoff_ = session::Backoff::loading_gate();
  ready_sent_ = false;
  if (direct) {
    enter_phase(LoadingPhaseKind::Connecting);
    return;
  }
  server_address_.clear();
  token_.clear();
  resolve_step_ =
      origin_ == Origin::Match ? ResolveStep{step::StartMatch{}} : ResolveStep{step::StartHideout{}};
  enter_phase(LoadingPhaseKind::Resolving);
}

GateFailureLayout LoadingGateScreen::failure_layout(const gfx::Font& font, gfx::Point size) const {
  const float cy = size.y / 2.0f;
  const float width = std::min(kMessageWidth, std::max(size.x - 2.0f * kFailureSide, 0.0f));
  const ui::TextColumn column = failure_column();
  std::vector<std::string> lines = failure_lines_.lines(font, phase_.failure.message, column.size, width);
  // The lines the window holds besides the title and the key lines.
  const float below = kFailureBelow + (shows_home_key() ? kKeyLineStep : 0.0f);
  const std::size_t fit =
      ui::lines_within(size.y - 2.0f * kFailureMargin - kFailureAbove - below, column.line_height);
  const std::size_t shown = std::min(lines.size(), fit);
  // The message runs down from under the title; the panel rises by half the
  // further lines' height, so that it stays about the centre, or more where the
  // window's bottom asks, never above its top.
  const float extra = column.line_height * static_cast<float>(std::max<std::size_t>(shown, 1) - 1);
  const float bottom = cy + kMessageDrop + extra + below;
  const float top = cy - kFailureAbove;
  const float lift = std::clamp(std::max(extra / 2.0f, bottom - (size.y - kFailureMargin)), 0.0f,
                                std::max(top - kFailureMargin, 0.0f));
  GateFailureLayout out;
  out.title_y = cy - kErrorTitleRise - lift;
  out.message = ui::place_text_lines(std::move(lines), font, column, size.x / 2.0f - width / 2.0f, width,
                                     cy + kMessageDrop - lift, fit, message_first_);
  const float last = out.message.last_baseline();
  out.hint_y = last + kHintBelowMessage;
  out.home_y = out.hint_y + kKeyLineStep;
  out.escape_y = last + kEscapeBelowMessage + (shows_home_key() ? kKeyLineStep : 0.0f);
  return out;
}

ui::TextColumn LoadingGateScreen::failure_column() {
  return {kGateStatusSize, kGateMessageStep, kStatusColour, true};
}

void LoadingGateScreen::draw(ui::DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font font = gate_font_of(ctx);
  const gfx::Point size = canvas.surface_size();
  const float cx = size.x / 2.0f;
  const float cy = size.y / 2.0f;
  // The gate is a page of the whole window: the window is the panel that holds its lines.
  canvas.begin_region({gfx::RegionKind::Panel, {0.0f, 0.0f, size.x, size.y}});
  canvas.draw_rect({0.0f, 0.0f, size.x, size.y}, kBackground);
  const std::string_view spin = gate_spinner(anim_time_);

  switch (phase_.kind) {
    case LoadingPhaseKind::Failed: {
      const GateFailureLayout placed = failure_layout(font, size);
      message_lines_ = placed.message.lines;
      draw_gate_centred(canvas, font, "Connection Error", cx, placed.title_y, kErrorTitleSize, kErrorTitle);
      ui::draw_scrolled_text(canvas, font, placed.message, failure_column());
      if (leads_home() || (!phase_.failure.retryable && home_offered())) {
        draw_gate_centred(canvas, font, kHomeHint, cx, placed.hint_y, kGateStatusSize, kChunkColour);
      } else if (phase_.failure.retryable) {
        draw_gate_centred(canvas, font, kRetryHint, cx, placed.hint_y, kGateStatusSize, kChunkColour);
      }
      if (shows_home_key())
        draw_gate_centred(canvas, font, kHomeKeyHint, cx, placed.home_y, kGateStatusSize, kChunkColour);
      draw_gate_centred(canvas, font, kEscapeHint, cx, placed.escape_y, kGateHintSize, kGateHintColour);
      if (leave_dialog_) leave_dialog_->draw(canvas, font, size);
      return;
    }
    case LoadingPhaseKind::Ready:
      draw_gate_centred(canvas, font, "Ready", cx, cy, kGateTitleSize, kReadyColour);
      break;
    case LoadingPhaseKind::Resolving: {
      draw_gate_centred(canvas, font, "Loading...", cx, cy - 40.0f, kGateTitleSize, gfx::kWhite);
      std::string line;
      if (const auto* retry = std::get_if<step::RetryHideout>(&resolve_step_)) {
        line = fmt::format("Retrying in {}s... (attempt {}/{})", seconds_left(kRouterRetryPause, retry->wait),
                           retry->attempt + 1, kMaxRouterAttempts);
      } else if (const auto* match_retry = std::get_if<step::RetryMatch>(&resolve_step_)) {
        line = fmt::format("Retrying in {}s... (attempt {}/{})",
                           seconds_left(kRouterRetryPause, match_retry->wait), match_retry->attempt + 1,
                           kMaxRouterAttempts);
      } else {
        const bool match = std::holds_alternative<step::StartMatch>(resolve_step_) ||
                           std::holds_alternative<step::AwaitMatch>(resolve_step_);
        line = fmt::format("{}  {}", match ? "Finding match server" : "Finding server", spin);
      }
      draw_gate_centred(canvas, font, line, cx, cy, kGateStatusSize, kStatusColour);
      break;
    }
    case LoadingPhaseKind::Connecting:
      draw_gate_centred(canvas, font, "Loading...", cx, cy - 40.0f, kGateTitleSize, gfx::kWhite);
      draw_gate_centred(canvas, font, fmt::format("Establishing connection  {}", spin), cx, cy,
                        kGateStatusSize, kStatusColour);
      draw_bar(canvas, cx, cy, std::min(phase_elapsed_ / kConnectTimeout, 1.0f));
      break;
    case LoadingPhaseKind::LoadingWorld: {
      draw_gate_centred(canvas, font, "Loading...", cx, cy - 40.0f, kGateTitleSize, gfx::kWhite);
      const float fraction =
          std::min(1.0f - std::exp(-kLoadingCurve * phase_elapsed_ / kLoadingWorldTimeout), kLoadingCap);
      const int percent = static_cast<int>(100.0f * fraction);
      draw_gate_centred(canvas, font, fmt::format("Loading map  {}  {}%", spin, percent), cx, cy,
                        kGateStatusSize, kStatusColour);
      draw_bar(canvas, cx, cy, fraction);
      if (ctx.map_chunks_received != 0) {
        draw_gate_centred(canvas, font, fmt::format("{} chunks received", ctx.map_chunks_received), cx,
                          cy + 55.0f, kGateHintSize, kChunkColour);
      }
      break;
    }
    case LoadingPhaseKind::Synchronizing:
      draw_gate_centred(canvas, font, "Loading...", cx, cy - 40.0f, kGateTitleSize, gfx::kWhite);
      draw_gate_centred(canvas, font, fmt::format("Synchronizing  {}", spin), cx, cy, kGateStatusSize,
                        kStatusColour);
      break;
  }
  draw_gate_centred(canvas, font, "Press ESC to cancel", cx, size.y - 40.0f, kGateHintSize, kGateHintColour);
}

}  // namespace ferrow::screens
