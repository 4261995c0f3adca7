// The loopback server's raid scenario: the world it plays, and clients that
// walk in it, loot its containers and leave, one after another, over
// loopback QUIC. The server's
// ticks are granted by the test one at a time, so the client's frames and the
// server's ticks advance together without sleeping.

#include <utility>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "ferrow/session/client_event.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/tools/join_probe.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/raid_world.hpp"

#include "link_support.hpp"
#include "raid_play.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::platform::link_test::raid_scenario_test {
namespace {

// The server accepts each login with this id, and the raid options are built with the same one, so
// the player who joins is the one the scenario's world was set up for.
constexpr std::uint64_t kPlayerId = 7;
constexpr int kMovingFrames = 120;  // two seconds
constexpr Vec2 kEast{1.0f, 0.0f};
// Time enough to walk across the raid's map, in frames.
constexpr int kWalkFrames = 60 * 60;
// More moves than a container's pages hold items.
constexpr int kMostMoves = 100;

// Two threads share this fixture. The serving thread runs the server and stops at the gate before
// a tick; the test thread grants ticks through the same gate and plays the client's frames. The
// log, the stop flag and the gate are what they have in common.
class RaidScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::TestServerOptions options;
    options.auth = tools::AuthReply::accept(kPlayerId);
    options.on_command = tools::join_scenario_commands();
    auto started = tools::TestServer::start(options);
    // On a failed start this returns before the thread exists, so TearDown also has to cope with a
    // null server and a thread that is not joinable.
    ASSERT_TRUE(started.ok()) << started.error().message();
    server_ = std::move(started).value();
    runtime_ = Runtime::create();
    // The thread uses the fixture through `this` and dereferences the server, so it starts after
    // `server_` is set and has to be joined before any member goes away.
    serving_ = std::thread([this] {
      tools::serve_clients_in_turn(
          *server_, tools::raid_scenario_options(kPlayerId), stop_,
          [this](const std::string& line) {
            const std::lock_guard lock(log_mutex_);
            // The due time handed over is ignored: the gate sets the pace, not the clock.
            log_.push_back(line);
          },
          [this](std::chrono::steady_clock::time_point) { gate_.take(); });
    });
  }

  // The order matters. The stop flag is set before the gate opens, so a serving thread waiting for
  // a tick wakes to find it already true. The join comes before the links, runtime and server are
  // released, because the thread still uses the server until then.
  void TearDown() override {
    for (const LinkPtr& link : links_) link->disconnect();
    stop_.store(true);
    gate_.open();
    if (serving_.joinable()) serving_.join();
    links_.clear();
    runtime_.reset();
    server_.reset();
  }

  std::unique_ptr<tools::JoinProbe> join(const std::string& token) {
    Attempt attempt = connect(*runtime_, server_->address(), token);
    // A fatal assertion cannot be used in a function that returns a value, so a failed connection
    // is recorded here and reported as null; the caller must check for it before using the probe.
    EXPECT_TRUE(attempt.result.ok()) << error_of(attempt);
    if (!attempt.result.ok()) return nullptr;
    // The fixture keeps its own reference, so TearDown can disconnect the link even when the test
    // body stopped early and its probe is already gone.
    links_.push_back(attempt.result.value());
    return std::make_unique<tools::JoinProbe>(*runtime_, links_.back());
  }


  bool step(tools::JoinProbe& probe, Vec2 direction) { return play_frame(gate_, probe, direction); }
  template <class Done>
  bool step_until(tools::JoinProbe& probe, Done done) {
    return play_until(gate_, probe, done);
  }


  // Returns a copy made under the lock, so a test can go through the lines while the serving
  // thread appends more.
  std::vector<std::string> log() {
    const std::lock_guard lock(log_mutex_);
    return log_;
  }

  std::unique_ptr<tools::TestServer> server_;
  std::shared_ptr<Runtime> runtime_;
  std::vector<LinkPtr> links_;
  TickGate gate_;
  std::atomic<bool> stop_{false};
  std::thread serving_;
  std::mutex log_mutex_;
  std::vector<std::string> log_;
};

