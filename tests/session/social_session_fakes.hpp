#pragma once

#include <utility>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/session/social_session.hpp"
#include "ferrow/test_support/test_platform.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::session::test {

// The fake link and platform the social session tests drive.
using ::ferrow::test::FakeSocialLink;
using ::ferrow::test::TestPlatform;

// A wall clock the test sets.
struct FakeWallClock {
  std::chrono::system_clock::time_point now =
      std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));

  [[nodiscard]] WallClock reader() {
    return [this] { return now; };
  }
  [[nodiscard]] std::uint64_t unix_secs() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
  }
};

inline constexpr std::string_view kSocialUrl = "wss://social.test/ws";
inline constexpr std::string_view kToken = "tok-123";

// A session with a connected fake link, its events drained.
struct ConnectedSession {
  FakeWallClock clock;
  TestPlatform platform;
  SocialSession session;
  std::shared_ptr<FakeSocialLink> link;

  explicit ConnectedSession(std::size_t list_limit = kSocialListLimit)
      : session(std::string(kSocialUrl), std::string(kToken), clock.reader(), list_limit) {
    session.connect(platform);
    link = platform.succeed();
    session.poll(platform, 0.0F);
  }

  // The server sends these messages; one frame applies them.
  void deliver(std::vector<proto::SocialServerMessage> messages) {
    for (auto& message : messages) link->inbound.push_back(std::move(message));
    session.poll(platform, 0.0F);
  }
  void deliver(proto::SocialServerMessage message) {
    deliver(std::vector<proto::SocialServerMessage>{std::move(message)});
  }
};

}  // namespace ferrow::session::test
