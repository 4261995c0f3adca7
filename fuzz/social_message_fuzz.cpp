// A social server frame: decoded as the social link decodes it, shown as its
// logs show it, encoded again (which must give the same frame back once more),
// then applied by a social session, which keeps its lists within their limit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/test_support/queued_social_link.hpp"
#include "fuzz_check.hpp"

namespace {

using namespace ferrow;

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

  auto link = std::make_shared<test::QueuedSocialLink>();
  test::SocialLinkOnlyPlatform platform(link);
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
