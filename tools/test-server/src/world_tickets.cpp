/*
 * Makes and checks the signed tickets that admit a player to an instance. A ticket is text of the
 * form version.payload.signature, where the payload is JSON in hex and the signature is an
 * HMAC-SHA256 over everything before the last dot. sign_ticket writes that form and verify_ticket
 * reads it back with the same key. TicketBook adds what a signature cannot tell: admit refuses
 * expired and reused tickets and keeps the admitted ones, and take_admitted hands such a ticket
 * out once. The book's shared records are guarded by its mutex.
 */
#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <gnutls/crypto.h>
#include <nlohmann/json.hpp>

#include "ferrow/tools/world/tickets.hpp"

namespace ferrow::tools::world {
namespace {

constexpr std::string_view kVersion = "v1";
constexpr std::size_t kMacBytes = 32;
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kMaxSecretsFileBytes = 4096;
constexpr std::string_view kHexDigits = "0123456789abcdef";

// Writes two lowercase digits per byte, the high half first: 0xAF becomes "af". The result holds
// no dot, so it cannot be mistaken for a separator in a ticket.
std::string to_hex(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) {
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 0x0F]);
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Gives nothing for an odd length or a character that is no hex digit. Both cases are accepted,
// and empty text gives an empty list, not a failure. "af" gives 10 * 16 + 15 = 175.
std::optional<std::vector<std::uint8_t>> from_hex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hex_value(text[i]);
    const int low = hex_value(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return out;
}

// The signature of `signed_part`; none when it cannot be made (then no
// ticket may pass: an unwritten signature must not be taken for one).
std::optional<std::array<std::uint8_t, kMacBytes>> mac_of(std::string_view signed_part,
                                                          std::span<const std::uint8_t> key) {
  // An empty key counts as a failure, so nothing can be signed or accepted under it.
  if (key.empty()) return std::nullopt;
  std::array<std::uint8_t, kMacBytes> mac{};
  if (gnutls_hmac_fast(GNUTLS_MAC_SHA256, key.data(), key.size(), signed_part.data(), signed_part.size(),
                       mac.data()) != 0) {
    return std::nullopt;
  }
  return mac;
}

// Gathers the differences of the whole span instead of stopping at the first one, so the time
// taken does not tell how many leading bytes of a signature were right. One differing bit leaves
// diff non-zero.
bool same_bytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  if (a.size() != b.size()) return false;
  std::uint8_t diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<std::uint8_t>(a[i] ^ b[i]);
  return diff == 0;
}

std::string_view instance_name(InstanceKind kind) {
  return kind == InstanceKind::Raid ? "raid" : "hideout";
}

}  // namespace

std::uint64_t unix_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // A clock set before 1970 gives a negative count, which the cast would turn into a huge time; it
  // is held at 0 instead.
  return static_cast<std::uint64_t>(
      std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(since).count()));
}

// Reads the key and the service token from a JSON file. Any missing, mistyped or empty value fails
// the whole read, so a caller never gets half of the secrets.
Result<WorldSecrets> read_world_secrets(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(fmt::format("cannot read {}", file.string()));
  // Asks for one byte more than the limit: 4096 bytes read is a file that fits, 4097 shows one
  // that is too long, without reading the rest of it.
  std::string text(kMaxSecretsFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxSecretsFileBytes) return fail(fmt::format("{} is too long", file.string()));
  // With exceptions turned off, bad JSON gives a discarded value. That is no object, so the next
  // test catches it along with missing fields.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("ticket_key") || !doc["ticket_key"].is_string() ||
      !doc.contains("service_token") || !doc["service_token"].is_string()) {
    return fail(fmt::format("{} holds no ticket_key and service_token", file.string()));
  }
  std::optional<std::vector<std::uint8_t>> key = from_hex(doc["ticket_key"].get<std::string>());
  // 64 hex digits give the 32 bytes asked for; a shorter or longer key is refused, not padded or
  // cut.
  if (!key || key->size() != kKeyBytes) return fail("the ticket key is not 64 hex digits");
  WorldSecrets secrets;
  secrets.ticket_key = std::move(*key);
  secrets.service_token = doc["service_token"].get<std::string>();
  if (secrets.service_token.empty()) return fail("the service token is empty");
  return secrets;
}

