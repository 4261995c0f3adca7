/*
 * Feeds server messages into SessionShared and checks the two kinds of result they have: events
 * drained from the bus, and state that waits on the session, such as pings, pongs, the region
 * banner, the player list and the join progress. A table pairs single messages with the exact
 * event list they raise. The tests after it cover what a table row can't show: log lines, limits
 * on floods, ageing, and state that builds up over several messages. Time comes from a manual
 * clock, so nothing here depends on real delays.
 */
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/session_shared.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/session_fixtures.hpp"

#include "join_fixtures.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::session {
namespace {

namespace msg = proto::server_msg;
using session::test::kInstanceA;

// Builds the toast event a table row expects. The kind is wrapped as an index bounded by 36, the
// same type the notification carries, so the result can be compared directly with what the session
// raised.
ClientEvent toast(std::uint32_t kind, std::string title) {
  proto::Notification notification;
  notification.kind = wire::BoundedIndex<36>(kind);
  notification.title = std::move(title);
  return ToastEvent{session::toast_event::Show{std::move(notification), std::nullopt}};
}

// GoogleTest builds a new fixture for each test and each table row, so visited regions, queued
// pings and join state never carry over from one to the next.
class SessionDispatchTest : public testing::Test {
 protected:
  // Drains the bus after the message, so the result holds just the events that message raised.
  // Tests that ignore the result still leave the bus empty for their next call.
  std::vector<ClientEvent> process(proto::ServerMessage message) {
    shared.process_message(std::move(message));
    return bus->drain();
  }

