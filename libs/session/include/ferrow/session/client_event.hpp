#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "ferrow/session/connect_to_instance.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/session/recaps.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/session/toast_event.hpp"
#include "ferrow/shared/compiled_variant.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/vec2.hpp"

// The client's own notices that something happened which the screens, the
// instance state machine or the notice layer must react to. The session's
// message dispatch (possibly on the background processor's thread) and the
// game loop raise them; the game loop drains them once per frame. Payloads
// that arrive in a server message are moved into the event whole.
namespace ferrow::session {

// ---- notices for the screens and the chat ----

namespace info_event {
// A chat line from the game server; the sender's id is not carried.
struct ChatReceived {
  DisplayText sender_name;
  DisplayText text;
  std::uint32_t value = 0;  // the message's number, passed on uninterpreted
  std::optional<Vec2> position;
  std::uint8_t channel = 0;  // 0: proximity
  bool flag = false;
  friend bool operator==(const ChatReceived&, const ChatReceived&) = default;
};
// A chat line as the social session received it.
struct SocialChatReceived {
  IncomingChat chat;
  friend bool operator==(const SocialChatReceived&, const SocialChatReceived&) = default;
};
struct RosterUpdated {
  std::vector<proto::RosterEntry> roster;
  friend bool operator==(const RosterUpdated&, const RosterUpdated&) = default;
};
struct PingPlaced {
  proto::server_msg::PingPlaced ping;
  friend bool operator==(const PingPlaced&, const PingPlaced&) = default;
};
struct OnlinePlayerListReceived {
  std::vector<proto::OnlinePlayerInfo> players;
  friend bool operator==(const OnlinePlayerListReceived&, const OnlinePlayerListReceived&) = default;
};
// The success flag of the message is not carried.
struct CraftingResult {
  std::optional<DisplayText> item_text;
  std::optional<DisplayText> message;
  friend bool operator==(const CraftingResult&, const CraftingResult&) = default;
};
// The success flag of the message is not carried.
struct RecycleResult {
  std::vector<ItemCount> yields;
  std::optional<DisplayText> message;
  friend bool operator==(const RecycleResult&, const RecycleResult&) = default;
};
struct MissionUpdated {
  proto::server_msg::MissionUpdate mission;
  friend bool operator==(const MissionUpdated&, const MissionUpdated&) = default;
};
struct MissionStepCompleted {
  DisplayText text;
  std::uint32_t step_index = 0;
  proto::MissionId mission_id = proto::MissionId::IntroAliveWithoutValue;
  friend bool operator==(const MissionStepCompleted&, const MissionStepCompleted&) = default;
};
struct MissionCompleted {
  proto::MissionId mission_id = proto::MissionId::IntroAliveWithoutValue;
  friend bool operator==(const MissionCompleted&, const MissionCompleted&) = default;
};
struct MissionAbandoned {
  proto::MissionId mission_id = proto::MissionId::IntroAliveWithoutValue;
  friend bool operator==(const MissionAbandoned&, const MissionAbandoned&) = default;
};
struct KickedFromHideout {
  DisplayText reason;
  friend bool operator==(const KickedFromHideout&, const KickedFromHideout&) = default;
};
struct RegionEntered {
  DisplayText name;
  std::uint64_t region_id = 0;
  bool suppress_banner = false;
  friend bool operator==(const RegionEntered&, const RegionEntered&) = default;
};
}  // namespace info_event

// Its members, and those of MenuEvent, are compiled once, with the event's own.
using InfoEvent =
    CompiledVariant<session::info_event::ChatReceived, session::info_event::SocialChatReceived,
                    session::info_event::RosterUpdated, session::info_event::PingPlaced,
                    session::info_event::OnlinePlayerListReceived, session::info_event::CraftingResult,
                    session::info_event::RecycleResult, session::info_event::MissionUpdated,
                    session::info_event::MissionStepCompleted, session::info_event::MissionCompleted,
                    session::info_event::MissionAbandoned, session::info_event::KickedFromHideout,
                    session::info_event::RegionEntered>;

// ---- the local player's combat feedback (the game loop compares frames) ----

namespace combat_feedback {
struct PlayerDamaged {
  float health_lost = 0.0f;
  float shield_lost = 0.0f;
  float armor_lost = 0.0f;
  friend bool operator==(const PlayerDamaged&, const PlayerDamaged&) = default;
};
struct ShieldRechargeStarted {
  friend bool operator==(const ShieldRechargeStarted&, const ShieldRechargeStarted&) = default;
};
struct WeaponJammed {
  friend bool operator==(const WeaponJammed&, const WeaponJammed&) = default;
};
}  // namespace combat_feedback

using CombatFeedbackEvent =
    std::variant<session::combat_feedback::PlayerDamaged, session::combat_feedback::ShieldRechargeStarted,
                 session::combat_feedback::WeaponJammed>;

// ---- station menus ----

namespace menu_event {
struct MenuStateUpdated {
  proto::MenuState state;
  friend bool operator==(const MenuStateUpdated&, const MenuStateUpdated&) = default;
};
// The menu shown is out of date. `refused` holds the server's reason when an
// action or a request was refused: a screen still waiting for its first menu
// shows it rather than ask again.
struct MenuRefreshNeeded {
  std::optional<DisplayText> refused;
  friend bool operator==(const MenuRefreshNeeded&, const MenuRefreshNeeded&) = default;
};
// The server's close reason is not carried.
struct CloseMenu {
  friend bool operator==(const CloseMenu&, const CloseMenu&) = default;
};
// The entity is the first id of the menu target that came with the menu state.
struct PushLootScreen {
  std::uint64_t entity_id = 0;
  friend bool operator==(const PushLootScreen&, const PushLootScreen&) = default;
};
struct PushPadChoiceScreen {
  std::uint64_t entity_id = 0;
  friend bool operator==(const PushPadChoiceScreen&, const PushPadChoiceScreen&) = default;
};
struct PushCargoPadScreen {
  std::uint64_t entity_id = 0;
  friend bool operator==(const PushCargoPadScreen&, const PushCargoPadScreen&) = default;
};
}  // namespace menu_event

using MenuEvent =
    CompiledVariant<session::menu_event::MenuStateUpdated, session::menu_event::MenuRefreshNeeded,
                    session::menu_event::CloseMenu, session::menu_event::PushLootScreen,
                    session::menu_event::PushPadChoiceScreen, session::menu_event::PushCargoPadScreen>;

// ---- toasts ----

// toast_event::Show and ToastEvent: session/toast_event.hpp

// The notification kinds the session raises itself.
inline constexpr std::uint32_t kNotificationFabricated = 5;
inline constexpr std::uint32_t kNotificationPlayerExtracted = 27;
inline constexpr std::uint32_t kNotificationPlayerKilled = 28;

// ---- the event ----

namespace client_event {
// The first full snapshot of an instance just joined.
struct InstanceJoined {
  proto::WorldSnapshot snapshot;
  std::uint64_t instance_id = 0;
  friend bool operator==(const InstanceJoined&, const InstanceJoined&) = default;
};
struct StartDeathTransition {
  DeathRecap recap;
  friend bool operator==(const StartDeathTransition&, const StartDeathTransition&) = default;
};
struct StartExtractionTransition {
  ExtractionRecap recap;
  friend bool operator==(const StartExtractionTransition&, const StartExtractionTransition&) = default;
};
struct StarterLoadoutReady {
  friend bool operator==(const StarterLoadoutReady&, const StarterLoadoutReady&) = default;
};
struct CustomLoadoutReady {
  friend bool operator==(const CustomLoadoutReady&, const CustomLoadoutReady&) = default;
};
struct CustomLoadoutFailed {
  LongDisplayText reason;
  friend bool operator==(const CustomLoadoutFailed&, const CustomLoadoutFailed&) = default;
};
struct PartyDropInitiated {
  proto::server_msg::PartyDropInitiated drop;
  friend bool operator==(const PartyDropInitiated&, const PartyDropInitiated&) = default;
};
struct PartyDropMemberReady {
  std::uint64_t player_id = 0;
  friend bool operator==(const PartyDropMemberReady&, const PartyDropMemberReady&) = default;
};
struct PartyDropMemberLeft {
  std::uint64_t player_id = 0;
  friend bool operator==(const PartyDropMemberLeft&, const PartyDropMemberLeft&) = default;
};
struct PartyDropCancelled {
  DisplayText reason;
  friend bool operator==(const PartyDropCancelled&, const PartyDropCancelled&) = default;
};
struct PartyDropLaunching {
  std::uint64_t value = 0;
  friend bool operator==(const PartyDropLaunching&, const PartyDropLaunching&) = default;
};
struct PartyStateUpdated {
  std::optional<proto::PartyState> party;
  friend bool operator==(const PartyStateUpdated&, const PartyStateUpdated&) = default;
};
}  // namespace client_event

// The alternative order is the order of the name table below.
using ClientEventVariant =
    CompiledVariant<session::client_event::InstanceJoined, session::client_event::StartDeathTransition,
                    session::client_event::StartExtractionTransition,
                    session::client_event::StarterLoadoutReady, session::client_event::CustomLoadoutReady,
                    session::client_event::CustomLoadoutFailed, session::client_event::PartyDropInitiated,
                    session::client_event::PartyDropMemberReady, session::client_event::PartyDropMemberLeft,
                    session::client_event::PartyDropCancelled, session::client_event::PartyDropLaunching,
                    session::client_event::ConnectToInstance, InfoEvent,
                    session::client_event::PartyStateUpdated, CombatFeedbackEvent, MenuEvent, ToastEvent>;

// The event. A class of its own rather than an alias, so that a header can
// name it (`class ClientEvent;`) without including this one.
class ClientEvent : public ClientEventVariant {
 public:
  using ClientEventVariant::ClientEventVariant;
};

}  // namespace ferrow::session