// Gives an empty string when no signature can be made, so a caller has to check for that before
// handing the ticket out.
std::string sign_ticket(const Ticket& ticket, std::span<const std::uint8_t> key) {
  nlohmann::json payload = {{"player", ticket.player_id},
                                  {"name", ticket.display_name},
                                  {"instance", instance_name(ticket.instance)},
                                  {"loadout", ticket.starter_loadout ? "starter" : "custom"},
                                  {"map", ticket.map},
                                  {"region", ticket.region},
                                  {"expires", ticket.expires},
                                  {"nonce", ticket.nonce}};
  // The host fields are written as a pair or left out; verify_ticket refuses a ticket that names a
  // host without both.
  if (ticket.host_id) {
    payload["host"] = *ticket.host_id;
    payload["host_name"] = ticket.host_name;
  }
  const std::string text = payload.dump();
  // The version stands inside the signed part, so changing it breaks the signature as changing the
  // payload does.
  const std::string signed_part = fmt::format(
      "{}.{}", kVersion, to_hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
  const auto mac = mac_of(signed_part, key);
  if (!mac) return {};
  return fmt::format("{}.{}", signed_part, to_hex(*mac));
}

// Checks form, then signature, and only then decodes and parses the payload, so JSON that was not
// signed with this key never reaches the parser. It does not look at the expiry time or at earlier
// use; TicketBook::admit does.
Result<Ticket> verify_ticket(std::string_view token, std::span<const std::uint8_t> key) {
  if (token.size() > kMaxTicketBytes) return fail("ticket too long");
  // The signature is what follows the last dot and the version what precedes the first. In
  // "v1.7b7d.00ff" the signed part is "v1.7b7d". The signature is taken over the text as received,
  // so the order of the JSON keys does not matter.
  const std::size_t last_dot = token.rfind('.');
  if (last_dot == std::string_view::npos) return fail("malformed ticket");
  const std::string_view signed_part = token.substr(0, last_dot);
  const std::size_t first_dot = signed_part.find('.');
  if (first_dot == std::string_view::npos || signed_part.substr(0, first_dot) != kVersion) {
    return fail("malformed ticket");
  }
  const auto expected = mac_of(signed_part, key);
  if (!expected) return fail("cannot check the ticket's signature");
  const std::optional<std::vector<std::uint8_t>> mac = from_hex(token.substr(last_dot + 1));
  if (!mac || !same_bytes(*mac, *expected)) return fail("ticket signature does not match");
  const std::optional<std::vector<std::uint8_t>> payload = from_hex(signed_part.substr(first_dot + 1));
  if (!payload) return fail("malformed ticket");
  const nlohmann::json doc =
      nlohmann::json::parse(std::string(payload->begin(), payload->end()), nullptr, false);
  const auto text = [&](const char* name) -> std::optional<std::string> {
    // The tests come first because indexing a const JSON value by a key it lacks is undefined.
    if (!doc.is_object() || !doc.contains(name) || !doc[name].is_string()) return std::nullopt;
    return doc[name].get<std::string>();
  };
  const auto number = [&](const char* name) -> std::optional<std::uint64_t> {
    // Takes only non-negative whole numbers; -1, 1.5 or "1" count as missing.
    if (!doc.is_object() || !doc.contains(name) || !doc[name].is_number_unsigned()) return std::nullopt;
    return doc[name].get<std::uint64_t>();
  };
  const auto player = number("player");
  const auto name = text("name");
  const auto instance = text("instance");
  const auto loadout = text("loadout");
  const auto map = text("map");
  const auto region = number("region");
  const auto expires = number("expires");
  const auto nonce = text("nonce");
  // Asked separately, so a host of the wrong type is refused as malformed instead of passing for a
  // ticket without a host.
  const bool names_host = doc.is_object() && doc.contains("host");
  const auto host = number("host");
  const auto host_name = text("host_name");
  if (names_host && (!host || !host_name)) return fail("malformed ticket");
  // An empty nonce is refused because tickets without one would all look like the same used
  // ticket. Unknown instance and loadout words are refused too, so the comparisons below have just
  // two outcomes.
  if (!player || !name || !instance || !loadout || !map || !region || !expires || !nonce || nonce->empty() ||
      (*instance != "hideout" && *instance != "raid") || (*loadout != "starter" && *loadout != "custom")) {
    return fail("malformed ticket");
  }
  Ticket ticket;
  ticket.player_id = *player;
  ticket.display_name = *name;
  ticket.instance = *instance == "raid" ? InstanceKind::Raid : InstanceKind::Hideout;
  ticket.starter_loadout = *loadout == "starter";
  ticket.map = *map;
  ticket.region = *region;
  ticket.expires = *expires;
  ticket.nonce = *nonce;
  if (names_host) {
    ticket.host_id = host;
    ticket.host_name = *host_name;
  }
  return ticket;
}

TicketBook::TicketBook(std::vector<std::uint8_t> key) : key_(std::move(key)) {}

// Admits a ticket once. The signature is checked before the lock is taken, since it needs only the
// key. The time is brought forward first, as both the expiry test and the forgetting of nonces go
// by it.
Result<Ticket> TicketBook::admit(std::string_view token, std::uint64_t now_unix) {
  Result<Ticket> ticket = verify_ticket(token, key_);
  if (!ticket.ok()) return ticket;
  const std::lock_guard lock(mutex_);
  // A clock that steps back must not revive a ticket whose nonce is forgotten.
  latest_now_ = std::max(latest_now_, now_unix);
  // A ticket is still good in the second it expires: with expires at 100 it passes at 100 and
  // fails at 101. forget_expired uses the same comparison, so a nonce is kept as long as its
  // ticket could pass.
  if (ticket->expires < latest_now_) return fail("ticket expired");
  forget_expired();
  // The insertion is also the test: it reports false for a nonce already there, and the ticket is
  // refused before anything else is recorded.
  if (!used_nonces_.insert(ticket->nonce).second) return fail("ticket already used");
  nonce_expiries_.emplace(ticket->expires, ticket->nonce);
  admitted_.insert_or_assign(std::string(token), ticket.value());
  return ticket;
}

// A ticket that has expired is refused before its nonce is looked at, so
// its nonce has nothing left to guard.
void TicketBook::forget_expired() {
  // Relies on the entries being ordered by expiry, so it can stop at the first one that is still
  // good. The nonce is erased from the set first, because the entry that names it goes next.
  while (!nonce_expiries_.empty() && nonce_expiries_.begin()->first < latest_now_) {
    used_nonces_.erase(nonce_expiries_.begin()->second);
    nonce_expiries_.erase(nonce_expiries_.begin());
  }
}

std::size_t TicketBook::remembered_nonces() const {
  const std::lock_guard lock(mutex_);
  return used_nonces_.size();
}

// Removes the ticket as it hands it over, so a second call with the same token finds nothing. The
// token has to be the exact text that was given to admit.
std::optional<Ticket> TicketBook::take_admitted(std::string_view token) {
  const std::lock_guard lock(mutex_);
  const auto found = admitted_.find(token);
  if (found == admitted_.end()) return std::nullopt;
  Ticket ticket = std::move(found->second);
  admitted_.erase(found);
  return ticket;
}

}  // namespace ferrow::tools::world
