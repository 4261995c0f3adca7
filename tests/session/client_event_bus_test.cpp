#include "ferrow/session/client_event_bus.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/test_support/log_clock.hpp"

namespace ferrow::session {
namespace {

ClientEvent numbered(std::uint64_t n) {
  return session::client_event::PartyDropMemberReady{n};
}

std::uint64_t number_of(const ClientEvent& event) {
  return std::get<session::client_event::PartyDropMemberReady>(event).player_id;
}

ClientEvent chat_event() {
  return InfoEvent{session::info_event::ChatReceived{"Ann", "hello", 3, std::nullopt, 0, false}};
}

ClientEvent toast_event() {
  return ToastEvent{session::toast_event::Show{proto::Notification{}, std::nullopt}};
}

ClientEvent inventory_reply() {
  return MenuEvent{session::menu_event::MenuStateUpdated{proto::MenuState{proto::menu_state::Inventory{}}}};
}

ClientEvent container_state(std::uint8_t page) {
  proto::menu_state::Container container;
  container.current_page = page;
  return MenuEvent{session::menu_event::MenuStateUpdated{proto::MenuState{std::move(container)}}};
}

ClientEvent party_state(std::uint64_t leader) {
  proto::PartyState party;
  party.leader_id = leader;
  return session::client_event::PartyStateUpdated{party};
}

std::size_t count_chat(const std::vector<ClientEvent>& events) {
  std::size_t n = 0;
  for (const ClientEvent& event : events) n += client_event_name(event) == "ChatReceived" ? 1 : 0;
  return n;
}

std::vector<log::Event> drop_warnings(const log::ScopedCapture& capture) {
  std::vector<log::Event> found;
  for (const auto& event : capture.sink().events()) {
    if (event.target == kEventBusTarget) found.push_back(event);
  }
  return found;
}

// Events that stand alone (a party drop's steps here) fill up to 512; one
// more is dropped, while a chat line or a card still has room of its own.
TEST(ClientEventBusTest, HoldsAtMost512AndDropsTheNewest) {
  const struct {
    const char* name;
    std::size_t queued_before;  // numbered events 1..n
    ClientEvent last;
    bool last_kept;
    std::string_view warning;  // empty: none
  } cases[] = {
      {"the 512th event fits", 511, numbered(512), true, ""},
      {"the 513th event is dropped", 512, numbered(513), false,
       "ClientEventBus at capacity (512), dropping event: PartyDropMemberReady"},
      {"a chat line after 512 events is kept", 512, chat_event(), true, ""},
      {"a toast after 512 events is kept", 512, toast_event(), true, ""},
  };
  for (const auto& c : cases) {
    ClientEventBus bus;
    for (std::uint64_t n = 1; n <= c.queued_before; ++n) bus.push(numbered(n));
    log::ScopedCapture capture;
    bus.push(c.last);
    const auto warnings = drop_warnings(capture);
    const auto drained = bus.drain();

    ASSERT_EQ(drained.size(), c.queued_before + (c.last_kept ? 1 : 0)) << c.name;
    for (std::size_t i = 0; i < c.queued_before; ++i) EXPECT_EQ(number_of(drained[i]), i + 1) << c.name;
    if (c.last_kept) {
      EXPECT_EQ(drained.back(), c.last) << c.name;
    }
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << c.name;
    } else {
      ASSERT_EQ(warnings.size(), 1u) << c.name;
      EXPECT_EQ(warnings[0].level, log::Level::Warn) << c.name;
      EXPECT_EQ(warnings[0].message, c.warning) << c.name;
    }
  }
}

// A flood that fills the bus frame after frame is said when it starts and,
// with its count, once the log's spacing of repeated lines has passed.
TEST(ClientEventBusTest, AFloodOverManyFramesIsLoggedWhenItStartsAndThenWithItsCount) {
  ClientEventBus bus;
  ferrow::test::LogClock time;
  log::ScopedCapture capture(time.clock());
  for (int frame = 0; frame < 5; ++frame) {
    for (std::uint64_t n = 1; n <= ClientEventBus::kCapacity + 100; ++n) bus.push(numbered(n));
    EXPECT_EQ(bus.drain().size(), ClientEventBus::kCapacity);
    log::write_due_repeats();
  }
  ASSERT_EQ(drop_warnings(capture).size(), 1u);
  EXPECT_EQ(drop_warnings(capture)[0].message, "ClientEventBus at capacity (512), dropping event: PartyDropMemberReady");
  time.advance(log::kRepeatSpacing);
  bus.push(numbered(1));
  EXPECT_EQ(bus.drain().size(), 1u);
  log::write_due_repeats();
  const auto warnings = drop_warnings(capture);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[1].message, warnings[0].message);
  EXPECT_EQ(warnings[1].field("repeated"), "499");
  EXPECT_EQ(bus.dropped(), 500u);
}

