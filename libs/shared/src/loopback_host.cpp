/*
 * Tells from the text alone, with no name lookup, whether a host means this machine. It accepts
 * "localhost" in any case, an IPv4 address whose first part is 127, and the IPv6 address ::1 in
 * brackets. The address parsers are strict and return nothing for malformed text, which then
 * counts as not loopback.
 */
#include "ferrow/shared/loopback_host.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace ferrow {
namespace {

constexpr std::uint32_t kLoopbackFirstOctet = 127;
constexpr std::size_t kIpv4Parts = 4;
constexpr std::uint32_t kMaxOctet = 255;
constexpr std::size_t kIpv6Groups = 8;
constexpr std::size_t kMaxGroupDigits = 4;
constexpr std::uint32_t kOctetBase = 10;
constexpr std::uint32_t kHexBase = 16;
constexpr unsigned kOctetBits = 8;
constexpr unsigned kGroupBits = 16;
constexpr std::uint32_t kGroupMask = 0xFFFF;

// Only `a` is folded, so `b` must be given in lower case. Works on ASCII alone, whatever the
// locale.
bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != b[i]) return false;
  }
  return true;
}

std::optional<std::uint32_t> hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  return std::nullopt;
}

// Dotted decimal with exactly four parts of 0 to 255 and no leading zeros
// (what inet_pton accepts); the address as a 32-bit number.
std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
  std::uint32_t address = 0;
  std::size_t parts = 0;
  std::size_t pos = 0;
  while (parts < kIpv4Parts) {
    if (parts > 0) {
      if (pos >= text.size() || text[pos] != '.') return std::nullopt;
      ++pos;
    }
    const std::size_t start = pos;
    std::uint32_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      value = value * kOctetBase + static_cast<std::uint32_t>(text[pos] - '0');
      // Tested after each digit, so `value` never passes 2559 and cannot overflow, however long
      // the run.
      if (value > kMaxOctet) return std::nullopt;
      ++pos;
    }
    const std::size_t digits = pos - start;
    // "0" is accepted; "00" and "01" are not.
    if (digits == 0 || (digits > 1 && text[start] == '0')) return std::nullopt;
    address = (address << kOctetBits) | value;
    ++parts;
  }
  // Refuses anything after the fourth part, such as a port.
  if (pos != text.size()) return std::nullopt;
  return address;
}

// The eight 16-bit groups of an IPv6 address text (no brackets, no zone):
// hexadecimal groups of one to four digits, at most one "::", and optionally
// a dotted IPv4 address in place of the last two groups.
std::optional<std::array<std::uint32_t, kIpv6Groups>> parse_ipv6(std::string_view text) {
  std::array<std::uint32_t, kIpv6Groups> head{};
  std::array<std::uint32_t, kIpv6Groups> tail{};
  std::size_t head_count = 0;
  std::size_t tail_count = 0;
  bool compressed = false;
  std::size_t pos = 0;
  // Taken here because each round of the loop starts by expecting a group.
  if (text.starts_with("::")) {
    compressed = true;
    pos = 2;
  }
  // Groups before the "::" collect in `head`, those after it in `tail`. False means that a ninth
  // group was offered.
  const auto push = [&](std::uint32_t group) {
    if (head_count + tail_count >= kIpv6Groups) return false;
    if (compressed) {
      tail[tail_count++] = group;
    } else {
      head[head_count++] = group;
    }
    return true;
  };
  while (pos < text.size()) {
    const std::string_view rest = text.substr(pos);
    if (rest.find('.') != std::string_view::npos && rest.find(':') == std::string_view::npos) {
      const auto v4 = parse_ipv4(rest);
      if (!v4 || !push(*v4 >> kGroupBits) || !push(*v4 & kGroupMask)) return std::nullopt;
      pos = text.size();
      break;
    }
    std::uint32_t group = 0;
    std::size_t digits = 0;
    while (pos < text.size()) {
      const auto digit = hex_digit(text[pos]);
      if (!digit) break;
      // A long run of digits can wrap this value, but the digit count below then refuses it.
      group = group * kHexBase + *digit;
      ++digits;
      ++pos;
    }
    if (digits == 0 || digits > kMaxGroupDigits || !push(group)) return std::nullopt;
    if (pos == text.size()) break;
    if (text[pos] != ':') return std::nullopt;
    ++pos;
    // A "::" at the very end, as in "1::", leaves the loop with an empty tail.
    if (pos < text.size() && text[pos] == ':') {
      if (compressed) return std::nullopt;
      compressed = true;
      ++pos;
    } else if (pos == text.size()) {
      return std::nullopt;  // a single ':' at the end
    }
  }
  const std::size_t count = head_count + tail_count;
  // With "::" at most seven groups may be written, so it stands for at least one zero group;
  // without it all eight are needed.
  if (compressed ? count >= kIpv6Groups : count != kIpv6Groups) return std::nullopt;
  std::array<std::uint32_t, kIpv6Groups> groups{};
  for (std::size_t i = 0; i < head_count; ++i) groups[i] = head[i];
  // The tail is set against the right end and the gap stays zero: for "::1" the single group lands
  // at index 7.
  for (std::size_t i = 0; i < tail_count; ++i) groups[kIpv6Groups - tail_count + i] = tail[i];
  return groups;
}

// Compares groups, not text, so "0:0:0:0:0:0:0:1" passes as well as "::1".
bool is_ipv6_loopback(std::string_view text) {
  const auto groups = parse_ipv6(text);
  if (!groups) return false;
  for (std::size_t i = 0; i + 1 < kIpv6Groups; ++i) {
    if ((*groups)[i] != 0) return false;
  }
  return (*groups)[kIpv6Groups - 1] == 1;
}

}  // namespace

bool is_loopback_host(std::string_view host) {
  if (ascii_equal_ignoring_case(host, "localhost")) return true;
  // The size test keeps "[]" out. An IPv6 address without brackets falls through to the IPv4
  // parser and is refused.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    return is_ipv6_loopback(host.substr(1, host.size() - 2));
  }
  const auto v4 = parse_ipv4(host);
  return v4.has_value() && (*v4 >> (3 * kOctetBits)) == kLoopbackFirstOctet;
}

}  // namespace ferrow
