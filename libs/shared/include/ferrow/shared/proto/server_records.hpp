/*
 * Defines the payloads that the server's message variant is built from, along with the records
 * nested in them. A payload of several members is a struct with a `fields` visitor list, one of a
 * single value is a named `Newtype`, and one without data is a `Unit`. The visitor list sets the
 * wire order inside a payload. The index of a message comes from its place in `ServerMessage`, not
 * from the order of declaration here, so types may move within this code but their members may not
 * be reordered.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/shared/crafting.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/inventory_records.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/shared/proto/missions.hpp"
#include "ferrow/shared/proto/notification.hpp"
#include "ferrow/shared/proto/party_drop.hpp"
#include "ferrow/shared/proto/recap_records.hpp"
#include "ferrow/shared/proto/roster_entry.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/shared/wire/types.hpp"

// The records inside the game server's messages that no other part of the
// protocol uses: game events, the instance player list, mission offers,
// notifications, chat, the roster, death and extraction recaps and the party
// drop, and the payloads of the messages themselves. proto/server_message.hpp
// assembles them into `ServerMessage`.
namespace ferrow::proto {

// Something that happened in the world. The client decodes and drops these;
// only the kill carries names the server documents.
namespace game_event {
using EventA = Newtype<"EventA", std::uint64_t>;
using EventB = Newtype<"EventB", std::uint64_t>;
using EventC = Unit<"EventC">;
// The only alternative of `GameEvent` with a cause, at variant index 3. `killer_id` is empty when
// no killer is given, which is different from a killer with id 0.
struct EntityKilled {
  static constexpr std::string_view kName = "EntityKilled";
  std::uint64_t entity_id = 0;
  std::optional<std::uint64_t> killer_id;
  BoundedIndex<4> cause;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("killer_id", s.killer_id);
    v("cause", s.cause);
  }
  friend bool operator==(const EntityKilled&, const EntityKilled&) = default;
};
// List equality depends on order: two events with the same items in a different sequence compare
// unequal.
struct ItemsEvent {
  static constexpr std::string_view kName = "ItemsEvent";
  std::uint64_t entity_id = 0;
  std::vector<GridItem> items;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("items", s.items);
  }
  friend bool operator==(const ItemsEvent&, const ItemsEvent&) = default;
};
// The position of the ids matters: the pair 1, 2 is not equal to 2, 1, and swapping the two calls
// in `fields` would exchange them without an error.
struct PairEvent {
  static constexpr std::string_view kName = "PairEvent";
  std::uint64_t first_id = 0;
  std::uint64_t second_id = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("first_id", s.first_id);
    v("second_id", s.second_id);
  }
  friend bool operator==(const PairEvent&, const PairEvent&) = default;
};
using EventG = Newtype<"EventG", std::uint64_t>;
using EventH = Newtype<"EventH", std::uint64_t>;
}  // namespace game_event
using GameEvent =
    std::variant<game_event::EventA, game_event::EventB, game_event::EventC, game_event::EntityKilled,
                 game_event::ItemsEvent, game_event::PairEvent, game_event::EventG, game_event::EventH>;

// One player of the instance; the members other than the name are the
// server's, copied whole.
struct InstancePlayer {
  static constexpr std::string_view kName = "InstancePlayer";
  BoundedIndex<13> aux_choice;
  std::string name;
  std::string aux_text;
  // The braces zero the five values. Without them, a default-built player would hold indeterminate
  // numbers, since a plain `std::array` of integers is not initialised by itself.
  std::array<std::uint64_t, 5> aux_values{};

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("aux_choice", s.aux_choice);
    v("name", s.name);
    v("aux_text", s.aux_text);
    v("aux_values", s.aux_values);
  }
  friend bool operator==(const InstancePlayer&, const InstancePlayer&) = default;
};

// A mission offer; the client ignores the message that carries these.
struct MissionOffer {
  static constexpr std::string_view kName = "MissionOffer";
  // These members have to match the wire although the client ignores the offers: they come in a
  // list, and a wrong member here would make the next offer start at the wrong byte.
  std::uint32_t number = 0;
  std::string title;
  std::string text;
  std::uint8_t level = 0;
  std::vector<ItemCount> rewards;
  std::string note;
  bool flag = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("number", s.number);
    v("title", s.title);
    v("text", s.text);
    v("level", s.level);
    v("rewards", s.rewards);
    v("note", s.note);
    v("flag", s.flag);
  }
  friend bool operator==(const MissionOffer&, const MissionOffer&) = default;
};

namespace server_msg {

// Alternative 0 of `ServerMessage`. Placing another type ahead of it there would shift the wire
// index of every message.
struct Authenticated {
  static constexpr std::string_view kName = "Authenticated";
  std::uint64_t player_id = 0;
  std::string server_version;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("player_id", s.player_id);
    v("server_version", s.server_version);
  }
  friend bool operator==(const Authenticated&, const Authenticated&) = default;
};
using ConnectionRejected = Newtype<"ConnectionRejected", std::string>;
using GameEventMessage = Newtype<"GameEvent", GameEvent>;
using ServerText = Newtype<"ServerText", std::string>;
using ServerSignal = Unit<"ServerSignal">;
using InstancePlayerList = Newtype<"InstancePlayerList", std::vector<InstancePlayer>>;
using StarterLoadoutReady = Unit<"StarterLoadoutReady">;
using CustomLoadoutReady = Unit<"CustomLoadoutReady">;
using CustomLoadoutFailed = Newtype<"CustomLoadoutFailed", std::string>;
using Pong = Newtype<"Pong", std::uint64_t>;
using Ping = Newtype<"Ping", std::uint64_t>;

struct MissionUpdate {
  static constexpr std::string_view kName = "MissionUpdate";
  // The initialiser only gives the enum a defined value until the message is read; it does not
  // mean that this mission is active. The other mission messages do the same.
  MissionId mission_id = MissionId::IntroAliveWithoutValue;
  std::string title;
  std::string description;
  std::uint32_t step_index = 0;
  // May be empty, as may any list here, so do not take the first objective without checking.
  std::vector<ObjectiveSnapshot> objectives;
  MissionRewardBundle rewards;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("mission_id", s.mission_id);
    v("title", s.title);
    v("description", s.description);
    v("step_index", s.step_index);
    v("objectives", s.objectives);
    v("rewards", s.rewards);
  }
  friend bool operator==(const MissionUpdate&, const MissionUpdate&) = default;
};
// Reports one finished step with what it granted, while `MissionCompleted` speaks for the whole
// mission and has no step or text. Both use `RewardGrant` for what was given; `MissionUpdate`
// describes its rewards with `MissionRewardBundle` instead.
struct MissionStepCompleted {
  static constexpr std::string_view kName = "MissionStepCompleted";
  MissionId mission_id = MissionId::IntroAliveWithoutValue;
  std::uint32_t step_index = 0;  // the step that completed
  std::string text;
  std::vector<RewardGrant> granted;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("mission_id", s.mission_id);
    v("step_index", s.step_index);
    v("text", s.text);
    v("granted", s.granted);
  }
  friend bool operator==(const MissionStepCompleted&, const MissionStepCompleted&) = default;
};
struct MissionCompleted {
  static constexpr std::string_view kName = "MissionCompleted";
  MissionId mission_id = MissionId::IntroAliveWithoutValue;
  std::vector<RewardGrant> granted;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("mission_id", s.mission_id);
    v("granted", s.granted);
  }
  friend bool operator==(const MissionCompleted&, const MissionCompleted&) = default;
};
struct MissionNotice {
  static constexpr std::string_view kName = "MissionNotice";
  // Called `mission` here and in `MissionAbandoned`, but `mission_id` in the messages above. A
  // visitor that uses the names sees the difference, so a lookup by name has to allow for both.
  MissionId mission = MissionId::IntroAliveWithoutValue;
  std::string text;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("mission", s.mission);
    v("text", s.text);
  }
  friend bool operator==(const MissionNotice&, const MissionNotice&) = default;
};
struct MissionAbandoned {
  static constexpr std::string_view kName = "MissionAbandoned";
  MissionId mission = MissionId::IntroAliveWithoutValue;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("mission", s.mission);
  }
  friend bool operator==(const MissionAbandoned&, const MissionAbandoned&) = default;
};
using MissionOffers = Newtype<"MissionOffers", std::vector<MissionOffer>>;

struct CraftingResult {
  static constexpr std::string_view kName = "CraftingResult";
  // Nothing in the type ties the two optional texts to this flag. A success may come without an
  // item name and a failure without a message, so check each on its own.
  bool success = false;
  std::optional<std::string> message;
  std::optional<std::string> item_name;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("success", s.success);
    v("message", s.message);
    v("item_name", s.item_name);
  }
  friend bool operator==(const CraftingResult&, const CraftingResult&) = default;
};
struct RecycleResult {
  static constexpr std::string_view kName = "RecycleResult";
  bool success = false;
  // A list rather than an optional, so "nothing gained" is an empty list, whatever `success` says.
  std::vector<ItemCount> yields;
  std::optional<std::string> message;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("success", s.success);
    v("yields", s.yields);
    v("message", s.message);
  }
  friend bool operator==(const RecycleResult&, const RecycleResult&) = default;
};

// The menu of a station, answering OpenMenu or an action.
struct MenuStateUpdated {
  static constexpr std::string_view kName = "MenuStateUpdated";
  // Says which menu the state belongs to. `ActionResult` can carry a state as well but has no
  // target, so there the receiver has to know the menu from elsewhere.
  MenuTarget target;
  MenuState state;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("target", s.target);
    v("state", s.state);
  }
  friend bool operator==(const MenuStateUpdated&, const MenuStateUpdated&) = default;
};
// The server closes the open menu; the reason is one of seven.
using CloseMenu = Newtype<"CloseMenu", BoundedIndex<7>>;
struct ActionResult {
  static constexpr std::string_view kName = "ActionResult";
  std::uint64_t action_id = 0;
  bool success = false;
  std::optional<std::string> message;
  // Empty when the result brings no new state, which is not the same as an empty menu; a receiver
  // should replace its menu only when a value is present.
  std::optional<MenuState> updated_state;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("action_id", s.action_id);
    v("success", s.success);
    v("message", s.message);
    v("updated_state", s.updated_state);
  }
  friend bool operator==(const ActionResult&, const ActionResult&) = default;
};
struct NotificationMessage {
  // The name string is `Notification`, without the suffix of the C++ type. Code that finds a
  // message by its name has to use the string.
  static constexpr std::string_view kName = "Notification";
  proto::Notification notification;
  // Absent means that no place was given. The point 0, 0 is a real position and must not stand for
  // it.
  std::optional<Vec2> position;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("notification", s.notification);
    v("position", s.position);
  }
  friend bool operator==(const NotificationMessage&, const NotificationMessage&) = default;
};
// The region's name comes with the message, so showing it needs no lookup by `region_id`.
struct RegionEntered {
  static constexpr std::string_view kName = "RegionEntered";
  std::uint64_t region_id = 0;
  std::string name;
  bool silent = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("region_id", s.region_id);
    v("name", s.name);
    v("silent", s.silent);
  }
  friend bool operator==(const RegionEntered&, const RegionEntered&) = default;
};
struct ChatMessage {
  static constexpr std::string_view kName = "ChatMessage";
  std::uint64_t sender_id = 0;
  std::string sender_name;
  // Two values fit, 0 and 1, and only 0 is the proximity channel.
  BoundedIndex<2> channel;  // 0: proximity
  std::string text;
  std::uint32_t value = 0;
  std::optional<Vec2> position;
  bool flag = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("sender_id", s.sender_id);
    v("sender_name", s.sender_name);
    v("channel", s.channel);
    v("text", s.text);
    v("value", s.value);
    v("position", s.position);
    v("flag", s.flag);
  }
  friend bool operator==(const ChatMessage&, const ChatMessage&) = default;
};
using Roster = Newtype<"Roster", std::vector<RosterEntry>>;

// Carries an instance id, as `InstanceJoined` does, so the two can be compared to tell which
// instance the end of streaming refers to.
struct StreamingComplete {
  static constexpr std::string_view kName = "StreamingComplete";
  std::uint64_t instance_id = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("instance_id", s.instance_id);
  }
  friend bool operator==(const StreamingComplete&, const StreamingComplete&) = default;
};
using KickedFromHideout = Newtype<"KickedFromHideout", std::string>;

using PartyDropMemberReady = Newtype<"PartyDropMemberReady", std::uint64_t>;
using PartyDropMemberLeft = Newtype<"PartyDropMemberLeft", std::uint64_t>;
using PartyDropCancelled = Newtype<"PartyDropCancelled", std::string>;
using PartyDropLaunching = Newtype<"PartyDropLaunching", std::uint64_t>;

// `kind` is limited to four values, but `slot` is a plain byte that can hold up to 255, so check
// its range before using it as an array index.
struct PingPlaced {
  static constexpr std::string_view kName = "PingPlaced";
  std::uint64_t player_id = 0;
  Vec2 position;
  std::uint8_t slot = 0;
  BoundedIndex<4> kind;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("player_id", s.player_id);
    v("position", s.position);
    v("slot", s.slot);
    v("kind", s.kind);
  }
  friend bool operator==(const PingPlaced&, const PingPlaced&) = default;
};
// A party member's fate: extracted, or killed.
struct PlayerFate {
  static constexpr std::string_view kName = "PlayerFate";
  std::uint64_t player_id = 0;
  std::string display_name;
  // False means killed, and it is also the default, so a record that was never filled reads as a
  // death.
  bool extracted = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("player_id", s.player_id);
    v("display_name", s.display_name);
    v("extracted", s.extracted);
  }
  friend bool operator==(const PlayerFate&, const PlayerFate&) = default;
};
// The server moves the client to another instance; the loading gate takes
// all three texts.
struct ConnectToInstance {
  static constexpr std::string_view kName = "ConnectToInstance";
  // All three members are strings, so a changed order in `fields` would still decode, with the
  // address, token and label in each other's places.
  std::string server_addr;
  std::string token;
  std::string label;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("server_addr", s.server_addr);
    v("token", s.token);
    v("label", s.label);
  }
  friend bool operator==(const ConnectToInstance&, const ConnectToInstance&) = default;
};
struct UpdateRequired {
  static constexpr std::string_view kName = "UpdateRequired";
  // Versions are text here, and comparing them as strings misorders them: "1.10" sorts before
  // "1.9" because '1' is less than '9'. Split them into numbers before comparing.
  std::string min_client_version;
  std::string server_version;
  std::string download;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("min_client_version", s.min_client_version);
    v("server_version", s.server_version);
    v("download", s.download);
  }
  friend bool operator==(const UpdateRequired&, const UpdateRequired&) = default;
};

}  // namespace server_msg

}  // namespace ferrow::proto
