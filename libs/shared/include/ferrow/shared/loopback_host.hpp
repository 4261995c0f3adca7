#pragma once

#include <string_view>

namespace ferrow {

// Whether a URL's host names this machine's loopback interface: "localhost"
// (any letter case), a dotted IPv4 address in 127.0.0.0/8 (four decimal
// parts, no leading zeros), or the IPv6 address ::1 in brackets in any of its
// spellings ("[::1]", "[0:0:0:0:0:0:0:1]", "[::0.0.0.1]"). Names that only
// start like one ("127.0.0.1.example.com", "localhost.example") are not.
[[nodiscard]] bool is_loopback_host(std::string_view host);

}  // namespace ferrow