  // Must stay above the session: members are initialised in declaration order, and the session's
  // initialiser reads both the clock and the bus.
  ferrow::test::ManualClock clock;
  std::shared_ptr<ClientEventBus> bus = std::make_shared<ClientEventBus>();
  SessionShared shared{bus, clock.clock()};
};

// One table row. The name becomes part of the generated test name, so it must be unique and made
// of letters and digits.
struct EventCase {
  const char* name;
  proto::ServerMessage message;
  std::vector<ClientEvent> events;
};

class SessionDispatchEventTest : public SessionDispatchTest, public testing::WithParamInterface<EventCase> {};

// Comparing whole vectors checks count, order and content together, so a row with an empty list
// asserts that the message raises nothing.
TEST_P(SessionDispatchEventTest, RaisesItsEventsInOrder) {
  EXPECT_EQ(process(GetParam().message), GetParam().events);
}

// The same default state is used in the message sent and in the event expected, so the two compare
// equal without any fields being filled in.
proto::MenuState some_menu() {
  return proto::MenuState{};
}

msg::MenuStateUpdated menu_update(proto::MenuTarget target) {
  return msg::MenuStateUpdated{target, some_menu()};
}

// Varies just the item name; the success flag and the text "done" stay fixed, so a difference
// between two crafting rows comes from the item alone.
msg::CraftingResult crafted(std::optional<std::string> item) {
  return msg::CraftingResult{true, std::string("done"), std::move(item)};
}

// For a container or pad target the push of the screen comes before the state update, so the
// screen exists when its contents arrive. A recycler gets the update alone. The container row
// sends 41 and 42 but expects only 41 in the push. For PlayerFate the flag picks the toast: false
// gives "was killed", true gives "extracted".
INSTANTIATE_TEST_SUITE_P(
    Messages, SessionDispatchEventTest,
    testing::Values(
        EventCase{"Authenticated", msg::Authenticated{7, "1.0"}, {}},
        EventCase{"UpdateRequired", msg::UpdateRequired{"2", "2", "url"}, {}},
        EventCase{"LoadoutFailed",
                  msg::CustomLoadoutFailed{"no kit"},
                  {session::client_event::CustomLoadoutFailed{"no kit"}}},
        EventCase{"LootScreenBeforeItsMenu",
                  menu_update(proto::menu_target::Container{41, 42}),
                  {MenuEvent{session::menu_event::PushLootScreen{41}},
                   MenuEvent{session::menu_event::MenuStateUpdated{some_menu()}}}},
        EventCase{"PadChoiceScreen",
                  menu_update(proto::menu_target::ExtractionPad{9}),
                  {MenuEvent{session::menu_event::PushPadChoiceScreen{9}},
                   MenuEvent{session::menu_event::MenuStateUpdated{some_menu()}}}},
        EventCase{"CargoPadScreen",
                  menu_update(proto::menu_target::CargoPad{8}),
                  {MenuEvent{session::menu_event::PushCargoPadScreen{8}},
                   MenuEvent{session::menu_event::MenuStateUpdated{some_menu()}}}},
        EventCase{"OtherTargetsOnlyUpdate",
                  menu_update(proto::menu_target::Recycler{3}),
                  {MenuEvent{session::menu_event::MenuStateUpdated{some_menu()}}}},
        EventCase{"ActionResultWithState",
                  msg::ActionResult{1, true, std::nullopt, some_menu()},
                  {MenuEvent{session::menu_event::MenuStateUpdated{some_menu()}}}},
        EventCase{
            "CraftedItemToastFirst",
            crafted("Rifle"),
            {toast(kNotificationFabricated, "Fabricated: Rifle"),
             InfoEvent{session::info_event::CraftingResult{std::string("Rifle"), std::string("done")}}}},
        EventCase{"CraftingWithoutItemHasNoToast",
                  crafted(std::nullopt),
                  {InfoEvent{session::info_event::CraftingResult{std::nullopt, std::string("done")}}}},
        EventCase{"PlayerKilled",
                  msg::PlayerFate{3, "Vex", false},
                  {toast(kNotificationPlayerKilled, "Vex was killed")}},
        EventCase{"PlayerExtracted",
                  msg::PlayerFate{3, "Vex", true},
                  {toast(kNotificationPlayerExtracted, "Vex extracted")}},
        EventCase{"ConnectToInstanceJoinsTheAddresses",
                  msg::ConnectToInstance{"10.0.0.2:4433", "tok", "wss://social"},
                  {session::client_event::ConnectToInstance{"10.0.0.2:4433|wss://social", "tok"}}},
        EventCase{"RegionEnteredEvenQuietly",
                  msg::RegionEntered{4, "Docks", true},
                  {InfoEvent{session::info_event::RegionEntered{"Docks", 4, true}}}}),
    [](const testing::TestParamInfo<EventCase>& info) { return info.param.name; });

// A refresh that a refusal asks for carries the server's reason, or a reason
// of the client's own when none came.
TEST_F(SessionDispatchTest, ActionResultWithoutStateAsksForARefreshAndSaysWhy) {
  // The warning is the text for the log, while refused is what the refresh event hands on for
  // display; the two are formatted differently.
  struct Case {
    msg::ActionResult result;
    std::string warning;
    std::optional<DisplayText> refused;
  };
  // A success without state asks for a refresh but has nothing to refuse, so it carries no text. A
  // missing reason and an empty one share the client's own wording, yet the log keeps them apart
  // as None and Some(""). In the last row quotes and backslashes are escaped in the log but reach
  // the display text unchanged.
  const std::vector<Case> cases = {
      {{1, true, std::nullopt, std::nullopt},
       "ActionResult success but no updated_state - requesting menu refresh", std::nullopt},
      {{1, false, std::nullopt, std::nullopt}, "ActionResult failed: None - requesting menu refresh",
       DisplayText("The server refused the request")},
      {{1, false, std::string(), std::nullopt}, "ActionResult failed: Some(\"\") - requesting menu refresh",
       DisplayText("The server refused the request")},
      {{1, false, std::string("bad \"slot\" \\ 3"), std::nullopt},
       "ActionResult failed: Some(\"bad \\\"slot\\\" \\\\ 3\") - requesting menu refresh",
       DisplayText("bad \"slot\" \\ 3")},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so the count of one below can't be met by a line logged for
    // an earlier case.
    log::ScopedCapture capture;
    EXPECT_EQ(process(c.result),
              (std::vector<ClientEvent>{MenuEvent{session::menu_event::MenuRefreshNeeded{c.refused}}}));
    EXPECT_EQ(capture.sink().find(kSessionTarget, c.warning).size(), 1u) << c.warning;
  }
}

// The address of a move is used as sent, so only a host and port enter: any
// other is refused with a warning that quotes it, and no move is raised.
TEST_F(SessionDispatchTest, AMoveToAnAddressThatIsNoHostAndPortIsRefused) {
  struct Case {
    std::string address;
    std::string log_line;
  };
  // The longest host accepted: three labels of 63, one of 61 and three dots, 63 * 3 + 61 + 3 = 253
  // characters. The refused list adds one more "d" to it to step just past the limit.
  const std::string host_253 = std::string(63, 'a') + "." + std::string(63, 'b') + "." +
                               std::string(63, 'c') + "." + std::string(61, 'd');
  // These sit at the edges of what is allowed: ports 1 and 65535, a trailing dot, an underscore in
  // a label, bracketed IPv6 with an IPv4 tail, and the 253 character host.
  const std::vector<Case> accepted = {
      {"10.0.0.2:4433", R"(Server requested instance transition to "10.0.0.2:4433")"},
      {"game-1.eu_west.example.net.:7778",
       R"(Server requested instance transition to "game-1.eu_west.example.net.:7778")"},
      {"[::1]:1", R"(Server requested instance transition to "[::1]:1")"},
      {"[fe80::1:2:3.4.5.6]:65535", R"(Server requested instance transition to "[fe80::1:2:3.4.5.6]:65535")"},
      {host_253 + ":7", "Server requested instance transition to \"" + host_253 + ":7\""},
  };
  const std::string refused = "Server requested instance transition refused: not a host and port: ";
  // Near misses of the accepted forms: port 0, 65536, a six digit port, a signed port, a 64
  // character label, IPv6 without its brackets. A "|" must not enter, because the same character
  // joins the two addresses in the event. Line breaks and the direction override U+202E appear
  // escaped in the log. The last address is 100000 + 2 bytes against a limit of 253 + 1 + 5 = 259,
  // and just its first 32 characters are quoted.
  const std::vector<Case> refused_cases = {
      {"", refused + R"("")"},
      {"10.0.0.2", refused + R"("10.0.0.2")"},
      {"10.0.0.2:", refused + R"("10.0.0.2:")"},
      {":7778", refused + R"(":7778")"},
      {"10.0.0.2:0", refused + R"("10.0.0.2:0")"},
      {"10.0.0.2:65536", refused + R"("10.0.0.2:65536")"},
      {"10.0.0.2:077778", refused + R"("10.0.0.2:077778")"},
      {"10.0.0.2:+1", refused + R"("10.0.0.2:+1")"},
      {"host..name:1", refused + R"("host..name:1")"},
      {".host:1", refused + R"(".host:1")"},
      {"a b:1", refused + R"("a b:1")"},
      {"a|b:1", refused + R"("a|b:1")"},
      {"::1:7778", refused + R"("::1:7778")"},
      {"[::1:7778", refused + R"("[::1:7778")"},
      {"[]:7778", refused + R"("[]:7778")"},
      {"[::g]:7778", refused + R"("[::g]:7778")"},
      {"[" + std::string(46, '1') + ":]:1", refused + "\"[" + std::string(46, '1') + ":]:1\""},
      {std::string(64, 'a') + ".b:1", refused + "\"" + std::string(64, 'a') + ".b:1\""},
      {host_253 + "d:7", refused + "\"" + host_253 + "d:7\""},
      {"evil\n[info] forged:1", refused + R"("evil\n[info] forged:1")"},
      {"\xe2\x80\xae"
       "1.2.3.4:5",
       refused + R"("\u{202e}1.2.3.4:5")"},
      {std::string(100'000, 'h') + ":1",
       "Server requested instance transition refused: too long (100002 bytes; a host and port take at most "
       "259): \"" +
           std::string(32, 'h') + "\"…"},
  };
  for (const Case& c : accepted) {
    log::ScopedCapture capture;
    // The address reaches the event unchanged, followed by "|" and the social address; the token
    // stays a field of its own.
    EXPECT_EQ(process(msg::ConnectToInstance{c.address, "tok", "wss://social"}),
              (std::vector<ClientEvent>{
                  session::client_event::ConnectToInstance{c.address + "|wss://social", "tok"}}))
        << c.address;
    EXPECT_EQ(capture.sink().find(kSessionTarget, c.log_line).size(), 1u) << c.log_line;
  }
  for (const Case& c : refused_cases) {
    log::ScopedCapture capture;
    // An empty list means the refusal raises no event of another kind either. The failure text is
    // cut to 80 characters because one address is about 100 kB long.
    EXPECT_EQ(process(msg::ConnectToInstance{c.address, "tok", "wss://social"}), std::vector<ClientEvent>{})
        << c.address.substr(0, 80);
    EXPECT_EQ(capture.sink().find(kSessionTarget, c.log_line).size(), 1u) << c.log_line.substr(0, 200);
  }
}

TEST_F(SessionDispatchTest, PingsWaitForTheFrameThreadInArrivalOrder) {
  process(msg::Ping{3});
  process(msg::Ping{1});
  process(msg::Ping{2});
  // The values are sent out of numeric order, so a queue that sorted them would fail here. Taking
  // them also empties the queue, as the next line checks.
  EXPECT_EQ(shared.take_pending_pings(), (std::vector<std::uint64_t>{3, 1, 2}));
  EXPECT_TRUE(shared.take_pending_pings().empty());
}

// A server that floods Pings is owed only the newest few answers a frame;
// the log says once that a flood was cut, however long it goes on.
TEST_F(SessionDispatchTest, APingFloodKeepsTheNewestFewAndIsNotedOnce) {
  // Spans both floods, so the single log line counted at the end covers the whole test and not one
  // frame.
  log::ScopedCapture capture;
  for (std::uint64_t i = 1; i <= 1000; ++i) process(msg::Ping{i});
  // Of 1 to 1000 the last four remain, oldest first: 997, 998, 999, 1000. The older ones are
  // dropped, not kept for a later frame.
  EXPECT_EQ(shared.take_pending_pings(), (std::vector<std::uint64_t>{997, 998, 999, 1000}));
  // A second flood after the queue was taken: the limit applies again, but the log must not gain
  // another line.
  for (std::uint64_t i = 1; i <= 1000; ++i) process(msg::Ping{i});
  EXPECT_EQ(shared.take_pending_pings().size(), kMaxPongsPerFrame);
  EXPECT_EQ(capture.sink().find(kSessionTarget, "Ping flood cut: only the newest 4 Pings of a frame are answered")
                .size(),
            1u);
}

// Pongs are timed as they come in; a server that floods them fills no
// more than a few places until the frame thread takes them.
TEST_F(SessionDispatchTest, PongsWaitWithTheirArrivalTimeAndAFloodIsCut) {
  process(msg::Pong{5});
  clock.advance(std::chrono::milliseconds(30));
  // The first call yields the time source and the second reads it. Read after the 30 ms step, this
  // is the stamp Pong 6 must carry, later than the one for Pong 5.
  const MonotonicTime later = clock.clock()();
  process(msg::Pong{6});
  const std::vector<ReceivedPong> taken = shared.take_received_pongs();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].value, 5u);
  EXPECT_EQ(taken[1], (ReceivedPong{6, later}));

  // The 1000 Pongs are cut to kMaxWaitingPongs, and a second take finds nothing, so the surplus
  // was discarded and not held back.
  for (std::uint64_t i = 0; i < 1000; ++i) process(msg::Pong{i});
  EXPECT_EQ(shared.take_received_pongs().size(), kMaxWaitingPongs);
  EXPECT_TRUE(shared.take_received_pongs().empty());
}

TEST_F(SessionDispatchTest, RegionBannerShowsOnlyOnTheFirstLoudVisit) {
  process(msg::RegionEntered{4, "Docks", false});
  ASSERT_EQ(shared.region_banner(), (RegionBannerView{"Docks", 0.0f}));
  // A region not visited before replaces the banner at once, even though the one for Docks has not
  // run out.
  process(msg::RegionEntered{9, "Vault", false});
  EXPECT_EQ(shared.region_banner()->name, "Vault");
  // The second field of the view rises with age: 1.5 takes it from 0 to 0.5, and a further 1.5
  // ends the banner.
  shared.age_region_banner(1.5f);
  EXPECT_EQ(shared.region_banner(), (RegionBannerView{"Vault", 0.5f}));
  // Back to a visited region: the banner is not replaced.
  process(msg::RegionEntered{4, "Docks", false});
  EXPECT_EQ(shared.region_banner()->name, "Vault");
  // Also shows that the revisit to Docks did not restart the age: from zero, this step would leave
  // the banner at 0.5 instead of removing it.
  shared.age_region_banner(1.5f);
  EXPECT_EQ(shared.region_banner(), std::nullopt);
  // A clear forgets the visits.
  shared.clear_region_banner();
  process(msg::RegionEntered{4, "Docks", false});
  // Docks was visited twice before, so its banner can return only because the clear dropped the
  // visited regions as well as the banner.
  EXPECT_EQ(shared.region_banner()->name, "Docks");
}

TEST_F(SessionDispatchTest, InstancePlayerListReplacesTheLastOne) {
  const auto player = [](std::string name) {
    proto::InstancePlayer p;
    p.name = std::move(name);
    return p;
  };
  process(msg::InstancePlayerList{{player("A"), player("B")}});
  process(msg::InstancePlayerList{{player("C")}});
  // Two names and then one: a list that was merged would hold three. The assert also guards the
  // index on the next line.
  ASSERT_EQ(shared.instance_players().size(), 1u);
  EXPECT_EQ(shared.instance_players()[0].name, "C");
}

TEST_F(SessionDispatchTest, StreamingMovesTheJoinProgress) {
  // The join controller has to be connected before the metadata arrives; until streaming starts
  // the phase reads as settled.
  shared.join_controller().connect();
  EXPECT_EQ(shared.join_progress().phase, kJoinPhaseSettled);
  const MapData map = ferrow::test::patterned_map(64, 32);  // two chunks
  // The last argument is the number of chunks announced, here 2, and progress is received over
  // announced: 0, then 1/2 = 0.5, then 1.
  process(ferrow::test::map_metadata(kInstanceA, 64, 32, 11, 2));
  EXPECT_EQ(shared.join_progress().phase, kJoinPhaseStreaming);
  EXPECT_EQ(shared.join_progress().progress, 0.0f);
  const auto chunks = ferrow::test::map_chunks(kInstanceA, map);
  EXPECT_EQ(shared.join_progress().chunks_received, 0u);
  process(chunks[0]);
  EXPECT_EQ(shared.join_progress().progress, 0.5f);
  EXPECT_EQ(shared.join_progress().chunks_received, 1u);
  process(chunks[1]);
  EXPECT_EQ(shared.join_progress().progress, 1.0f);
  EXPECT_EQ(shared.join_progress().chunks_received, 2u);
  // Having all the chunks does not finish the join; the first stream stays pending until
  // StreamingComplete arrives.
  EXPECT_TRUE(shared.join_progress().first_stream_pending);
  process(msg::StreamingComplete{kInstanceA});
  // Once settled, progress falls back to 0 instead of staying at 1, so 0 alone does not mean that
  // nothing was loaded. The phase has to be read with it.
  const JoinProgress done = shared.join_progress();
  EXPECT_EQ(done.phase, kJoinPhaseSettled);
  EXPECT_EQ(done.progress, 0.0f);
  EXPECT_FALSE(done.first_stream_pending);
  EXPECT_NE(shared.ready_map_data(), nullptr);
}

TEST_F(SessionDispatchTest, ChunkWithoutAKnownTotalLeavesProgressAtZero) {
  shared.join_controller().connect();
  const MapData map = ferrow::test::patterned_map(32, 32);
  // The announced total is 0, so there is nothing to divide by, and progress must stay at 0 even
  // though a chunk arrives.
  process(ferrow::test::map_metadata(kInstanceA, 32, 32, 11, 0));
  process(ferrow::test::map_chunks(kInstanceA, map)[0]);
  EXPECT_EQ(shared.join_progress().progress, 0.0f);
}

TEST_F(SessionDispatchTest, PlayerDiedStartsTheDeathTransition) {
  log::ScopedCapture capture;
  msg::PlayerDied died;
  died.cause_of_death = "fall";
  // The event carries the whole message, so the cause of death set above must come through with
  // it.
  EXPECT_EQ(process(died), (std::vector<ClientEvent>{session::client_event::StartDeathTransition{died}}));
  EXPECT_EQ(capture.sink().find(kSessionTarget, "Received PlayerDied - pushing StartDeathTransition").size(),
            1u);
}

}  // namespace
}  // namespace ferrow::session
