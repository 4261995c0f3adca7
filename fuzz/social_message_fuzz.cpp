// A social server frame: decoded as the social link decodes it, shown as its
// logs show it, encoded again (which must give the same frame back once more),
// then applied by a social session, which keeps its lists within their limit.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>

#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "fuzz_check.hpp"

namespace {

using namespace ferrow;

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

// Hands the session one link, already connected; offers nothing else.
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

// A small limit, so that the fuzzer reaches it.
constexpr std::size_t kListLimit = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto decoded = proto::decode_social_message(std::span(data, size));
  if (!decoded.ok()) return 0;
  (void)proto::debug_text(*decoded);
  const auto encoded = proto::encode_social_server_message(*decoded);
  auto again = proto::decode_social_message(encoded);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(proto::encode_social_server_message(*again) == encoded);

  auto link = std::make_shared<QueueLink>();
  LinkPlatform platform(link);
  session::SocialSession social("wss://social.invalid/ws", "token", {}, kListLimit);
  social.connect(platform);
  social.poll(platform, 0.0F);
  link->inbound.push_back(*decoded);
  link->inbound.push_back(std::move(*decoded));  // the second meets what the first left
  social.poll(platform, 0.0F);
  const session::SocialSnapshot lists = social.snapshot();
  FUZZ_CHECK(lists.friends.size() <= kListLimit);
  FUZZ_CHECK(lists.presence.size() <= kListLimit);
  FUZZ_CHECK(lists.search_results.size() <= kListLimit);
  FUZZ_CHECK(lists.pending_invites.size() <= kListLimit);
  FUZZ_CHECK(lists.outgoing_invites.size() <= kListLimit);
  FUZZ_CHECK(!lists.party || lists.party->members.size() <= kListLimit);
  (void)social.take_events();
  return 0;
}
