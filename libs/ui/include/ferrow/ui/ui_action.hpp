#pragma once

#include <utility>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include "ferrow/session/connect_to_instance.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/proto/chat_target.hpp"
#include "ferrow/shared/proto/client_message_box.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/ui/screen_origin.hpp"

// The requests screens queue during a frame, carried out by the game loop
// after the screen pass, and the answers that steer the loop.
namespace ferrow::ui {

// An intent to move to another instance: the server's target text
// ("address|ws_address") and token, passed on unchanged.
using ConnectToInstance = session::client_event::ConnectToInstance;

// What ended the player's last link or move before a gate opened: the gate
// opens on its failure panel with it and waits for the player, who reads what
// happened before anything is tried again.
struct OpeningFailure {
  std::string message;
  std::string label;  // the failure's label in the connection telemetry
  // False where nothing that ended can be tried again (a raid the lost link
  // ended, a move that ran out of time): the panel's Enter then goes home.
  bool retryable = true;
  friend bool operator==(const OpeningFailure&, const OpeningFailure&) = default;
};

// What a loading gate must obtain.
namespace gate_request {
struct Direct {
  std::string address;  // host and port of a game server
  std::string token;
  // The link to this server was lost in play, or the move to it ended: a
  // retry connects again.
  std::optional<OpeningFailure> opening_failure{};
};
struct AfterLogin {
  std::string router_url;
  std::string access_token;
  std::string display_name;
  bool skip_intro_check = false;  // ask for the hideout at once
  // The link to the game server was lost in play, or a move ended: a retry
  // asks for the hideout, and the way home is the same request.
  std::optional<OpeningFailure> opening_failure{};
};
struct PendingHideout {
  session::PendingJson request;  // the running join-hideout request
};
struct Match {
  std::string router_url;
  std::string access_token;
  std::string map_type;
  std::uint8_t loadout = 0;  // 0 the starter loadout, anything else a custom one
};
}  // namespace gate_request

using LoadingGateRequest = std::variant<ui::gate_request::Direct, ui::gate_request::AfterLogin,
                                        ui::gate_request::PendingHideout, ui::gate_request::Match>;

// The action variants, by tag. Variants 28, 29, 30 and 56 carry nothing and
// do nothing.
namespace ui_action {
// The messages are boxed: a file that queues other actions need not read
// the whole client protocol.
struct SendGameMessage {
  proto::ClientMessageBox message;
};
struct SendSessionCommand {
  proto::ClientMessageBox message;
};
struct OpenControlsHelp {};
struct OpenExpeditionLaunch {};
struct OpenOperationsTerminal {};
struct OpenMissionTracker {};
struct OpenHackTerminal {
  std::uint64_t entity = 0;
};
struct OpenCraftingBench {
  std::uint64_t entity = 0;
};
struct ToggleInventory {};
struct OpenContainer {
  std::uint64_t entity = 0;
};
struct OpenRecycler {
  std::uint64_t entity = 0;
};
struct SendMessage45 {
  std::uint32_t value = 0;
};
struct SendMessage46 {
  std::uint32_t value = 0;
};
// Closes the screen that queued it (the top one when no screen did).
struct CloseTop {};
struct Escape {};
struct OpenPauseMenu {};
struct ExitGame {};
struct LogOut {};
struct ToggleMinimap {};
struct AdoptConnection {
  session::TransportPtr transport;
  // The game server it leads to, kept so that a lost link can be retried;
  // empty when the pair came from the router (its token is good once).
  std::string address{};
  std::string token{};
};
struct CancelLoadingGate {};
struct BackToSignIn {};
struct ConnectDirect {
  std::string address;
  std::string token;
};
struct SignedIn {
  std::string access_token;
  std::string display_name;
  std::string router_url;
};
struct StartTrainingGuest {
  std::string access_token;
  std::string display_name;
  std::string router_url;
};
struct StartMatch {
  std::string map_type;
  std::uint8_t loadout = 0;
};
struct ShowToast {
  std::optional<std::string> body;
  std::string text;
  std::uint8_t kind = 0;
};
struct SendCommand2 {};
struct Unused28 {};
struct Unused29 {};
struct Unused30 {};
struct OpenAccountUpgrade {};
struct OpenAccountSettings {};
struct AccountUpdated {
  std::string access_token;
  std::string display_name;
};
struct DismissRecap {};
struct ShowTutorialChoice {
  std::string access_token;
  std::string display_name;
  std::string router_url;
  bool is_guest = false;
};
struct SkipTutorial {
  std::string access_token;
  std::string display_name;
  std::string router_url;
  bool is_guest = false;
};
struct StartTraining {
  std::string access_token;
  std::string display_name;
  std::string router_url;
};
struct ToggleSocial {};
struct CloseSocial {};
struct SendGameChat {
  std::string text;
  std::uint8_t flag = 0;
};
struct SocialSendChat {
  std::string content;
  proto::ChatTarget target;
};
struct SocialAcceptInvite {
  std::uint64_t invite_id = 0;
};
struct SocialDeclineInvite {
  std::uint64_t invite_id = 0;
};
struct SocialCancelInvite {
  std::uint64_t invite_id = 0;
};
struct SocialInvitePlayer {
  std::uint64_t player_id = 0;
};
struct SocialKickMember {
  std::uint64_t player_id = 0;
};
struct SocialPromoteMember {
  std::uint64_t player_id = 0;
};
struct SocialLeaveParty {};
struct SocialDisbandParty {};
struct SocialSendFriendRequest {
  std::string name;
};
struct SocialAcceptFriendRequest {
  std::uint64_t request_id = 0;
};
struct SocialDeclineFriendRequest {
  std::uint64_t request_id = 0;
};
struct SocialRemoveFriend {
  std::uint64_t friend_id = 0;
};
struct SocialSearchPlayers {
  std::string query;
};
struct SocialClearSearch {};
struct Unused56 {};
struct SocialInviteToHideout {
  std::uint64_t player_id = 0;
};
struct JoinLeaderHideout {};
struct PlacePing {
  std::uint8_t kind = 0;
  Vec2 position;
};
struct LeaveLeaderHideout {};
struct SocialListOnlinePlayers {};
struct ApplySettings {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
};
struct OpenSettings {};
struct EnterGame {};
// Skips the training zone for good: the hideout gate without a second intro
// check, keeping the guest flag and the social session as they are.
struct StartInShip {
  std::string access_token;
  std::string display_name;
  std::string router_url;
  bool is_guest = false;
};
// The account settings changed the display name on the account service.
struct DisplayNameChanged {
  std::string name;
};
// A loading gate stopped on its failure panel; queued once per failure.
struct JoinFailed {};
}  // namespace ui_action

// The alternative index is the action's tag.
using UiActionVariant = std::variant<
    ui::ui_action::SendGameMessage, ui::ui_action::SendSessionCommand, ui::ui_action::OpenControlsHelp,
    ui::ui_action::OpenExpeditionLaunch, ui::ui_action::OpenOperationsTerminal,
    ui::ui_action::OpenMissionTracker, ui::ui_action::OpenHackTerminal, ui::ui_action::OpenCraftingBench,
    ui::ui_action::ToggleInventory, ui::ui_action::OpenContainer, ui::ui_action::OpenRecycler,
    ui::ui_action::SendMessage45, ui::ui_action::SendMessage46, ui::ui_action::CloseTop,
    ui::ui_action::Escape, ui::ui_action::OpenPauseMenu, ui::ui_action::ExitGame, ui::ui_action::LogOut,
    ui::ui_action::ToggleMinimap, ui::ui_action::AdoptConnection, ui::ui_action::CancelLoadingGate,
    ui::ui_action::BackToSignIn, ui::ui_action::ConnectDirect, ui::ui_action::SignedIn,
    ui::ui_action::StartTrainingGuest, ui::ui_action::StartMatch, ui::ui_action::ShowToast,
    ui::ui_action::SendCommand2, ui::ui_action::Unused28, ui::ui_action::Unused29, ui::ui_action::Unused30,
    ui::ui_action::OpenAccountUpgrade, ui::ui_action::OpenAccountSettings, ui::ui_action::AccountUpdated,
    ui::ui_action::DismissRecap, ui::ui_action::ShowTutorialChoice, ui::ui_action::SkipTutorial,
    ui::ui_action::StartTraining, ui::ui_action::ToggleSocial, ui::ui_action::CloseSocial,
    ui::ui_action::SendGameChat, ui::ui_action::SocialSendChat, ui::ui_action::SocialAcceptInvite,
    ui::ui_action::SocialDeclineInvite, ui::ui_action::SocialCancelInvite, ui::ui_action::SocialInvitePlayer,
    ui::ui_action::SocialKickMember, ui::ui_action::SocialPromoteMember, ui::ui_action::SocialLeaveParty,
    ui::ui_action::SocialDisbandParty, ui::ui_action::SocialSendFriendRequest,
    ui::ui_action::SocialAcceptFriendRequest, ui::ui_action::SocialDeclineFriendRequest,
    ui::ui_action::SocialRemoveFriend, ui::ui_action::SocialSearchPlayers, ui::ui_action::SocialClearSearch,
    ui::ui_action::Unused56, ui::ui_action::SocialInviteToHideout, ui::ui_action::JoinLeaderHideout,
    ui::ui_action::PlacePing, ui::ui_action::LeaveLeaderHideout, ui::ui_action::SocialListOnlinePlayers,
    ui::ui_action::ApplySettings, ui::ui_action::OpenSettings, ui::ui_action::EnterGame,
    ui::ui_action::StartInShip, ui::ui_action::DisplayNameChanged, ui::ui_action::JoinFailed>;

inline constexpr std::size_t kUiActionCount = 68;
static_assert(std::variant_size_v<UiActionVariant> == kUiActionCount);

// Whether T is one of the actions (exactly; no conversions).
template <class T, class Variant = UiActionVariant>
inline constexpr bool is_ui_action_v = false;
template <class T, class... Actions>
inline constexpr bool is_ui_action_v<T, std::variant<Actions...>> = (std::is_same_v<T, Actions> || ...);

// The bytes and alignment of `UiActionVariant`, checked where the variant is
// complete (ui_action.cpp). Naming them here keeps the variant's class (68
// alternatives) out of every file that only queues an action.
inline constexpr std::size_t kUiActionBytes = 112;
inline constexpr std::size_t kUiActionAlign = 8;

// One queued request. A screen builds it, the frame's list owns it and the
// handler consumes it; it is moved, never copied. The screen stack notes
// which screen queued it.
class UiAction {
 public:
  template <class T>
    requires(is_ui_action_v<std::remove_cvref_t<T>>)
  UiAction(T&& action)  // NOLINT(google-explicit-constructor): actions are queued as `push_back(ui_action::X{})`
      : UiAction(std::in_place_type<std::remove_cvref_t<T>>,
                 std::remove_cvref_t<T>(std::forward<T>(action))) {}

