#include "ferrow/game/game_loop/account_actions.hpp"
#include <utility>

#include <string>
#include <variant>

#include <fmt/format.h>

#include "ferrow/game/game_loop/instance_steps.hpp"
#include "ferrow/game/game_loop/sign_in_root.hpp"
#include "ferrow/game/game_loop/social_step.hpp"
#include "ferrow/session/account/router_api.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "game_loop/ui_outcomes.hpp"

namespace ferrow::game {
namespace {

namespace act = ui::ui_action;
namespace gate = ui::gate_request;
using ui::UiOutcome;
using ui_outcomes::kContinue;
using Answer = std::optional<UiOutcome>;

// The notice that a guest account became a named one: a notice card.
constexpr std::uint32_t kAccountSecuredKind = 10;
constexpr std::string_view kAccountSecured = "Account secured";

// Why a follow into the leader's hideout did not start.
enum class Refusal : std::uint8_t { OwnHideout, MissingSignIn, MissingLeader };

constexpr std::string_view refusal_text(Refusal reason) {
  switch (reason) {
    case Refusal::OwnHideout: return "JoinLeaderHideout: cannot join own hideout";
    case Refusal::MissingSignIn: return "JoinLeaderHideout: missing router_url or access_token";
    case Refusal::MissingLeader: return "JoinLeaderHideout: missing leader_id";
  }
  return "";
}

struct AccountHandler {
  ClientState& state;
  session::SessionControl& session;
  session::PlatformServices& platform;
  ui::ScreenFactory& factory;

  void enter_root(ui::ScreenRequest request) const {
    state.screen_stack.enter_root(factory.make(std::move(request)));
  }

  // What every sign-in keeps: the token, the router and the name. A sign-in
  // also starts the instance state machine afresh, with no follow of an
  // earlier sign-in still pending.
  void store_sign_in(const std::string& token, const std::string& name, const std::string& router,
                     bool guest) const {
    restart_instance_fsm(state);
    forget_session_notices();
    forget_hideout_follow(state);
    state.access_token = token;
    state.router_url = router;
    state.display_name = name;
    state.is_guest = guest;
    state.client_settings = {};
    state.settings_player.reset();
  }

  // What an earlier sign-in left to show: notices still waiting for a game
  // screen and the party lists copied from its social session. The next
  // social step copies the lists of the session that stays or starts.
  void forget_session_notices() const {
    state.screen_stack.drop_pending_toasts();
    state.social_snapshot.reset();
    state.party_present = false;
    state.party_health.clear();
  }

  // A new social session for the token, connecting; the old one's link closes.
  void start_social() const {
    state.social.reset();
    if (!state.social_url || !state.access_token) return;
    state.social.emplace(*state.social_url, *state.access_token);
    state.social->connect(platform);
  }

  // Forgets the party and the social lists with the social session.
  void drop_social() const {
    state.social.reset();
    state.social_snapshot.reset();
    state.presence.reset();
    state.party_present = false;
    state.party_health.clear();
    forget_hideout_follow(state);
  }

  Answer operator()(act::SignedIn& a) const {
    store_sign_in(a.access_token, a.display_name, a.router_url, false);
    start_social();
    enter_root(ui::screen_request::LoadingGate{
        gate::AfterLogin{std::move(a.router_url), std::move(a.access_token), std::move(a.display_name)}});
    return kContinue;
  }
  Answer operator()(act::StartTrainingGuest& a) const {
    store_sign_in(a.access_token, a.display_name, a.router_url, true);
    start_social();
    enter_root(ui::screen_request::IntroConnect{std::move(a.access_token), std::move(a.display_name),
                                                std::move(a.router_url), true});
    return kContinue;
  }
  Answer operator()(act::StartTraining& a) const {
    store_sign_in(a.access_token, a.display_name, a.router_url, false);
    enter_root(ui::screen_request::IntroConnect{std::move(a.access_token), std::move(a.display_name),
                                                std::move(a.router_url), false});
    return kContinue;
  }
  Answer operator()(act::ShowTutorialChoice& a) const {
    enter_root(ui::screen_request::TutorialChoice{std::move(a.access_token), std::move(a.display_name),
                                                  std::move(a.router_url), a.is_guest});
    return kContinue;
  }
  // The skip request is not waited for: whatever the router answers, the
  // player goes on into the first match. A named account's sign-in started
  // its social session already; a guest's sign-in started none, so the
  // guest's starts here (closing any an earlier account left running), as
  // it does for a guest who takes the training zone.
  Answer operator()(act::SkipTutorial& a) const {
    store_sign_in(a.access_token, a.display_name, a.router_url, a.is_guest);
    if (a.is_guest || !state.social.has_value()) start_social();
    (void)session::account::request_skip_tutorial(platform, a.router_url, a.access_token);
    begin_transition(
        state,
        gate::Match{std::move(a.router_url), std::move(a.access_token), std::string(kSkipTutorialMap), 0},
        session, factory);
    return kContinue;
  }
  Answer operator()(act::StartMatch& a) const {
    if (!state.access_token || !state.router_url) return kContinue;
    begin_transition(state,
                     gate::Match{*state.router_url, *state.access_token, std::move(a.map_type), a.loadout},
                     session, factory);
    return kContinue;
  }