// The reply the inventory waits for comes in the middle of a chat flood: it
// is kept, with the newest chat lines, and the dropped chat is said as chat.
TEST(ClientEventBusTest, AReplyArrivingDuringAChatFloodIsKept) {
  ClientEventBus bus;
  log::ScopedCapture capture;
  for (std::uint32_t i = 0; i < 50'000; ++i) bus.push(chat_event());
  bus.push(inventory_reply());
  for (std::uint32_t i = 0; i < 50'000; ++i) bus.push(chat_event());
  const std::vector<ClientEvent> drained = bus.drain();

  EXPECT_EQ(std::count(drained.begin(), drained.end(), inventory_reply()), 1);
  EXPECT_EQ(count_chat(drained), ClientEventBus::kChatCapacity);
  EXPECT_EQ(bus.dropped(), 100'000u - ClientEventBus::kChatCapacity);
  const auto warnings = drop_warnings(capture);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "ClientEventBus at capacity (128), dropping event: ChatReceived");
}

// Each kind dropped has a line of its own and, once the spacing of repeated
// lines has passed, its own count.
TEST(ClientEventBusTest, EachKindDroppedIsLoggedWithItsOwnCount) {
  ClientEventBus bus;
  ferrow::test::LogClock time;
  log::ScopedCapture capture(time.clock());
  for (std::size_t i = 0; i < ClientEventBus::kChatCapacity + 10; ++i) bus.push(chat_event());
  for (std::size_t i = 0; i < ClientEventBus::kNoticeCapacity + 3; ++i) bus.push(toast_event());
  for (std::uint64_t n = 1; n <= ClientEventBus::kCapacity + 2; ++n) bus.push(numbered(n));
  (void)bus.drain();
  time.advance(log::kRepeatSpacing);
  log::write_due_repeats();

  const struct {
    std::string_view message;
    std::string repeated;  // held back after the first line
  } expected[] = {
      {"ClientEventBus at capacity (128), dropping event: ChatReceived", "9"},
      {"ClientEventBus at capacity (64), dropping event: Show", "2"},
      {"ClientEventBus at capacity (512), dropping event: PartyDropMemberReady", "1"},
  };
  const auto warnings = drop_warnings(capture);
  for (const auto& e : expected) {
    const auto lines = capture.sink().find(kEventBusTarget, e.message);
    ASSERT_EQ(lines.size(), 2u) << e.message;
    EXPECT_EQ(lines[0].field("repeated"), std::nullopt) << e.message;
    EXPECT_EQ(lines[1].field("repeated"), e.repeated) << e.message;
  }
  EXPECT_EQ(warnings.size(), 6u);
}

// A flood of events that each hold the whole of their state stays bounded
// and keeps the newest of each kind; the reply that follows still fits.
TEST(ClientEventBusTest, AFloodOfStateKeepsTheNewestOfEachKindAndStaysBounded) {
  ClientEventBus bus;
  log::ScopedCapture capture;
  for (std::uint64_t n = 1; n <= 20'000; ++n) {
    bus.push(party_state(n));
    bus.push(container_state(static_cast<std::uint8_t>(n % 200)));
  }
  bus.push(inventory_reply());
  const std::vector<ClientEvent> drained = bus.drain();

  EXPECT_LE(drained.size(), ClientEventBus::kCapacity + ClientEventBus::kReplyCapacity);
  ASSERT_FALSE(drained.empty());
  EXPECT_EQ(drained.back(), inventory_reply());
  EXPECT_EQ(std::count(drained.begin(), drained.end(), party_state(20'000)), 1);
  EXPECT_EQ(std::count(drained.begin(), drained.end(), container_state(20'000 % 200)), 1);
  // The party states kept are the newest ones: what the older ones told, a
  // newer one tells too.
  std::uint64_t oldest_leader = 0;
  for (const ClientEvent& event : drained) {
    if (const auto* party = std::get_if<session::client_event::PartyStateUpdated>(&event)) {
      oldest_leader = party->party->leader_id;
      break;
    }
  }
  EXPECT_EQ(oldest_leader, 20'000u - ClientEventBus::kCapacity + 1);
}

TEST(ClientEventBusTest, DrainEmptiesTheBusAndItFillsAgain) {
  ClientEventBus bus;
  EXPECT_TRUE(bus.drain().empty()) << "a drain of an empty bus";

  for (std::uint64_t n = 1; n <= 600; ++n) bus.push(numbered(n));
  const auto first = bus.drain();
  ASSERT_EQ(first.size(), ClientEventBus::kCapacity);
  EXPECT_EQ(number_of(first.front()), 1u);
  EXPECT_EQ(number_of(first.back()), 512u);
  EXPECT_TRUE(bus.drain().empty()) << "two drains in a row";

  // The drain gave the whole room back.
  for (std::uint64_t n = 1001; n <= 1512; ++n) bus.push(numbered(n));
  const auto second = bus.drain();
  ASSERT_EQ(second.size(), ClientEventBus::kCapacity);
  EXPECT_EQ(number_of(second.back()), 1512u);
}

TEST(ClientEventBusTest, EventsMoveThroughWithoutACopy) {
  ClientEventBus bus;
  proto::WorldSnapshot snapshot;
  snapshot.tail.marked_entity_ids.assign(1000, 42);
  const auto* storage = snapshot.tail.marked_entity_ids.data();
  bus.push(session::client_event::InstanceJoined{std::move(snapshot), 7});

  auto drained = bus.drain();
  ASSERT_EQ(drained.size(), 1u);
  const auto& joined = std::get<session::client_event::InstanceJoined>(drained[0]);
  EXPECT_EQ(joined.instance_id, 7u);
  EXPECT_EQ(joined.snapshot.tail.marked_entity_ids.data(), storage);
}

TEST(ClientEventBusTest, ConcurrentProducersKeepTheirOwnOrder) {
  auto bus = std::make_shared<ClientEventBus>();
  constexpr std::uint64_t kPerProducer = 2000;
  log::ScopedCapture capture;
  std::atomic<int> running{2};
  std::vector<std::thread> producers;
  for (std::uint64_t p = 0; p < 2; ++p) {
    producers.emplace_back([bus, p, &running] {
      for (std::uint64_t i = 0; i < kPerProducer; ++i) bus->push(numbered(p * kPerProducer + i));
      running.fetch_sub(1);
    });
  }
  // The consumer drains while the producers run. Should the bus fill up
  // between two drains, the events pushed meanwhile are dropped and counted:
  // none is lost silently.
  std::vector<std::uint64_t> seen[2];
  std::size_t total = 0;
  bool done = false;
  while (!done) {
    done = running.load() == 0;  // one more drain after both finished
    for (const auto& event : bus->drain()) {
      const std::uint64_t n = number_of(event);
      seen[n / kPerProducer].push_back(n % kPerProducer);
      ++total;
    }
  }
  for (auto& producer : producers) producer.join();
  for (const auto& events : seen) {
    for (std::size_t i = 1; i < events.size(); ++i) ASSERT_LT(events[i - 1], events[i]);
  }
  EXPECT_EQ(total + bus->dropped(), 2 * kPerProducer);
}

}  // namespace
}  // namespace ferrow::session
