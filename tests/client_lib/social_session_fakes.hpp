#pragma once

#include <utility>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/client_lib/platform_services.hpp"
#include "ferrow/client_lib/social_link.hpp"
#include "ferrow/client_lib/social_session.hpp"

namespace ferrow::client::test {

// A social link driven by the test: it queues what the "server" sends and
// records what the session sends.
class FakeSocialLink final : public SocialLink {
 public:
  std::optional<proto::SocialServerMessage> try_recv() override {
    if (inbound.empty()) return std::nullopt;
    proto::SocialServerMessage message = std::move(inbound.front());
    inbound.pop_front();
    return message;
  }
  SendResult send(proto::SocialClientMessage message) override {
    if (refuse_sends) return fail(TransportError::connection_closed());
    sent.push_back(std::move(message));
    return {};
  }
  bool is_open() const override { return open; }
  std::optional<SocialDisconnectReason> disconnect_reason() const override { return reason; }
  void close() override { open = false; }

  // The server ends the link.
  void end(std::optional<SocialDisconnectReason> why) {
    open = false;
    reason = std::move(why);
  }

  std::deque<proto::SocialServerMessage> inbound;
  std::vector<proto::SocialClientMessage> sent;
  bool open = true;
  bool refuse_sends = false;
  std::optional<SocialDisconnectReason> reason;
};

// Platform services whose social connect tasks the test finishes by hand.
class FakePlatform final : public PlatformServices {
 public:
  PendingJson spawn_json_request(std::string, std::vector<JsonHeader>, JsonValue) override {
    return PendingJson::finished(fail("not used"));
  }
  PendingTransport connect_instance(std::string, std::string) override {
    return PendingTransport::finished(fail("not used"));
  }
  bool answer_false() const override { return false; }
  bool answer_true() const override { return true; }
  std::unique_ptr<ParallelRunner> parallel_runner() override { return nullptr; }
  bool open_url(std::string_view) override { return false; }
  std::optional<std::string> take_auth_callback() override { return std::nullopt; }
  std::optional<std::string> origin() const override { return std::nullopt; }

  PendingSocialLink connect_social(std::string url, std::string token) override {
    connects.emplace_back(std::move(url), std::move(token));
    auto [handle, completer] = PendingSocialLink::make({});
    completers.push_back(std::move(completer));
    return std::move(handle);
  }

  // Finishes the latest connect task with a new fake link, which it returns.
  std::shared_ptr<FakeSocialLink> succeed() {
    auto link = std::make_shared<FakeSocialLink>();
    completers.back().finish(SocialLinkPtr(link));
    return link;
  }
  // Finishes the latest connect task with an error text.
  void refuse(std::string text) { completers.back().finish(fail(std::move(text))); }

  std::vector<std::pair<std::string, std::string>> connects;  // url, token
  std::vector<TaskCompleter<SocialLinkPtr>> completers;
};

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
  FakePlatform platform;
  SocialSession session{std::string(kSocialUrl), std::string(kToken), clock.reader()};
  std::shared_ptr<FakeSocialLink> link;

  ConnectedSession() {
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

}  // namespace ferrow::client::test