TEST_F(RaidScenarioTest, AClientWalkingEastForTwoSecondsEndsEastOfTheSpawn) {
  auto probe = join("walker");
  ASSERT_NE(probe, nullptr);
  ASSERT_TRUE(step_until(*probe, [&] { return raid_joined(*probe); }));

  for (int i = 0; i < kMovingFrames; ++i) ASSERT_TRUE(step(*probe, kEast));
  // Read right after the walk, before the wait below plays further frames. With a counter of 120,
  // for example, the wait is for input 119. The comparison is "at least" because one snapshot may
  // acknowledge several inputs at once.
  const std::uint32_t last_moving_input = probe->slot().view()->input_sequence() - 1;
  ASSERT_TRUE(step_until(*probe, [&] {
    const auto snapshot = probe->slot().current_snapshot();
    return snapshot && snapshot->acked_input_sequence >= last_moving_input;
  }));

  // The server's own account of where the player is now.
  const Vec2 at = probe->slot().current_snapshot()->local_player.position;
  // The waiting frames stand still, so the distance comes from the walk alone: more than 4 units
  // in 120 frames of 1/60 s, an average above 2 units per second.
  EXPECT_GT(at.x - tools::kRaidSpawn.x, 4.0f) << at.x;
  EXPECT_NEAR(at.y, tools::kRaidSpawn.y, 0.01f);
  const std::optional<float> error = probe->status().prediction_error;
  ASSERT_TRUE(error.has_value());
  EXPECT_LT(*error, 0.01f);
}

TEST_F(RaidScenarioTest, AfterTheFirstClientLeavesASecondOneJoinsTheSameServer) {
  auto first = join("first");
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(step_until(*first, [&] { return raid_joined(*first); }));
  // The first join put its link at the front. It is closed before the second client connects,
  // since the server takes its clients one after another.
  links_.front()->disconnect();
  first->stop();

  auto second = join("second");
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(step_until(*second, [&] { return raid_joined(*second); }));
  const tools::JoinProbeStatus status = second->status();
  EXPECT_EQ(status.map_width, tools::kRaidMapWidth);
  EXPECT_EQ(status.map_height, tools::kRaidMapHeight);
  // The expected count comes from a second world built with the same options, so it follows the
  // scenario when its contents change.
  EXPECT_EQ(status.world_entities,
            tools::ScenarioWorld(tools::raid_scenario_options(kPlayerId)).world_entity_counts().total());
  EXPECT_EQ(*status.predicted_position, tools::kRaidSpawn);

  const std::vector<std::string> lines = log();
  // Guards the three indexed reads below. The "left" line between the two "connected" lines shows
  // that the clients did not overlap; just its beginning is compared, as the tick count varies.
  ASSERT_GE(lines.size(), 3U) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "client connected");
  EXPECT_TRUE(lines[1].starts_with("client left after ticks")) << lines[1];
  EXPECT_EQ(lines[2], "client connected");
}

