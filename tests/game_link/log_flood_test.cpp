// Hostile servers through a real session: a server sends a hundred thousand
// deltas the client cannot use, or frames that do not decode, over QUIC; the
// session's background intake takes every one of them and the log gains a
// few lines that say what happened and how often, not a line a message.
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/background_processor.hpp"
#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/game_link.hpp"
#include "ferrow/session/game_session.hpp"
#include "ferrow/session/session_shared.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/test_support/log_clock.hpp"
#include "ferrow/tools/flood.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "intake_fixture.hpp"
#include "link_support.hpp"

namespace ferrow::platform::link_test::log_flood_test {
namespace {

constexpr std::uint64_t kFlood = 100'000;
// The lines one kind may leave: the first, and the count once the spacing passed.
constexpr std::size_t kMostLinesOfAKind = 2;
// Every line of the run: the kind's, and the few a link and a session write anyway.
constexpr std::size_t kMostLines = 12;
constexpr std::uint64_t kInstance = 41;
constexpr std::uint32_t kKeyframeTick = 500;
constexpr std::uint64_t kEnemy = 3;
constexpr auto kIntakeLimit = std::chrono::seconds(120);

void append_frame(tools::Bytes& out, const tools::Bytes& message) {
  tools::Bytes body{0};  // not compressed
  body.insert(body.end(), message.begin(), message.end());
  const std::vector<std::uint8_t> frame = session::encode_frame(body);
  out.insert(out.end(), frame.begin(), frame.end());
}

proto::WorldSnapshot keyframe_at(std::uint32_t tick) {
  proto::WorldSnapshot snapshot;
  snapshot.instance_id = kInstance;
  snapshot.tick = tick;
  proto::EnemySnapshot enemy;
  enemy.entity_id = kEnemy;
  snapshot.enemies = proto::SharedList<proto::EnemySnapshot>(std::vector<proto::EnemySnapshot>{enemy});
  return snapshot;
}

proto::DeltaWorldSnapshot delta_on(std::uint32_t base_tick) {
  proto::DeltaWorldSnapshot delta;
  delta.instance_id = kInstance;
  delta.base_tick = base_tick;
  delta.tick = base_tick + 1;
  return delta;
}

tools::Bytes keyframe_message(std::uint32_t tick) {
  return tools::world_update_message(proto::world_update::Keyframe{keyframe_at(tick)});
}

// Each delta follows a keyframe it was not made against.
tools::Bytes stale_deltas() {
  tools::Bytes out;
  for (std::uint32_t i = 0; i < kFlood; ++i) {
    const std::uint32_t tick = kKeyframeTick + 2 * i;
    append_frame(out, keyframe_message(tick));
    append_frame(out, tools::world_update_message(proto::world_update::Delta{delta_on(tick - 1)}));
  }
  return out;
}

// One keyframe, then deltas on it that merge its one enemy twice.
tools::Bytes refused_deltas() {
  tools::Bytes out;
  append_frame(out, keyframe_message(kKeyframeTick));
  proto::DeltaWorldSnapshot delta = delta_on(kKeyframeTick);
  proto::EnemyDelta same;
  same.entity_id = kEnemy;
  const proto::DeltaEntry<proto::EnemySnapshot, proto::EnemyDelta> entry =
      proto::delta_entry::Delta<proto::EnemyDelta>{proto::EntryRecord<proto::EnemyDelta>(same)};
  delta.enemies = {entry, entry};
  const tools::Bytes message = tools::world_update_message(proto::world_update::Delta{delta});
  for (std::uint64_t i = 0; i < kFlood; ++i) append_frame(out, message);
  return out;
}

struct Case {
  const char* name;
  // SPDLOG_LEVEL as the player set it: none, the client's default.
  std::optional<std::string_view> log_filter;
  std::function<tools::Bytes()> frames;
  std::uint64_t messages;     // frames the intake takes
  std::string_view line;      // how the kind's lines begin
  std::uint64_t occurrences;  // how many the lines stand for
};

const Case kCases[] = {
    {"DeltasWithoutABaseline", std::nullopt,
     [] { return tools::flood_frames(tools::FloodKind::Deltas, kFlood, {}); }, kFlood,
     "Delta snapshot received with no cached baseline", kFlood},
    {"StaleDeltas", std::nullopt, stale_deltas, 2 * kFlood,
     "Delta snapshot does not follow the cached baseline", kFlood},
    {"RefusedDeltas", std::nullopt, refused_deltas, 1 + kFlood,
     "Delta snapshot refused: enemies list names entity 3 twice", kFlood},
    // Frames that do not decode never reach the intake's count; the link's
    // warnings are written at the default filter too.
    {"UndecodableFrames", std::nullopt,
     [] { return tools::flood_frames(tools::FloodKind::Junk, kFlood, {}); }, 0,
     "QuicTransport: Failed to deserialize", kFlood},
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class LogFloodTest : public IntakeFixture, public ::testing::WithParamInterface<Case> {
 protected:
  bool take_in(std::uint64_t count) { return IntakeFixture::take_in(count, kIntakeLimit); }
};

TEST_P(LogFloodTest, AHundredThousandLeaveAFewLinesWithTheirCount) {
  const Case& c = GetParam();
  test::LogClock time;
  log::ScopedCapture capture(log::build_client_filter(c.log_filter), time.clock());
  // A Ping closes the flood: the link decodes in order, so once the intake
  // took it, every frame before it has been decoded.
  tools::Bytes frames = c.frames();
  append_frame(frames, proto::encode_server_message(proto::server_msg::Ping{1}));
  const auto flood = std::make_shared<const tools::Bytes>(std::move(frames));
  // The server's send ends once the client has read it all, which it does
  // only as the intake takes the messages.
  std::future<Status> sent = std::async(std::launch::async, [&] { return session_->send_shared_raw(flood); });
  ASSERT_TRUE(take_in(c.messages + 1));
  ASSERT_TRUE(sent.get().ok());

  std::vector<log::Event> lines = test::lines_starting(capture.sink().events(), c.line);
  ASSERT_EQ(lines.size(), 1u) << "held back while the flood lasts";
  time.advance(log::kRepeatSpacing);
  log::write_due_repeats();  // as the frame loop does
  lines = test::lines_starting(capture.sink().events(), c.line);
  EXPECT_LE(lines.size(), kMostLinesOfAKind);
  EXPECT_EQ(lines.back().field("repeated"), std::to_string(c.occurrences - 1));
  EXPECT_EQ(test::occurrences(lines), c.occurrences);
  EXPECT_LE(capture.sink().events().size(), kMostLines);
}

INSTANTIATE_TEST_SUITE_P(Floods, LogFloodTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ferrow::platform::link_test::log_flood_test