  // Moving and destroying touch every alternative: compiled once, in the library.
  UiAction(UiAction&&) noexcept;
  UiAction& operator=(UiAction&&) noexcept;
  UiAction(const UiAction&) = delete;
  UiAction& operator=(const UiAction&) = delete;
  ~UiAction();

  [[nodiscard]] std::uint8_t tag() const;
  // Out of line: an inline body would make each includer compile the variant's class.
  [[nodiscard]] const UiActionVariant& value() const;
  [[nodiscard]] UiActionVariant& value();
  template <class T>
  [[nodiscard]] const T* get_if() const {
    return std::get_if<T>(std::addressof(value()));
  }
  [[nodiscard]] ScreenOrigin origin() const { return origin_; }
  void set_origin(ScreenOrigin origin) { origin_ = origin; }

 private:
  // Puts one alternative into the variant. Building a variant touches the
  // destruction of every alternative, so each of these is compiled once, in
  // the library, instead of in every screen that queues an action.
  template <class T>
  UiAction(std::in_place_type_t<T>, T&& action);

  // Holds one UiActionVariant, made by the constructors.
  alignas(kUiActionAlign) std::byte storage_[kUiActionBytes];
  ScreenOrigin origin_{};
};

// Notes `origin` on each of `actions` that no screen has been noted on yet.
void note_origin(std::span<UiAction> actions, ScreenOrigin origin);

// The handler's answer for one action.
namespace ui_outcome {
struct Continue {};
// Drop the rest of the frame's actions and end the program.
struct Quit {};
// After the frame's actions, start a move to this instance.
struct Transition {
  ConnectToInstance intent;
};
}  // namespace ui_outcome

using UiOutcome = std::variant<ui::ui_outcome::Continue, ui::ui_outcome::Quit, ui::ui_outcome::Transition>;

}  // namespace ferrow::ui
