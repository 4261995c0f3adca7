/*
 * Checks that text sent by a server is cut to its bound and cleared of control characters before
 * it reaches client state or events. Messages filled with one hostile text go through the real
 * encoder and decoder into a game or social session; the audit visitors then read the raised
 * events and the session's state and collect faults. Further tests pin the exact bound of
 * particular fields, the keys that must pass unchanged, nested mission and world entity texts,
 * delta entries and the authentication reply.
 */
#include "ferrow/session/server_texts.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ferrow/session/auth_outcome.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/game_session.hpp"
#include "ferrow/session/payload.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/test_support/hostile_records.hpp"
#include "ferrow/test_support/session_fixtures.hpp"

#include "join_fixtures.hpp"
#include "social_session_fakes.hpp"

namespace ferrow::session {
namespace {

namespace msg = proto::server_msg;
namespace server = proto::social_server;
using ferrow::test::hostile_record;
using ferrow::test::hostile_text;
using testing::IsEmpty;

// A game-server frame holds at most this many bytes.
constexpr std::size_t kFrameBytes = std::size_t{2} << 20;
// Longest bound a displayed text may have. A longer run of the hostile text in a record's dump
// shows that some text went in uncut, whichever field it sits in.
constexpr std::size_t kLongestBound = max_scalars(TextKind::Description);

// What bounding the hostile text for a name gives.
std::string hostile_name() {
  return bounded_display_text(hostile_text(), TextKind::Name);
}

// Two texts compared; a difference is shown by their sizes and starts, since a
// hostile text printed whole is 70,000 characters.
testing::AssertionResult same_text(std::string_view actual, std::string_view expected) {
  // Returning an AssertionResult lets EXPECT_TRUE print the message below when the texts differ.
  if (actual == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure() << actual.size() << " bytes \"" << actual.substr(0, 40)
                                     << "...\", expected " << expected.size() << " bytes \""
                                     << expected.substr(0, 40) << "...\"";
}

// The name of a social message's kind.
std::string_view social_kind(const proto::SocialServerMessage& message) {
  // The visitor receives a const reference, so the type is decayed before its static kName can be
  // read.
  return std::visit(
      [](const auto& alternative) -> std::string_view { return std::decay_t<decltype(alternative)>::kName; },
      message);
}

// The one visitor type of every walk here: a walk is instantiated per record
// type and visitor type, so one type shares the walks of the nested records
// between all the records the tests read.
using TextVisit = std::function<bool(TextPlace, const std::string&)>;

template <class Message>
bool carries_text(const Message& message) {
  // The walk returns false when a visitor stopped it. This one stops at the first text, so a
  // completed walk means the message has none; that is why the result is negated.
  TextVisit stop_at_first = [](TextPlace, const std::string&) { return false; };
  return !for_each_server_text(message, stop_at_first);
}

// Collects every text that reaches the client's state or events longer than
// its bound or holding a control character.
class TextAudit {
 public:
  // A server record, read twice: each text by the field-list walk against
  // the bound of its field, and the record's diagnostic text, made by code of
  // its own, for a longer run of the hostile text than any bound allows and
  // for an escaped control character.
  template <class T>
  void record(std::string_view where, const T& value) {
    // Returns true so that the walk goes on after a fault, and one run reports every bad field of
    // the record.
    TextVisit check = [&](TextPlace place, const std::string& text) {
      note(text);
      if (!is_bounded_for(place, text)) {
        faults_.push_back(
            fmt::format("{}: {}.{} holds {} bytes", where, place.record, place.field, text.size()));
      }
      return true;
    };
    for_each_server_text(value, check);
    // This second reading does not depend on the field list, so a text field left out of that list
    // still shows up here.
    const std::string dump = wire::debug_text(value);
    if (ferrow::test::hostile_run(dump) > kLongestBound)
      faults_.push_back(fmt::format("{}: a text past every bound", where));
    // These are escapes spelled out as characters, a backslash and what follows it, not control
    // characters. A real line break in the dump's layout is therefore no fault.
    for (const std::string_view escape : {"\\n", "\\r", "\\t", "\\0", "\\u{"}) {
      if (dump.find(escape) != std::string::npos) {
        faults_.push_back(fmt::format("{}: a control character ({})", where, escape));
      }
    }
  }

  // A text the session made itself, against the bound of its type.
  template <TextKind Kind>
  void text(std::string_view where, const BoundedText<Kind>& value) {
    note(value.str());
    // The bound comes from the type's Kind, so a text declared with a shorter kind is held to that
    // shorter bound.
    if (!is_display_text(value.view(), max_scalars(Kind))) {
      faults_.push_back(fmt::format("{}: {} bytes", where, value.size()));
    }
  }
  template <TextKind Kind>
  void text(std::string_view where, const std::optional<BoundedText<Kind>>& value) {
    // An absent text is no fault; a present one goes to the overload above.
    if (value) text(where, *value);
  }

  [[nodiscard]] const std::vector<std::string>& faults() const { return faults_; }
  // How many texts made from the hostile one came out.
  [[nodiscard]] std::size_t hostile_seen() const { return hostile_seen_; }

 private:
  void note(std::string_view text) {
    // Matches the hostile text only after bounding, when its escape character has become a space.
    // A copy that passed through as sent is not counted.
    if (text.starts_with("X [31m")) ++hostile_seen_;
  }

  std::vector<std::string> faults_;
  std::size_t hostile_seen_ = 0;
};

// The texts of every client event. An event kind without an overload here
// does not compile: a new kind must say where its texts are.
struct EventAudit {
  // Held by reference, so the visitor can be made anew for each message while faults and counts
  // build up in one audit.
  TextAudit& audit;

  // Some events sit in an inner variant, as MissionUpdated does in InfoEvent. This overload
  // unpacks that layer and visits again with the same overload set.
  template <class... Ts>
  void operator()(const std::variant<Ts...>& inner) {
    std::visit(*this, inner);
  }
  void operator()(const ClientEvent& event) { std::visit(*this, event); }

  // record() is for protocol values, whose fields have their bounds looked up by place. text() is
  // for the session's own BoundedText members, whose type already states the kind.
  void operator()(const client_event::InstanceJoined& e) { audit.record("InstanceJoined", e.snapshot); }
  void operator()(const client_event::StartDeathTransition& e) { audit.record("Death", e.recap); }
  void operator()(const client_event::StartExtractionTransition& e) { audit.record("Extraction", e.recap); }
  void operator()(const client_event::CustomLoadoutFailed& e) { audit.text("CustomLoadoutFailed", e.reason); }
  void operator()(const client_event::PartyDropInitiated& e) { audit.record("PartyDropInitiated", e.drop); }
  void operator()(const client_event::PartyDropCancelled& e) { audit.text("PartyDropCancelled", e.reason); }
  // Where to connect: passed on as sent, never shown.
  void operator()(const client_event::ConnectToInstance&) {}
  void operator()(const client_event::PartyStateUpdated& e) { audit.record("PartyStateUpdated", e.party); }
  void operator()(const info_event::ChatReceived& e) {
    audit.text("ChatReceived", e.sender_name);
    audit.text("ChatReceived", e.text);
  }
  void operator()(const info_event::SocialChatReceived& e) {
    audit.text("SocialChat", e.chat.from_name);
    audit.text("SocialChat", e.chat.content);
  }
  void operator()(const info_event::RosterUpdated& e) { audit.record("Roster", e.roster); }
  void operator()(const info_event::PingPlaced& e) { audit.record("PingPlaced", e.ping); }
  void operator()(const info_event::OnlinePlayerListReceived& e) { audit.record("OnlinePlayers", e.players); }
  void operator()(const info_event::CraftingResult& e) {
    audit.text("CraftingResult", e.item_text);
    audit.text("CraftingResult", e.message);
  }
  void operator()(const info_event::RecycleResult& e) { audit.text("RecycleResult", e.message); }
  void operator()(const info_event::MissionUpdated& e) { audit.record("MissionUpdated", e.mission); }
  void operator()(const info_event::MissionStepCompleted& e) { audit.text("MissionStepCompleted", e.text); }
  void operator()(const info_event::KickedFromHideout& e) { audit.text("KickedFromHideout", e.reason); }
  void operator()(const info_event::RegionEntered& e) { audit.text("RegionEntered", e.name); }
  void operator()(const menu_event::MenuStateUpdated& e) { audit.record("MenuStateUpdated", e.state); }
  void operator()(const menu_event::MenuRefreshNeeded& e) { audit.text("MenuRefreshNeeded", e.refused); }
  void operator()(const toast_event::Show& e) { audit.record("Toast", e.notification); }

  // Kinds that carry no text.
  template <class E>
  requires(std::same_as<E, client_event::StarterLoadoutReady> ||
           std::same_as<E, client_event::CustomLoadoutReady> ||
           std::same_as<E, client_event::PartyDropMemberReady> ||
           std::same_as<E, client_event::PartyDropMemberLeft> ||
           std::same_as<E, client_event::PartyDropLaunching> ||
           std::same_as<E, info_event::MissionCompleted> || std::same_as<E, info_event::MissionAbandoned> ||
           std::same_as<E, menu_event::CloseMenu> ||
           std::same_as<E, menu_event::PushLootScreen> || std::same_as<E, menu_event::PushPadChoiceScreen> ||
           std::same_as<E, menu_event::PushCargoPadScreen> ||
           std::same_as<E, combat_feedback::PlayerDamaged> ||
           std::same_as<E, combat_feedback::ShieldRechargeStarted> ||
           std::same_as<E, combat_feedback::WeaponJammed>) void
  operator()(const E&) {}
};

// The texts of every social event, on the same terms.
struct SocialEventAudit {
  TextAudit& audit;

  void operator()(const SocialEvent& event) { std::visit(*this, event); }
  void operator()(const social_event::PartyInviteReceived& e) {
    audit.text("PartyInviteReceived", e.from_name);
  }
  void operator()(const social_event::FriendRequestReceived& e) {
    audit.text("FriendRequestReceived", e.from_name);
  }
  void operator()(const social_event::PartyUpdated& e) { audit.record("PartyUpdated", e.party); }
  void operator()(const social_event::PartyDisbanded& e) { audit.record("PartyDisbanded", e.reason); }
  void operator()(const social_event::PartyLeaderChanged& e) {
    audit.text("PartyLeaderChanged", e.new_leader_name);
  }
  void operator()(const social_event::FriendRequestSent& e) {
    audit.text("FriendRequestSent", e.target_name);
  }
  // These notices share one shape and differ by Tag alone, so one template covers every tag.
  template <int Tag>
  void operator()(const social_event::PlayerNotice<Tag>& e) {
    audit.text("PlayerNotice", e.display_name);
  }
  template <int Tag>
  void operator()(const social_event::NameNotice<Tag>& e) {
    audit.text("NameNotice", e.display_name);
  }
  void operator()(const social_event::PartyInviteSent& e) { audit.text("PartyInviteSent", e.target_name); }
  template <int Tag>
  void operator()(const social_event::InviteAnswer<Tag>& e) {
    audit.text("InviteAnswer", e.display_name);
  }
  void operator()(const social_event::ServerError& e) {
    audit.text("ServerError", e.code);
    audit.text("ServerError", e.message);
  }
  template <class E>
  requires(std::same_as<E, social_event::PartyLeaderDisconnected> ||
           std::same_as<E, social_event::PartyLeaderReconnected> ||
           std::same_as<E, social_event::OutgoingInviteRemoved>) void
  operator()(const E&) {}
};

// What the screens can read of a game session.
void audit_session_state(TextAudit& audit, const GameSession& session) {
  // Parts that may not exist yet are tested before they are read, so this can run after any
  // message, from the first one on.
  const SessionShared& shared = *session.shared();
  if (const auto snapshot = shared.current_snapshot()) audit.record("current snapshot", *snapshot);
  if (const auto baseline = shared.baseline()) audit.record("baseline", *baseline);
  audit.record("instance players", shared.instance_players());
  if (const auto banner = shared.region_banner()) audit.text("region banner", banner->name);
  // Null until a join has streamed its world entities, so areas and doors are skipped before that.
  if (const auto entities = shared.ready_world_entities()) {
    audit.record("areas", std::vector<proto::AreaRecord>(entities->entries.begin(), entities->entries.end()));
    audit.record("doors", std::vector<proto::DoorRecord>(entities->doors.begin(), entities->doors.end()));
  }
}

class ServerTextsTest : public testing::Test {
 protected:
  // The message through the client's decoder and the session's intake, then
  // every event it raised and the session's state through the audit.
  void take_in(const proto::ServerMessage& sent) {
    // Encoding and decoding first means the session gets what a real frame would have produced,
    // not the test's own object.
    const std::vector<std::uint8_t> body = proto::encode_server_message(sent);
    // The fatal assertions here end this function only; a caller that loops over messages has to
    // check HasFatalFailure() itself.
    ASSERT_LT(body.size(), kFrameBytes) << proto::server_message_name(sent);
    auto decoded = proto::decode_server_message(body);
    ASSERT_TRUE(decoded.ok()) << proto::server_message_name(sent) << ": " << decoded.error().text();
    const std::size_t before = audit.hostile_seen();
    session.handle_server_message(std::move(decoded).value());
    EventAudit events{audit};
    for (const ClientEvent& event : bus->drain()) events(event);
    // Taken before the session state is audited. That state keeps texts from earlier messages, and
    // counting them would credit this message with texts it did not bring.
    if (audit.hostile_seen() > before) delivered.insert(std::string(proto::server_message_name(sent)));
    audit_session_state(audit, session);
  }

  [[nodiscard]] SessionShared& shared() { return *session.shared(); }

  // The session is built from the clock, transport and bus, so it must be declared after them;
  // members are initialized in this order and destroyed in reverse.
  ferrow::test::ManualClock clock;
  std::shared_ptr<test::ScriptedTransport> transport = std::make_shared<test::ScriptedTransport>();
  std::shared_ptr<ClientEventBus> bus = std::make_shared<ClientEventBus>();
  GameSession session{transport, test::kPlayerId, bus, clock.clock()};
  TextAudit audit;
  // The message kinds whose texts reached the events.
  std::set<std::string> delivered;
};

TEST_F(ServerTextsTest, EveryTextOfEveryGameServerMessageEntersBounded) {
  log::ScopedCapture quiet;
  const std::vector<proto::ServerMessage> messages =
      ferrow::test::hostile_messages<proto::ServerMessage>(&carries_text<proto::ServerMessage>);
  // One session takes in all the messages, so each is also audited together with the state the
  // earlier ones left behind.
  for (const proto::ServerMessage& message : messages) {
    take_in(message);
    if (HasFatalFailure()) return;
  }
  // An empty fault list alone would also result if the session dropped every message, hence the
  // checks below that texts did arrive.
  EXPECT_THAT(audit.faults(), IsEmpty());
  // The texts did arrive: among them those of the places that once drew the
  // hostile text as sent.
  for (const std::string kind : {"InstanceJoined", "MenuStateUpdated", "Notification", "Roster",
                                 "MissionUpdate", "RegionEntered", "ChatMessage", "PlayerDied"}) {
    EXPECT_TRUE(delivered.contains(kind)) << kind << " raised no event with a text";
  }
  // The state audit skips parts that are absent. These three show that the banner, the players and
  // the baseline were there to be read.
  EXPECT_TRUE(session.region_banner().has_value());
  EXPECT_FALSE(shared().instance_players().empty());
  EXPECT_NE(shared().baseline(), nullptr);
}

TEST_F(ServerTextsTest, EachTextKeepsTheBoundOfItsKindAndKeysPassAsSent) {
  // The three messages raise one event each, in this order, which is what the indices 1 and 2
  // below rely on.
  session.handle_server_message(hostile_record<msg::RegionEntered>());
  session.handle_server_message(hostile_record<msg::MissionUpdate>());
  // The address is judged where it enters (a hostile one is refused); the
  // token and the WebSocket address pass as sent.
  auto move_to = hostile_record<msg::ConnectToInstance>();
  move_to.server_addr = "10.0.0.2:4433";
  session.handle_server_message(move_to);
  const std::vector<ClientEvent> events = bus->drain();
  ASSERT_EQ(events.size(), 3u);

  // A name: the escape and the line breaks become spaces, and the text is cut
  // to 200 characters, the last of them the ellipsis.
  const auto banner = session.region_banner();
  ASSERT_TRUE(banner.has_value());
  // The cleaned start is 8 characters, so 8 + 191 + 1 for the ellipsis makes 200. In bytes it is
  // 202, because the ellipsis takes three in UTF-8; the bound counts characters.
  EXPECT_TRUE(same_text(banner->name, "X [31m  " + std::string(191, 'X') + "\xE2\x80\xA6"));

  const auto& mission = std::get<info_event::MissionUpdated>(std::get<InfoEvent>(events[1])).mission;
  EXPECT_TRUE(same_text(mission.title, hostile_name()));
  // The same hostile text gets the longer bound here, so a description cut like a name would fail.
  EXPECT_TRUE(same_text(mission.description, bounded_display_text(hostile_text(), TextKind::Description)));
  ASSERT_FALSE(mission.objectives.empty());
  EXPECT_TRUE(same_text(mission.objectives[0].description, hostile_name()));  // an objective is one line

  const auto& move = std::get<client_event::ConnectToInstance>(events[2]);
  // The target joins the server address and the WebSocket address with '|'. The second part keeps
  // its full length and control characters, since cutting a key would change where it leads.
  EXPECT_TRUE(same_text(move.target, "10.0.0.2:4433|" + hostile_text()));
  EXPECT_TRUE(same_text(move.token, hostile_text()));
}

// A loadout's failure is a reason the launch screen shows: it enters as a
// long message, whole up to that bound.
TEST_F(ServerTextsTest, ALoadoutFailuresReasonKeepsTheLongMessageBound) {
  // 300 is past the 200 characters of a name, so it would come back shortened under the wrong
  // kind. 2000 sits exactly on the bound and must come back whole, and 2500 lies beyond it.
  for (const std::size_t characters : {std::size_t{300}, std::size_t{2000}, std::size_t{2500}}) {
    SCOPED_TRACE(characters);
    const std::string reason(characters, 'r');
    session.handle_server_message(msg::CustomLoadoutFailed{reason});
    const std::vector<ClientEvent> events = bus->drain();
    ASSERT_EQ(events.size(), 1u);
    const auto& failed = std::get<client_event::CustomLoadoutFailed>(events[0]);
    EXPECT_EQ(failed.reason.str(), bounded_display_text(reason, TextKind::Description));
    if (characters <= 2000) {
      EXPECT_EQ(failed.reason.str(), reason);
    }
  }
}

// A mission's texts in a menu state, a reward's name among them, enter
// bounded for their kinds however much the payload decoded to.
TEST_F(ServerTextsTest, AMissionsMenuHoldsBoundedTexts) {
  // 1,048,576 characters in each text. The five of them exceed the frame limit, so the message is
  // handed to the session directly instead of through take_in.
  const std::string mebibyte(1 << 20, 'w');
  proto::MissionSummary mission;
  mission.title = mebibyte;
  mission.description = mebibyte;
  mission.details = mebibyte;
  mission.rewards.on_accept.push_back(proto::reward::Blueprint{7, mebibyte});
  // per_step is a list of reward lists, so bounding has to descend two levels and then into the
  // reward's own variant to reach this name.
  mission.rewards.per_step.push_back({proto::reward::Map{MapTemplate::Hideout, mebibyte}});
  proto::menu_state::Missions missions;
  missions.available.push_back(mission);
  session.handle_server_message(msg::MenuStateUpdated{{}, proto::MenuState{missions}});
  const std::vector<ClientEvent> events = bus->drain();
  // Fatal because back() on an empty vector is undefined. The menu state is looked for in the last
  // event, which leaves room for others before it.
  ASSERT_FALSE(events.empty());
  const auto& updated = std::get<menu_event::MenuStateUpdated>(std::get<MenuEvent>(events.back()));
  // at() throws when the mission is not there, which fails the test instead of reading past the
  // end.
  const auto& shown = std::get<proto::menu_state::Missions>(updated.state).available.at(0);
  const std::string name = bounded_display_text(mebibyte, TextKind::Name);
  const std::string description = bounded_display_text(mebibyte, TextKind::Description);
  EXPECT_EQ(shown.title, name);
  EXPECT_EQ(shown.description, description);
  EXPECT_EQ(shown.details, description);
  EXPECT_EQ(std::get<proto::reward::Blueprint>(shown.rewards.on_accept.at(0)).name, name);
  EXPECT_EQ(std::get<proto::reward::Map>(shown.rewards.per_step.at(0).at(0)).name, name);
}

TEST(ServerTextKinds, ATableOfFieldsNamesWhatIsNotAName) {
  struct Case {
    TextPlace place;
    TextKind kind;
  };
  // A field name alone does not settle the kind: "description" is a long text in MissionUpdate but
  // a name in ObjectiveSnapshot, and "label" is a key in ConnectToInstance but a name in PlanStep.
  // The last two rows place a message's text by the message's own name.
  const std::vector<Case> cases = {
      {{"RegionEntered", "name"}, TextKind::Name},
      {{"MissionUpdate", "description"}, TextKind::Description},
      {{"ObjectiveSnapshot", "description"}, TextKind::Name},
      {{"RecipeSnapshot", "lore_text"}, TextKind::Description},
      {{"MissionDrop", "objective"}, TextKind::Description},
      {{"ConnectToInstance", "token"}, TextKind::Key},
      {{"ConnectToInstance", "label"}, TextKind::Key},
      {{"PlanStep", "label"}, TextKind::Name},
      {{"", "KickedFromHideout"}, TextKind::Name},
      {{"", "CustomLoadoutFailed"}, TextKind::Description},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{}.{}", c.place.record, c.place.field));
    EXPECT_EQ(text_kind(c.place), c.kind);
  }
}

TEST_F(ServerTextsTest, TheWorldEntitiesOfAJoinHoldBoundedTexts) {
  constexpr std::uint64_t kInstance = 4;
  // The join has to be under way before the streamed parts arrive. They follow in order, both
  // kinds of metadata before the chunks and StreamingComplete last, all with the same instance id.
  shared().join_controller().connect();
  const MapData map = ferrow::test::patterned_map(32, 32);
  take_in(ferrow::test::map_metadata(kInstance, 32, 32, 11, 1));
  take_in(ferrow::test::entity_metadata(kInstance, 1, {hostile_record<proto::AreaRecord>()}));
  take_in(ferrow::test::map_chunks(kInstance, map)[0]);
  take_in(ferrow::test::entity_chunk(kInstance, hostile_record<proto::WorldEntitiesChunk>()));
  take_in(msg::StreamingComplete{kInstance});

  const auto entities = shared().ready_world_entities();
  // Fatal, since the lines below read through the pointer. It also shows that the hostile texts
  // did not keep the join from completing.
  ASSERT_NE(entities, nullptr);
  ASSERT_EQ(entities->entries.size(), 1u);
  EXPECT_TRUE(same_text(entities->entries[0].name, hostile_name()));
  EXPECT_THAT(audit.faults(), IsEmpty());
}

// A delta's entity lists hold texts too: a player sent whole carries its
// name, and a player's delta may carry a new one.
TEST(ServerTextsDelta, TheTextsOfADeltasEntriesEnterBounded) {
  // The four entries cover the shapes an entry can take here: 7 sent whole with a name, 8 changed
  // with a new name, 9 changed without one and 10 removed. Just the first two have a text to
  // bound.
  proto::PlayerSnapshot joined;
  joined.entity_id = 7;
  joined.display_name = hostile_text();
  proto::PlayerDelta renamed;
  renamed.entity_id = 8;
  renamed.display_name = hostile_text();
  proto::PlayerDelta moved;
  moved.entity_id = 9;
  moved.position = Vec2{1.0f, 2.0f};
  proto::DeltaWorldSnapshot delta;
  delta.players.push_full(joined);
  delta.players.push_delta(renamed);
  delta.players.push_delta(moved);
  delta.players.push_removed(10);
  proto::ServerMessage message =
      msg::WorldUpdate{proto::make_shared_value(proto::WorldUpdate(proto::world_update::Delta{delta}))};

  // Works on the message in place. The local `delta` keeps its own values and serves as the
  // reference for the untouched entry at the end.
  bound_server_texts(message);

  const auto& bounded = std::get<proto::world_update::Delta>(*std::get<msg::WorldUpdate>(message).value).value;
  ASSERT_EQ(bounded.players.size(), 4u);
  const auto* full = std::get_if<proto::delta_entry::Full<proto::PlayerSnapshot>>(&bounded.players[0]);
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(same_text(full->value->display_name, hostile_name()));
  EXPECT_EQ(full->value->entity_id, 7u);
  const auto* changed = std::get_if<proto::delta_entry::Delta<proto::PlayerDelta>>(&bounded.players[1]);
  ASSERT_NE(changed, nullptr);
  // The name must still be marked as present after bounding; otherwise the rename would be lost.
  ASSERT_TRUE(changed->value->display_name.present());
  EXPECT_TRUE(same_text(changed->value->display_name.value(), hostile_name()));
  // The entries without texts come through as they were.
  const auto* unchanged = std::get_if<proto::delta_entry::Delta<proto::PlayerDelta>>(&bounded.players[2]);
  ASSERT_NE(unchanged, nullptr);
  EXPECT_EQ(unchanged->value.get(), moved);
  EXPECT_EQ(bounded.players[3], delta.players[3]);
}

// A delta whose texts are bounded already is not copied to bound them.
TEST(ServerTextsDelta, ADeltaOfOrdinaryTextsIsLeftAsItCame) {
  proto::PlayerSnapshot joined;
  joined.entity_id = 7;
  joined.display_name = "Runner 7";
  proto::DeltaWorldSnapshot delta;
  delta.players.push_full(joined);
  proto::ServerMessage message =
      msg::WorldUpdate{proto::make_shared_value(proto::WorldUpdate(proto::world_update::Delta{delta}))};
  // The address of the shared value, not its content: an equal copy would pass a comparison by
  // value but has a different address.
  const proto::WorldUpdate* before = &*std::get<msg::WorldUpdate>(message).value;

  bound_server_texts(message);

  EXPECT_EQ(&*std::get<msg::WorldUpdate>(message).value, before);
}

// The authentication reply is read before any session exists.
TEST(ServerTextsAuth, TheAuthenticationReplyIsBoundedAsItIsRead) {
  const auto frame = [](const proto::ServerMessage& message) {
    // A frame is one compression byte followed by the encoded message; here the byte says the rest
    // is not compressed.
    std::vector<std::uint8_t> body{kCompressionNone};
    const std::vector<std::uint8_t> encoded = proto::encode_server_message(message);
    body.insert(body.end(), encoded.begin(), encoded.end());
    return decode_server_frame(body);
  };
  const AuthOutcome rejected = frame(hostile_record<msg::ConnectionRejected>());
  EXPECT_TRUE(same_text(std::get<AuthOutcome::Rejected>(rejected.value).reason, hostile_name()));
  const AuthOutcome update = frame(hostile_record<msg::UpdateRequired>());
  const auto& required = std::get<AuthOutcome::UpdateRequired>(update.value);
  // The versions and the download text take the bound of a name as well, although none of them is
  // one.
  EXPECT_TRUE(same_text(required.min_client_version, hostile_name()));
  EXPECT_TRUE(same_text(required.server_version, hostile_name()));
  EXPECT_TRUE(same_text(required.download, hostile_name()));
}

TEST(ServerTextsSocial, EveryTextOfEverySocialMessageEntersBounded) {
  log::ScopedCapture quiet;
  test::ConnectedSession s;
  TextAudit audit;
  SocialEventAudit events{audit};
  std::set<std::string> delivered;
  for (const proto::SocialServerMessage& sent : ferrow::test::hostile_messages<proto::SocialServerMessage>(
           &carries_text<proto::SocialServerMessage>)) {
    // Each message makes the trip through the social encoder and decoder, so the session receives
    // a decoded value.
    auto decoded = proto::decode_social_message(proto::encode_social_server_message(sent));
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    const std::size_t before = audit.hostile_seen();
    s.deliver(std::move(decoded).value());

    // Events, chat messages and online players are handed out by separate calls, so each has to be
    // taken and audited by itself.
    for (const SocialEvent& event : s.session.take_events()) events(event);
    for (const IncomingChat& chat : s.session.take_chat_messages()) {
      audit.text("chat", chat.from_name);
      audit.text("chat", chat.content);
    }
    // Set only when a player list is waiting; for other messages there is nothing to audit.
    if (const auto players = s.session.take_online_players()) audit.record("online players", *players);
    // The snapshot is what remains in the session after the events are taken, so a text that
    // raised no event is still checked here.
    const SocialSnapshot snapshot = s.session.snapshot();
    audit.record("pending invites", snapshot.pending_invites);
    audit.record("outgoing invites", snapshot.outgoing_invites);
    audit.record("presence", snapshot.presence);
    audit.record("friends", snapshot.friends);
    audit.record("search results", snapshot.search_results);
    audit.record("party", snapshot.party);
    audit.record("profile", snapshot.profile);
    for (const FriendRequest& request : snapshot.friend_requests) audit.text("request", request.from_name);
    if (audit.hostile_seen() > before) delivered.insert(std::string(social_kind(sent)));
  }
  EXPECT_THAT(audit.faults(), IsEmpty());
  for (const std::string kind : {"PartyUpdate", "FullStateSync", "MessageReceived", "PresenceSync",
                                 "FriendRequestReceived", "Error"}) {
    EXPECT_TRUE(delivered.contains(kind)) << kind << " delivered no text";
  }
}

}  // namespace
}  // namespace ferrow::session