// The raid alone has loot as the world's raid has: the focus offers the
// container the player stands at, E opens its pane, what is taken lands in
// the backpack, and the emptied container shows looted.
TEST_F(RaidScenarioTest, AContainerWithinReachOpensAndOnceEmptiedShowsLooted) {
  auto probe = join("looter");
  ASSERT_NE(probe, nullptr);
  std::optional<proto::menu_state::Container> pane;
  // Counts container updates, so a wait can tell a new answer from the pane already held, even if
  // both have the same contents.
  std::size_t panes = 0;
  probe->observe_events([&](const session::ClientEvent& event) {
    // Each step narrows the event by one variant, and a null carries through to the last check, so
    // events of other kinds leave the pane and the count alone.
    const auto* menu = std::get_if<session::MenuEvent>(&event);
    const auto* update = menu != nullptr ? std::get_if<session::menu_event::MenuStateUpdated>(menu) : nullptr;
    const auto* container =
        update != nullptr ? std::get_if<proto::menu_state::Container>(&update->state) : nullptr;
    if (container == nullptr) return;
    pane = *container;
    ++panes;
  });
  ASSERT_TRUE(step_until(*probe, [&] { return raid_joined(*probe); }));
  // Looks the record up afresh on each call, so later calls see the looted flag change. It reads
  // the world entities without a null check and therefore belongs after the join.
  const auto cabinet = [&]() -> std::optional<proto::ContainerRecord> {
    for (const proto::ContainerRecord& record : probe->slot().world_entities()->containers) {
      if (record.container_type == proto::ContainerType::FilingCabinet) return record;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(cabinet());
  EXPECT_FALSE(cabinet()->looted);
  // Empty both before the first snapshot and while nothing is in focus.
  const auto focus = [&]() -> std::optional<proto::InteractionFocusSnapshot> {
    const auto snapshot = probe->slot().current_snapshot();
    return snapshot ? snapshot->tail.interaction_focus : std::nullopt;
  };

  // Up to it, from the north, until the focus offers it.
  const Vec2 beside{cabinet()->position.x, cabinet()->position.y - 1.0f};
  // The focus is tested before each frame, so the walk ends as soon as the cabinet is offered,
  // wherever the player then stands. The frame limit turns a blocked path into a failure instead
  // of an endless loop.
  for (int frame = 0; !(focus() && focus()->entity_id == cabinet()->entity_id); ++frame) {
    ASSERT_LT(frame, kWalkFrames) << "the focus never offered the cabinet";
    const Vec2 at = *probe->status().predicted_position;
    const Vec2 d{beside.x - at.x, beside.y - at.y};
    const float length = std::hypot(d.x, d.y);
    // The offset is scaled to length 1: (3, 4) has length 5 and gives (0.6, 0.8). Within 0.2 of
    // the target the player stands still, which also keeps a zero length out of the division.
    ASSERT_TRUE(step(*probe, length > 0.2f ? Vec2{d.x / length, d.y / length} : kStandStill));
  }
  EXPECT_EQ(focus()->prompt, "Filing Cabinet");
  probe->slot().send(proto::client_msg::Interact{focus()->entity_id, focus()->secondary_id});
  ASSERT_TRUE(step_until(*probe, [&] { return panes > 0; }));
  EXPECT_EQ(pane->title, "FILING CABINET");
  // Without these two checks an empty container would pass the emptying loop below without a
  // single move.
  ASSERT_FALSE(pane->pages.empty());
  ASSERT_FALSE(pane->pages.front().items.empty());

  // Everything taken, page by page, each item into the backpack.
  for (int moves = 0; moves < kMostMoves; ++moves) {
    const auto full = std::find_if(pane->pages.begin(), pane->pages.end(),
                                   [](const InventoryGrid& page) { return !page.items.empty(); });
    if (full == pane->pages.end()) break;
    // Copied, because the next update replaces the whole pane while frames are played; `full` and
    // references into the old pages must not be used after that.
    const GridItem item = full->items.front();
    const std::size_t before = panes;
    // Asks for the item's full count from its cell; the page is sent as its distance from the
    // first, so the third page is 2.
    probe->slot().send(proto::client_msg::CargoMoveB{proto::GridCell{item.x, item.y}, item.count,
                                                     static_cast<std::uint8_t>(full - pane->pages.begin()),
                                                     std::nullopt, proto::BoundedIndex<4>(0)});
    ASSERT_TRUE(step_until(*probe, [&] { return panes > before; }));
    ASSERT_TRUE(std::any_of(pane->inventory.items.begin(), pane->inventory.items.end(),
                            [&](const GridItem& taken) { return taken.kind == item.kind; }))
        << "not in the backpack";
  }
  // Also catches a loop that ran out of moves rather than out of items.
  ASSERT_TRUE(std::all_of(pane->pages.begin(), pane->pages.end(),
                          [](const InventoryGrid& page) { return page.items.empty(); }));
  // The looted flag is read from the world entities and the prompt from the snapshot, so each has
  // its own wait.
  ASSERT_TRUE(step_until(*probe, [&] { return cabinet()->looted; }));
  ASSERT_TRUE(step_until(*probe, [&] { return focus() && focus()->prompt == "Filing Cabinet (looted)"; }));
}

// What the raid world holds: one of every kind of thing the game screen draws.
TEST(RaidScenario, TheWorldHoldsEveryKindOfThingTheScreenDraws) {
  // This test drives the world directly, with no server, link or thread.
  tools::ScenarioWorld world(tools::raid_scenario_options(kPlayerId));
  const MapData& map = world.map();
  std::set<std::uint8_t> kinds;
  std::set<std::pair<std::uint8_t, bool>> doors;
  std::set<int> levels;
  std::set<std::uint8_t> roofs;
  std::set<std::uint8_t> tags;
  for (const Tile& tile : map.tiles) {
    kinds.insert(static_cast<std::uint8_t>(tile.kind));
    // Door fields are read for door tiles alone. Style and state are stored as a pair, so a style
    // seen only open leaves the count short.
    if (is_door(tile)) doors.insert({static_cast<std::uint8_t>(tile.door.door_style), door_open_exact(tile)});
    levels.insert(tile.level);
    roofs.insert(static_cast<std::uint8_t>(tile.roof));
    tags.insert(tile.tag);
  }
  EXPECT_EQ(kinds.size(), 26U);  // open and every occupied kind, 20 among them
  EXPECT_EQ(doors.size(), 8U);   // four styles, each open and closed
  EXPECT_EQ(levels, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(roofs, (std::set<std::uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(tags.size(), 10U);  // none and 1-9
  // Tiles are stored row by row: in a map 40 wide, position (3.5, 2.5) falls on tile 2 * 40 + 3 =
  // 83.
  EXPECT_TRUE(walkable(map.tiles[static_cast<std::size_t>(std::floor(tools::kRaidSpawn.y)) * map.width +
                                 static_cast<std::size_t>(std::floor(tools::kRaidSpawn.x))]));

  std::set<std::pair<PropKind, std::uint32_t>> props;  // kind, orientation
  std::set<std::uint64_t> prop_ids;
  for (const proto::PropSnapshot& prop : world.entities().props) {
    props.insert({prop.prop_type, prop.orientation.value()});
    prop_ids.insert(prop.entity_id);
  }
  // Pairs are counted, so many copies of one prop in one orientation add just one; the total needs
  // four orientations for every kind.
  EXPECT_EQ(props.size(), kPropKindCount * 4);
  EXPECT_EQ(world.entities().lights.size(), tools::kRaidLightCount);

  proto::WorldSnapshot snapshot = world.initial_snapshot();
  // Only the last snapshot is kept. Should the starting tick stop being a multiple of 60, the
  // assertion below ends the test before the event checks mislead.
  for (int tick = 0; tick < 60; ++tick) snapshot = world.advance({});
  ASSERT_EQ(snapshot.tick % 60, 0U);  // a tick with effect and tracer events
  EXPECT_TRUE(snapshot.in_match);
  EXPECT_EQ(snapshot.local_player.fov_range, 12.0f);

  std::set<std::pair<std::uint8_t, bool>> emitters;  // layer, burst
  for (const auto& emitter : *snapshot.particle_emitters) {
    emitters.insert(
        {static_cast<std::uint8_t>(emitter.layer), emitter.emitter_type.value() == proto::kBurstEmitterType});
  }
  std::set<proto::TelegraphKind> telegraphs;
  for (const auto& warning : snapshot.tail.telegraphs) telegraphs.insert(warning.kind);
  std::set<proto::ThrowableType> throwables;
  for (const auto& thrown : *snapshot.throwables) throwables.insert(thrown.throwable_type);
  std::set<std::pair<proto::CorpseVisual, proto::CorpseVisualState>> corpses;
  for (const auto& corpse : *snapshot.corpses) corpses.insert({corpse.corpse_visual, corpse.visual_state});
  std::set<proto::AlertGlyph> alerts;
  for (const auto& alert : snapshot.tail.alert_markers) alerts.insert(alert.glyph);
  std::set<std::uint8_t> launches;
  for (const auto& mark : snapshot.tail.entity_marks) {
    launches.insert(mark.state);
    // Each mark must name a prop collected from the world's entities above.
    EXPECT_TRUE(prop_ids.contains(mark.entity_id)) << "a launch record without its pad: " << mark.entity_id;
  }
  std::set<std::uint8_t> arrivals;
  for (const auto& pod : snapshot.tail.drop_pods) arrivals.insert(pod.state);

  EXPECT_EQ(snapshot.particle_emitters->size(), tools::kRaidEmitterCount);
  EXPECT_EQ(emitters.size(), 8U);
  // Sizes are compared with the name tables, so a kind added to a table fails here until the raid
  // world shows it too.
  EXPECT_EQ(telegraphs.size(), proto::kTelegraphKindNames.size());
  EXPECT_EQ(throwables.size(), proto::kThrowableTypeNames.size());
  // Every visual has to appear in every state, hence the product.
  EXPECT_EQ(corpses.size(), proto::kCorpseVisualNames.size() * proto::kCorpseVisualStateNames.size());
  EXPECT_EQ(alerts.size(), proto::kAlertGlyphNames.size());
  // Comparing whole sets rejects an unexpected state as well as a missing one.
  EXPECT_EQ(launches, (std::set<std::uint8_t>{0, 1, 2}));
  EXPECT_EQ(arrivals, (std::set<std::uint8_t>{0, 1, 2}));
  EXPECT_FALSE(snapshot.projectiles->empty());
  EXPECT_FALSE(snapshot.tail.placed_mines.empty());
  EXPECT_FALSE(snapshot.tail.vfx_events.empty());
  EXPECT_FALSE(snapshot.tail.tracers.empty());
}

}  // namespace
}  // namespace ferrow::platform::link_test::raid_scenario_test
