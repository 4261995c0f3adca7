#pragma once

#include <cstddef>
#include <string_view>

#include "ferrow/shared/result.hpp"

// The address of a game-instance server that a server names for the client
// to move to: "host:port", the host a name or an IPv4 literal, or an IPv6
// literal in brackets ("[::1]:7778"). Anything else is refused where it
// enters the session; an address that passes is used exactly as sent.
namespace ferrow::session {

// The longest host name the name system allows.
inline constexpr std::size_t kMaxHostNameChars = 253;
// The longest label (the text between two dots) of a host name.
inline constexpr std::size_t kMaxHostLabelChars = 63;
// The longest IPv6 literal, without its brackets ("ffff:...:255.255.255.255").
inline constexpr std::size_t kMaxIpv6LiteralChars = 45;

// The longest address of that form: the longest host name and a port.
inline constexpr std::size_t kMaxInstanceAddressChars = kMaxHostNameChars + 1 + 5;
// How many characters of a longer text a refusal quotes.
inline constexpr std::size_t kLongAddressQuotedChars = 32;

// Succeeds when `address` is a host and a port as above, the port a decimal
// number from 1 to 65535; fails with a reason that quotes the address
// (quoted_server_text, so escaped): "not a host and port: "…"", or, past
// kMaxInstanceAddressChars, "too long (N bytes; a host and port take at most
// M): "…"…" with only its first kLongAddressQuotedChars characters.
[[nodiscard]] Status check_instance_address(std::string_view address);

}  // namespace ferrow::session