// std::visit and the variant helpers see the event as the variant it is.
template <>
struct std::variant_size<ferrow::session::ClientEvent>
    : std::variant_size<ferrow::session::ClientEventVariant> {};

template <std::size_t I>
struct std::variant_alternative<I, ferrow::session::ClientEvent>
    : std::variant_alternative<I, ferrow::session::ClientEventVariant> {};

namespace ferrow::session {

inline constexpr std::array<std::string_view, 12> kClientEventNames = {
    "InstanceJoined",      "StartDeathTransition", "StartExtractionTransition", "StarterLoadoutReady",
    "CustomLoadoutReady",  "CustomLoadoutFailed",  "PartyDropInitiated",        "PartyDropMemberReady",
    "PartyDropMemberLeft", "PartyDropCancelled",   "PartyDropLaunching",        "ConnectToInstance",
};
inline constexpr std::array<std::string_view, 13> kInfoEventNames = {
    "ChatReceived",     "SocialChatReceived",       "RosterUpdated",
    "PingPlaced",       "OnlinePlayerListReceived", "CraftingResult",
    "RecycleResult",    "MissionUpdated",           "MissionStepCompleted",
    "MissionCompleted", "MissionAbandoned",         "KickedFromHideout",
    "RegionEntered",
};
inline constexpr std::array<std::string_view, 3> kCombatFeedbackNames = {
    "PlayerDamaged", "ShieldRechargeStarted", "WeaponJammed"};
inline constexpr std::array<std::string_view, 6> kMenuEventNames = {
    "MenuStateUpdated", "MenuRefreshNeeded",   "CloseMenu",
    "PushLootScreen",   "PushPadChoiceScreen", "PushCargoPadScreen",
};
inline constexpr std::array<std::string_view, 1> kToastEventNames = {"Show"};

static_assert(std::variant_size_v<ClientEvent> == 17);
// The bus keeps events in a vector: growing it must move them, never copy.
static_assert(std::is_nothrow_move_constructible_v<ClientEvent>);
static_assert(std::variant_size_v<InfoEvent> == kInfoEventNames.size());
static_assert(std::variant_size_v<CombatFeedbackEvent> == kCombatFeedbackNames.size());
static_assert(std::variant_size_v<MenuEvent> == kMenuEventNames.size());
static_assert(std::variant_size_v<ToastEvent> == kToastEventNames.size());

// The event's name for logs: the variant name, or for the four grouped kinds
// (Info, CombatFeedback, Menu, Toast) the name of the inner variant.
[[nodiscard]] std::string_view client_event_name(const ClientEvent& event);

}  // namespace ferrow::session
