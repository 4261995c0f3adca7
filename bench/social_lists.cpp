// What a hostile social server's long lists cost the game thread: one
// friend-list update of 4,000 and of 40,000 friends, every one of them
// already online (each entry finds its presence entry), applied in one poll.
// Applying is linear: the 40,000 case takes about ten times the 4,000 one (a
// scan per friend made it a hundred times). The session's list limit is
// raised past both sizes here; a real session keeps kSocialListLimit.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "ferrow/session/social_session.hpp"
#include "ferrow/test_support/queued_social_link.hpp"

namespace {

using namespace ferrow;

void BM_FriendListUpdate(benchmark::State& state) {
  const auto friends = static_cast<std::size_t>(state.range(0));
  std::vector<proto::FriendStatus> presence;
  std::vector<proto::FriendEntry> list;
  for (std::uint64_t id = 0; id < friends; ++id) {
    presence.push_back({id, fmt::format("Friend{}", id), proto::OnlineStatus::Online, std::nullopt});
    list.push_back({id, fmt::format("Friend{}", id), proto::FriendshipStatus::Accepted, proto::OnlineStatus::InMatch});
  }
  // Made and dropped outside the timed part: only the update's poll is timed.
  std::optional<session::SocialSession> social;
  for (auto _ : state) {
    state.PauseTiming();
    social.reset();
    auto link = std::make_shared<test::QueuedSocialLink>();
    test::SocialLinkOnlyPlatform platform(link);
    social.emplace("wss://social.invalid/ws", "token", session::WallClock{}, friends);
    social->connect(platform);
    link->inbound.push_back(proto::social_server::PresenceSync{presence});
    social->poll(platform, 0.0F);
    (void)social->take_events();
    link->inbound.push_back(proto::social_server::FriendListUpdate{list});
    state.ResumeTiming();
    social->poll(platform, 0.0F);
    state.PauseTiming();
    benchmark::DoNotOptimize(social->status());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FriendListUpdate)->Arg(4'000)->Arg(40'000)->Unit(benchmark::kMillisecond);

}  // namespace
