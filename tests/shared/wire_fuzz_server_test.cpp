// A bounded mutation loop over valid bodies: every decoder must either fail
// with an error or return a value that encodes, decodes and renders stably,
// without touching memory it does not own (the sanitizers watch) and without
// reserving memory from a declared count.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/test_support/menu_samples.hpp"
#include "ferrow/test_support/server_samples.hpp"

#include "wire_fuzz.hpp"

namespace ferrow::wire {
namespace {

using fuzz_test::Body;
using fuzz_test::fuzz;

TEST(WireFuzzTest, ServerMessages) {
  std::vector<Body> corpus;
  for (const auto& message : test::server_samples()) corpus.push_back(proto::encode_server_message(message));
  // Every menu state, as a station menu and as an action's updated state.
  for (const auto& state : test::menu_samples()) {
    corpus.push_back(proto::encode_server_message(
        proto::server_msg::MenuStateUpdated{proto::menu_target::DropPod{}, state}));
    corpus.push_back(
        proto::encode_server_message(proto::server_msg::ActionResult{1, true, std::nullopt, state}));
  }
  fuzz<proto::ServerMessage>(corpus, 0x5eed0005, &proto::decode_server_message);
}

}  // namespace
}  // namespace ferrow::wire
