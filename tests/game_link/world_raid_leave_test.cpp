// A player who leaves a raid of the loopback world before it ends, played
// through its own game server over real links: the next hideout tells them,
// once, what became of the raid and of what they carried there; a raid ended
// by death leaves nothing to tell.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/tools/world/loopback_world.hpp"
#include "ferrow/tools/world/player_state.hpp"
#include "ferrow/tools/world/raid_rules.hpp"
#include "ferrow/tools/world/tickets.hpp"

#include "link_support.hpp"
#include "loopback_world_server.hpp"

namespace ferrow::platform::link_test::world_raid_leave_test {
namespace {

namespace world = tools::world;
namespace msg = proto::client_msg;
namespace sm = proto::server_msg;

const std::vector<std::uint8_t> kKey(32, 0x5d);
constexpr auto kAnswerWait = std::chrono::seconds(10);
constexpr std::string_view kLeftRaid = "You left the raid";

// One connection: what it received, in order, up to the first world update
// after the join, and whatever it is asked to wait for.
class Visit {
 public:
  explicit Visit(LinkPtr link) : link_(std::move(link)) {}
  ~Visit() { link_->disconnect(); }
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;

  void send(proto::ClientMessage message) { ASSERT_TRUE(link_->send(std::move(message)).ok()); }
  void leave() { link_->disconnect(); }

  // Reads until `wanted` holds for a message; the message, or none in time.
  std::optional<proto::ServerMessage> until(const std::function<bool(const proto::ServerMessage&)>& wanted) {
    std::optional<proto::ServerMessage> found;
    (void)test::wait_until(
        [&] {
          while (auto message = link_->try_recv()) {
            seen_.push_back(*message);
            if (wanted(*message)) {
              found = std::move(message);
              return true;
            }
          }
          return false;
        },
        kAnswerWait);
    return found;
  }
  // The notices among the messages read so far.
  [[nodiscard]] std::vector<proto::Notification> notices() const {
    std::vector<proto::Notification> found;
    for (const proto::ServerMessage& message : seen_) {
      if (const auto* notice = std::get_if<sm::NotificationMessage>(&message))
        found.push_back(notice->notification);
    }
    return found;
  }

 private:
  LinkPtr link_;
  std::vector<proto::ServerMessage> seen_;
};

// The items of a Standard Issue kit, each of a stack counted.
std::uint32_t standard_issue_items() {
  world::PlayerState owner = world::new_player_state(1, "Kit");
  std::uint32_t items = 0;
  for (const GridItem& item : world::everything_of(world::carry_into_raid(owner, true))) items += item.count;
  return items;
}

bool is_world_update(const proto::ServerMessage& message) {
  return std::holds_alternative<sm::WorldUpdate>(message);
}

class WorldRaidLeave : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(world_.failure(), "");
    runtime_ = Runtime::create();
  }
  void TearDown() override { world_.stop(); }

  // Joins the player's hideout or a raid with Standard Issue, up to its first tick.
  std::unique_ptr<Visit> join(world::InstanceKind instance) {
    const world::Ticket ticket =
        visit_ticket(kPlayer, "Guest-7", instance, "leave-" + std::to_string(++visits_));
    Attempt attempt = connect(*runtime_, world_.address(), world::sign_ticket(ticket, kKey));
    if (!attempt.result.ok()) {
      ADD_FAILURE() << error_of(attempt);
      return nullptr;
    }
    auto visit = std::make_unique<Visit>(attempt.result.value());
    if (!visit->until(is_world_update)) {
      ADD_FAILURE() << "the instance sent no tick";
      return nullptr;
    }
    return visit;
  }

  // What the world keeps of the player.
  world::PlayerState owner() {
    const std::shared_ptr<world::PlayerRecord> record = world_.world().player(kPlayer, "Guest-7");
    const std::lock_guard lock(record->mutex);
    return record->state;
  }

  static constexpr std::uint64_t kPlayer = 7007;
  LoopbackWorldServer world_{kKey};
  std::shared_ptr<Runtime> runtime_;
  int visits_ = 0;
};

// Left by closing its link, or by turning up at home while the raid has not
// yet seen its link close: either way the hideout says so, once, with what
// the player carried there.
TEST_F(WorldRaidLeave, TheNextHideoutTellsAPlayerWhoLeftTheRaidWhatBecameOfIt) {
  struct Case {
    const char* name;
    bool raid_link_closed_first;
  };
  for (const Case c : {Case{"the raid's link closed first", true}, Case{"home while the raid runs", false}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Visit> raid = join(world::InstanceKind::Raid);
    ASSERT_TRUE(raid);
    ASSERT_TRUE(owner().raid_at_stake.has_value());
    // Items, as the recap counts them: the kit's rounds and bandages each
    // count, not its three stacks.
    const std::uint32_t carried = standard_issue_items();
    ASSERT_GT(carried, 60u);
    if (c.raid_link_closed_first) {
      raid->leave();
      ASSERT_TRUE(test::wait_until([&] { return owner().raid_left.has_value(); }, kAnswerWait))
          << "the world never saw the player leave the raid";
    }

    const std::unique_ptr<Visit> home = join(world::InstanceKind::Hideout);
    ASSERT_TRUE(home);
    const std::vector<proto::Notification> told = home->notices();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().title, kLeftRaid);
    EXPECT_EQ(told.front().body, "The raid went on without you: the " + std::to_string(carried) +
                                     " items you carried there were lost");
    raid.reset();
    EXPECT_FALSE(owner().raid_at_stake.has_value());
    EXPECT_FALSE(owner().raid_left.has_value());

    // Told once: the next time home says nothing of it.
    const std::unique_ptr<Visit> again = join(world::InstanceKind::Hideout);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->notices().empty());
  }

  // A raid ended by death has nothing at stake left: home says nothing.
  {
    const std::unique_ptr<Visit> raid = join(world::InstanceKind::Raid);
    ASSERT_TRUE(raid);
    raid->send(msg::AdminCommand{"die"});
    ASSERT_TRUE(
        raid->until([](const proto::ServerMessage& m) { return std::holds_alternative<sm::PlayerDied>(m); }));
    EXPECT_FALSE(owner().raid_at_stake.has_value());
  }
  const std::unique_ptr<Visit> home = join(world::InstanceKind::Hideout);
  ASSERT_TRUE(home);
  EXPECT_TRUE(home->notices().empty());
}

}  // namespace
}  // namespace ferrow::platform::link_test::world_raid_leave_test
