/*
 * Runs is_loopback_host over a table of accepted and refused host strings, so that a name or
 * address merely resembling a loopback one is not taken for it.
 */
#include "ferrow/shared/loopback_host.hpp"

#include <string_view>

#include <gtest/gtest.h>

namespace ferrow {
namespace {

struct HostCase {
  std::string_view host;
  bool loopback;
};

TEST(LoopbackHostTest, NamesAndAddresses) {
  const HostCase cases[] = {
      {"localhost", true},
      {"LocalHost", true},
      {"127.0.0.1", true},
      {"127.9.9.9", true},
      {"127.255.255.255", true},
      {"[::1]", true},
      {"[0:0:0:0:0:0:0:1]", true},
      {"[0000::0001]", true},
      {"[::0.0.0.1]", true},
      // Look-alikes that resolve elsewhere.
      {"127.0.0.1.example.com", false},
      {"127.evil.example", false},
      {"localhost.example", false},
      {"128.0.0.1", false},
      {"10.0.0.1", false},
      {"0.0.0.0", false},
      // Not four decimal parts of at most 255 without leading zeros.
      {"127.1", false},
      {"127.0.0.256", false},
      {"127.0.0.01", false},
      {"0177.0.0.1", false},
      {"127.0.0.1.", false},
      {"127.0.0.0x1", false},
      // IPv6 other than ::1, and malformed brackets.
      {"::1", false},
      {"[::]", false},
      {"[::2]", false},
      {"[1::1]", false},
      {"[::ffff:127.0.0.1]", false},
      {"[::1::]", false},
      {"[:::1]", false},
      {"[0:0:0:0:0:0:0:0:1]", false},
      {"[00000::1]", false},
      {"[::1%25lo]", false},
      {"", false},
      {"[]", false},
  };
  // The streamed host names the failing row, and the loop carries on to the remaining ones.
  for (const HostCase& c : cases) EXPECT_EQ(is_loopback_host(c.host), c.loopback) << c.host;
}

}  // namespace
}  // namespace ferrow
