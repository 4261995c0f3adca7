#pragma once

// A social link whose received messages are whatever the caller queued, and a
// platform that hands a social session that link at once and offers nothing
// else. Header-only and free of the test framework, so that the benchmarks and
// the fuzz targets drive a social session the same way.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/social_link.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::test {

class QueuedSocialLink final : public session::SocialLink {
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

class SocialLinkOnlyPlatform final : public session::PlatformServices {
 public:
  explicit SocialLinkOnlyPlatform(session::SocialLinkPtr link) : link_(std::move(link)) {}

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

}  // namespace ferrow::test