  Answer operator()(const act::CancelLoadingGate& /*a*/) const {
    if (std::optional<ui::ScreenRequest> direct = direct_gate_request(state)) {
      enter_root(std::move(*direct));
    } else if (!state.auth_url.empty() && state.router_url) {
      enter_root(ui::screen_request::Login{state.auth_url, *state.router_url});
    }
    return kContinue;
  }
  Answer operator()(const act::BackToSignIn& /*a*/) const {
    enter_sign_in_root(state, session, factory);
    return kContinue;
  }
  // Signing out also ends the social session: nobody is left to be online,
  // in a party or following a leader.
  Answer operator()(const act::LogOut& /*a*/) const {
    enter_sign_in_root(state, session, factory);
    state.access_token.reset();
    state.client_settings = {};
    state.settings_player.reset();
    drop_social();
    return kContinue;
  }

  Answer operator()(const act::OpenAccountUpgrade& /*a*/) const {
    if (state.is_guest) open_account_form(ui::screen_request::AccountUpgrade{});
    return kContinue;
  }
  Answer operator()(const act::OpenAccountSettings& /*a*/) const {
    open_account_form(ui::screen_request::AccountSettings{});
    return kContinue;
  }
  template <class Form>
  void open_account_form(Form form) const {
    if (state.auth_url.empty() || !state.access_token || !state.display_name) return;
    form.auth_url = state.auth_url;
    form.access_token = *state.access_token;
    form.display_name = *state.display_name;
    (void)state.screen_stack.push_overlay(factory.make(std::move(form)));
  }
  // The social session keeps the new token for its next sign-in and shows
  // the new name; the token itself never goes to the social server here.
  Answer operator()(act::AccountUpdated& a) const {
    if (state.social.has_value()) {
      state.social->set_access_token(a.access_token);
      state.social->update_display_name(a.display_name);
    }
    session.send(proto::client_msg::TextRequestB{a.access_token});
    // The form closes as it succeeds: the player is told it worked.
    if (state.is_guest) {
      session::toast_event::Show notice;
      notice.notification.kind = proto::BoundedIndex<36>(kAccountSecuredKind);
      notice.notification.title = std::string(kAccountSecured);
      notice.notification.body = fmt::format("Signed in as {}", a.display_name);
      state.screen_stack.route_to_game_screen(std::move(notice));
    }
    state.access_token = std::move(a.access_token);
    state.is_guest = false;
    state.display_name = std::move(a.display_name);
    return kContinue;
  }
  Answer operator()(const act::DismissRecap& /*a*/) const {
    if (std::holds_alternative<session::instance_state::ShowingRecap>(state.instance_fsm.state())) {
      dismiss_recap(state, session, factory);
    }
    return kContinue;
  }

  Answer operator()(const act::JoinLeaderHideout& /*a*/) const {
    const std::shared_ptr<const proto::WorldSnapshot> snapshot = session.current_snapshot();
    const std::optional<std::uint64_t> player =
        snapshot ? std::optional<std::uint64_t>(snapshot->local_player.player_id) : std::nullopt;
    const std::optional<std::uint64_t> leader = hideout_leader_id(state, player);
    if (!leader) return refuse(0, Refusal::MissingLeader);
    if (player == leader) return refuse(*leader, Refusal::OwnHideout);
    if (!state.router_url || !state.access_token) return refuse(*leader, Refusal::MissingSignIn);
    session::PendingJson request =
        session::account::request_join_hideout(platform, *state.router_url, *state.access_token, *leader);
    begin_transition(state, gate::PendingHideout{std::move(request)}, session, factory);
    state.hideout_follow_pending = true;
    state.follow_refusal.reset();
    state.hideout_left_leader.reset();
    return kContinue;
  }
  // The tick retries a follow every frame while it cannot start: its line is
  // written once for each leader and reason.
  Answer refuse(std::uint64_t leader, Refusal reason) const {
    const FollowRefusal refusal{leader, static_cast<std::uint8_t>(reason)};
    if (state.follow_refusal != refusal) FERROW_INFO(kGameLoopTarget, std::string(refusal_text(reason)));
    state.follow_refusal = refusal;
    return kContinue;
  }
  // The player goes home and stays there: the tick does not follow the same
  // leader straight back.
  Answer operator()(const act::LeaveLeaderHideout& /*a*/) const {
    session.send_command(proto::client_msg::PartyChanged{});
    state.hideout_follow_pending = false;
    if (state.social_snapshot && state.social_snapshot->party) {
      state.hideout_left_leader = state.social_snapshot->party->leader_id;
    }
    return kContinue;
  }

  template <class Other>
  Answer operator()(const Other& /*a*/) const {
    return std::nullopt;
  }
};

}  // namespace

std::optional<UiOutcome> run_account_action(ClientState& state, ui::UiAction& action,
                                            session::SessionControl& session,
                                            session::PlatformServices& platform, ui::ScreenFactory& factory) {
  return std::visit(AccountHandler{state, session, platform, factory}, action.value());
}

}  // namespace ferrow::game
