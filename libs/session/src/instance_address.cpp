/*
 * Accepts or rejects an address of the form host:port by its text alone, without resolving
 * anything. check_instance_address bounds the length, splits at the last colon and needs both
 * halves to pass; a failure returns a message quoting the input.
 */
#include "ferrow/session/instance_address.hpp"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "ferrow/shared/quoted_server_text.hpp"
#include "ferrow/shared/utf8_text.hpp"

namespace ferrow::session {
namespace {

constexpr std::size_t kMaxPortDigits = 5;
constexpr std::uint32_t kLargestPort = 65535;
constexpr std::uint32_t kDecimalBase = 10;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_label_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

bool is_port(std::string_view text) {
  // At most five digits, so the value stays under 100000 and cannot overflow; 70000 passes here
  // and fails the range test, as does 0, while 00080 counts as 80.
  if (text.empty() || text.size() > kMaxPortDigits || !std::all_of(text.begin(), text.end(), is_digit)) {
    return false;
  }
  std::uint32_t port = 0;
  for (const char c : text) port = port * kDecimalBase + static_cast<std::uint32_t>(c - '0');
  return port >= 1 && port <= kLargestPort;
}

// Labels of letters, digits, hyphens and underscores, joined by dots; a
// final dot (a fully qualified name) is allowed. IPv4 literals are of this form.
bool is_host_name(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostNameChars) return false;
  // Only one final dot is dropped, so "host.." still ends in an empty label and fails, as does "."
  // alone.
  if (host.back() == '.') host.remove_suffix(1);
  while (true) {
    const std::size_t dot = host.find('.');
    const std::string_view label = host.substr(0, dot);
    if (label.empty() || label.size() > kMaxHostLabelChars ||
        !std::all_of(label.begin(), label.end(), is_label_char)) {
      return false;
    }
    if (dot == std::string_view::npos) return true;
    host.remove_prefix(dot + 1);
  }
}

// Hex digits, colons and the dots of an embedded IPv4 address; the resolver
// judges the rest.
bool is_ipv6_literal(std::string_view text) {
  return !text.empty() && text.size() <= kMaxIpv6LiteralChars && text.find(':') != std::string_view::npos &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return is_hex_digit(c) || c == ':' || c == '.'; });
}

bool is_host(std::string_view host) {
  // Brackets mark an IPv6 literal; without them its colons fail the label test.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    return is_ipv6_literal(host.substr(1, host.size() - 2));
  }
  return is_host_name(host);
}

}  // namespace

Status check_instance_address(std::string_view address) {
  if (address.size() > kMaxInstanceAddressChars) {
    // Only a leading piece of an overlong address is quoted, so that the message stays short.
    return fail(fmt::format("too long ({} bytes; a host and port take at most {}): {}…", address.size(),
                            kMaxInstanceAddressChars,
                            quoted_server_text(utf8::first_scalars(address, kLongAddressQuotedChars))));
  }
  // The last colon separates the port, because an IPv6 host has colons of its own: "[::1]:7777"
  // gives "[::1]" and "7777".
  const std::size_t colon = address.rfind(':');
  if (colon != std::string_view::npos && is_host(address.substr(0, colon)) &&
      is_port(address.substr(colon + 1))) {
    return {};
  }
  return fail(fmt::format("not a host and port: {}", quoted_server_text(address)));
}

}  // namespace ferrow::session
