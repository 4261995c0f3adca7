// What a hostile social server's long lists cost the game thread: one
// friend-list update of 4,000 and of 40,000 friends, every one of them
// already online (each entry finds its presence entry), applied in one poll.
// Applying is linear: the 40,000 case takes about ten times the 4,000 one (a
// scan per friend made it a hundred times). The session's list limit is
// raised past both sizes here; a real session keeps kSocialListLimit.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "ferrow/session/social_session.hpp"

namespace {

using namespace ferrow;

// A link whose received messages are whatever the benchmark queued.
class QueueLink final : public session::SocialLink {
 public:
  std::deque<proto::SocialServerMessage> inbound;
  std::optional<proto::SocialServerMessage> try_recv() override {
    if (inbound.empty()) return std::nullopt;
    proto::SocialServerMessage next = std::move(inbound.front());
    inbound.pop_front();
    return next;
  }
  session::SendResult send(proto::SocialClientMessage) override { return {}; }
  [[nodiscard]] bool is_open() const override { return true; }
  [[nodiscard]] std::optional<session::SocialDisconnectReason> disconnect_reason() const override {
    return std::nullopt;
  }
  void close() override {}
};

// Hands the session its link at once; offers nothing else.
class LinkPlatform final : public session::PlatformServices {
 public:
  explicit LinkPlatform(session::SocialLinkPtr link) : link_(std::move(link)) {}
  session::PendingJson spawn_json_request(std::string, std::vector<session::JsonHeader>,
                                          session::JsonValue) override {
    return session::PendingJson::finished(fail(std::string("offline")));
  }
  session::PendingTransport connect_instance(std::string, std::string) override {
    return session::PendingTransport::finished(fail(std::string("offline")));
  }
  [[nodiscard]] bool answer_false() const override { return false; }
  [[nodiscard]] bool answer_true() const override { return true; }
  std::unique_ptr<session::ParallelRunner> parallel_runner() override { return nullptr; }
  bool open_url(std::string_view) override { return false; }
  std::optional<std::string> take_auth_callback() override { return std::nullopt; }
  [[nodiscard]] std::optional<std::string> origin() const override { return std::nullopt; }
  session::PendingSocialLink connect_social(std::string, std::string) override {
    return session::PendingSocialLink::finished(link_);
  }

 private:
  session::SocialLinkPtr link_;
};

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
    auto link = std::make_shared<QueueLink>();
    LinkPlatform platform(link);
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
