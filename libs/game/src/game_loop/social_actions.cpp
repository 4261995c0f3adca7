/*
 * Carries out the player's social actions, such as chat, invites, party and friend requests, on
 * the social session. run_social_action first decides by type whether an action is social, then
 * visits it with SocialHandler, which has one overload for each kind. Failed sends are logged and
 * go no further, so the caller learns only whether the action was social. A new social action
 * needs both an entry in kSocialAction and an overload here.
 */
#include "ferrow/game/game_loop/social_actions.hpp"
#include <utility>

#include <string_view>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "ferrow/shared/log.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::game {
namespace {

namespace act = ui::ui_action;
namespace out = proto::social_client;

template <class Action, class... Social>
constexpr bool kOneOf = (std::is_same_v<Action, Social> || ...);

// The social actions, whatever the session.
template <class Action>
constexpr bool kSocialAction =
    kOneOf<Action, act::SocialSendChat, act::SocialAcceptInvite, act::SocialDeclineInvite,
           act::SocialCancelInvite, act::SocialInvitePlayer, act::SocialKickMember, act::SocialPromoteMember,
           act::SocialLeaveParty, act::SocialDisbandParty, act::SocialSendFriendRequest,
           act::SocialAcceptFriendRequest, act::SocialDeclineFriendRequest, act::SocialRemoveFriend,
           act::SocialSearchPlayers, act::SocialClearSearch, act::SocialInviteToHideout,
           act::SocialListOnlinePlayers>;

// The result is taken after the send has been tried; nothing is retried or queued here.
void log_failure(const session::SendResult& sent, std::string_view what) {
  if (sent.ok()) return;
  FERROW_WARN(kGameLoopTarget, fmt::format("Social {} failed: {}", what, sent.error().text()));
}

struct SocialHandler {
  session::SocialSession& social;

  // Taken by non-const reference so the strings can be moved out, which leaves the action spent:
  // it must not be run or read again afterwards.
  bool operator()(act::SocialSendChat& a) const {
    log_failure(social.send(out::SendChat{std::move(a.target), std::move(a.content)}), "send chat");
    return true;
  }
  bool operator()(const act::SocialAcceptInvite& a) const {
    log_failure(social.accept_party_invite(a.invite_id), "accept invite");
    return true;
  }
  bool operator()(const act::SocialDeclineInvite& a) const {
    log_failure(social.decline_party_invite(a.invite_id), "decline invite");
    return true;
  }
  bool operator()(const act::SocialCancelInvite& a) const {
    log_failure(social.cancel_outgoing_invite(a.invite_id), "cancel outgoing invite");
    return true;
  }
  bool operator()(const act::SocialInvitePlayer& a) const {
    log_failure(social.send(out::InvitePlayer{a.player_id}), "invite player");
    return true;
  }
  bool operator()(const act::SocialKickMember& a) const {
    log_failure(social.send(out::KickMember{a.player_id}), "kick member");
    return true;
  }
  bool operator()(const act::SocialPromoteMember& a) const {
    log_failure(social.send(out::PromoteMember{a.player_id}), "promote member");
    return true;
  }
  bool operator()(const act::SocialLeaveParty& /*a*/) const {
    log_failure(social.send(out::LeaveParty{}), "leave party");
    return true;
  }
  bool operator()(const act::SocialDisbandParty& /*a*/) const {
    log_failure(social.send(out::DisbandParty{}), "disband party");
    return true;
  }
  bool operator()(act::SocialSendFriendRequest& a) const {
    log_failure(social.send_friend_request(std::move(a.name)), "send friend request");
    return true;
  }
  // An answer to a friend request leaves the list only once it was sent, so
  // an answer given while the link is down can be given again.
  bool operator()(const act::SocialAcceptFriendRequest& a) const {
    // The same id serves twice: inside the message for the server, and to find the entry to remove
    // from the local list.
    answer_friend_request(a.request_id, out::AcceptFriendRequest{a.request_id}, "accept friend request");
    return true;
  }
  bool operator()(const act::SocialDeclineFriendRequest& a) const {
    answer_friend_request(a.request_id, out::DeclineFriendRequest{a.request_id}, "decline friend request");
    return true;
  }
  bool operator()(const act::SocialRemoveFriend& a) const {
    log_failure(social.send(out::RemoveFriend{a.friend_id}), "remove friend");
    return true;
  }
  bool operator()(act::SocialSearchPlayers& a) const {
    log_failure(social.search_players(std::move(a.query)), "search players");
    return true;
  }
  bool operator()(const act::SocialClearSearch& /*a*/) const {
    // Works on the local results only; nothing is sent, so there is no failure to log.
    social.clear_search_results();
    return true;
  }
  bool operator()(const act::SocialInviteToHideout& a) const {
    log_failure(social.send(out::InviteToHideout{a.player_id}), "invite to hideout");
    return true;
  }
  bool operator()(const act::SocialListOnlinePlayers& /*a*/) const {
    log_failure(social.send(out::ListOnlinePlayers{}), "list online players");
    return true;
  }
  // Catches every action without an overload of its own. The overloads above win for their types,
  // being exact matches that are not templates. A const action would pass by those taking a
  // non-const reference, land here and fail to compile.
  template <class Other>
  bool operator()(const Other& /*a*/) const {
    // A type listed in kSocialAction but lacking an overload stops the build here instead of being
    // ignored at run time.
    static_assert(!kSocialAction<Other>, "a social action without its operation");
    return false;
  }

  void answer_friend_request(std::uint64_t request_id, proto::SocialClientMessage answer,
                             std::string_view what) const {
    const session::SendResult sent = social.send(std::move(answer));
    // Needs the result of the send first: if it failed, the request stays in the list and only the
    // warning follows.
    if (sent.ok()) social.remove_friend_request(request_id);
    log_failure(sent, what);
  }
};

}  // namespace

bool run_social_action(ClientState& state, ui::UiAction& action) {
  // Settled from the type alone, before the session is looked at, so the answer is the same
  // whether or not the player is connected to the social service.
  const bool social =
      std::visit([](const auto& a) { return kSocialAction<std::decay_t<decltype(a)>>; }, action.value());
  if (!social) return false;
  // Without a social session the action is dropped, yet true is still returned, so the caller does
  // not take it for an action of another kind. The handler's own result is ignored because it is
  // true for every social type.
  if (state.social.has_value()) (void)std::visit(SocialHandler{*state.social}, action.value());
  return true;
}

}  // namespace ferrow::game
