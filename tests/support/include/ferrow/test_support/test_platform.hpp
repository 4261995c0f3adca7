#pragma once

#include <utility>

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/social_link.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::test {

// A social link driven by the test: it queues what the "server" sends and
// records what the session sends.
class FakeSocialLink final : public session::SocialLink {
 public:
  std::optional<proto::SocialServerMessage> try_recv() override;
  session::SendResult send(proto::SocialClientMessage message) override;
  [[nodiscard]] bool is_open() const override { return open; }
  [[nodiscard]] std::optional<session::SocialDisconnectReason> disconnect_reason() const override {
    return reason;
  }
  void close() override { open = false; }

  // The server ends the link.
  void end(std::optional<session::SocialDisconnectReason> why);

  std::deque<proto::SocialServerMessage> inbound;
  std::vector<proto::SocialClientMessage> sent;
  bool open = true;
  bool refuse_sends = false;
  std::optional<session::SocialDisconnectReason> reason;
};

// Platform services that run nothing: every JSON request and social connect
// is recorded and its handle stays pending until the test finishes it by
// hand; `open_url`, `take_auth_callback` and `connect_instance` answer from
// scripts the test fills.
class TestPlatform final : public session::PlatformServices {
 public:
  struct JsonRequest {
    std::string url;
    std::vector<session::JsonHeader> headers;
    session::JsonValue body;
  };
  struct InstanceConnect {
    std::string address;
    std::string token;
  };

  session::PendingJson spawn_json_request(std::string url, std::vector<session::JsonHeader> headers,
                                          session::JsonValue body) override;
  // Answers from `instance_results`, oldest first; with none scripted the
  // handle stays pending until `finish_instance`.
  session::PendingTransport connect_instance(std::string address, std::string token) override;
  [[nodiscard]] bool answer_false() const override { return false; }
  [[nodiscard]] bool answer_true() const override { return true; }
  std::unique_ptr<session::ParallelRunner> parallel_runner() override { return nullptr; }
  // Answers from `open_url_answers`, oldest first, then `open_url_default`.
  bool open_url(std::string_view url) override;
  // The oldest of `auth_callbacks`; none when it is empty.
  std::optional<std::string> take_auth_callback() override;
  [[nodiscard]] std::optional<std::string> origin() const override { return std::nullopt; }
  session::PendingSocialLink connect_social(std::string url, std::string token) override;

  // Request `i` (in the order spawned) succeeds with `reply`, fails with
  // `text`, or its task ends without a result. Each request is finished once;
  // later calls for it, and unknown indices, do nothing.
  void complete(std::size_t i, session::JsonValue reply);
  void fail(std::size_t i, std::string text);
  void abandon(std::size_t i);

  // Instance connect `i` (one left pending) ends with `result`.
  void finish_instance(std::size_t i, Result<session::TransportPtr> result);

  // Finishes the latest social connect task with a new fake link, which it returns.
  std::shared_ptr<FakeSocialLink> succeed();
  // Finishes the latest social connect task with an error text.
  void refuse(std::string text);

  std::vector<JsonRequest> requests;
  std::vector<std::string> opened_urls;
  std::deque<bool> open_url_answers;
  bool open_url_default = true;
  std::deque<std::string> auth_callbacks;
  std::vector<InstanceConnect> instance_connects;
  std::deque<Result<session::TransportPtr>> instance_results;
  std::vector<std::pair<std::string, std::string>> connects;  // social url, token
  std::vector<session::TaskCompleter<session::SocialLinkPtr>> completers;

 private:
  void finish_request(std::size_t i, Result<session::JsonValue> result);

  std::vector<std::optional<session::TaskCompleter<session::JsonValue>>> request_completers_;
  std::vector<std::optional<session::TaskCompleter<session::TransportPtr>>> instance_completers_;
};

}  // namespace ferrow::test
