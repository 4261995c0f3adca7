/*
 * Feeds short runs of player snapshots to detect_combat_feedback() and compares the events that
 * the last snapshot produces. One state object lives through a run, so each result depends on the
 * frames before it. A table of cases covers losses, gains, absent and NaN values, extreme health
 * and a change of instance, where the first snapshot serves only as the new baseline.
 */
#include "ferrow/game/game_loop/combat_feedback.hpp"
#include "ferrow/session/client_event.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::game::combat_feedback_test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The defaults describe a player with 100 health and no shield, armour or jam reading, so a case
// names just the fields it is about. Two frames that leave out health therefore show no health
// loss.
struct Frame {
  std::uint64_t instance = 5;
  std::int32_t health = 100;
  std::optional<float> shield = std::nullopt;
  std::optional<float> armor = std::nullopt;
  std::optional<bool> jammed = std::nullopt;
};

proto::PlayerSnapshot player(const Frame& f) {
  proto::PlayerSnapshot p;
  p.health = f.health;
  p.shield_current = f.shield;
  p.armor_condition = f.armor;
  p.weapon_jammed = f.jammed;
  return p;
}

struct Case {
  std::string name;
  std::vector<Frame> frames;
  // The events of the last frame only.
  std::vector<session::ClientEvent> expected;
};

// The arguments are amounts lost, not values left: health 100 to 80 and shield 50 to 30 give
// damaged(20, 20, 0).
session::ClientEvent damaged(float health, float shield, float armor) {
  return session::CombatFeedbackEvent{session::combat_feedback::PlayerDamaged{health, shield, armor}};
}
// Expected when a shield that was present at 0 rises. A shield that was absent or NaN does not
// count as empty.
const session::ClientEvent kRecharge =
    session::CombatFeedbackEvent{session::combat_feedback::ShieldRechargeStarted{}};
const session::ClientEvent kJammed = session::CombatFeedbackEvent{session::combat_feedback::WeaponJammed{}};

std::vector<session::ClientEvent> last_frame_events(const std::vector<Frame>& frames) {
  CombatFeedbackState state;
  session::ClientEventBus bus;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Throws away what the earlier frames raised while the state keeps what it learned from them.
    // With a single frame the bus is still empty here, and that frame's own events are returned.
    if (i + 1 == frames.size()) (void)bus.drain();
    detect_combat_feedback(state, frames[i].instance, player(frames[i]), bus);
  }
  return bus.drain();
}

TEST(CombatFeedback, ComparesEachSnapshotWithTheLastOne) {
  // In "all three in their order", health 100 to 90 gives a loss of 10, shield 0 to 5 counts as a
  // recharge and as a loss of 0 rather than -5, and a jam reading that goes from absent to true
  // counts as a new jam. In the extreme case the drop is 4294967296 as a float, which a 32-bit
  // subtraction could not hold.
  const std::vector<Case> cases = {
      {"first snapshot of the run", {{.health = 100, .shield = 0.0f}}, {}},
      {"health and shield lost together",
       {{.health = 100, .shield = 50.0f}, {.health = 80, .shield = 30.0f}},
       {damaged(20.0f, 20.0f, 0.0f)}},
      {"armour lost", {{.armor = 90.0f}, {.armor = 85.5f}}, {damaged(0.0f, 0.0f, 4.5f)}},
      {"respawn from 0 health", {{.health = 0}, {.health = 100}}, {}},
      {"healing and regeneration", {{.health = 50, .shield = 10.0f}, {.health = 60, .shield = 20.0f}}, {}},
      {"shield absent then 25", {{.shield = std::nullopt}, {.shield = 25.0f}}, {}},
      {"shield present 0 then 25", {{.shield = 0.0f}, {.shield = 25.0f}}, {kRecharge}},
      {"NaN shield is not empty", {{.shield = kNaN}, {.shield = 25.0f}}, {}},
      {"NaN shield after a real one", {{.shield = 40.0f}, {.shield = kNaN}}, {}},
      {"jammed on one frame", {{.jammed = false}, {.jammed = true}}, {kJammed}},
      {"jammed on two frames", {{.jammed = true}, {.jammed = true}}, {}},
      {"all three in their order",
       {{.health = 100, .shield = 0.0f, .armor = 50.0f},
        {.health = 90, .shield = 5.0f, .armor = 50.0f, .jammed = true}},
       {damaged(10.0f, 0.0f, 0.0f), kRecharge, kJammed}},
      {"extreme health drop does not overflow",
       {{.health = std::numeric_limits<std::int32_t>::max()},
        {.health = std::numeric_limits<std::int32_t>::min()}},
       {damaged(static_cast<float>(std::numeric_limits<std::int32_t>::max()) -
                    static_cast<float>(std::numeric_limits<std::int32_t>::min()),
                0.0f, 0.0f)}},
      // Another instance's first snapshot is only stored.
      {"new instance at lower health", {{.instance = 5, .health = 100}, {.instance = 6, .health = 80}}, {}},
      {"new instance with an empty shield then recharge",
       {{.instance = 5, .shield = 0.0f}, {.instance = 6, .shield = 25.0f}},
       {}},
      {"new instance jammed", {{.instance = 5}, {.instance = 6, .jammed = true}}, {}},
      {"the new instance compares from its second snapshot",
       {{.instance = 5, .health = 100}, {.instance = 6, .health = 80}, {.instance = 6, .health = 70}},
       {damaged(10.0f, 0.0f, 0.0f)}},
  };
  for (const Case& c : cases) {
    // The comparison covers the order of the events as well as their values; the case name tells
    // which row failed.
    EXPECT_EQ(last_frame_events(c.frames), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace ferrow::game::combat_feedback_test
