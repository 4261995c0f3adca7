// A bounded mutation loop over valid bodies: every decoder must either fail
// with an error or return a value that encodes, decodes and renders stably,
// without touching memory it does not own (the sanitizers watch) and without
// reserving memory from a declared count.
#include "wire_fuzz.hpp"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/test_support/wire_samples.hpp"

namespace ferrow::wire::wire_fuzz_test {
namespace {

using fuzz_test::Body;
using fuzz_test::fuzz;

TEST(WireFuzzTest, SocialServerMessages) {
  std::vector<Body> corpus;
  for (const auto& message : test::social_server_samples())
    corpus.push_back(proto::encode_social_server_message(message));
  fuzz<proto::SocialServerMessage>(corpus, 0x5eed0001);
}

TEST(WireFuzzTest, ClientMessages) {
  std::vector<Body> corpus;
  for (const auto& sample : test::client_samples())
    corpus.push_back(proto::encode_client_message(sample.message));
  fuzz<proto::ClientMessage>(corpus, 0x5eed0002);
}

TEST(WireFuzzTest, SocialClientMessages) {
  std::vector<Body> corpus;
  for (const auto& sample : test::social_client_samples())
    corpus.push_back(proto::encode_social_message(sample.message));
  fuzz<proto::SocialClientMessage>(corpus, 0x5eed0003);
}

}  // namespace
}  // namespace ferrow::wire::wire_fuzz_test
